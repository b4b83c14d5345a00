/*
 * Checks the bar and star drawn over characters: first the colour, the ratio and the choice of
 * star by themselves, then a whole pass, then the key that switches to stamina. A recording
 * renderer keeps each draw with its world matrix, corners and fill colour, so a pass can be read
 * back as a list. The fixture writes the marker models before a test builds its LevelUpStar, and
 * puts back the global hit points and selection afterwards. The key test runs outside the fixture,
 * on an engine it starts and destroys itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LevelUpStar.h"
#include "game/core/KeyBindingTable.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/characters/MarkerFixture.h"
#include "tests/support/TempFolder.h"

namespace
{
// A gunman at a given place and level. Type is set before InitType, which takes no argument and so
// has to find the type in the member.
class Figure : public Character
{
public:
    Figure(float x, float y, int level)
    {
        Type = GUNMAN;
        InitType();
        SetPos(x, y);
        mLevel = level;
    }
    void SetStamina(float stamina) { mStamina = stamina; }
};

// What the pass asks of the renderer, in order.
class PassRecorder : public RecordingRenderer
{
public:
    struct Draw
    {
        const VX::RenderObject* object;
        VX::Matrix world;
        std::vector<VX::Vec3f> positions;
        VX::RenderColor fill;
    };
    void SetMatrix(const VX::Matrix* matrix, int which) override
    {
        if (which == Renderer::MATRIX_WORLD)
            mWorld = *matrix;
    }
    void* UploadRenderObject(VX::RenderObject*, bool, bool) override { return this; }
    void DrawRenderObject(VX::RenderObject* object, void*) override
    {
        // Corners and colour are copied at the moment of the draw: the pass draws the one mBar
        // object for each character with new contents, so a pointer alone would show the last
        // character's bar for them all.
        Draw draw{object, mWorld, {}, {}};
        draw.positions.assign(object->GetPositions(), object->GetPositions() + object->GetNumVertices());
        if (object->GetSurfaces().size() > 1)
            draw.fill = object->GetSurfaces()[1]->mColor3;
        mDraws.push_back(draw);
    }
    void SetRenderState(int state, int value) override { mStates.push_back({state, value}); }

    VX::Matrix mWorld;
    std::vector<Draw> mDraws;
    std::vector<std::pair<int, int>> mStates;
};

bool Same(const VX::RenderColor& a, int r, int g, int b, int alpha)
{
    return a.r == r && a.g == g && a.b == b && a.a == alpha;
}

class LevelUpStarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MarkerFixture::WriteAllMarkers();
        mSavedHitPoints = gCharacterProperties[GUNMAN].mHitPoints;
    }
    void TearDown() override
    {
        gCharacterProperties[GUNMAN].mHitPoints = mSavedHitPoints;
        gSelectedCharacters.clear();
    }
    TestSupport::TempFolder mFolder{"level_up_star"};
    PassRecorder mRenderer;
    int mSavedHitPoints = 100;
};
} // namespace

TEST_F(LevelUpStarTest, TheBarIsGreenAtFullHealthAndHalfAtHalf)
{
    struct Case
    {
        float ratio;
        bool selected, stamina;
        int r, g, b, a;
    };
    // Health fades from red at 0 to green at 1, the two adding up to 255: at 0.5 they are 128 and
    // 127. Selection lifts the alpha from 150 to 255, while stamina is opaque white whatever the
    // ratio or selection.
    const Case cases[] = {
        {1.0f, true, false, 0, 255, 0, 255},    {0.5f, true, false, 128, 127, 0, 255},
        {0.0f, false, false, 255, 0, 0, 150},   {0.5f, false, true, 255, 255, 255, 255},
        {0.25f, true, true, 255, 255, 255, 255},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(LevelUpStar::FillColour(c.ratio, c.selected, c.stamina), c.r, c.g, c.b, c.a))
            << c.ratio << " " << c.selected << " " << c.stamina;
}

TEST_F(LevelUpStarTest, TheRatioStaysWithinTheBarWhateverTheTypeFileSays)
{
    struct Case
    {
        int maxHitPoints, damage;
        float stamina;
        float health, staminaRatio;
    };
    // The health ratio is (maximum - damage) / maximum held to 0..1: 50 of 100 gives 0.5, a damage
    // of -50 gives 1.5 and is cut to 1, a damage of 150 gives -0.5 and is raised to 0. Stamina is
    // already a ratio and is only held to the same range.
    const Case cases[] = {
        {100, 50, 0.3f, 0.5f, 0.3f},
        {0, 0, 1.0f, 0.0f, 1.0f},    // no maximum: no NaN, an empty bar
        {-20, 0, 0.5f, 0.0f, 0.5f},  // a negative maximum
        {100, -50, 1.5f, 1.0f, 1.0f}, // healed past the maximum, stamina past 1
        {100, 150, -0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        gCharacterProperties[GUNMAN].mHitPoints = c.maxHitPoints;
        Figure figure(30.0f, 30.0f, 1);
        // Makes sure the odd maximum reaches the figure unchanged, or the ratios below would be
        // measured against another number.
        ASSERT_EQ(figure.GetMaxHitPoints(), c.maxHitPoints);
        figure.SetDamage(c.damage);
        figure.SetStamina(c.stamina);
        EXPECT_FLOAT_EQ(LevelUpStar::Ratio(figure, false), c.health) << c.maxHitPoints << " " << c.damage;
        EXPECT_FLOAT_EQ(LevelUpStar::Ratio(figure, true), c.staminaRatio) << c.stamina;
    }
}

TEST_F(LevelUpStarTest, StarsForLevelsOneToFive)
{
    LevelUpStar pass;
    // Indexed by level; 0 and 6 lie just outside the levels that have a star and must give null.
    const VX::RenderObject* expected[] = {nullptr, pass.mStar1, pass.mStar2, pass.mDoubleStar1, pass.mDoubleStar2,
                                          pass.mDoubleStar3, nullptr};
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(pass.StarOf(level), expected[level]) << level;
    // The loop above would also pass with every star null, so the models are checked to have
    // loaded.
    for (const VX::RenderObject* star : {pass.mStar1, pass.mStar2, pass.mDoubleStar1, pass.mDoubleStar2,
                                         pass.mDoubleStar3})
        ASSERT_NE(star, nullptr);
    // The fixture's model files carry 0.2, 0.4, 0.6 as their colour, so these colours have to come
    // from the pass.
    EXPECT_TRUE(Same(pass.mStar2->GetSurfaces()[0]->mColor3, 200, 150, 50, 255));
    EXPECT_TRUE(Same(pass.mDoubleStar1->GetSurfaces()[0]->mColor3, 255, 108, 0, 255));
    EXPECT_NE(pass.StarOf(1), pass.StarOf(2));
}

TEST_F(LevelUpStarTest, ThePassDrawsNearestFirstFacingTheCameraAndEmptiesTheList)
{
    LevelUpStar pass;
    Figure far(50.0f, 50.0f, 3), near(20.0f, 20.0f, 0), full(40.0f, 40.0f, 1);
    near.SetDamage(near.GetMaxHitPoints() / 2);
    near.GetVisual().SetVisible(true);
    // Added out of order on purpose. From the eye at (0, 10, 0) near is 30 away, full about 57 and
    // far about 71, so the draws must come in that order.
    pass.AddCharacter(&far);
    pass.AddCharacter(&near);
    pass.AddCharacter(&full);
    SceneRenderContext context;
    context.mEye = VX::Vec3f(0.0f, 10.0f, 0.0f);
    pass.Render(context);

    // State 0 goes off once and on once for the whole pass, not once for each of the three
    // characters.
    const std::vector<std::pair<int, int>> states = {{0, 0}, {0, 1}};
    EXPECT_EQ(mRenderer.mStates, states);
    EXPECT_TRUE(pass.GetCharacters().empty());
    // near: bar only (level 0); full: bar and star; far: bar and double star.
    ASSERT_EQ(mRenderer.mDraws.size(), 5u);
    EXPECT_EQ(mRenderer.mDraws[0].object, pass.mBar);
    // The map's x and y become the world's x and z; the height of the bar, 2.2, goes into y.
    EXPECT_FLOAT_EQ(mRenderer.mDraws[0].world.m[12], 20.0f);
    EXPECT_FLOAT_EQ(mRenderer.mDraws[0].world.m[13], 2.2f);
    EXPECT_FLOAT_EQ(mRenderer.mDraws[0].world.m[14], 20.0f);
    EXPECT_TRUE(Same(mRenderer.mDraws[0].fill, 128, 127, 0, 255)) << "half health, selected";
    EXPECT_EQ(mRenderer.mDraws[1].object, pass.mBar);
    EXPECT_FLOAT_EQ(mRenderer.mDraws[1].world.m[12], 40.0f);
    EXPECT_TRUE(Same(mRenderer.mDraws[1].fill, 0, 255, 0, 150)) << "full health, not selected";
    EXPECT_EQ(mRenderer.mDraws[2].object, pass.mStar1);
    EXPECT_NEAR(mRenderer.mDraws[2].world.m[13], 2.2f + 0.34f, 1e-5f);
    EXPECT_EQ(mRenderer.mDraws[4].object, pass.mDoubleStar1);

    // Under an unturned view the bar lies in the x-y plane: the half-filled
    // fill ends at the middle, the frame 0.04 round it.
    const std::vector<VX::Vec3f>& p = mRenderer.mDraws[0].positions;
    ASSERT_EQ(p.size(), 8u);
    // Corners 0 to 3 are the fill, 4 to 7 the frame. The fill keeps its left edge at -0.25 and is
    // 0.5 x ratio wide, so its right edge is at 0.0 for half health and at 0.25 for full.
    const float expected[8][2] = {{-0.25f, 0.04f}, {0.0f, 0.04f},   {-0.25f, -0.04f}, {0.0f, -0.04f},
                                  {-0.29f, 0.08f}, {0.29f, 0.08f},  {-0.29f, -0.08f}, {0.29f, -0.08f}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(p[size_t(i)].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(p[size_t(i)].y, expected[i][1], 1e-5f) << i;
        EXPECT_NEAR(p[size_t(i)].z, 0.0f, 1e-5f) << i;
    }
    EXPECT_NEAR(mRenderer.mDraws[1].positions[1].x, 0.25f, 1e-5f) << "full: the whole width";

    // Nothing listed: the state is switched off and on and nothing drawn.
    mRenderer.mDraws.clear();
    mRenderer.mStates.clear();
    pass.Render(context);
    EXPECT_TRUE(mRenderer.mDraws.empty());
    EXPECT_EQ(mRenderer.mStates, states);
}

TEST(LevelUpStarEngineTest, StaminaModeByKeyAndConsole)
{
    EngineFolder engine;
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    ASSERT_NE(gInput, nullptr);
    gKeyBindingTable.Init();
    gKeyBindingTable.ResetToDefaults();
    const int key = gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_STAMINA);
    EXPECT_EQ(key, 16);
    struct Case
    {
        bool held, console, stamina;
    };
    // Stamina shows only while the key is held and the console is closed; an open console wins
    // over the key.
    const Case cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        gInput->mKeyState[16] = c.held ? 0x80 : 0;
        // KeyFunc(41) toggles the console, so it is sent only when the console is not yet as the
        // case wants it. The last case leaves it open, hence the same call after the loop.
        if (VX::gSystem->CIsDown() != c.console)
            VX::System::KeyFunc(41);
        ASSERT_EQ(VX::gSystem->CIsDown(), c.console);
        EXPECT_EQ(LevelUpStar::IsStaminaMode(), c.stamina) << c.held << " " << c.console;
    }
    gInput->mKeyState[16] = 0;
    if (VX::gSystem->CIsDown())
        VX::System::KeyFunc(41);
    EXPECT_TRUE(VX::System::Destroy());
}

/*
 * Checks that the detail options page and gRenderOptions agree in both directions: static helpers
 * turn option values into row steps and steps into a preset level, and APPLY writes the rows back.
 * The fixture opens the page through the main menu; the tests then move rows, click APPLY or
 * DISCARD and compare the options. Whatever the page has to find, such as other options, fewer
 * stencil bits or loaded markers, is set up before Open. The state they share is gRenderOptions,
 * gRenderer, gMainMenu and the loaded marker models.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/core/RenderOptions.h"
#include "tests/game/characters/MarkerFixture.h"
#include "tests/ui/options/DisplayModeRenderer.h"
#include "tests/ui/options/OptionsFixture.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/options/DetailOptionsScreen.h"

namespace
{
class DetailOptionsScreenTest : public OptionsTest::OptionsFixture
{
protected:
    // Goes through the menu's own callback, where BTN_OPTIONS with index 1 opens this page, and
    // then asks the menu for it. The pointer can be null if the page did not open, so each caller
    // asserts it before use.
    DetailOptionsScreen* Open()
    {
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 1);
        return gMainMenu->GetDetailOptions();
    }
    // The thumb's colour is the sign these tests read: red for values that match no preset, green
    // for a recognised or freshly chosen level. Blue is not compared.
    static bool IsRed(OptionSlider& row)
    {
        VX::RenderColor c = reinterpret_cast<VX::Widget*>(row.GetSlider()->GetThumb())->GetColor();
        return c.r == 255 && c.g == 0;
    }
    static bool IsGreen(OptionSlider& row)
    {
        VX::RenderColor c = reinterpret_cast<VX::Widget*>(row.GetSlider()->GetThumb())->GetColor();
        return c.r == 0 && c.g == 255;
    }
};

using Values = DetailOptionsScreen::Values;
} // namespace

TEST(DetailOptionsLevels, PresetsAndTheirRecognition)
{
    struct
    {
        // The five values are mirrors, texture, shadows, lighting and particles, in that order.
        Values values;
        // -1 stands for no level. All five values have to match: {true, 2, 4, 3, 20} is level 2,
        // but 19 particles instead of 20 already give -1.
        int level;
    } const cases[] = {
        {{false, 0, 0, 0, 0}, 0},   {{true, 2, 4, 3, 20}, 2}, {{true, 1, 2, 1, 10}, -1}, // MEDIUM never recognised
        {{true, 0, 0, 0, 0}, -1},   {{false, 0, 0, 0, 1}, -1}, {{true, 2, 4, 3, 19}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.level, DetailOptionsScreen::RecogniseLevel(c.values));
    // MEDIUM exists as a preset to be chosen, even though the same five values give -1 when they
    // are recognised above.
    const Values medium = DetailOptionsScreen::Preset(1);
    EXPECT_TRUE(medium.mirrors);
    EXPECT_EQ(1, medium.texture);
    EXPECT_EQ(2, medium.shadows);
    EXPECT_EQ(1, medium.lighting);
    EXPECT_EQ(10, medium.particles);
    // An index of 7, past the three levels, gives the particle count of HIGH.
    EXPECT_EQ(20, DetailOptionsScreen::Preset(7).particles);
    EXPECT_EQ(0, DetailOptionsScreen::Preset(0).particles);
}

TEST_F(DetailOptionsScreenTest, ShadowFlagsReadAsTheirLevelAndApplyWritesTheTableLines)
{
    // Each line: the flags Shadows, Night, BuildingCast, BuildingReceive,
    // Accessories, CharacterCast, Tree, and the step they read as.
    struct
    {
        bool flags[7];
        // Shadows off gives 0 whatever the other six say. Night without Accessories stays at 1,
        // and Shadows alone, with no building casting, reads as 0.
        int step;
    } const cases[] = {
        {{false, true, true, true, true, true, true}, 0}, {{true, true, true, true, true, true, true}, 4},
        {{true, true, true, true, true, true, false}, 3},  {{true, true, true, false, true, false, false}, 2},
        {{true, true, true, false, false, false, false}, 1}, {{true, false, true, false, false, false, false}, 1},
        {{true, false, false, false, false, false, false}, 0},
    };
    for (const auto& c : cases)
    {
        // All seven flags are set in every round, so nothing carries over from the case before.
        gRenderOptions.SetShadows(c.flags[0]);
        gRenderOptions.SetNightShadows(c.flags[1]);
        gRenderOptions.SetBuildingCastShadows(c.flags[2]);
        gRenderOptions.SetBuildingReceiveShadows(c.flags[3]);
        gRenderOptions.SetAccessoriesCastShadows(c.flags[4]);
        gRenderOptions.SetCharacterCastShadows(c.flags[5]);
        gRenderOptions.SetTreeCastShadows(c.flags[6]);
        EXPECT_EQ(c.step, DetailOptionsScreen::ReadOptions().shadows);
    }

    // APPLY from each step writes exactly that line of the table.
    gRenderOptions.SetCharacterReceiveShadows(false);
    DetailOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // The table is cumulative: step 2, for example, has Shadows, BuildingCast, Night and
    // Accessories on and the other three off. The last case above left Shadows alone on, which
    // already reads as 0, so step 0 also shows that Apply turns the flag off although the step is
    // unchanged.
    for (int step = 0; step <= 4; ++step)
    {
        screen->GetShadowsRow().SetValue(step);
        screen->Apply();
        EXPECT_EQ(step, DetailOptionsScreen::ReadOptions().shadows);
        EXPECT_EQ(step >= 1, gRenderOptions.GetShadows());
        EXPECT_EQ(step >= 1, gRenderOptions.GetBuildingCastShadows());
        EXPECT_EQ(step >= 2, gRenderOptions.GetNightShadows());
        EXPECT_EQ(step >= 2, gRenderOptions.GetAccessoriesCastShadows());
        EXPECT_EQ(step >= 3, gRenderOptions.GetCharacterCastShadows());
        EXPECT_EQ(step >= 3, gRenderOptions.GetBuildingReceiveShadows());
        EXPECT_EQ(step >= 4, gRenderOptions.GetTreeCastShadows());
        // Receiving shadows on characters is never this screen's business.
        EXPECT_FALSE(gRenderOptions.GetCharacterReceiveShadows());
    }
}

TEST_F(DetailOptionsScreenTest, FewerThanEightStencilBitsShowNotSupportedAndApplyTurnsShadowsOff)
{
    // Has to be in place before Open, because the page asks gRenderer for the stencil bits.
    OptionsTest::DisplayModeRenderer renderer;
    renderer.mStencilBits = 7;
    ASSERT_TRUE(gRenderOptions.GetShadows());
    DetailOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // A single entry replaces the steps 0 to 4.
    ASSERT_EQ(1u, screen->GetShadowsRow().GetValues().size());
    EXPECT_EQ("<NOT SUPPORTED>", screen->GetShadowsRow().GetValueText()->GetText());
    // Every option on, but without shadows the HIGH preset is not what shows.
    EXPECT_TRUE(IsRed(screen->GetLevelRow()));
    // A change on another row gives APPLY something to do, since the shadows row has nothing to
    // choose.
    StepRow(screen->GetParticlesRow(), false);
    Click(screen->GetApplyButton());
    EXPECT_FALSE(gRenderOptions.GetShadows());
    // Moves on to another options page while the local renderer is still installed; it is
    // destroyed at the end of this body, before the fixture's TearDown runs.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 2);
}

TEST_F(DetailOptionsScreenTest, ChoosingMediumSetsThePresetAndReadsBackWithoutALevel)
{
    DetailOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // Default options are all on: HIGH, green.
    EXPECT_EQ(2, screen->GetLevelRow().GetValue());
    EXPECT_TRUE(IsGreen(screen->GetLevelRow()));
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());

    // One step down on the level row, from 2 to 1, moves the five other rows to the MEDIUM preset.
    StepRow(screen->GetLevelRow(), false);
    EXPECT_EQ(1, screen->GetLevelRow().GetValue());
    EXPECT_TRUE(IsGreen(screen->GetLevelRow()));
    EXPECT_EQ(1, screen->GetMirrorsRow().GetValue());
    EXPECT_EQ(1, screen->GetTextureRow().GetValue());
    EXPECT_EQ(2, screen->GetShadowsRow().GetValue());
    EXPECT_EQ(1, screen->GetLightingRow().GetValue());
    EXPECT_EQ(10, screen->GetParticlesRow().GetValue());
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    // Nothing reaches the options before APPLY.
    EXPECT_EQ(1.0f, gRenderOptions.GetParticleQuotient());

    Click(screen->GetApplyButton());
    EXPECT_TRUE(gRenderOptions.GetMirrors());
    // Texture step 1 is stored as resolution 2; steps 2 and 0 are stored as 1 and 4, so a higher
    // step is a smaller number.
    EXPECT_EQ(2, gRenderOptions.GetTextureResolution());
    EXPECT_TRUE(gRenderOptions.GetLightPostLighting());
    EXPECT_FALSE(gRenderOptions.GetShotsLighting());
    // Particle step 10 at 0.05 a step.
    EXPECT_FLOAT_EQ(0.5f, gRenderOptions.GetParticleQuotient());
    EXPECT_FALSE(screen->IsPending());
    // Read back, MEDIUM is not recognised: the red thumb in the middle.
    EXPECT_TRUE(IsRed(screen->GetLevelRow()));
    EXPECT_EQ(1, screen->GetLevelRow().GetValue());
    // The comma expression runs a frame before it reads the label, so the text is the one shown
    // after the click.
    EXPECT_EQ(std::string("MEDIUM"), (Frame(), screen->GetLevelRow().GetValueText()->GetText()));

    // All rows lowest by hand: LOW, green.
    screen->GetMirrorsRow().SetValue(0);
    screen->GetTextureRow().SetValue(0);
    screen->GetShadowsRow().SetValue(0);
    screen->GetLightingRow().SetValue(0);
    // Particles stop at 1 here so that the last change, from 1 to 0, comes as a StepRow, after
    // which the level is checked.
    screen->GetParticlesRow().SetValue(1);
    StepRow(screen->GetParticlesRow(), false);
    EXPECT_EQ(0, screen->GetLevelRow().GetValue());
    EXPECT_TRUE(IsGreen(screen->GetLevelRow()));

    // DISCARD reads the options again.
    Click(screen->GetDiscardButton());
    // Back to the MEDIUM values applied above, not to the HIGH the page opened with.
    EXPECT_EQ(1, screen->GetTextureRow().GetValue());
    EXPECT_EQ(10, screen->GetParticlesRow().GetValue());
    EXPECT_FALSE(screen->IsPending());
}

TEST_F(DetailOptionsScreenTest, ParticleQuotientsReadAsTruncatedStepsHeldToTheRow)
{
    struct
    {
        float quotient;
        // One step is 0.05 and the fraction is cut: 0.52 / 0.05 = 10.4 gives 10, and 0.999 / 0.05
        // = 19.98 gives 19, not 20.
        int step;
    } const cases[] = {{0.52f, 10}, {0.0f, 0}, {1.0f, 20}, {0.049f, 0}, {0.999f, 19}};
    for (const auto& c : cases)
    {
        gRenderOptions.SetParticleQuotient(c.quotient);
        EXPECT_EQ(c.step, DetailOptionsScreen::ReadOptions().particles) << c.quotient;
    }
    // Every step the screen writes reads back as itself.
    for (int step = 0; step <= 20; ++step)
    {
        // The product is rounded to a float and may fall a little under the exact multiple, where
        // a bare truncation would lose a step.
        gRenderOptions.SetParticleQuotient(float(step) * 0.05f);
        EXPECT_EQ(step, DetailOptionsScreen::ReadOptions().particles) << step;
    }
}

// The character markers are loaded once at the start, with the textures of the
// detail then set: a texture detail applied loads them again, and an APPLY
// that leaves the texture detail as it was keeps them.
TEST_F(DetailOptionsScreenTest, ATextureDetailAppliedLoadsTheCharacterMarkersAgain)
{
    using M = CharacterMarkerModels;
    MarkerFixture::WriteAllMarkers();
    ASSERT_TRUE(M::Load());
    // A failed ASSERT returns from the test body at once; the destructor still unloads the markers
    // then, so they do not stay loaded for later tests.
    struct Unloaded
    {
        ~Unloaded() { M::Unload(); }
    } unloaded;
    DetailOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // The cases build on each other: each starts from the detail the one before applied, so the
    // quarter in the last case is already set when it runs.
    struct
    {
        const char* what;
        int textureStep;
        int resolution;
        bool loadedAgain;
    } const cases[] = {
        {"the same detail, fewer particles", 2, 1, false},
        {"half", 1, 2, true},
        {"a quarter", 0, 4, true},
        {"the same quarter, more particles", 0, 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(nullptr, M::sHighlightOwn);
        // A mark of this test's on the loaded model, which a new load does not
        // carry: loaded with the fixture's alpha of 70.
        M::sHighlightOwn->GetRenderObject()->GetSurfaces()[0]->mColor3.a = 1;
        // APPLY needs a change to be enabled. When the texture is already at the wanted step, the
        // particles move instead: down from 20 to 19 in the first case, where they are at their
        // top, and up again to 20 in the last.
        if (screen->GetTextureRow().GetValue() != c.textureStep)
            DragTo(screen->GetTextureRow(), c.textureStep);
        else
            StepRow(screen->GetParticlesRow(), c.resolution == 1 ? false : true);
        ASSERT_TRUE(screen->GetApplyButton()->IsEnabled());
        Click(screen->GetApplyButton());
        EXPECT_EQ(c.resolution, gRenderOptions.GetTextureResolution());
        ASSERT_NE(nullptr, M::sHighlightOwn);
        // The pointer is read afresh after APPLY, as a new load may replace the model. An alpha of
        // 70 shows a freshly loaded model, 1 the marked one still in place.
        EXPECT_EQ(c.loadedAgain ? 70 : 1, int(M::sHighlightOwn->GetRenderObject()->GetSurfaces()[0]->mColor3.a));
    }
}

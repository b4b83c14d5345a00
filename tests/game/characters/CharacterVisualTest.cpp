#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/core/RenderOptions.h"
#include "game/map/logic/Map.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "tests/game/characters/FigureFixture.h"
#include "tests/support/TempFolder.h"

using namespace FigureFixture;

namespace
{
const float kPi = 3.14159265358979f;

long long gFakeMilliseconds = 0;
double FakeClock()
{
    return (gFakeMilliseconds + 0.25) / 1000.0;
}

// A gunman whose clocks and state the test sets.
class Figure : public Character
{
public:
    Figure()
    {
        Type = GUNMAN;
        InitType();
    }
    void Set(ECharacterState state, int stateStart)
    {
        State = state;
        miStateStartTime = stateStart;
    }
    void Paralyse(int until) { miParalyzeUntilTime = until; }
};

// A gunman of family 0 as a soldier, whose state the test sets.
class SoldierFigure : public Soldier
{
public:
    SoldierFigure() : Soldier(GUNMAN) { InitType(); }
    void Set(ECharacterState state, int stateStart)
    {
        State = state;
        miStateStartTime = stateStart;
    }
};

// The figure's set as the gunman's, a 4 x 4 tile city and a game clock of
// 100 ms steps over an engine clock the test moves.
class CharacterVisualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFixtureModel("fig/fig");
        WriteRise("fig/rise.vta");
        TestSupport::WriteFile("data/characters/characters.ini", "[GUNMAN]\npath=fig/\n");
        TestSupport::WriteFile("fig/character.ini",
                               "[GENERAL]\nanimpath=fig/\nobjectfile=fig/fig.vxo\n"
                               "[IDLE]\nfile=rise.vta\n"
                               "[SHOOTHANDGUN]\nfile=rise.vta\nsockets=2\nattackframes=2;4;\nweapon=HANDGUN\n"
                               "[DIE]\nfile=rise.vta\nlooping=0\nbloodframe=12\n");
        CharacterAnim::InitCharacters();
        mSavedTimer = VX::gTimer;
        VX::gTimer = nullptr;
        gFakeMilliseconds = 100000;
        VX::Timer::SetClockSource(&FakeClock);
        VX::Timer::Initialize();
        mSavedStepLength = gGameTime.GetStepLength();
        gGameTime.SetStepLength(100);
        At(50, 0);
        mMap.reset(new Map(4, 4));
        gMap = mMap.get();
        mSavedCast = gRenderOptions.GetCharacterCastShadows();
        mSavedReceive = gRenderOptions.GetCharacterReceiveShadows();
    }
    void TearDown() override
    {
        gRenderOptions.SetCharacterCastShadows(mSavedCast);
        gRenderOptions.SetCharacterReceiveShadows(mSavedReceive);
        gSelectedCharacters.clear();
        gMap = nullptr;
        CharacterAnim::DeinitCharacters();
        gGameTime.SetStepLength(mSavedStepLength);
        gGameTime.SyncToStep(0);
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        VX::gTimer = mSavedTimer;
    }

    // Step `step` began; the frame mark lies about `into` ms after it. The
    // frame time itself is read back where exactness matters.
    void At(int step, int into)
    {
        gFakeMilliseconds = 100000 + step * 100;
        gGameTime.SyncToStep(step);
        gFakeMilliseconds += into;
        gGameTime.MarkStep();
    }
    static int Into() { return gGameTime.GetRenderTime() - gGameTime.GetStep() * gGameTime.GetStepLength(); }
    const CharacterAnimState* State(const char* name) const
    {
        return CharacterAnim::GetCharacterAnim(GUNMAN)->GetState(CharacterAnim::GetStateID(name));
    }

    TestSupport::TempFolder mFolder{"character_visual"};
    std::unique_ptr<Map> mMap;
    VX::Timer* mSavedTimer = nullptr;
    int mSavedStepLength = 64;
    bool mSavedCast = true;
    bool mSavedReceive = true;
};
} // namespace

TEST_F(CharacterVisualTest, MotionIsDrawnBetweenStepsAndAJumpAtOnce)
{
    Figure figure;
    figure.SetPos(10.0f, 10.0f);
    figure.SetPos(11.0f, 10.5f);
    for (int into : {0, 30, 70, 100})
    {
        At(50, into);
        const float t = float(Into());
        VX::Vec3f p = figure.GetVisual().GetRenderPos();
        EXPECT_NEAR(10.0f + t * 0.01f, p.x, 1e-4f) << into;
        EXPECT_NEAR(10.0f + t * 0.005f, p.z, 1e-4f) << into;
    }
    // One step length after the old position: at the new one.
    At(50, 100);
    if (Into() == 100)
    {
        EXPECT_NEAR(11.0f, figure.GetRenderPos().x, 1e-4f);
    }

    // Ten or more is a jump: drawn there at once.
    figure.SetPos(1.0f, 10.5f);
    At(50, 40);
    EXPECT_NEAR(1.0f, figure.GetRenderPos().x, 1e-5f);
    EXPECT_NEAR(10.5f, figure.GetRenderPos().z, 1e-5f);

    // The facing turns over the step, from the model's -z to the heading.
    figure.SetAngle(0.0f);
    figure.SetAngle(0.2f);
    At(50, 50);
    const float t = float(Into());
    EXPECT_NEAR(-(0.0f + t * 0.002f) - kPi / 2, figure.GetRenderAngle(), 1e-4f);
    // Across the wrap the short way round.
    figure.SetAngle(3.1f);
    figure.SetAngle(-3.1f);
    EXPECT_NEAR((2 * kPi - 6.2f) / 100.0f, figure.GetVisual().mTurnRate, 1e-5f);
}

TEST_F(CharacterVisualTest, AFacingOfAnySizeTurnsWithinHalfATurn)
{
    // A facing read from a damaged save can be any float; the drawn turn must
    // come out at once and never exceed half a turn per step either way.
    struct Case
    {
        float from, to;
    };
    for (const Case& c : {Case{0.0f, 1.0e30f}, Case{-1.0e30f, 0.5f}, Case{0.0f, INFINITY}, Case{NAN, 1.0f},
                          Case{0.0f, 7.5e8f}})
    {
        Figure figure;
        figure.SetAngle(c.from);
        figure.SetAngle(c.to);
        const float rate = figure.GetVisual().mTurnRate;
        EXPECT_LE(std::fabs(rate), kPi / 100.0f + 1e-6f) << c.from << " to " << c.to;
    }
}

TEST_F(CharacterVisualTest, CrowdedCharactersLeanApart)
{
    struct Case
    {
        float apart;
        ECharacterState state;
        float lean; // x of the first one's lean; the pair stands along x
    };
    const Case cases[] = {
        {0.25f, ECharacterState::IDLING, -1.0f},
        {0.25f, ECharacterState::DYING, 0.0f},
        {0.25f, ECharacterState::INOFFICE, 0.0f},
        {0.5f, ECharacterState::IDLING, 0.0f},
        {0.45f, ECharacterState::IDLING, -(1.0f / (0.45f * 0.45f + 0.1f)) * std::cos(0.45f * kPi) * 0.45f},
        {0.45f, ECharacterState::WALKING, -(1.0f / (0.45f * 0.45f + 0.1f)) * std::cos(0.45f * kPi) * 0.45f * 1.3f},
    };
    for (const Case& c : cases)
    {
        Figure first, second;
        first.SetPos(7.4f, 7.5f);
        second.SetPos(7.4f + c.apart, 7.5f);
        first.Set(c.state, 0);
        // A whole second since the last lean: it takes the new lean fully.
        At(60, 0);
        first.GetVisual().Render(true);
        EXPECT_NEAR(c.lean, first.GetVisual().mLean.x, 1e-3f) << c.apart;
        EXPECT_NEAR(0.0f, first.GetVisual().mLean.y, 1e-5f) << c.apart;
    }
}

TEST_F(CharacterVisualTest, PoorLooksFollowTheMapsPercentage)
{
    struct Case
    {
        int variant, percentage;
        bool poor;
    };
    const Case cases[] = {{9, 20, true}, {10, 20, true}, {2, 20, false}, {0, 20, false},
                          {-3, 100, false}, {2, 24, true}, {2, 23, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.poor, CharacterVisual::IsPoor(c.variant, c.percentage)) << c.variant << " at " << c.percentage;
}

TEST_F(CharacterVisualTest, TheQueueFollowsOpacityBuildingAndShadowOptions)
{
    struct Case
    {
        float opacity;
        bool inside, cast, receive;
        int queue;
        bool shadow;
    };
    const Case cases[] = {
        {1.0f, false, true, true, 1, true},   {1.0f, false, false, true, 2, false},
        {1.0f, false, false, false, 1, false}, {1.0f, true, true, true, 0, false},
        {0.5f, false, true, true, 4, false},  {0.5f, true, true, true, 3, false},
        {0.99f, false, true, false, 1, true},
    };
    for (const Case& c : cases)
    {
        gRenderOptions.SetCharacterCastShadows(c.cast);
        gRenderOptions.SetCharacterReceiveShadows(c.receive);
        Figure figure;
        figure.SetPos(7.5f, 7.5f);
        CharacterVisual& visual = figure.GetVisual();
        visual.CreateEngineObject();
        ASSERT_TRUE(visual.GetEngineObject());
        visual.GetEngineObject()->SetAlpha(c.opacity);
        SceneRenderer scene;
        scene.BeginFrame();
        VX::Matrix view;
        view.Translate(0.0f, 0.0f, -20.0f);
        scene.SetCamera(view, 0.6f, 1.0f, 100.0f);
        VX::Matrix world;
        EXPECT_TRUE(visual.Draw(world, &scene, true, c.inside, VX::Vec3f(), 0.0f));
        for (int q = 0; q < 5; ++q)
            EXPECT_EQ(q == c.queue ? 1u : 0u, scene.GetQueue(q).size())
                << "queue " << q << " opacity " << c.opacity << (c.inside ? " inside" : "");
        EXPECT_EQ(c.shadow ? 1u : 0u, scene.GetShadowCasters().size()) << c.opacity;
    }
}

namespace
{
// A shot effect that counts what the visual tells it.
class RecordingEffect : public WeaponAttackModelObject
{
public:
    RecordingEffect() : WeaponAttackModelObject(nullptr) {}
    void SetShot(int kind, int shotTime, const VX::Matrix& attachment, int extra) override
    {
        ++mShots;
        WeaponAttackModelObject::SetShot(kind, shotTime, attachment, extra);
    }
    bool QueueIfFlashing(int now) override
    {
        ++mAsked;
        return mFlashing;
    }
    int mShots = 0;
    int mAsked = 0;
    bool mFlashing = true;
};
} // namespace

TEST_F(CharacterVisualTest, EachAttackMomentFiresTheWeaponsEffectWhichRunsWhileItSaysSo)
{
    Figure figure;
    figure.SetPos(7.5f, 7.5f);
    CharacterVisual& visual = figure.GetVisual();
    visual.CreateEngineObject();
    CharacterEngineObject* object = visual.GetEngineObject();
    SceneRenderer scene;
    scene.BeginFrame();
    VX::Matrix view;
    view.Translate(0.0f, 0.0f, -20.0f);
    scene.SetCamera(view, 0.6f, 1.0f, 100.0f);
    VX::Matrix world;
    world.Translate(7.5f, 0.0f, 7.5f);
    const int now = gGameTime.GetRenderTime();

    // The handgun of the state, with an effect of the test's in its place.
    object->SetWeapon(3);
    RecordingEffect* effect = new RecordingEffect();
    object->mWeaponEffect = effect;
    visual.mAnimState = State("SHOOTHANDGUN");
    figure.Set(ECharacterState::ATTACKING, now - 100);
    visual.ResetAnimation();
    visual.mAcidSpray = true;
    visual.Draw(world, &scene, true, false, VX::Vec3f(7.5f, 0.0f, 7.5f), 0.0f);
    ASSERT_TRUE(visual.mDrawn);
    EXPECT_EQ(effect->mShots, 1);
    EXPECT_EQ(effect->mShotTime, 100);
    EXPECT_EQ(effect->mKind, 1) << "the acid flag goes with the shot";
    EXPECT_EQ(effect->mAttachment.m[12], 7.5f) << "from where the character stands";
    EXPECT_EQ(effect->mAsked, 1);
    EXPECT_EQ(object->mFireSocket, 0) << "still firing while the effect runs";

    // No new moment: the effect is asked again, and once it is done the shot is over.
    effect->mFlashing = false;
    visual.Draw(world, &scene, true, false, VX::Vec3f(7.5f, 0.0f, 7.5f), 0.0f);
    EXPECT_EQ(effect->mShots, 1);
    EXPECT_EQ(effect->mAsked, 2);
    EXPECT_EQ(object->mFireSocket, -1);

    // The next moment fires again; without an effect a moment is over at once.
    figure.Set(ECharacterState::ATTACKING, now - 170);
    effect->mFlashing = true;
    visual.Draw(world, &scene, true, false, VX::Vec3f(7.5f, 0.0f, 7.5f), 0.0f);
    EXPECT_EQ(effect->mShots, 2);
    delete object->mWeaponEffect;
    object->mWeaponEffect = nullptr;
    visual.ResetAnimation();
    visual.Draw(world, &scene, true, false, VX::Vec3f(7.5f, 0.0f, 7.5f), 0.0f);
    EXPECT_EQ(visual.mAttackCount, 1);
    EXPECT_EQ(object->mFireSocket, -1);
}

TEST_F(CharacterVisualTest, DrawingDrivesAnimationShotsBloodAndFades)
{
    Figure figure;
    figure.SetPos(7.5f, 7.5f);
    CharacterVisual& visual = figure.GetVisual();
    visual.CreateEngineObject();
    CharacterEngineObject* object = visual.GetEngineObject();
    SceneRenderer scene;
    scene.BeginFrame();
    VX::Matrix view;
    view.Translate(0.0f, 0.0f, -20.0f);
    scene.SetCamera(view, 0.6f, 1.0f, 100.0f);
    const VX::Matrix world;
    const int now = gGameTime.GetRenderTime();

    // Attack moments at 83 and 166 ms: both have passed, one fires per frame.
    visual.mAnimState = State("SHOOTHANDGUN");
    figure.Set(ECharacterState::ATTACKING, now - 200);
    visual.ResetAnimation();
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_EQ(200, object->mAnimTime);
    EXPECT_EQ(1, visual.mAttackCount);
    EXPECT_EQ(200, object->mFireTime);
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_EQ(2, visual.mAttackCount);
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_EQ(2, visual.mAttackCount) << "no third attack frame";
    EXPECT_EQ(3, object->GetWeapon()) << "the state's weapon while its socket window is open";

    // The animation speed scales the animation time.
    visual.mAnimSpeed = 0.5f;
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_EQ(100, object->mAnimTime);
    visual.mAnimSpeed = 1.0f;

    // Paralysed: the pose stands still and the tilt starts.
    figure.Paralyse(now + 5000);
    figure.Set(ECharacterState::ATTACKING, now - 300);
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_EQ(100, object->mAnimTime);
    EXPECT_EQ(now, visual.mHitTime);
    EXPECT_NEAR(0.5f * std::cos(25.0f), visual.mHitDir.x, 1e-4f);
    figure.Paralyse(0);

    // Dying: the pool grows from the blood time (500 ms) on, up to 1.2.
    visual.mAnimState = State("DIE");
    struct Blood
    {
        int t;
        float scale;
    };
    for (Blood b : {Blood{400, 0.0f}, Blood{1500, 0.3f}, Blood{9500, 1.2f}})
    {
        figure.Set(ECharacterState::DYING, now - b.t);
        visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
        EXPECT_NEAR(b.scale, object->mBloodScale, 1e-4f) << b.t;
    }

    // Not drawn normally for two steps: fading out over five steps.
    figure.Set(ECharacterState::IDLING, now);
    visual.mAnimState = State("IDLE");
    figure.SetLastDrawnStep(gGameTime.GetStep() - 2);
    visual.mFirstShownStep = -1;
    const float expected =
        1.0f - std::min(1.0f, float(now - 100 * (gGameTime.GetStep() - 2)) / 500.0f);
    EXPECT_NEAR(expected, visual.FadeFactor(), 1e-4f);
    visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
    EXPECT_NEAR(expected, object->GetAlpha(), 0.01f);
    figure.SetLastDrawnStep(gGameTime.GetStep() - 7);
    EXPECT_EQ(0.0f, visual.FadeFactor()) << "gone after five steps";
    // A character shown again after a gap fades in.
    figure.SetLastDrawnStep(gGameTime.GetStep());
    visual.mFirstShownStep = gGameTime.GetStep();
    EXPECT_NEAR(float(Into()) / 500.0f, visual.FadeFactor(), 1e-4f);
}

TEST_F(CharacterVisualTest, SelectionListAndLocalPlayersUnits)
{
    Figure figure;
    figure.GetVisual().SetVisible(true);
    figure.GetVisual().SetVisible(true);
    ASSERT_EQ(1u, gSelectedCharacters.size());
    figure.GetVisual().Show(false);
    EXPECT_TRUE(gSelectedCharacters.empty());

    EXPECT_FALSE(figure.GetVisual().IsSelectableByLocalPlayer(true)) << "not a family unit";
    // Without a local player no family unit is the local player's.
    Mafioso soldier(GUNMAN, 1);
    soldier.SetFamilyIndex(0);
    EXPECT_FALSE(soldier.GetVisual().IsSelectableByLocalPlayer(true));
    soldier.SetDamage(soldier.GetMaxHitPoints());
    EXPECT_FALSE(soldier.GetVisual().IsSelectableByLocalPlayer(true)) << "dead";
}

// In the throw's socket window a soldier shows the weapon he holds, but not a
// thrown one of which his family has nothing left; a gun shows empty or not.
TEST_F(CharacterVisualTest, ASoldierWithNothingLeftToThrowHoldsNothing)
{
    struct Case
    {
        int weapon;
        int stock;
        int shown;
        const char* what;
    };
    const Case cases[] = {
        {WEAPON_HANDGRENADE, 0, 0, "no grenades left"},
        {WEAPON_HANDGRENADE, 3, WEAPON_HANDGRENADE, "grenades in stock"},
        {WEAPON_DYNAMITE, 0, 0, "no dynamite left"},
        {WEAPON_HANDGUN, 0, WEAPON_HANDGUN, "a gun without bullets"},
    };
    const std::vector<int> savedList = gCharacterProperties[GUNMAN].mAvailableWeapons;
    SceneRenderer scene;
    scene.BeginFrame();
    VX::Matrix view;
    view.Translate(0.0f, 0.0f, -20.0f);
    scene.SetCamera(view, 0.6f, 1.0f, 100.0f);
    const VX::Matrix world;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WeaponProperties savedWeapon = gWeaponProperties[c.weapon];
        gWeaponProperties[c.weapon].mAmmoPool = 3;
        gWeaponProperties[c.weapon].mAmmoUsage = 1;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {c.weapon};
        gFamilies[0].Init();
        gFamilies[0].mAmmoPools.Add(3, c.stock);
        {
            SoldierFigure figure;
            figure.SetFamily(&gFamilies[0]);
            figure.SetCurrentWeapon(0);
            figure.SetPos(7.5f, 7.5f);
            CharacterVisual& visual = figure.GetVisual();
            visual.CreateEngineObject();
            visual.mAnimState = State("SHOOTHANDGUN");
            figure.Set(ECharacterState::ATTACKING, gGameTime.GetRenderTime() - 200);
            visual.ResetAnimation();
            visual.Draw(world, &scene, true, false, VX::Vec3f(), 0.0f);
            EXPECT_EQ(visual.GetEngineObject()->GetWeapon(), c.shown);
            figure.SetFamily(nullptr);
        }
        gFamilies[0].Init();
        gWeaponProperties[c.weapon] = savedWeapon;
    }
    gCharacterProperties[GUNMAN].mAvailableWeapons = savedList;
}

/*
 * Draws single frames of the world on a renderer that only records its calls, then checks what the
 * frame left behind. The fixture starts a running world for each test and puts shared globals back
 * afterwards. A test sets up the step, the keys, the mouse or the local family's character lists,
 * calls World::Render, and reads the result from the recording, the interface labels, the log, the
 * cameras or the globals. The order matters: input and game time must be in place before Render,
 * and a value that the frame changes must be read before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/core/WorldRenderState.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/players/LocalPlayer.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/game/core/RunningWorldFixture.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
// These are indices into gInput->mKeyState, which Hold writes. KEY_DELAY counts only once the
// pause test has bound it to GENERAL_DELAY.
const int KEY_RSHIFT = 54;
const int KEY_RCONTROL = 157;
const int KEY_DELAY = 32;

// A plain character of type value 0 with no behaviour of its own, for tests that need only a
// position, a facing and an id.
class Figure : public Character
{
public:
    Figure() : Character(static_cast<ECharacterType>(0)) {}
};

// The running engine on the null renderer with a one-player world of a plain
// map, the local family 0 and a strategy camera.
class WorldRenderTest : public WorldTestSupport::RunningWorldFixture
{
protected:
    // The fatal-failure check ends the set-up when the engine does not start, before gInput is
    // touched. The mouse rests at the centre of the 1024 x 768 screen.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRunningWorld());
        mRecording = GetRendererNullRecording();
        ASSERT_NE(mRecording, nullptr);
        gInput->mMouseX = 512;
        gInput->mMouseY = 384;
        gTopsStayUp = false;
    }

    // The picker global goes first, because a test may have pointed it at a picker on its own
    // stack, which is gone by now. The bindings and flags are shared by the whole process, so what
    // one test sets would otherwise carry into the next.
    void TearDown() override
    {
        gTilePicker = nullptr;
        StopRunningWorld();
        gKeyBindingTable.GetBinding(KeyBindingTable::GENERAL_DELAY)->mCurrentKey = -1;
        gKeyBindingTable.GetBinding(KeyBindingTable::STATS)->mCurrentKey = -1;
        gTopsStayUp = false;
        gFollowCamera = false;
    }

    // Writes the key's byte straight into the input state, with 0x80 for down, so the next Render
    // sees it without an input event.
    void Hold(int key, bool held) { gInput->mKeyState[key] = held ? 0x80 : 0; }

    // The position is set before the figure enters play. Insert registers it under an id, so
    // callers read GetID only afterwards.
    Character* AddFigure(float x, float z)
    {
        Character* figure = new Figure();
        figure->SetPos(x, z);
        WorldTestSupport::Insert(figure);
        return figure;
    }

    // Finds the label by its depth: the first Label among the root container's children with z
    // -10. The outputs are written only on a match, so on null they keep the caller's values.
    Label* PauseLabel(int* x, int* y, int* z)
    {
        for (const Container::ChildNode& node : gRootContainer->GetChildren())
        {
            Label* label = dynamic_cast<Label*>(node.child);
            if (label != nullptr && node.z == -10)
            {
                *x = node.x;
                *y = node.y;
                *z = node.z;
                return label;
            }
        }
        return nullptr;
    }

    std::string Log() const { return TestSupport::ReadFile(mFolder->File("console.log")); }

    RendererNullRecording* mRecording = nullptr;
};
} // namespace

TEST_F(WorldRenderTest, WorldNotInitialisedDrawsNothing)
{
    // This world never had Init called. The recording is cleared before it is enabled, so a call
    // found in it can come only from this Render.
    World idle;
    mRecording->Clear();
    mRecording->mEnabled = true;
    idle.Render();
    EXPECT_TRUE(mRecording->mCalls.empty());
}

TEST_F(WorldRenderTest, PauseLabelSaysPausedOrIssueCommands)
{
    // Each entry is a section, a key and its text, closed by a blank line. The texts differ from
    // their keys, so a label that showed the bare key would fail.
    TestSupport::WriteFile("data/locale/testtongue.lcl",
                           "ingameui\nPaused\nGame held\n\ningameui\nIssue Commands\nGive orders\n\n");
    ASSERT_TRUE(LocaleTable::Get().SetLanguage("testtongue"));
    const std::string paused = "Game held";
    const std::string issue = "Give orders";
    // Being paused wins over the held delay key: with both set, the label still shows the paused
    // text. With neither set it stays in the container but hidden, which is why it must be found
    // in all four cases.
    struct Case
    {
        bool mPaused;
        bool mDelayHeld;
        const std::string& mText;
        bool mVisible;
    } cases[] = {
        {false, false, paused, false},
        {false, true, issue, true},
        {true, false, paused, true},
        {true, true, paused, true},
    };
    gKeyBindingTable.GetBinding(KeyBindingTable::GENERAL_DELAY)->mCurrentKey = KEY_DELAY;
    for (const Case& c : cases)
    {
        g_pWorld->SetPaused(c.mPaused);
        Hold(KEY_DELAY, c.mDelayHeld);
        g_pWorld->Render();
        int x = 0, y = 0, z = 0;
        Label* label = PauseLabel(&x, &y, &z);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.mText) << c.mPaused << c.mDelayHeld;
        EXPECT_EQ(label->IsVisible(), c.mVisible) << c.mPaused << c.mDelayHeld;
        int width = 0, height = 0;
        // The offset depends on the measured width, as the two texts need not be equally wide. A
        // label 100 wide would stand at x = -(12 + 100 + 128) = -240.
        label->GetSize(&width, &height);
        // Left of the telephone in the corner.
        EXPECT_EQ(x, -(12 + width + 128));
        EXPECT_EQ(y, -26);
    }
    g_pWorld->SetPaused(false);
    LocaleTable::Get().SetLanguage("");
    // The language table is shared, so the test's texts are dropped before another test looks one
    // up.
    LocaleTable::Get().Clear();
}

TEST_F(WorldRenderTest, FrameSetsTheScreenRectangleAndInterfaceScale)
{
    mRecording->Clear();
    mRecording->mEnabled = true;
    g_pWorld->Render();
    mRecording->mEnabled = false;
    std::vector<std::string> calls;
    for (const RendererNullCall* call : mRecording->Find("SetViewport"))
    {
        std::string line;
        // Each argument is followed by a space, hence the trailing space in the expected strings.
        for (int a : call->mArguments)
            line += std::to_string(a) + " ";
        calls.push_back(line);
    }
    EXPECT_EQ(calls, std::vector<std::string>({"0 0 1024 768 ", "0 0 1024 768 "}));
    EXPECT_FLOAT_EQ(VX::gSystem->GetInterfaceScale(), 1.0f);
}

TEST_F(WorldRenderTest, EveryPassRunsUnderItsProfilerSection)
{
    VX::gTimer->EnableProfiler(true);
    g_pWorld->Render();
    // The report is made while the profiler is still on and after the frame has run its sections;
    // the names are then looked up in the log.
    VX::gTimer->ReportProfilers();
    VX::gTimer->EnableProfiler(false);
    const std::string log = Log();
    for (const char* name : {"World/World::Render", "World/gTileEngine->Render", "World/vehicle->Render",
                             "World/item->Render", "World/dynamics->Render", "World/character->Render",
                             "World/gSceneRenderer->RenderFrame"})
        EXPECT_NE(log.find(name), std::string::npos) << name;
}

TEST_F(WorldRenderTest, RememberedCharactersAreDrawnForFiveStepsThenForgotten)
{
    // At step 10 a character last drawn at step 5 is 5 steps old and stays, while one from step 4
    // is 6 steps old and goes.
    gGameTime.SetStep(10);
    Family& local = gFamilies[0];
    struct Case
    {
        const char* mWhat;
        int mLastDrawn;
        int mHitPoints;
        bool mKept;
    } cases[] = {
        {"drawn 5 steps ago", 5, 100, true},
        {"drawn 6 steps ago", 4, 100, false},
        {"lying dead", 9, 0, true},
        {"below 0 hit points", 9, -1, false},
    };
    std::vector<int> ids;
    for (const Case& c : cases)
    {
        Character* figure = AddFigure(10.0f, 10.0f);
        figure->SetLastDrawnStep(c.mLastDrawn);
        // Damage is counted up from zero, so 0 hit points means damage equal to the maximum, which
        // is still remembered. One point more gives -1 and the character is forgotten.
        figure->SetDamage(figure->GetMaxHitPoints() - c.mHitPoints);
        local.mRememberedCharacterIds.insert(figure->GetID());
        ids.push_back(figure->GetID());
    }
    // Taken after the figures are in play, since inserting one may use up a free id. The table
    // entry must be null for this id to stand for nobody.
    const int gone = gFreeCharacterIDs.front(); // an id whose character left play
    ASSERT_EQ(gCharacterTable[static_cast<size_t>(gone)], nullptr);
    local.mRememberedCharacterIds.insert(gone);

    g_pWorld->Render();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(local.mRememberedCharacterIds.count(ids[i]), cases[i].mKept ? 1u : 0u) << cases[i].mWhat;
    EXPECT_EQ(local.mRememberedCharacterIds.count(gone), 0u);
    EXPECT_TRUE(gVisibleCharacters.empty()) << "remembered characters are not seen ones";
}

TEST_F(WorldRenderTest, SeenCharactersRecordTheStepAndBecomeTheDrawnList)
{
    gGameTime.SetStep(7);
    Character* first = AddFigure(20.0f, 20.0f);
    Character* second = AddFigure(25.0f, 20.0f);
    // An old step, so that the 7 expected below can come only from this frame.
    first->SetLastDrawnStep(1);
    // Added in the reverse of their creation, so that the order of adding cannot pass for the
    // order by id.
    gFamilies[0].AddVisibleCharacter(second);
    gFamilies[0].AddVisibleCharacter(first);
    g_pWorld->Render();
    EXPECT_EQ(first->GetLastDrawnStep(), 7);
    // In the order of the family's record, by id.
    std::vector<Character*> expected = first->GetID() < second->GetID() ? std::vector<Character*>{first, second}
                                                                         : std::vector<Character*>{second, first};
    EXPECT_EQ(gVisibleCharacters, expected);
    // The list holds plain pointers, so it must lose the character at once, without waiting for
    // another frame.
    g_pWorld->DeActivateCharacter(first->GetID(), false);
    EXPECT_EQ(gVisibleCharacters.size(), 1u) << "a character that leaves play leaves the list";
}

TEST_F(WorldRenderTest, EyeViewLooksFromTheFirstSeenCharacterAndKeepsTopsUp)
{
    Character* figure = AddFigure(40.0f, 60.0f);
    figure->SetAngle(0.5f);
    gFamilies[0].AddVisibleCharacter(figure);
    g_pWorld->Render();
    ASSERT_EQ(gRtsCamera, mCamera.get());

    Hold(KEY_RCONTROL, true);
    Hold(KEY_RSHIFT, true);
    g_pWorld->Render();
    ASSERT_NE(gRtsCamera, mCamera.get());
    ASSERT_EQ(gRtsCamera, gWorldRenderState.mEyeCamera);
    // The eye looks along the drawn facing, the one the visual turns over the step.
    const float a = figure->GetRenderAngle();
    const VX::Vec3f eye = gRtsCamera->GetPosition();
    // The eye stands 3 units ahead of the figure at height 14. For a drawn facing of 0.5 that is x
    // = 40 + 3 x 0.479 = 41.44 and z = 60 + 3 x 0.878 = 62.63.
    EXPECT_NEAR(eye.x, 40.0f + 3.0f * std::sin(a), 1e-2f);
    EXPECT_NEAR(eye.y, 14.0f, 1e-2f);
    EXPECT_NEAR(eye.z, 60.0f + 3.0f * std::cos(a), 1e-2f);
    EXPECT_NEAR(gRtsCamera->mYaw, a, 1e-5f);
    EXPECT_TRUE(gTopsStayUp);
    EXPECT_FLOAT_EQ(gWorldRenderState.mNearPlane, 0.5f);
    EXPECT_FLOAT_EQ(gWorldRenderState.mFarPlane, static_cast<float>(figure->GetVisualRange()));

    // Letting go of one of the two keys is enough to end the view.
    Hold(KEY_RSHIFT, false);
    g_pWorld->Render();
    EXPECT_EQ(gRtsCamera, mCamera.get());
    EXPECT_FALSE(gTopsStayUp) << "the tops flag gets its value back";
    EXPECT_FLOAT_EQ(gWorldRenderState.mNearPlane, 2.0f);
    EXPECT_FLOAT_EQ(gWorldRenderState.mFarPlane, 500.0f);
    Hold(KEY_RCONTROL, false);
}

TEST_F(WorldRenderTest, GameEndingInTheEyeViewLeavesTheStrategyCameraActive)
{
    Character* figure = AddFigure(40.0f, 60.0f);
    gFamilies[0].AddVisibleCharacter(figure);
    g_pWorld->Render();
    Hold(KEY_RCONTROL, true);
    Hold(KEY_RSHIFT, true);
    g_pWorld->Render();
    ASSERT_EQ(gRtsCamera, gWorldRenderState.mEyeCamera);
    // The world is cleared with both keys still down and the eye camera active, so Clear itself
    // has to hand back the strategy camera and the tops flag.
    g_pWorld->Clear();
    // Deleting the active camera now deletes the strategy camera, not the eye camera twice.
    EXPECT_EQ(gRtsCamera, mCamera.get());
    EXPECT_EQ(gWorldRenderState.mEyeCamera, nullptr);
    EXPECT_FALSE(gTopsStayUp);
    Hold(KEY_RCONTROL, false);
    Hold(KEY_RSHIFT, false);
    g_pWorld->Init(true, false);
}

TEST_F(WorldRenderTest, WithoutTheInputOverlayTheFramePicksUnderTheMouse)
{
    Map map(20, 20);
    // The map and the picker live on this test's stack, so both globals are put back before it
    // returns.
    Map* savedMap = gMap;
    gMap = &map;
    TilePicker picker;
    gTilePicker = &picker;
    mCamera->mPosition = VX::Vec3f(50.0f, 30.0f, 20.0f);
    mCamera->mYaw = 3.14159265f;
    const VX::Vec3f ray = mCamera->Pick(VX::Vec2i(300, 500));
    const VX::Vec3f o = mCamera->GetPosition();
    // Solves o.y + ray.y * t = 0 for the point where the ray meets the ground. From height 30 with
    // ray.y = -0.6, t is 50.
    const float t = -o.y / ray.y;

    gInput->mMouseX = 300;
    gInput->mMouseY = 500;
    const int stamp = picker.GetPickStamp();
    g_pWorld->Render();
    EXPECT_EQ(picker.GetPickStamp(), stamp + 1);
    EXPECT_NEAR(picker.GetResult().mSurfacePoint.x, o.x + ray.x * t, 1e-2f);
    EXPECT_NEAR(picker.GetResult().mSurfacePoint.z, o.z + ray.z * t, 1e-2f);

    // The pause menu holds the pick, as the interface writes it down.
    g_pWorld->SetPauseMenuShown(true);
    g_pWorld->Render();
    EXPECT_EQ(picker.GetPickStamp(), stamp + 1);
    g_pWorld->SetPauseMenuShown(false);
    gTilePicker = nullptr;
    gMap = savedMap;
}

TEST_F(WorldRenderTest, FollowCameraClosesInAtTwentyUnitsASecondAndRestartsAfterALongFrame)
{
    // Wide limits keep the camera from being stopped at an edge while it follows.
    mCamera->SetLimits(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
    mCamera->mPosition = VX::Vec3f(50.0f, 30.0f, 20.0f);
    // Some 375 units from the camera's position, while ten steps at 20 units a second cover about
    // 12.8, so the target is still on its way throughout the loop.
    Character* figure = AddFigure(300.0f, 300.0f);
    figure->SetAngle(2.0f);
    gFamilies[0].AddVisibleCharacter(figure);
    // The render time follows the step: each frame here is one step, 64 ms, later.
    auto frame = [](int step) {
        gGameTime.SyncToStep(step);
        gGameTime.MarkStep();
        g_pWorld->Render();
    };
    // One frame without following sets the time that the next frame is measured from.
    frame(100);
    gFollowCamera = true;

    VX::Vec3f previous;
    for (int i = 1; i <= 10; ++i)
    {
        // Read before the frame, because following moves the camera and its ground point with it.
        const VX::Vec3f ground = mCamera->GetPointAtHeight(0.0f);
        frame(100 + i);
        // One 64 ms step at 20 units a second is 1.28 units. The bound of 20 x 0.066 = 1.32 leaves
        // a little room for rounding.
        const VX::Vec3f target = gWorldRenderState.mFollowTarget;
        if (i == 1)
            EXPECT_LT(target.Dist(ground), 0.03f) << "a fresh start begins at the ground point";
        else
            EXPECT_LT(target.Dist(previous), 20.0f * 0.066f) << i;
        previous = target;
    }
    EXPECT_GT(gWorldRenderState.mFollowTarget.Dist(mCamera->GetPointAtHeight(0.0f)), 0.0f);

    // Seven steps, 448 ms, in one frame: the follow camera starts again from
    // the strategy camera's yaw and ground point.
    const VX::Vec3f ground = mCamera->GetPointAtHeight(0.0f);
    const float yaw = mCamera->mYaw;
    frame(117);
    EXPECT_LT(gWorldRenderState.mFollowTarget.Dist(ground), 0.03f);
    EXPECT_NEAR(gWorldRenderState.mFollowYaw, yaw, 0.01f);
    // A restart also drops the turning speed built up so far, leaving at most what this one frame
    // adds.
    EXPECT_LE(std::fabs(gWorldRenderState.mFollowYawSpeed), 0.0021f);
}

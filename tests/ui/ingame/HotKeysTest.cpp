/*
 * Key presses are given straight to the human player's controller, and what comes of them is read
 * back from the camera, the sound volume, the selection, the queue of orders and the step events.
 * One fixture sets up default bindings, a map and a recording sound device; a second builds the
 * HUD panels on top of it for the test that hides the interface. Tapped keys go through OnHotKey,
 * while steering and firing read held input in UpdateDirectControl, so those tests set the input
 * first and then call it once per simulated step. Two lists at file scope collect step events
 * through a drain that a test swaps in; such a test clears its list before the press it checks and
 * puts the old drain back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "game/core/KeyBindingTable.h"
#include "game/sim/StepEvents.h"
#include "game/sim/Message.h"
#include "game/map/logic/Map.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"

using InGameUiTesting::Clock;
using InGameUiTesting::InGameUiTest;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
const float kPi = 3.14159265358979f;
// A DirectInput code like the function keys further down. It names the physical key for Hold, so
// no binding lookup is involved.
const int KEY_LCONTROL = 29;

// A car with its doors 1.2 to either side of its centre, as a model would
// give them.
class DoorCar : public DrivableVehicle
{
public:
    // The offsets are from the car's centre. With the car at (30, 40) and heading 0 the right door
    // lies at (30, 41.2), which the firing test relies on when it points at (30.2, 41.1).
    DoorCar() : DrivableVehicle(TOWNCAR, 0)
    {
        mLeftDoor = VX::Vec2f(0.0f, -1.2f);
        mRightDoor = VX::Vec2f(0.0f, 1.2f);
    }
};

// The keys at their default bindings, a strategy camera, a map of 20 x 20
// tiles and a recording sound device.
class HotKeysTest : public InGameUiTest
{
protected:
    // The recording device is chosen before Sound::Initialize, so that the sound system starts on
    // it. The bindings are reset to their defaults because Press looks keys up by action, and gMap
    // borrows the map that mMap owns.
    void SetUp() override
    {
        InGameUiTest::SetUp();
        gKeyBindingTable.Init();
        gKeyBindingTable.ResetToDefaults();
        UseCamera(VX::Vec3f(50.0f, 0.0f, 50.0f));
        mMap.reset(new Map(20, 20));
        gMap = mMap.get();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
    }
    // Undone in reverse. Sound stops before its device is taken away, since mDevice dies with the
    // fixture, and gMap is cleared before the map it points to is deleted.
    void TearDown() override
    {
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        gMap = nullptr;
        mMap.reset();
        InGameUiTest::TearDown();
    }

    // Looks up the key bound to the action and calls the controller directly, without marking the
    // key as held. A modifier such as Ctrl therefore has to be set with Hold beforehand.
    static void Press(int action) { gHumanPlayer->OnHotKey(gKeyBindingTable.GetCurrentKey(action)); }
    // Counts on the group actions following one another from GENERAL_TEAM0: group 2 is
    // GENERAL_TEAM0 + 2.
    static void PressGroup(int g) { Press(KeyBindingTable::GENERAL_TEAM0 + g); }

    // Owner of the map behind gMap; it is released in TearDown, after gMap has been cleared.
    std::unique_ptr<Map> mMap;
    PlatformSound::RecordingSoundDevice mDevice;
};

// Kind and value of the events RecordHanded received, in order of arrival. It outlives a single
// press, so it has to be cleared before the next one is judged.
std::vector<std::pair<int, int>> gHanded;

// The lines handed to the message list.
std::vector<std::string> gShownTexts;

// A drain that keeps the text of MESSAGE events and drops other kinds. It appends, so texts from
// earlier presses stay until the test clears the list.
void RecordShownText(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
        if (event.mKind == StepEvent::MESSAGE)
            gShownTexts.push_back(event.mText);
}

// Unlike RecordShownText this drain filters nothing, so an empty gHanded means that the key handed
// over no event of whatever kind.
void RecordHanded(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
        gHanded.emplace_back(event.mKind, event.mValue);
}

// The keys of the function bar's commands, a function key that no binding
// takes and the telephone key are the interface's to answer: each is handed
// to it at once, between steps, so an order it sends goes with the next step;
// a key the controller answers itself hands nothing over.
TEST_F(HotKeysTest, TheBarsKeysAndTheTelephoneKeyAreHandedToTheInterfaceAtOnce)
{
    // F1 to F10 by their DirectInput codes.
    const int kF1 = 59;
    const int kF10 = 68;
    // Stays -1 if the bindings take all ten keys, and the assertion below then ends the test.
    // Otherwise the loop stops at the first free key: with F1 bound and F2 free it ends with 60.
    // The drain is swapped after that assertion, so the early exit cannot leave the recording one
    // installed.
    int unbound = -1;
    for (int key = kF1; key <= kF10 && unbound < 0; ++key)
        unbound = gKeyBindingTable.FindAction(key) == -1 ? key : -1;
    ASSERT_GE(unbound, 0) << "a function key the default bindings leave to the bar";
    // The character keys are bound while soldiers are selected.
    AddSoldier(0, 10.0f, 10.0f)->GetVisual().SetSelected(true);
    const World::StepEventDrain saved = World::GetStepEventDrain();
    World::SetStepEventDrain(&RecordHanded);
    auto bound = [](int action) { return gKeyBindingTable.GetCurrentKey(action); };
    struct Case
    {
        const char* what;
        int key;
        // The whole list expected, in order. Empty stands for a key the controller deals with by
        // itself.
        std::vector<std::pair<int, int>> handed;
    };
    const Case cases[] = {
        {"medkit", bound(KeyBindingTable::CHARACTER_MEDKIT),
         {{StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_MEDKIT}}},
        {"reload", bound(KeyBindingTable::CHARACTER_RELOAD),
         {{StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_RELOAD}}},
        {"sit or stand", bound(KeyBindingTable::CHARACTER_SIT_STAND),
         {{StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_SIT_STAND}}},
        {"secondary attack", bound(KeyBindingTable::CHARACTER_TOGGLE_SECONDARY_ATTACK),
         {{StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_SECONDARY_ATTACK}}},
        {"telephone", bound(KeyBindingTable::GENERAL_TELEPHONE), {{StepEvent::TELEPHONE_KEY, 0}}},
        {"an unbound function key", unbound, {{StepEvent::FUNCTION_KEY, unbound}}},
        {"rotation: the controller's own", bound(KeyBindingTable::GENERAL_ROTATE_CLOCKWISE), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gHanded.clear();
        gHumanPlayer->OnHotKey(c.key);
        // Comparing the full list catches a second or stray event as well as a missing one.
        EXPECT_EQ(gHanded, c.handed);
        EXPECT_TRUE(g_pWorld->GetStepEvents().Get().empty()) << "nothing waits for the next step";
    }
    World::SetStepEventDrain(saved);
}

// Angles are in radians: the yaw before the key, and the yaw the camera should then be heading
// for.
struct RotationCase
{
    float yaw;
    int action;
    float target;
};

TEST_F(HotKeysTest, RotationTurnsToTheNeighbouringQuarter)
{
    // Clockwise lowers the angle. From 0.3 the next multiple of a quarter turn below is 0 and the
    // next above is about 1.571, so a yaw between quarters snaps to its neighbour instead of
    // moving by 1.571. From pi, already a quarter, clockwise goes a full quarter down to pi / 2.
    const RotationCase cases[] = {
        {0.0f, KeyBindingTable::GENERAL_ROTATE_CLOCKWISE, -kPi / 2.0f},
        {0.0f, KeyBindingTable::GENERAL_ROTATE_COUNTER_CLOCKWISE, kPi / 2.0f},
        {0.3f, KeyBindingTable::GENERAL_ROTATE_CLOCKWISE, 0.0f},
        {0.3f, KeyBindingTable::GENERAL_ROTATE_COUNTER_CLOCKWISE, kPi / 2.0f},
        {kPi, KeyBindingTable::GENERAL_ROTATE_CLOCKWISE, kPi / 2.0f},
    };
    for (const RotationCase& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        // The target left by the previous case is not reset, so the expected values hold only if
        // the key starts from mYaw. Going on from the second case's target of pi / 2 would not
        // give the 0 that the third case expects.
        gRtsCamera->mYaw = c.yaw;
        Press(c.action);
        EXPECT_NEAR(gRtsCamera->mYawTarget, c.target, 1e-4f);
    }
}

struct VolumeCase
{
    int before;
    int action;
    int after;
};

TEST_F(HotKeysTest, VolumeStepsByTwentyThreeWithinItsRange)
{
    // A step is 23 and the result is held within 0 to 255: 250 + 23 = 273 becomes 255, and 10 - 23
    // = -13 becomes 0. The two cases from 100 show the plain step, to 123 and to 77.
    const VolumeCase cases[] = {
        {250, KeyBindingTable::GENERAL_VOLUME_UP, 255},
        {100, KeyBindingTable::GENERAL_VOLUME_UP, 123},
        {10, KeyBindingTable::GENERAL_VOLUME_DOWN, 0},
        {100, KeyBindingTable::GENERAL_VOLUME_DOWN, 77},
    };
    for (const VolumeCase& c : cases)
    {
        Sound::SetMasterVolume(c.before);
        Press(c.action);
        EXPECT_EQ(Sound::GetMasterVolume(), c.after) << c.before;
    }
}

TEST_F(HotKeysTest, CtrlDefinesAGroupATapSelectsItAndASecondTapCentresOnIt)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    Mafioso* b = AddSoldier(0, 20.0f, 30.0f);
    Mafioso* other = AddSoldier(0, 60.0f, 60.0f);
    a->GetVisual().SetSelected(true);
    b->GetVisual().SetSelected(true);
    // Ctrl needs to be down just while the group key is pressed. With it down the key stores the
    // selection as the group; once it is up the same key recalls the group.
    Hold(KEY_LCONTROL, true);
    PressGroup(1);
    Hold(KEY_LCONTROL, false);
    EXPECT_EQ(gHumanPlayer->GetControlGroup(1).mIds, std::set<int>({a->GetID(), b->GetID()}));
    // Defining leaves the tap data alone.
    EXPECT_EQ(gHumanPlayer->GetLastGroupKeyTime(), -1000.0);

    // A soldier outside the group is selected before the tap, so the check below shows that
    // recalling replaces the selection and does not add to it.
    DeselectAllCharacters();
    other->GetVisual().SetSelected(true);
    const VX::Vec3f before = gRtsCamera->GetPosition();
    PressGroup(1);
    EXPECT_EQ(std::set<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end()),
              std::set<Character*>({a, b}));
    // The first tap selects without moving the camera.
    EXPECT_EQ(gRtsCamera->GetPosition().x, before.x);

    // A gap of 0.3 seconds still counts as a second tap; the test of late taps further down uses
    // 0.5 as too long.
    Clock() += 0.3;
    PressGroup(1);
    // The copy keeps the present angle and distance, so looking at the group's middle gives the
    // exact position to expect. The middle is the mean of (10, 10) and (20, 30), which is (15,
    // 20).
    RtsCamera expected(*gRtsCamera);
    expected.LookAt(VX::Vec3f(15.0f, 1.0f, 20.0f));
    EXPECT_NEAR(gRtsCamera->GetPosition().x, expected.GetPosition().x, 1e-3f);
    EXPECT_NEAR(gRtsCamera->GetPosition().z, expected.GetPosition().z, 1e-3f);
}

TEST_F(HotKeysTest, ATapLeavesOutAFamilyMemberWhoIsCourting)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    FamilySoldier* member = new FamilySoldier(PELNO);
    member->SetFamily(&gFamilies[0]);
    // The member is entered by hand: its id is the next index of mCharacters, and the character
    // table gets the same pointer under that id. A control group holds ids, so without the table
    // entry the tap could not find the member.
    const int id = static_cast<int>(mCharacters.size());
    gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
    gCharacterTable[static_cast<size_t>(id)] = member;
    member->SetID(id);
    mCharacters.push_back(member);
    gHumanPlayer->AddToControlGroup(soldier->GetID(), ControlGroup::CHARACTERS, 2);
    gHumanPlayer->AddToControlGroup(member->GetID(), ControlGroup::CHARACTERS, 2);
    // Of these states -1 means not courting and the member is selected; 0 and 2 both count as
    // courting, so 0 must not be taken for none.
    for (int mateState : {-1, 0, 2})
    {
        SCOPED_TRACE(mateState);
        member->SetMateState(mateState);
        DeselectAllCharacters();
        PressGroup(2);
        // Moves past the double tap time, so that the next case starts with a first tap again.
        Clock() += 1.0;
        const std::set<Character*> selected(gSelectedCharacters.begin(), gSelectedCharacters.end());
        EXPECT_EQ(selected.count(member), mateState < 0 ? 1u : 0u);
        EXPECT_EQ(selected.count(soldier), 1u);
    }
    member->SetMateState(-1);
}

// An infiltrator who poses as the body given by the test.
class PosingInfiltrator : public Soldier
{
public:
    PosingInfiltrator() : Soldier(INFILTRATOR) { Type = INFILTRATOR; }
    // Lets the test choose whose body is worn by setting mDisguise; -1 means no disguise.
    int GetDisguiseID() const override { return mDisguise; }
    int mDisguise = -1;
};

TEST_F(HotKeysTest, ATapSelectsTheBodyAnInfiltratorWears)
{
    // The body belongs to the other family, yet a tap on the player's own group is expected to
    // select it when the infiltrator wears it.
    Mafioso* body = AddSoldier(1, 12.0f, 10.0f);
    PosingInfiltrator* infiltrator = new PosingInfiltrator();
    infiltrator->SetFamily(&gFamilies[0]);
    const int id = static_cast<int>(mCharacters.size());
    gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
    gCharacterTable[static_cast<size_t>(id)] = infiltrator;
    infiltrator->SetID(id);
    mCharacters.push_back(infiltrator);
    // The group stores the infiltrator's own id in all three cases. The body is looked up when the
    // key is tapped, so a disguise changed afterwards still takes effect.
    gHumanPlayer->AddToControlGroup(id, ControlGroup::CHARACTERS, 3);
    struct Case
    {
        int disguise;
        Character* selected;
        const char* what;
    };
    // The table was resized to id + 1 entries, so id + 5 lies beyond its end and no character
    // answers to it. The tap then selects nobody and does not fall back on the infiltrator.
    const Case cases[] = {
        {-1, infiltrator, "as himself"},
        {body->GetID(), body, "in disguise: the body he wears"},
        {id + 5, nullptr, "a body that is gone: nobody"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        infiltrator->mDisguise = c.disguise;
        DeselectAllCharacters();
        PressGroup(3);
        Clock() += 1.0;
        const std::vector<Character*> expected =
            c.selected != nullptr ? std::vector<Character*>{c.selected} : std::vector<Character*>{};
        EXPECT_EQ(std::vector<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end()), expected);
    }
}

TEST_F(HotKeysTest, AnotherGroupKeyBetweenOrALateSecondTapDoesNotCentre)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    gHumanPlayer->AddToControlGroup(a->GetID(), ControlGroup::CHARACTERS, 1);
    // The gap also picks the case: 0.5 tests a second tap that comes too late, while 0.1 would be
    // quick enough and tests another group's key pressed in between.
    const float gaps[] = {0.5f, 0.1f};
    for (float gap : gaps)
    {
        PressGroup(1);
        // Group 2 has no members here, and its key must still break up the pair of taps.
        if (gap < 0.4f)
            PressGroup(2);
        const VX::Vec3f before = gRtsCamera->GetPosition();
        Clock() += gap;
        PressGroup(1);
        EXPECT_EQ(gRtsCamera->GetPosition().x, before.x) << gap;
        // A long pause keeps the last tap of this round from pairing with the first tap of the
        // next.
        Clock() += 10.0;
    }
}

TEST_F(HotKeysTest, DefiningWithNothingOrWithAStoreManagerLeavesTheGroupEmpty)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    // One soldier of the family alone is a group.
    soldier->GetVisual().SetSelected(true);
    Hold(KEY_LCONTROL, true);
    PressGroup(4);
    Hold(KEY_LCONTROL, false);
    EXPECT_EQ(gHumanPlayer->GetControlGroup(4).mIds, std::set<int>({soldier->GetID()}));
    DeselectAllCharacters();
    // Group 3 is filled first, so finding it empty afterwards shows that defining with nothing
    // selected clears the old members.
    gHumanPlayer->AddToControlGroup(soldier->GetID(), ControlGroup::CHARACTERS, 3);
    // Ctrl stays down from here through the store manager's press as well, so both presses define
    // the group.
    Hold(KEY_LCONTROL, true);
    PressGroup(3);
    EXPECT_TRUE(gHumanPlayer->GetControlGroup(3).mIds.empty());
    // A store manager works for the family without being one of its soldiers.
    Mafioso* manager = AddSoldier(0, 12.0f, 10.0f, NPCSTOREMANAGER, Mafioso::kWorker);
    manager->GetVisual().SetSelected(true);
    PressGroup(3);
    Hold(KEY_LCONTROL, false);
    EXPECT_TRUE(gHumanPlayer->GetControlGroup(3).mIds.empty());
}

// The current grade, the stock of the three grades, and the grade the order should carry, or -1
// when no order is expected.
struct BulletCase
{
    int current;
    int stock[3];
    int sent;
};

TEST_F(HotKeysTest, TheBulletKeyTakesTheNextGradeWithStock)
{
    // The search starts after the current grade and wraps round: from 0 with grade 1 empty it
    // reaches 2, and from 2 it comes back to 0. With stock in grade 1 alone and 1 already current
    // there is nothing to change to, so no order goes out; the same holds with no stock at all.
    const BulletCase cases[] = {
        {0, {5, 5, 5}, 1},
        {0, {5, 0, 5}, 2},
        {2, {5, 5, 5}, 0},
        {1, {0, 5, 0}, -1},
        {0, {0, 0, 0}, -1},
    };
    Family& family = gFamilies[0];
    for (const BulletCase& c : cases)
    {
        SCOPED_TRACE(c.current);
        family.mAmmoPools.Clear();
        for (int g = 0; g < 3; ++g)
            family.mAmmoPools.Add(g, c.stock[g]);
        family.mCurrentAmmoPool = c.current;
        // Orders pile up from case to case because nothing takes them out, so each case is judged
        // by how much the queue grew.
        const size_t before = Queue().size();
        Press(KeyBindingTable::GENERAL_BULLET_TYPE);
        const std::vector<Message*> queue = Queue();
        if (c.sent < 0)
        {
            EXPECT_EQ(queue.size(), before);
            continue;
        }
        ASSERT_EQ(queue.size(), before + 1);
        // The order is the number 40 followed by the grade. It is read from the back of the queue,
        // where this key's order joins, whereas steering and firing orders go to the front.
        EXPECT_EQ(PayloadOf(queue.back()->mCommand), Bytes().I(40).I(c.sent).Get());
    }
}

TEST_F(HotKeysTest, TurningSendsTheAngleLessTheCameraYawWithTheModeBits)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    AddSoldier(0, 14.0f, 10.0f);
    Mafioso* rival = AddSoldier(1, 18.0f, 10.0f);
    a->GetVisual().SetSelected(true);
    gFamilies[1].mVisibleCharacterIds[rival->GetID()] = 1;
    gRtsCamera->mYaw = 0.5f;
    Hold(KEY_LCONTROL, true);
    Press(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT);
    Hold(KEY_LCONTROL, false);
    const std::vector<Message*> queue = Queue();
    // Three soldiers stand on the map, but just the selected one gets an order.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->mTargetId, a->GetID());
    // Left counts as pi on the screen, and taking off the camera's yaw of 0.5 turns it into a
    // world angle of about 2.642. The 2 before it is the mode expected with Ctrl held.
    EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(14).I(2).F(kPi - 0.5f).Get());
}

// The HUD's panels as the launcher places them, with the telephone's
// pictures as the game folder has them, and the interface's drain installed.
class InterfaceToggleTest : public HotKeysTest
{
protected:
    // The link to the pictures is made before the telephone is initialised, and the panels exist
    // before InGamePanels::Install puts in the drain that works on them.
    void SetUp() override
    {
        HotKeysTest::SetUp();
        std::filesystem::create_directories("data/user_interface");
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) +
                                                      "/data/user_interface/TelePhoneView",
                                                  "data/user_interface/TelePhoneView");
        gMiniMap.Init(-249, 0, 256, 256, 7);
        ASSERT_TRUE(LeaderBar::Init(5, 3));
        ASSERT_TRUE(CharacterInfoPanel::Init(5, -179));
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(FunctionBar::Init(5, -73));
        ASSERT_TRUE(AmmoBar::Init(1, 148));
        ASSERT_TRUE(ResourceBar::Init());
        gTelephoneView.Init();
        gTelephonePortrait.Init();
        InGamePanels::Install();
    }
    // The drain goes first, so that no event reaches a panel already destroyed. The telephone is a
    // global object, and its Reset keeps ringing from one test out of the next.
    void TearDown() override
    {
        InGamePanels::Uninstall();
        gTelephonePortrait.Destroy();
        gTelephoneView.Destroy();
        gTelephoneView.Reset();
        ResourceBar::Destroy();
        AmmoBar::Destroy();
        FunctionBar::Destroy();
        HelpBar::Destroy();
        CharacterInfoPanel::Destroy();
        LeaderBar::Destroy();
        gMiniMap.Destroy();
        HotKeysTest::TearDown();
    }
};

// The values index kTogglePanelNames and the flags in the test, so a new panel goes before
// TOGGLE_PANEL_COUNT and needs its name at the same place in that list.
enum ETogglePanel
{
    MINIMAP,
    LEADER_BAR,
    CHARACTER_INFO,
    HELP_BAR,
    FUNCTION_BAR,
    AMMO_BAR,
    RESOURCE_BAR,
    TOGGLE_PANEL_COUNT
};

const char* const kTogglePanelNames[TOGGLE_PANEL_COUNT] = {"minimap",  "leader bar", "character info",
                                                           "help bar", "function bar", "ammo bar",
                                                           "resource bar"};

// The resource bar is handled by the default branch here and in IsTogglePanelVisible. A new panel
// needs its own case in both, or it would be taken for the resource bar.
void ShowTogglePanel(int panel, bool show)
{
    switch (panel)
    {
    case MINIMAP:
        gMiniMap.Show(show);
        break;
    case LEADER_BAR:
        LeaderBar::Show(show);
        break;
    case CHARACTER_INFO:
        CharacterInfoPanel::Show(show);
        break;
    case HELP_BAR:
        HelpBar::Show(show);
        break;
    case FUNCTION_BAR:
        FunctionBar::Show(show);
        break;
    case AMMO_BAR:
        AmmoBar::Show(show);
        break;
    default:
        ResourceBar::Show(show);
        break;
    }
}

bool IsTogglePanelVisible(int panel)
{
    switch (panel)
    {
    case MINIMAP:
        return gMiniMap.IsVisible();
    case LEADER_BAR:
        return LeaderBar::IsVisible();
    case CHARACTER_INFO:
        return CharacterInfoPanel::IsVisible();
    case HELP_BAR:
        return HelpBar::IsVisible();
    case FUNCTION_BAR:
        return FunctionBar::IsVisible();
    case AMMO_BAR:
        return AmmoBar::IsVisible();
    default:
        return ResourceBar::IsVisible();
    }
}

// Hiding the interface hides every panel and keeps both faces of the
// telephone corner away whatever asks for them; showing it again brings back
// exactly the panels that showed, a panel hidden before stays hidden, and a
// ringing telephone goes on ringing and may show again.
TEST_F(InterfaceToggleTest, TogglingTwiceRestoresExactlyThePanelsThatShowed)
{
    struct Case
    {
        const char* mWhat;
        // The panels to show before the interface is hidden; those not listed are hidden
        // explicitly.
        std::vector<int> mShowing;
        bool mRinging;
    };
    const Case cases[] = {
        {"nothing showed", {}, false},
        {"the bars and a ringing telephone", {FUNCTION_BAR, AMMO_BAR}, true},
        {"the map, the leader bar and the info panel", {MINIMAP, LEADER_BAR, CHARACTER_INFO}, false},
        {"everything",
         {MINIMAP, LEADER_BAR, CHARACTER_INFO, HELP_BAR, FUNCTION_BAR, AMMO_BAR, RESOURCE_BAR},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        bool showing[TOGGLE_PANEL_COUNT] = {};
        for (int panel : c.mShowing)
            showing[panel] = true;
        // Panels keep their state from the previous case, so each one is set whether it should
        // show or not, and checked before the toggle is tried.
        for (int panel = 0; panel < TOGGLE_PANEL_COUNT; ++panel)
        {
            ShowTogglePanel(panel, showing[panel]);
            ASSERT_EQ(IsTogglePanelVisible(panel), showing[panel]) << kTogglePanelNames[panel];
        }
        // Ends any ringing left over from the previous case, so that mRinging alone decides
        // whether the telephone rings now.
        gTelephoneView.Reset();
        gTelephoneView.Show(true);
        if (c.mRinging)
            gTelephoneView.StartRinging(7);
        ASSERT_EQ(gTelephoneView.IsRinging(), c.mRinging);

        gHumanPlayer->ToggleInterface();
        EXPECT_FALSE(gHumanPlayer->IsInterfaceVisible());
        for (int panel = 0; panel < TOGGLE_PANEL_COUNT; ++panel)
            EXPECT_FALSE(IsTogglePanelVisible(panel)) << kTogglePanelNames[panel] << " hidden";
        EXPECT_FALSE(gTelephoneView.IsVisible());
        // The step's turn of the telephone's face asks for one of the two.
        gTelephoneView.Show(true);
        gTelephonePortrait.Show(true);
        EXPECT_FALSE(gTelephoneView.IsVisible()) << "the telephone kept away";
        EXPECT_FALSE(gTelephonePortrait.IsVisible()) << "the portrait kept away";

        gHumanPlayer->ToggleInterface();
        EXPECT_TRUE(gHumanPlayer->IsInterfaceVisible());
        for (int panel = 0; panel < TOGGLE_PANEL_COUNT; ++panel)
            EXPECT_EQ(IsTogglePanelVisible(panel), showing[panel]) << kTogglePanelNames[panel] << " restored";
        EXPECT_EQ(gTelephoneView.IsRinging(), c.mRinging);
        // The two faces share one corner, so they are tried one after the other, with the portrait
        // hidden again before the telephone is shown.
        gTelephonePortrait.Show(true);
        EXPECT_TRUE(gTelephonePortrait.IsVisible()) << "the portrait free to show again";
        gTelephonePortrait.Show(false);
        gTelephoneView.Show(true);
        EXPECT_TRUE(gTelephoneView.IsVisible()) << "the telephone free to show again";
    }
}

TEST_F(HotKeysTest, HeldSteeringKeysGoOutUrgentlyEveryStepWhileAVehicleIsSelected)
{
    Mafioso* driver = AddSoldier(0, 10.0f, 10.0f);
    Vehicle* vehicle = new DrivableVehicle(TOWNCAR, 0);
    gVehicles.push_back(vehicle);
    // The driver takes the first seat and -1 leaves the second one empty.
    vehicle->SetSeats({driver->GetID(), -1});
    Hold(gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_LEFT), true);
    Hold(gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_UP), true);
    // The keys are already down here, so an empty queue shows that held keys alone send nothing
    // without a selected vehicle.
    gHumanPlayer->UpdateDirectControl();
    EXPECT_TRUE(Queue().empty()) << "no vehicle selected";

    SelectVehicle(vehicle);
    gHumanPlayer->UpdateDirectControl();
    std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 2u);
    // Each goes to the front: the later key stands first.
    EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(50).B(2).Get());
    // Left is sent as 0 and up as 2 after the order number 50. Left is handled first, and up is
    // then put in front of it.
    EXPECT_EQ(PayloadOf(queue[1]->mCommand), Bytes().I(50).B(0).Get());
    EXPECT_EQ(queue[0]->mTargetId, vehicle->GetID());
    // No key changes between the two calls, yet two more orders join the first two: holding a key
    // repeats its order at each step.
    gHumanPlayer->UpdateDirectControl();
    EXPECT_EQ(Queue().size(), 4u);
    Hold(gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_LEFT), false);
    Hold(gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_UP), false);

    // The selection and the vehicle list both refer to the vehicle, so they let go of it before it
    // is deleted. Taking the last entry is right because the test pushed it last.
    ClearSelectedVehicle();
    gVehicles.pop_back();
    delete vehicle;
}

// The gun at the back window, manned by the driver, covers the road behind
// the car and nothing ahead of it or at its doors.
TEST_F(HotKeysTest, TheRightButtonFiresWhereTheCarsGunBearsEveryStep)
{
    Mafioso* driver = AddSoldier(0, 10.0f, 10.0f);
    Mafioso* passenger = AddSoldier(0, 10.0f, 11.0f);
    DoorCar* vehicle = new DoorCar();
    TestSupport::TempFolder folder("hotkeys_doorcar");
    TestSupport::WriteFile("doorcar.ini", "[GameLogic]\nFiringPosition1=(PosX=1.2, PosY=1.1, PosZ=0.0, Dir=180, "
                                          "Arc=140, Damage=10, ShotDelayMs=500)\n");
    VX::IniFile* ini = VX::IniFile::Open("doorcar.ini");
    ASSERT_NE(ini, nullptr);
    // The firing position comes from the ini file just written: it points backwards with Dir=180,
    // which is what makes the ground behind the car the place to fire at.
    vehicle->LoadTypeProperties(ini);
    VX::IniFile::Close(ini);
    gVehicles.push_back(vehicle);
    vehicle->SetPosition(VX::Vec2f(30.0f, 40.0f));
    // The driver sits on the left, the passenger on the right; heading 0
    // leaves the doors where the model puts them.
    vehicle->SetSeats({driver->GetID(), passenger->GetID()});
    SelectVehicle(vehicle);
    // A reference to the picker's live result. Writing the surface point puts the mouse over that
    // ground without a real pick.
    TilePickResult& pick = gTilePicker->GetResult();
    const struct
    {
        const char* name;
        VX::Vec2f ground;
        bool held;
        bool fires;
    } cases[] = {
        {"behind the car, held", VX::Vec2f(24.0f, 40.5f), true, true},
        {"behind it to the side, held", VX::Vec2f(25.0f, 38.0f), true, true},
        {"behind the car, released", VX::Vec2f(24.0f, 40.5f), false, false},
        {"the right door, held", VX::Vec2f(30.2f, 41.1f), true, false},
        {"the bonnet, held", VX::Vec2f(32.0f, 40.0f), true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = Queue().size();
        // The ground's second coordinate becomes z, since y is the height in world space.
        pick.mSurfacePoint = VX::Vec3f(c.ground.x, 0.0f, c.ground.y);
        // Bit 1 of the mask is the right button.
        gInput->mMouseButtons = c.held ? 1 << 1 : 0;
        // Two calls stand for two steps. The clock does not move between them, so the gun's
        // ShotDelayMs of 500 does not hold back the second order.
        gHumanPlayer->UpdateDirectControl();
        gHumanPlayer->UpdateDirectControl();
        const std::vector<Message*> queue = Queue();
        if (!c.fires)
        {
            EXPECT_EQ(queue.size(), before);
            continue;
        }
        // Once a step while the button stays down, each urgent at the front.
        ASSERT_EQ(queue.size(), before + 2);
        // Being urgent, the two new orders stand before those left by earlier cases, so they are
        // found at the start of the queue.
        for (size_t i = 0; i < 2; ++i)
        {
            const Message* message = queue[i];
            EXPECT_EQ(message->mTargetId, vehicle->GetID());
            EXPECT_EQ(PayloadOf(message->mCommand), Bytes().I(53).F(c.ground.x).F(c.ground.y).Get());
        }
    }
    // The button is released before the car goes, so no held fire outlasts the test.
    gInput->mMouseButtons = 0;
    ClearSelectedVehicle();
    gVehicles.pop_back();
    delete vehicle;
}

TEST_F(HotKeysTest, ThePauseKeyPausesOnlyAGameOfOnePlayer)
{
    ASSERT_TRUE(VX::Network::Initialize());
    // Creates a player with the given id, adds it to the network and returns the pointer, which
    // the test needs later to remove the second player.
    auto join = [](uint32_t id) {
        VX::Network::Player* player = new VX::Network::Player();
        player->id = id;
        VX::gNetwork->AddPlayer(player);
        return player;
    };
    join(1);
    VX::Network::Player* second = join(2);
    ASSERT_TRUE(mWorld->IsRunning());
    const World::StepEventDrain saved = World::GetStepEventDrain();
    World::SetStepEventDrain(&RecordShownText);
    gShownTexts.clear();
    Press(KeyBindingTable::GENERAL_PAUSE);
    EXPECT_FALSE(mWorld->IsPaused()) << "two players";
    // The player is told why the key did nothing.
    EXPECT_EQ(gShownTexts, std::vector<std::string>{"No pause while other players take part: the game goes on."});
    // With the second player gone one remains, and the same key now pauses.
    VX::gNetwork->RemovePlayer(second);
    // Drops the refusal shown above, so that the empty list checked at the end speaks for the two
    // presses made with one player.
    gShownTexts.clear();
    Press(KeyBindingTable::GENERAL_PAUSE);
    EXPECT_TRUE(mWorld->IsPaused()) << "one player";
    Press(KeyBindingTable::GENERAL_PAUSE);
    EXPECT_FALSE(mWorld->IsPaused()) << "the key again";
    EXPECT_TRUE(gShownTexts.empty());
    // The old drain is put back because it is shared by the whole program, not owned by this
    // test's world.
    World::SetStepEventDrain(saved);
    VX::Network::Deinitialize();
}
} // namespace

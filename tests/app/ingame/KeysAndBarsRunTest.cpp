// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player works the keyboard and the ammunition bar:
// SDL's own key events define control group 1 with Ctrl+1 for a clicked
// soldier, and 1 pressed twice selects the group again and centres the view
// on it; a click on a stocked bullet grade's frame sends the grade order
// through the lockstep and the white frame moves to it once the order has
// run. A key the player's profile binds to "ui.toggleui" hides the HUD, which
// stays hidden while the steps go on, and pressed again brings back the
// panels that showed. The host's recording is then replayed headless, step
// for step alike.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/sim/Message.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"

namespace
{
using namespace SkirmishRun;

const int kLeftControl = 29;
// The grade the player picks, and the stock its pool gets.
const int kGrade = 1;
const int kStock = 500;
// U, which no default binding takes.
const int kToggleKey = 22;

// The panels the interface toggle hides and brings back that show steadily
// in play (the help bar comes and goes with the pointer), and the telephone
// corner, whose face the step chooses.
enum EHudShown
{
    HUD_MINIMAP,
    HUD_LEADER_BAR,
    HUD_INFO_PANEL,
    HUD_FUNCTION_BAR,
    HUD_AMMO_BAR,
    HUD_RESOURCE_BAR,
    HUD_TELEPHONE_CORNER,
    HUD_SHOWN_COUNT
};
typedef std::array<bool, HUD_SHOWN_COUNT> HudShown;

HudShown ShownPanels()
{
    return HudShown{gMiniMap.IsVisible(),
                    LeaderBar::IsVisible(),
                    CharacterInfoPanel::IsVisible(),
                    FunctionBar::IsVisible(),
                    AmmoBar::IsVisible(),
                    ResourceBar::IsVisible(),
                    gTelephoneView.IsVisible() || gTelephonePortrait.IsVisible()};
}

struct KeysPlay
{
    Character* soldier = nullptr;
    int soldierId = -1;
    int soldierX = 0, soldierY = 0;
    VX::Vec2f ground;
    int groundX = 0, groundY = 0;
    int stockStep = -1;
    int family = -1;
    int quitAfter = 0;
    int lookTries = 0;
    PointerSearch search;
    bool frameBefore[AmmoBar::kGrades] = {};
    bool frameAfter[AmmoBar::kGrades] = {};
    float centreOff = -1.0f;
    std::string seen;
    HudShown beforeToggle = {};
    HudShown hidden = {};
    HudShown afterToggle = {};
    bool gradeFrameHidden = true;
    bool gradeFrameBack = false;
    int hiddenAt = -1;
};

bool IsLocalSoldier(const Character* c)
{
    return c != nullptr && c->GetVisual().IsSelectableByLocalPlayer(false) && c->IsLocalPlayerSoldier();
}

// A soldier of the family that a click takes alone, and empty ground beside
// it that a click takes for nobody; otherwise the camera goes to the next of
// the family's soldiers.
// What the help line says over one of the family's own men: his kind's name
// and what a left click does.
std::string OwnManLine(const Character& man)
{
    const std::string name =
        LocaleTable::Get().GetText(gCharacterProperties[static_cast<int>(man.GetVisualType())].mUIName, 5);
    return LocaleTable::Format(LocaleTable::Get().GetText("%s - One of your family. Left-click selects him", 4), name);
}

bool ChooseSoldierAndGround(KeysPlay& play)
{
    std::vector<Character*> soldiers;
    for (int id : gActiveCharacterIDs)
        if (IsLocalSoldier(Character::FromID(id)))
            soldiers.push_back(Character::FromID(id));
    for (Character* candidate : soldiers)
    {
        const VX::Vec3f at = candidate->GetRenderPos();
        int x = 0, y = 0;
        if (!ScreenPointOf(VX::Vec3f(at.x, at.y + 1.0f, at.z), &x, &y))
            continue;
        bool alone = true;
        for (int id : gActiveCharacterIDs)
        {
            Character* other = Character::FromID(id);
            alone = alone && (other == candidate || other == nullptr || other->GetPos().Dist(candidate->GetPos()) > 2.0f);
        }
        if (!alone)
            continue;
        for (float r = 4.0f; r <= 9.0f; r += 1.0f)
            for (int k = 0; k < 16; ++k)
            {
                const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
                const VX::Vec2f p(at.x + r * std::cos(a), at.z + r * std::sin(a));
                int gx = 0, gy = 0;
                if (!FreeGround(p, 2.5f) || !ScreenPointOf(VX::Vec3f(p.x, at.y, p.y), &gx, &gy))
                    continue;
                play.soldier = candidate;
                play.soldierId = candidate->GetID();
                play.soldierX = x;
                play.soldierY = y;
                play.ground = p;
                play.groundX = gx;
                play.groundY = gy;
                return true;
            }
    }
    if (!soldiers.empty())
        gRtsCamera->LookAt(soldiers[static_cast<size_t>(play.lookTries++) % soldiers.size()]->GetRenderPos());
    return false;
}

std::set<Character*> Selected()
{
    return std::set<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end());
}

void PressKey(int code)
{
    TestSupport::SdlEventQueue::PushKey(code, true);
    TestSupport::SdlEventQueue::PushKey(code, false);
}

int GroupKey(int group)
{
    return gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_TEAM0 + group);
}

// Whether grade g's white frame shows: its left edge white from top to bottom.
bool FrameShows(int grade)
{
    AmmoBarButton* marker = AmmoBar::GetMarker(grade);
    if (marker == nullptr)
        return false;
    int width = 0, height = 0, x = 0, y = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    ScreenPlaceOf(marker, &x, &y);
    for (int dy = 4; dy < 42; dy += 3)
    {
        const unsigned char* p = PixelAt(frame, width, height, x + 1, y + dy);
        if (p == nullptr || p[0] < 235 || p[1] < 235 || p[2] < 235)
            return false;
    }
    return true;
}

// The family's stock comes as an arms dealer's delivery would, at a step
// both the game and its replay reach.
void Stock(int step, int stockStep)
{
    if (step != stockStep || gHumanPlayer == nullptr || gHumanPlayer->GetFamily() == nullptr)
        return;
    gHumanPlayer->GetFamily()->mAmmoPools.Add(kGrade, kStock);
}

void PlayWithKeysAndBar(MenuDriver& driver, KeysPlay& play, Lockstep& played)
{
    StartRecordedSkirmish(driver, "keys.rec");
    driver.WaitFor("a soldier alone in view", [&play]() { return ChooseSoldierAndGround(play); });
    const std::function<bool()> soldierAlone = [&play]() { return Selected() == std::set<Character*>({play.soldier}); };
    const std::function<int()> soldier = [&play]() { return play.soldierId; };
    // Resting on one of the family's own men, the help line says who he is
    // and that a left click takes him, before anybody is selected.
    driver.Do("nobody selected", []() {
        while (!gSelectedCharacters.empty())
            gSelectedCharacters.front()->GetVisual().SetSelected(false);
    });
    HoverNear(driver, "the soldier", play.search, CloseRound(), ChestOf(soldier), PicksCharacter(soldier),
              NotePick(play.search, play.seen));
    driver.WaitFor("the help line naming the soldier", [&play]() {
        const std::string text = HelpBar::GetText();
        play.seen = "help line: '" + text + "'";
        return MenuDriver::IsShown(HelpBar::GetLabel()) &&
               text == OwnManLine(*play.soldier) && PicksCharacter([&play]() { return play.soldierId; })();
    });
    ClickWhenPicked(driver, "the soldier", play.search, CloseRound(), ChestOf(soldier), PicksCharacter(soldier),
                    NotePick(play.search, play.seen), 0, soldierAlone);
    driver.WaitFor("the soldier alone selected", soldierAlone);

    // Ctrl+1 defines group 1.
    driver.Do("Ctrl+1", []() {
        TestSupport::SdlEventQueue::PushKey(kLeftControl, true);
        PressKey(GroupKey(1));
        TestSupport::SdlEventQueue::PushKey(kLeftControl, false);
    });
    driver.WaitFor("group 1 holds the soldier", [&play]() {
        return gHumanPlayer->GetControlGroup(1).mIds == std::set<int>({play.soldierId});
    });
    const std::function<bool()> nobodySelected = []() { return gSelectedCharacters.empty(); };
    ClickWhenPicked(
        driver, "empty ground", play.search, CloseRound(),
        [&play](VX::Vec3f* at) {
            const Character* soldier = Character::FromID(play.soldierId);
            if (soldier == nullptr)
                return false;
            *at = VX::Vec3f(play.ground.x, soldier->GetRenderPos().y, play.ground.y);
            return true;
        },
        PicksGround(&play.ground), NotePick(play.search, play.seen), 0, nobodySelected);
    driver.WaitFor("nobody selected", nobodySelected);
    // The view goes far off, as a scroll would take it.
    driver.Do("look at the far corner", [&play]() {
        const VX::Vec2f at = play.soldier->GetPos();
        const float far = 5.0f * static_cast<float>(gMap->GetWidth());
        gRtsCamera->LookAt(VX::Vec3f(at.x < far / 2.0f ? far - 10.0f : 10.0f, 1.0f, at.y));
    });
    driver.WaitFor("the soldier out of the view's centre", [&play]() {
        const VX::Vec3f centre = gRtsCamera->GetPointAtHeight(1.0f);
        return std::hypot(centre.x - play.soldier->GetPos().x, centre.z - play.soldier->GetPos().y) > 20.0f;
    });
    // 1, 1: the first tap selects the group, the second within 0.4 s
    // centres the view on it.
    driver.Do("1, 1", []() {
        PressKey(GroupKey(1));
        PressKey(GroupKey(1));
    });
    driver.WaitFor("the group selected and the view on it", [&play]() {
        const VX::Vec3f centre = gRtsCamera->GetPointAtHeight(1.0f);
        play.centreOff = std::hypot(centre.x - play.soldier->GetPos().x, centre.z - play.soldier->GetPos().y);
        play.seen = "view centre " + std::to_string(centre.x) + "," + std::to_string(centre.z) + " soldier " +
                    std::to_string(play.soldier->GetPos().x) + "," + std::to_string(play.soldier->GetPos().y) +
                    " selected " + std::to_string(gSelectedCharacters.size());
        return Selected() == std::set<Character*>({play.soldier}) && play.centreOff < 2.0f;
    });

    // The ammunition bar: a stock of the grade, then a click on its frame.
    driver.Do("stock the grade's pool", [&play, &played]() {
        play.stockStep = gGameTime.GetStep() + 3;
        play.family = LocalFamily();
        const int stockStep = play.stockStep;
        played.onStep = [stockStep](int step) { Stock(step, stockStep); };
    });
    driver.WaitFor("the bar shows the stock", []() {
        Label* label = AmmoBar::GetRowLabel(3 + kGrade);
        return AmmoBar::IsVisible() && label != nullptr && label->GetText() == std::to_string(kStock);
    });
    driver.WaitFor("the frames on the screen before the click", [&play]() {
        for (int g = 0; g < AmmoBar::kGrades; ++g)
            play.frameBefore[g] = FrameShows(g);
        return play.frameBefore[0];
    });
    driver.ClickAt("the grade's frame", [](int* x, int* y) {
        ScreenPlaceOf(AmmoBar::GetMarker(kGrade), x, y);
        *x += 21;
        *y += 23;
        return true;
    }, 0);
    driver.WaitFor("the order has run", []() { return gHumanPlayer->GetFamily()->GetCurrentAmmoPool() == kGrade; });
    driver.WaitFor("the frame moved on the screen", [&play]() {
        for (int g = 0; g < AmmoBar::kGrades; ++g)
            play.frameAfter[g] = FrameShows(g);
        return play.frameAfter[kGrade];
    });
    // The interface toggle, on a key of the player's own shortcuts.
    driver.Do("bind U to the interface toggle", []() {
        VX::IniFile* profile = gProfile->GetIniFile();
        profile->SetValue("ShortCuts", KeyBindingTable::ShortcutKeyName(kToggleKey), "ui.toggleui");
        gKeyBindingTable.LoadFromProfile(profile);
    });
    driver.Do("U", [&play]() {
        play.beforeToggle = ShownPanels();
        PressKey(kToggleKey);
    });
    driver.WaitFor("the interface hidden", [&play]() {
        play.hiddenAt = gGameTime.GetStep();
        return !gHumanPlayer->IsInterfaceVisible();
    });
    // The steps' panel turns and the telephone's face ask the panels to show.
    driver.WaitFor("ten steps later, nothing of the HUD on the screen", [&play]() {
        if (gGameTime.GetStep() < play.hiddenAt + 10)
            return false;
        play.hidden = ShownPanels();
        play.gradeFrameHidden = FrameShows(kGrade);
        return true;
    });
    driver.Do("U again", []() { PressKey(kToggleKey); });
    driver.WaitFor("the panels back on the screen", [&play]() {
        play.afterToggle = ShownPanels();
        play.gradeFrameBack = FrameShows(kGrade);
        return gHumanPlayer->IsInterfaceVisible() && play.afterToggle == play.beforeToggle && play.gradeFrameBack;
    });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

struct GradeOrder
{
    int step, family, target, grade;
};

// The family orders asking for a bullet grade (opcode 40) in the recorded steps.
std::vector<GradeOrder> RecordedGradeOrders(const std::string& file)
{
    std::vector<GradeOrder> orders;
    for (const SessionProtocol::HostStep& step : RecordedSteps(file))
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            if (record.kind != Message::KIND_FAMILY || record.payload.size() < 8)
                continue;
            int32_t opcode = 0, grade = 0;
            std::memcpy(&opcode, &record.payload[0], 4);
            std::memcpy(&grade, &record.payload[4], 4);
            if (opcode == 40)
                orders.push_back(GradeOrder{step.step, record.family, record.targetId, grade});
        }
    return orders;
}

class KeysAndBarsRunTest : public RunFixture
{
protected:
    KeysAndBarsRunTest() : RunFixture("keysrun") {}
};
} // namespace

TEST_F(KeysAndBarsRunTest, GroupKeysCentreTheViewAndAGradeClickTravelsInTheStepsAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Current() = &played;
    KeysPlay play;
    DrivenShell shell([&play, &played](MenuDriver& driver) { PlayWithKeysAndBar(driver, play, played); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << play.seen;
    EXPECT_LT(play.centreOff, 2.0f) << play.seen;
    // The white frame stood on the first grade and moved to the chosen one.
    EXPECT_TRUE(play.frameBefore[0]);
    EXPECT_FALSE(play.frameBefore[kGrade]);
    EXPECT_TRUE(play.frameAfter[kGrade]);
    EXPECT_FALSE(play.frameAfter[0]);

    // The toggle: everything that showed went, stayed away while the steps
    // went on, and came back.
    EXPECT_TRUE(play.beforeToggle[HUD_MINIMAP]);
    EXPECT_TRUE(play.beforeToggle[HUD_AMMO_BAR]);
    EXPECT_TRUE(play.beforeToggle[HUD_TELEPHONE_CORNER]);
    EXPECT_EQ(play.hidden, HudShown{});
    EXPECT_FALSE(play.gradeFrameHidden);
    EXPECT_EQ(play.afterToggle, play.beforeToggle);
    EXPECT_TRUE(play.gradeFrameBack);

    // The click's order travelled in a step packet, once; the computer
    // players' families ask for their own grades.
    std::vector<GradeOrder> orders;
    for (const GradeOrder& order : RecordedGradeOrders("keys.rec"))
        if (order.family == play.family)
            orders.push_back(order);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].grade, kGrade);
    EXPECT_GT(orders[0].step, play.stockStep);

    const int stockStep = play.stockStep;
    ExpectReplayAlike("keys.rec", played, play.quitAfter, [stockStep](int step) { Stock(step, stockStep); });
}

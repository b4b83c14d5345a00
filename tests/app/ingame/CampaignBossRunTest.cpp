// The real program in a window of the OpenGL module under a virtual X server,
// worked through SDL's own events as a person works it: the campaign's first
// level is started from the campaign screen on Easy. The family's boss greets
// it as the level starts; then he must be found with nothing but what the
// screen gives. The objective in the pause menu and the lines over the boss's
// face in the corner say where he sits and how he is spoken to, and the hints
// start with that step; the key they name (H) brings the safehouse into view
// with the boss in it; a click on the capo's picture in the leader bar selects
// him; the boss under the mouse is offered "Talk" and stands clear of the
// capo; a right click on him brings his first job at once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/ContextActionTable.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "game/sim/GameTime.h"
#include "game/sim/TypeNames.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/World.h"
#include "game/core/Player.h"
#include "game/units/family/FamilySoldier.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/MenuDriver.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;
using TestSupport::MenuDriver;

const int kKeyEscape = 1;
const int kKeyH = 35;

// The boss's words on the first level (the language file's keys).
std::string BossText(const std::string& key)
{
    return LocaleTable::Get().GetText("QUAYSIDE_" + key, LocaleTable::GetCategoryIndex("npcbossdialog"));
}

std::string HintText(const std::string& key)
{
    const std::string text = LocaleTable::Get().GetText(key, LocaleTable::GetCategoryIndex("hint"));
    // The menu shows what follows the hint's title.
    const size_t colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(text.find_first_not_of(' ', colon + 1));
}

bool DialogSays(const std::string& text)
{
    return gInformationDialog.IsVisible() && gInformationDialog.GetMainText() == text;
}

CampaignSelectScreen* Screen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

// The human family's overlord, -1 before he is there.
// The local family, -1 before the player is bound to one.
int OwnFamily()
{
    const int f = LocalFamily();
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() && f >= 0 &&
                   f < static_cast<int>(sizeof(gFamilies) / sizeof(gFamilies[0]))
               ? f
               : -1;
}

int BossId()
{
    const int f = OwnFamily();
    if (f < 0)
        return -1;
    Family& family = gFamilies[f];
    family.BeginCharacterIteration();
    for (Character* c = family.NextCharacter(); c != nullptr; c = family.NextCharacter())
        if (c->GetType() == GetCharacterType("NPCBOSS"))
            return c->GetID();
    return -1;
}

int CapoId()
{
    const int f = OwnFamily();
    const Character* capo = f >= 0 ? gFamilies[f].GetCapo() : nullptr;
    return capo != nullptr ? capo->GetID() : -1;
}

std::string Text(const Label* label)
{
    return label != nullptr ? label->GetText() : std::string();
}

void PressKey(MenuDriver& driver, const std::string& what, int key)
{
    driver.Do("press " + what, [key]() {
        TestSupport::SdlEventQueue::PushKey(key, true);
        TestSupport::SdlEventQueue::PushKey(key, false);
    });
}

// What the screen said, and when.
struct Seen
{
    // The face's lines as drawn, at each window size looked at: what stood
    // wrong and how many sizes were looked at.
    std::vector<std::string> faceLineFaults;
    int faceLooks = 0;
    std::string faceLines;
    std::string faceTooltip;
    std::string objective;
    std::string firstHint;
    // The texts the language file gives them, read while the game runs.
    std::string bossObjective, bossHint, talk;
    bool bossOnScreenAfterH = false;
    bool capoSelected = false;
    std::string helpLine;
    float capoToBoss = 0.0f;
    int talkClicks = 0;
    bool jobOffered = false;
    // What the help line says with the pointer on the capo's picture.
    std::string capoPictureLine;
    std::string bossPictureLine;
    // The street where the capo was sent before he was told to talk.
    VX::Vec2f street;
    bool outOfReachOffered = false;
    float capoToBossAtTheTalk = -1.0f;
    bool capoInTheBossRoom = false;
    std::string searchNote;
    // A stranger in the boss's house under the pointer: his kind's name and
    // what the help line said while the game view picked him.
    int strangerId = -1;
    std::string strangerName;
    std::string strangerLine;
};

bool Overlap(VX::Widget* a, VX::Widget* b)
{
    int ax = 0, ay = 0, aw = 0, ah = 0, bx = 0, by = 0, bw = 0, bh = 0;
    ScreenPlaceOf(a, &ax, &ay);
    a->GetSize(&aw, &ah);
    ScreenPlaceOf(b, &bx, &by);
    b->GetSize(&bw, &bh);
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The face's lines as a person reads them: each whole on the screen, its
// label as wide as its text, over none of the HUD's counters, the face or
// the minimap, and drawn in its gold on a dark rim.
void LookAtTheFaceLines(Seen& seen)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/face_lines_" + std::to_string(width) +
                                            "x" + std::to_string(height) + ".tga",
                                        width, height, frame.data());
    const std::string at = " at " + std::to_string(width) + "x" + std::to_string(height);
    std::vector<VX::Widget*> panels = {gTelephonePortrait.GetFaceButton(), AmmoBar::GetCashButton(),
                                       AmmoBar::GetCashLabel()};
    for (int row = 0; row < 6; ++row)
    {
        panels.push_back(AmmoBar::GetRowButton(row));
        panels.push_back(AmmoBar::GetRowLabel(row));
    }
    const std::vector<int>* goods = ResourceBar::GetGoods();
    for (size_t row = 0; goods != nullptr && row < goods->size(); ++row)
    {
        panels.push_back(ResourceBar::GetButton(int(row)));
        panels.push_back(ResourceBar::GetLabel(int(row)));
    }
    if (gCharacterInfoPanel != nullptr)
        panels.push_back(gCharacterInfoPanel->GetRoot());
    // The lines read as one paragraph: each starts where the first does,
    // away from the screen's left edge.
    int blockLeft = -1;
    for (int k = 0; k < TelephonePortrait::kLines; ++k)
    {
        Label* line = gTelephonePortrait.GetLine(k);
        if (line == nullptr || line->GetText().find_first_not_of(' ') == std::string::npos)
            continue;
        const std::string which = "face line " + std::to_string(k) + " '" + line->GetText() + "'";
        if (MenuDriver::IsShown(line))
        {
            int lineX = 0, lineY = 0;
            ScreenPlaceOf(line, &lineX, &lineY);
            if (blockLeft < 0)
                blockLeft = lineX;
            if (lineX != blockLeft)
                seen.faceLineFaults.push_back(which + " starts at x " + std::to_string(lineX) +
                                              ", not where the line above it does (" + std::to_string(blockLeft) +
                                              ")" + at);
            if (lineX < TelephonePortrait::kEdgeMargin)
                seen.faceLineFaults.push_back(which + " starts at the screen's left edge" + at);
        }
        if (!MenuDriver::IsShown(line))
        {
            seen.faceLineFaults.push_back(which + " is not shown" + at);
            continue;
        }
        int x = 0, y = 0, w = 0, h = 0, textWidth = 0, textHeight = 0;
        ScreenPlaceOf(line, &x, &y);
        line->GetSize(&w, &h);
        line->GetTextSize(&textWidth, &textHeight);
        if (x < 0 || y < 0 || x + textWidth > width || y + h > height || w < textWidth)
            seen.faceLineFaults.push_back(which + " runs off the screen" + at);
        for (VX::Widget* panel : panels)
            if (panel != nullptr && MenuDriver::IsShown(panel) && Overlap(line, panel))
                seen.faceLineFaults.push_back(which + " lies over a panel of the HUD" + at);
        // Gold letters and, around them, the dark rim.
        int gold = 0, dark = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
            {
                const unsigned char* p = PixelAt(frame, width, height, px, py);
                if (p == nullptr)
                    continue;
                if (p[0] > 170 && p[1] > 140 && p[2] < 130)
                    ++gold;
                else if (p[0] < 20 && p[1] < 20 && p[2] < 20)
                    ++dark;
            }
        if (gold < 20 || dark < gold / 2)
            seen.faceLineFaults.push_back(which + " is hard to read: " + std::to_string(gold) + " gold and " +
                                          std::to_string(dark) + " dark pixels" + at);
    }
    ++seen.faceLooks;
}


// The words on screen, with the mouse held over the boss: where they do not
// come, the player right-clicks him again, as anyone would, once the game has
// had the time to answer the last click (which goes through the step
// packets).
void TalkUntil(MenuDriver& driver, const std::string& what, const std::string& words, PointerSearch& search,
               std::function<bool()> offered, int& clicks)
{
    struct Again
    {
        int lastStep = -1;
        bool pressed = false;
    };
    auto again = std::make_shared<Again>();
    driver.WaitFor(what, [words, &search, offered, &clicks, again]() {
        if (DialogSays(words))
            return true;
        const int step = gGameTime.GetStep();
        if (again->pressed)
        {
            TestSupport::SdlEventQueue::PushMouseButton(1, false, search.x, search.y);
            again->pressed = false;
            return false;
        }
        if (again->lastStep < 0)
            again->lastStep = step;
        if (step - again->lastStep > 60 && !gInformationDialog.IsVisible() && offered())
        {
            TestSupport::SdlEventQueue::PushMouseButton(1, true, search.x, search.y);
            again->pressed = true;
            again->lastStep = step;
            ++clicks;
        }
        return false;
    });
}

// The building a point lies in, null on the street.
const Building* BuildingAtPoint(const VX::Vec2f& p)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(p) : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// The walkable street nearest the boss: just outside his room's wall.
bool StreetBesideTheBoss(VX::Vec2f* street)
{
    const Character* boss = Character::FromID(BossId());
    if (boss == nullptr)
        return false;
    const VX::Vec2f at = boss->GetPos();
    for (float r = 2.0f; r <= 30.0f; r += 0.5f)
        for (int k = 0; k < 32; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 32.0f;
            const VX::Vec2f p(at.x + r * std::cos(a), at.y + r * std::sin(a));
            if (BuildingAtPoint(p) == nullptr && gPathGrid.IsCellWalkable(WorldToPathCell(p)))
            {
                *street = p;
                return true;
            }
        }
    return false;
}

// Somebody alive in the boss's house who is not of the family (a man come
// to be hired, a girl, a citizen), the same one for as long as he stays.
int StrangerInTheBossHouse(Seen& seen)
{
    const Character* boss = Character::FromID(BossId());
    const Building* house = boss != nullptr ? BuildingAtPoint(boss->GetPos()) : nullptr;
    if (house == nullptr)
        return -1;
    const auto fits = [house](const Character* c) {
        if (c == nullptr || c->GetHitPoints() <= 0 || BuildingAtPoint(c->GetPos()) != house)
            return false;
        const bool ours = c->GetCharacterClass() == Character::CLASS_MAFIOSO && c->GetFamilyIndex() == OwnFamily();
        const CharacterProperties* kind = GetCharacterProperties(c->GetVisualType());
        return !ours && kind != nullptr && !kind->mUIName.empty();
    };
    if (fits(Character::FromID(seen.strangerId)))
        return seen.strangerId;
    seen.strangerId = -1;
    for (const Character* c : gCharacterTable)
    {
        if (fits(c))
        {
            seen.strangerId = c->GetID();
            break;
        }
    }
    return seen.strangerId;
}

void FindTheBoss(MenuDriver& driver, Seen& seen, PointerSearch& search, bool fromTheStreet = false)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    driver.ClickCaption("EASY CAMPAIGN");
    driver.WaitFor("the first level open", []() {
        return gMapSelect->GetCurrentMap() == 0 && Screen()->GetAcceptButton()->IsEnabled();
    });
    driver.Click("accept", []() { return Screen()->GetAcceptButton(); });
    // The boss takes his desk in the pre-simulation, and the capo has
    // stepped back from it when the player first sees them.
    driver.WaitFor("the game past its pre-simulation", [&seen]() {
        seen.searchNote = "step " + std::to_string(gGameTime.GetStep()) + " family " + std::to_string(OwnFamily()) +
                          " boss " + std::to_string(BossId()) + " world " +
                          std::to_string(g_pWorld != nullptr && g_pWorld->IsInitialized());
        return PastThePreSimulation() && BossId() >= 0;
    });
    driver.WaitFor("the capo standing", []() {
        const Character* capo = Character::FromID(CapoId());
        return capo != nullptr && !capo->IsMoving();
    });

    // The boss greets the family as the level starts; his welcome answered,
    // the corner over his face says what he wants next.
    driver.WaitFor("the boss's welcome", []() { return DialogSays(BossText("WELCOME")); });
    driver.Click("the answer", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words after the welcome", []() { return DialogSays(BossText("WELCOMED")); });
    driver.Click("the answer to them", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words answered", []() { return !gInformationDialog.IsVisible(); });
    driver.Do("read the face's lines", [&seen]() {
        for (int k = 0; k < TelephonePortrait::kLines; ++k)
            seen.faceLines += Text(gTelephonePortrait.GetLine(k)) + "\n";
    });
    driver.WaitFor("three frames of the lines", [frames = 0]() mutable { return ++frames > 3; });
    driver.Do("look at the face's lines", [&seen]() { LookAtTheFaceLines(seen); });
    for (const int size : {800, 1024})
    {
        driver.Do("the window at " + std::to_string(size) + " wide", [size]() {
            gRenderer->SetDisplayMode(1, size, size * 3 / 4, 0);
            gRootContainer->UpdateSize();
        });
        driver.WaitFor("ten frames at the size", [frames = 0]() mutable { return ++frames > 10; });
        if (size == 800)
            driver.Do("look at the face's lines at 800x600", [&seen]() { LookAtTheFaceLines(seen); });
    }
    // The pointer resting on the face: the help line says who he is.
    driver.Hover("the boss's face", []() -> VX::Widget* { return gTelephonePortrait.GetFaceButton(); });
    driver.WaitFor("the face's tooltip", [&seen]() {
        seen.faceTooltip = HelpBar::GetText();
        return seen.faceTooltip.compare(0, 9, "Your boss") == 0;
    });
    // The pause menu: the objective and the first hint.
    PressKey(driver, "Escape", kKeyEscape);
    driver.WaitFor("the pause menu", []() { return gInGameLobby.IsVisible(); });
    driver.Do("read the objective and the hint", [&seen]() {
        seen.objective = Text(gInGameLobby.GetObjectiveText());
        seen.firstHint = Text(gInGameLobby.GetHintText());
        seen.bossObjective = BossText("OBJECTIVE");
        seen.bossHint = HintText("CAMPAIGN_HINT_BOSS");
        seen.talk = LocaleTable::Get().GetText("Talk", 4);
    });
    driver.Click("Resume", []() { return gInGameLobby.GetResumeButton(); });
    driver.WaitFor("the menu closed", []() { return !gInGameLobby.IsVisible(); });

    // The camera starts on the street; H, as the objective says, looks at
    // the safehouse, where the boss shows.
    PressKey(driver, "H", kKeyH);
    // The view starts close; two turns of the wheel show the whole house.
    for (int turn = 0; turn < 2; ++turn)
        driver.Do("turn the wheel back", []() { TestSupport::SdlEventQueue::PushMouseWheel(-1); });
    // The boss must show where H and the wheel left the view.
    driver.WaitFor("the boss in view", [&seen]() {
        VX::Vec3f chest;
        int x = 0, y = 0;
        seen.bossOnScreenAfterH = ChestOf(BossId)(&chest) && ScreenPointOf(chest, &x, &y);
        return seen.bossOnScreenAfterH;
    });
    ClickWidget(driver, "the capo's picture", []() -> VX::Widget* {
        return gHudLeaderBar != nullptr ? gHudLeaderBar->GetPanel(0).mPortrait : nullptr;
    });
    driver.WaitFor("the capo selected", [&seen]() {
        seen.capoSelected = false;
        for (const Character* c : gSelectedCharacters)
            seen.capoSelected = seen.capoSelected || (c != nullptr && c->GetID() == CapoId());
        seen.searchNote = "selected " + std::to_string(gSelectedCharacters.size());
        return seen.capoSelected;
    });

    // The mouse over the boss; where he cannot be pointed at by the side of
    // the view (behind his desk), the player scrolls him to its middle.
    const SearchPattern still = CloseRound();
    if (fromTheStreet)
    {
        // The capo stands in the street beside the boss's wall, as a
        // player's capo does who walked out and back; the boss is out of
        // his reach, and one right click must bring the capo in by the
        // door and start the talk.
        driver.WaitFor("the street beside the boss", [&seen]() { return StreetBesideTheBoss(&seen.street); });
        driver.Do("send the capo into the street", [&seen]() {
            g_pWorld->GetPlayer(OwnFamily())->GetCharacterSender().SendMoveTo(CapoId(), seen.street, 1);
        });
        driver.WaitFor("the capo in the street", [&seen]() {
            const Character* capo = Character::FromID(CapoId());
            return capo != nullptr && !capo->IsMoving() && BuildingAtPoint(capo->GetPos()) == nullptr &&
                   capo->GetPos().Dist(seen.street) < 2.0f;
        });
        const std::function<bool()> outOfReach = []() {
            return gWorldInputTarget.mHoveredCharacterId == BossId() &&
                   gWorldInputTarget.mCursorAction == ContextActionTable::OUT_OF_RANGE_TO_TALK;
        };
        HoverNear(driver, "the boss out of reach", search, still, ChestOf(BossId), outOfReach,
                  NotePick(search, seen.searchNote));
        driver.Do("note the offer", [&seen]() { seen.outOfReachOffered = true; });
        ClickWhereSearched(driver, "right click on the boss out of reach", search, 1);
        driver.Do("count the click", [&seen]() { seen.talkClicks = 1; });
        // No second click: the walk ends in the talk.
        driver.WaitFor("the boss's first job", [&seen]() {
            const Character* capo = Character::FromID(CapoId());
            const Character* boss = Character::FromID(BossId());
            if (capo == nullptr || boss == nullptr)
                return false;
            seen.searchNote = "capo at " + std::to_string(capo->GetPos().x) + "," + std::to_string(capo->GetPos().y) +
                              " boss at " + std::to_string(boss->GetPos().x) + "," + std::to_string(boss->GetPos().y);
            if (!DialogSays(BossText("SHOPS_1")))
                return false;
            seen.capoToBossAtTheTalk = capo->GetPos().Dist(boss->GetPos());
            seen.capoInTheBossRoom = BuildingAtPoint(capo->GetPos()) == BuildingAtPoint(boss->GetPos());
            seen.jobOffered = true;
            return true;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    // A stranger in the boss's house under the pointer: the help line names
    // him, not the house behind him.
    driver.WaitFor("a stranger in the boss's house", [&seen]() { return StrangerInTheBossHouse(seen) >= 0; });
    const std::function<int()> stranger = [&seen]() { return StrangerInTheBossHouse(seen); };
    const std::function<bool()> strangerPicked = [&seen, stranger]() {
        if (!PicksCharacter(stranger)() || HelpBar::GetText().empty())
            return false;
        const Character* man = Character::FromID(seen.strangerId);
        seen.strangerName =
            LocaleTable::Get().GetText(GetCharacterProperties(man->GetVisualType())->mUIName, 5);
        seen.strangerLine = HelpBar::GetText();
        return true;
    };
    HoverNear(driver, "a stranger in the boss's house", search, still, ChestOf(stranger), strangerPicked,
              NotePick(search, seen.searchNote));
    // The pointer resting on the capo's picture: the help line says who he is.
    driver.Hover("the capo's picture", []() -> VX::Widget* {
        return gHudLeaderBar != nullptr ? gHudLeaderBar->GetPanel(0).mPortrait : nullptr;
    });
    driver.WaitFor("the help line over the capo's picture", [&seen]() {
        seen.capoPictureLine = HelpBar::GetText();
        return !seen.capoPictureLine.empty();
    });
    // The boss's own picture beside the capo's names him, and what he is.
    driver.Hover("the boss's picture", []() -> VX::Widget* {
        for (int k = 1; gHudLeaderBar != nullptr && k <= LeaderBar::kCapoSottoPanels; ++k)
            if (gHudLeaderBar->GetPanel(k).mPanel->IsVisible() &&
                gHudLeaderBar->GetPanel(k).mPortrait->mState.mCharacterId == BossId())
                return gHudLeaderBar->GetPanel(k).mPortrait;
        return nullptr;
    });
    driver.WaitFor("the help line over the boss's picture", [&seen]() {
        seen.bossPictureLine = HelpBar::GetText();
        return !seen.bossPictureLine.empty() && seen.bossPictureLine != seen.capoPictureLine;
    });
    const std::function<bool()> talkOffered = []() {
        return gWorldInputTarget.mHoveredCharacterId == BossId() &&
               gWorldInputTarget.mCursorAction == FamilySoldier::kCursorTalk;
    };
    HoverNear(driver, "the boss", search, still, ChestOf(BossId), talkOffered, NotePick(search, seen.searchNote));
    driver.Do("read the help line", [&seen]() {
        seen.helpLine = HelpBar::GetText();
        const Character* capo = Character::FromID(CapoId());
        const Character* boss = Character::FromID(BossId());
        seen.capoToBoss = capo->GetPos().Dist(boss->GetPos());
    });
    ClickWhereSearched(driver, "right click on the boss", search, 1);
    driver.Do("count the click", [&seen]() { seen.talkClicks = 1; });
    TalkUntil(driver, "the boss's first job", BossText("SHOPS_1"), search, talkOffered, seen.talkClicks);
    driver.Do("note the job offered", [&seen]() { seen.jobOffered = true; });
    // The job taken, its long errand stands over the face whole, wrapped
    // clear of the unit panel and inside the screen at both sizes.
    driver.Click("take the job", []() { return gInformationDialog.IsVisible() ? gInformationDialog.GetButton(0) : nullptr; });
    driver.WaitFor("the job's words answered", []() { return !gInformationDialog.IsVisible(); });
    for (const int size : {800, 1024})
    {
        driver.Do("the window at " + std::to_string(size) + " wide", [size]() {
            gRenderer->SetDisplayMode(1, size, size * 3 / 4, 0);
            gRootContainer->UpdateSize();
        });
        driver.WaitFor("ten frames at the size", [frames = 0]() mutable { return ++frames > 10; });
        driver.Do("look at the job's lines", [&seen, size]() {
            LookAtTheFaceLines(seen);
            std::string joined;
            for (int k = 0; k < TelephonePortrait::kLines; ++k)
            {
                const std::string line = Text(gTelephonePortrait.GetLine(k));
                if (!line.empty())
                    joined += (joined.empty() ? "" : " ") + line;
            }
            if (joined != BossText("SHOPS_1"))
                seen.faceLineFaults.push_back("at " + std::to_string(size) + " the job reads '" + joined + "'");
        });
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class CampaignBossRunTest : public RunFixture
{
protected:
    CampaignBossRunTest() : RunFixture("campaignboss") {}
};

TEST_F(CampaignBossRunTest, ThePlayerFindsTheBossByWhatTheScreenSaysAndTalksToHim)
{
    Seen seen;
    PointerSearch search;
    DrivenShell shell([&seen, &search](MenuDriver& driver) { FindTheBoss(driver, seen, search); }, 240.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    // What the face's lines showed, looked at before the first job was asked
    // for, counts whatever came later.
    for (const std::string& fault : seen.faceLineFaults)
        ADD_FAILURE() << fault;
    ASSERT_NE(nullptr, shell.mDriver) << "the menus never came";
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n" << StepsOf(*shell.mDriver) << "\nsearch: " << seen.searchNote
        << "\n" << TestSupport::ReadFile("console.log");

    // Where he is and how he is spoken to, on the screen before anything is
    // clicked.
    for (const std::string& said : {seen.faceLines, seen.objective})
    {
        EXPECT_NE(std::string::npos, said.find("desk in your safehouse")) << said;
        EXPECT_NE(std::string::npos, said.find("press H")) << said;
    }
    EXPECT_NE(std::string::npos, seen.objective.find("right-click the boss")) << seen.objective;
    EXPECT_NE(std::string::npos, seen.faceTooltip.find("desk in your safehouse (press H")) << seen.faceTooltip;
    EXPECT_EQ(seen.bossHint, seen.firstHint);
    // The lines over the face read whole and clear at both sizes.
    EXPECT_EQ(seen.faceLooks, 4);
    EXPECT_EQ(seen.bossObjective, seen.objective);
    EXPECT_TRUE(seen.bossOnScreenAfterH) << "H did not bring the boss into view";
    EXPECT_TRUE(seen.capoSelected);
    ASSERT_FALSE(seen.talk.empty());
    EXPECT_NE(std::string::npos, seen.helpLine.find(seen.talk)) << seen.helpLine;
    // No click that would select the boss under the pointer is promised.
    EXPECT_EQ(std::string::npos, seen.helpLine.find("Left-click selects")) << seen.helpLine;
    // A stranger in the house is named, before the house behind him.
    ASSERT_FALSE(seen.strangerName.empty());
    EXPECT_NE(std::string::npos, seen.strangerLine.find(seen.strangerName)) << seen.strangerLine;
    EXPECT_EQ(std::string::npos, seen.strangerLine.find("Safehouse")) << seen.strangerLine;
    // Far enough from the capo to be seen and pointed at on his own, near
    // enough to talk to without a walk.
    EXPECT_GT(seen.capoToBoss, 1.2f);
    EXPECT_LT(seen.capoToBoss, 4.0f);
    // He answers the first click with the level's first job, as a player
    // expects.
    EXPECT_EQ(1, seen.talkClicks);
    EXPECT_TRUE(seen.jobOffered);
    // The big picture is the capo's, and says so: the family's boss is the
    // man at the desk.
    EXPECT_NE(std::string::npos, seen.capoPictureLine.find(" - Capo of your family")) << seen.capoPictureLine;
    // The man at the desk, on his picture and under the pointer in the
    // city, goes by his name, as the boss the player talks to.
    const std::string name = LocaleTable::Get().GetText("Lorvanzo", 8);
    for (const std::string& line : {seen.bossPictureLine, seen.helpLine})
    {
        EXPECT_NE(std::string::npos, line.find(name + " - Boss of your family")) << line;
        EXPECT_EQ(std::string::npos, line.find("Lieutenant")) << line;
        EXPECT_EQ(std::string::npos, line.find("One of your family")) << line;
    }
    EXPECT_NE(std::string::npos, seen.helpLine.find("right-click him to talk")) << seen.helpLine;
}

TEST_F(CampaignBossRunTest, FromTheStreetBesideHisWallOneRightClickWalksTheCapoInAndHeTalks)
{
    Seen seen;
    PointerSearch search;
    DrivenShell shell([&seen, &search](MenuDriver& driver) { FindTheBoss(driver, seen, search, true); }, 300.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    ASSERT_NE(nullptr, shell.mDriver) << "the menus never came";
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n" << StepsOf(*shell.mDriver) << "\nsearch: " << seen.searchNote
        << "\n" << TestSupport::ReadFile("console.log");
    EXPECT_TRUE(seen.outOfReachOffered);
    EXPECT_EQ(1, seen.talkClicks);
    EXPECT_TRUE(seen.jobOffered);
    // He talked from inside the boss's room, near him.
    EXPECT_TRUE(seen.capoInTheBossRoom);
    EXPECT_GE(seen.capoToBossAtTheTalk, 0.0f);
    EXPECT_LT(seen.capoToBossAtTheTalk, 4.0f);
}
} // namespace

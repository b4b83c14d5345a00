/*
 * Builds the game-setup screen, rebuilds its player rows from the lobby data and turns row choices
 * into server calls or messages. Init makes the fixed widgets and, on the host, opens the slots;
 * ApplyLobbyData then clears the rows, adds one per slot and decides whether the start button
 * works. A row's labels, buttons and lists sit in parallel vectors indexed by slot, which is how a
 * click in OnStart finds its list and OnSlotChoice its label. The host changes gServer and sends
 * the lobby data again, while the local player's own team and boss go out as short messages.
 */
#include "ui/frontend/GameSetupScreen.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/UISounds.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "game/core/session/HostStart.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/PlayerSlotWidget.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatBar.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/MapSelect.h"
#include "ui/lobby/OnlineReporting.h"

namespace
{
// The skirmish's computer levels, slot by slot, stay with the profile: the
// screen opens again as the player left it. A missing or broken value is the
// normal computer.
const int kDefaultSkirmishLevel = 3;

std::string ComputerLevelKey(int slot)
{
    return "ComputerLevel" + std::to_string(slot);
}

int KeptComputerLevel(int slot)
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    const int level =
        profile != nullptr ? profile->GetIntValue("Skirmish", ComputerLevelKey(slot), kDefaultSkirmishLevel)
                           : kDefaultSkirmishLevel;
    // The stored number is checked because it indexes the level names: 7 or -1 comes back as 3.
    return level >= 0 && level <= 4 ? level : kDefaultSkirmishLevel;
}

void KeepComputerLevel(int slot, int level)
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    if (profile != nullptr)
        profile->SetValue("Skirmish", ComputerLevelKey(slot), level);
}

const int kTextFrontEnd = 7;
const int kTextHeroes = 20;
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kFaded(255, 255, 255, 60);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kItemText(245, 245, 245, 255);
const VX::RenderColor kRowButton(30, 37, 46, 255);
const VX::RenderColor kRowButtonHover(50, 57, 66, 255);

// Indexed by computer level: 0 is no computer, and the default 3 is the normal one.
const char* const kShortLevels[5] = {"NO CPU", "CPU-weak", "CPU-local", "CPU-normal", "CPU-hard"};
const char* const kHeroNames[4] = {"Pelno", "Tusky", "Dorsio", "Tevaro"};
// Entries 1 and 3 share a tag, so the letter alone does not tell those two apart; the line with
// the full name does.
const char* const kHeroTags[4] = {"[P]", "[T]", "[D]", "[T]"};
// The bosses' full names, as the language file has them.
const char* const kHeroFullNames[4] = {"PELNO", "TUSKY", "DORSIO", "TEVARO"};
const char* const kBossLineText = "The letter after a name is the family's boss: point at it to read who";
// Hero numbers index all four hero tables; the session speaks of boss types instead, so hero 1
// travels as 9.
const int kHeroBossTypes[4] = {5, 9, 10, 8};

std::string Text(const char* key, int category)
{
    return LocaleTable::Get().GetText(key, category);
}

// A row's boss letter: resting the pointer on it names the boss on the line
// under the rows, as long as the pointer stays.
class BossButton : public MenuButton
{
public:
    // The line is borrowed, not owned, and must outlive the button; Destroy clears the rows before
    // it deletes the line.
    BossButton(Container* parent, VX::RenderColor normal, VX::RenderColor hover, Label* line, std::string who)
        : MenuButton(parent, true, normal, hover), mLine(line), mWho(std::move(who))
    {
    }

    void OnMouseEnter() override
    {
        MenuButton::OnMouseEnter();
        if (mLine != nullptr)
            mLine->SetText(mWho);
    }

    void OnMouseLeave() override
    {
        MenuButton::OnMouseLeave();
        // The hint comes back only if the line still shows this button's text, so a neighbour
        // entered before this leave keeps its own.
        if (mLine != nullptr && mLine->GetText() == mWho)
            mLine->SetText(Text(kBossLineText, kTextFrontEnd));
    }

private:
    Label* mLine;
    std::string mWho;
};

// A level the host never offers reads as none rather than past the table.
std::string ShortLevelText(int level)
{
    return Text(kShortLevels[level >= 0 && level < 5 ? level : 0], kTextFrontEnd);
}

int MapPlayers()
{
    // Two families stand in while there is no map pane.
    return gMapSelect != nullptr ? gMapSelect->GetCurrentFamilies() : 2;
}

void SendShortToServer(uint8_t id, uint8_t value)
{
    // The choice is dropped while there is no network.
    if (VX::gNetwork == nullptr)
        return;
    const std::vector<char> bytes = SessionProtocol::ShortMessage(id, value);
    VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()), true,
                               0);
}

template <typename T> void FreeAll(std::vector<T*>& widgets)
{
    for (T* widget : widgets)
        delete widget;
    widgets.clear();
}

// The toolkit fits the kept part and then appends the suffix: the suffix's
// width comes off the room first, so the shortened name still ends before
// the boss tag beside it.
void TruncateName(Label* label, int width)
{
    // The label measures the suffix itself, in its own font, and then gets its text back. With 69
    // pixels of room and a 9-pixel suffix the name is cut to 60.
    const std::string full = label->GetText();
    label->SetText("...");
    const int suffixWidth = label->GetTextWidth();
    label->SetText(full);
    if (label->GetTextWidth() > width)
        label->TruncateToWidth(width - suffixWidth, "...");
}

// Measures in the font MakeList gives the lists; the two must stay the same or the widths no
// longer fit. An empty list of texts gives the minimum of 10.
int WidestText(const std::vector<std::string>& texts)
{
    Label measure(nullptr);
    measure.SetFont("Impact", 17, 0, kBlack);
    int widest = 10;
    for (const std::string& text : texts)
    {
        measure.SetText(text);
        widest = std::max(widest, measure.GetTextWidth());
    }
    return widest;
}
} // namespace

GameSetupScreen::GameSetupScreen()
    : mRoot(nullptr), mPanel(nullptr), mPanelBackground(nullptr), mStartButton(nullptr), mRows(nullptr),
      mLogo(nullptr), mPanelImage(nullptr), mRowLeftImage(nullptr), mRowCenterImage(nullptr), mRowRightImage(nullptr),
      mAcceptImage(nullptr), mLogoImage(nullptr), mSkirmish(false)
{
}

GameSetupScreen::~GameSetupScreen()
{
    Destroy();
}

// Boss type 9 gives hero 1; a type not in the table gives -1, which the rows show as no tag.
int GameSetupScreen::HeroOfBossType(int bossType)
{
    for (int hero = 0; hero < 4; ++hero)
    {
        if (kHeroBossTypes[hero] == bossType)
            return hero;
    }
    return -1;
}

// A hero out of range falls back to hero 0, boss type 5.
int GameSetupScreen::BossTypeOfHero(int hero)
{
    return hero >= 0 && hero < 4 ? kHeroBossTypes[hero] : kHeroBossTypes[0];
}

// Starts with Destroy, so it can be called again on an open screen. No row is built here: the rows
// come with the first lobby data.
bool GameSetupScreen::Init(bool skirmish)
{
    Destroy();
    mSkirmish = skirmish;
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    int areaWidth = 800, areaHeight = 600;
    if (area != nullptr)
        area->GetSize(&areaWidth, &areaHeight);

    mPanelImage = new ImageRect("data/user_interface/preplay/multiplayer/createmp_rightwindow.png", 0, 0, 256, 128);
    mRowLeftImage = new ImageRect("data/user_interface/preplay/Player_Name_Bck_Over_left.png", 0, 0, 15, 16);
    mRowCenterImage = new ImageRect("data/user_interface/preplay/Player_Name_Bck_Over_center.png", 0, 0, 70, 16);
    mRowRightImage = new ImageRect("data/user_interface/preplay/Player_Name_Bck_Over_right.png", 0, 0, 23, 16);
    mAcceptImage = new ImageRect("data/user_interface/preplay/button_accept.png", 0, 0, 32, 32);
    mLogoImage = new ImageRect("data/user_interface/preplay/powered_by_tarnwick.png", 0, 0, 117, 27);

    // There are two trees: the root on the front-end layer carries the logo, the panel in the
    // menu's content area carries the rows and the start button.
    mRoot = new Container(gFrontEndLayer, true);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    mRoot->SetColor(kClear);
    if (gFrontEndLayer != nullptr)
        gFrontEndLayer->SetChildPosition(mRoot, 0, 0, -3);
    mPanel = new Container(area, true);
    mPanel->SetSize(256, 328);
    mPanel->SetColor(kClear);
    // The 256-pixel panel ends 18 pixels from the area's right edge: in an 800-pixel area it runs
    // from 526 to 782.
    if (area != nullptr)
        area->SetChildPosition(mPanel, areaWidth - 274, areaHeight - 388, -200);
    mRows = new Container(mPanel, true);
    mRows->SetSize(256, 328);
    mRows->SetColor(kClear);
    mPanel->SetChildPosition(mRows, 0, 47, -1);
    mPanelBackground = new VX::Widget(mPanel);
    mPanelBackground->SetSize(256, 128);
    mPanelBackground->SetColor(kLightBlue);
    mPanelBackground->Disable();
    mPanelImage->ApplyTo(mPanelBackground);
    mPanel->SetChildPosition(mPanelBackground, 0, 200, 0);
    mBossLine = new Label(area);
    ApplyFontStyle(mBossLine, "PrePlayMenu*Rows", 0, kBlack);
    mBossLine->SetAlignment(0);
    mBossLine->SetColor(kClear);
    mBossLine->SetTextColor(kLightBlue);
    mBossLine->Disable();
    ShowBossLine(Text(kBossLineText, kTextFrontEnd));

    mLogo = new VX::Widget(mRoot);
    mLogo->SetSize(117, 27);
    mLogo->SetColor(kWhite);
    mLogo->Disable();
    mLogoImage->ApplyTo(mLogo);
    mRoot->SetChildPosition(mLogo, -140, -40, -2);

    // Only the host has a start button. It stays disabled until ApplyLobbyData finds a lobby that
    // may start.
    if (gServer != nullptr)
    {
        mStartButton = new MenuButton(mPanel, true, kGreen, kWhite);
        mStartButton->SetSize(32, 32);
        mAcceptImage->ApplyTo(mStartButton);
        mStartButton->SetCallback(&GameSetupScreen::OnStart, this);
        mPanel->SetChildPosition(mStartButton, 141, 211, -1);
        mStartButton->SetColor(kGreen);
        DisableStartButton();
        // The host's own player takes slot 0 when its nick reaches the host,
        // at the next poll after this, so no kept computer sits there: a
        // player takes the first empty slot, and a kept "NO CPU" further down
        // would otherwise seat the host past the map's families.
        for (int slot = 0; slot < Server::kNumSlots; ++slot)
        {
            gServer->OpenSlot(slot);
            gServer->SetComputer(slot, skirmish && slot > 0 ? KeptComputerLevel(slot) : 0);
        }
    }
    // The line that talks to everybody in the session while it is set up.
    gGameSetupChatBar.Init(ChatBar::MODE_GAME_SETUP);
    char version[16];
    std::snprintf(version, sizeof version, "%d.%d.%d", 1, 4, 0);
    SetReportedGameVersion(version);
    return true;
}

// The rows go first because they were built inside mRows, and the containers follow from the
// inside out.
void GameSetupScreen::Destroy()
{
    ClearRows();
    gGameSetupChatBar.Destroy();
    SafeDelete(mPanelImage);
    SafeDelete(mRowLeftImage);
    SafeDelete(mRowCenterImage);
    SafeDelete(mRowRightImage);
    SafeDelete(mAcceptImage);
    SafeDelete(mLogoImage);
    SafeDelete(mStartButton);
    SafeDelete(mPanelBackground);
    SafeDelete(mBossLine);
    SafeDelete(mLogo);
    SafeDelete(mRows);
    SafeDelete(mPanel);
    SafeDelete(mRoot);
}

// The nine vectors are emptied together, since one index must mean the same row in each. The
// reported names are blanked too; UpdateFromLobbyData sets them again row by row.
void GameSetupScreen::ClearRows()
{
    for (int slot = 0; slot < Server::kNumSlots; ++slot)
        SetReportedPlayerName("", slot);
    FreeAll(mTeamLists);
    FreeAll(mKindLists);
    FreeAll(mHeroLists);
    FreeAll(mTeamLabels);
    FreeAll(mNameLabels);
    FreeAll(mHeroLabels);
    FreeAll(mTeamButtons);
    FreeAll(mKindButtons);
    FreeAll(mHeroButtons);
    // The rows go, the boss the pointer rested on with them.
    ShowBossLine(Text(kBossLineText, kTextFrontEnd));
}

void GameSetupScreen::ShowBossLine(const std::string& text)
{
    if (mBossLine == nullptr)
        return;
    mBossLine->SetText(text);
    // Just over the rows' panel, ending at its right edge: the rows fill the
    // panel, and the line is wider than it.
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    if (area == nullptr)
        return;
    int areaWidth = 800, areaHeight = 600;
    area->GetSize(&areaWidth, &areaHeight);
    // An 800-pixel area and a 300-pixel text give x 482, ending at 782 like the panel. A text too
    // long for the area starts at 0.
    area->SetChildPosition(mBossLine, std::max(0, areaWidth - 18 - mBossLine->GetTextWidth()), areaHeight - 204,
                           -210);
}

bool GameSetupScreen::IsLocalSlot(int row) const
{
    return gGame != nullptr && gGame->mLobbySlot == row;
}

// Labels share their place with the row's buttons, so they are disabled and leave the input to
// them.
Label* GameSetupScreen::MakeRowLabel(int x, int y, const std::string& text, VX::RenderColor colour)
{
    Label* label = new Label(mRows);
    ApplyFontStyle(label, "PrePlayMenu*Rows", 0, kBlack);
    label->SetAlignment(0);
    label->SetColor(kClear);
    label->SetTextColor(colour);
    label->Disable();
    label->SetText(text);
    mRows->SetChildPosition(label, x, y, -10);
    return label;
}

// Each row's list gets its own depth, -100 for row 0 and -103 for row 3, well apart from the
// labels at -10 and the buttons at -5 and -6.
PlayerSlotWidget* GameSetupScreen::MakeList(int row, int x, int y)
{
    PlayerSlotWidget* list = new PlayerSlotWidget(mRows, kBlack, kGrey, row);
    list->SetFont("Impact", 17, 0, kBlack);
    list->SetTextColor(kItemText);
    mRows->SetChildPosition(list, x, y, -100 - row);
    return list;
}

// Row buttons share OnStart with the start button and are told apart there by pointer. The last
// parameter lets the caller pass a ready button, the BossButton, instead of a plain one.
MenuButton* GameSetupScreen::MakeRowButton(ImageRect* image, int width, int x, int y, int z, bool enabled,
                                           MenuButton* made)
{
    MenuButton* button = made != nullptr ? made : new MenuButton(mRows, true, kRowButton, kRowButtonHover);
    button->SetColor(kRowButton);
    button->SetSize(width, 16);
    image->ApplyTo(button);
    mRows->SetChildPosition(button, x, y, z);
    if (enabled)
        button->SetCallback(&GameSetupScreen::OnStart, this);
    else
        button->Disable();
    return button;
}

// Adds the next row: its number is the count of rows so far, so the calls must come in slot order
// after ClearRows. A call beyond the last slot does nothing.
void GameSetupScreen::UpdateFromLobbyData(const LobbyRecord& record)
{
    if (mRows == nullptr)
        return;
    const int row = GetRowCount();
    if (row >= Server::kNumSlots)
        return;
    const int mapPlayers = MapPlayers();
    const bool host = gServer != nullptr;
    // A map that does not mention the setting adds computers; with no map file loaded none are
    // added, and the level below counts as 0.
    const bool autoAdd = gMapIniFile != nullptr && gMapIniFile->GetIntValue("Lobby", "AutoAddComputerSlots", 1) != 0;
    const int level = autoAdd ? record.mComputerLevel : 0;
    const bool empty = record.mName.empty();
    const bool inMap = row < mapPlayers;
    const bool openNoComputer = inMap && empty && level == 0;

    std::string name = record.mName;
    VX::RenderColor colour = kLightBlue;
    if (empty && level == 0)
        colour = kGrey;
    // Outside a skirmish, a player seated beyond the map's families, such as row index 5 on a
    // four-family map, shows in red with a blank for a name.
    if (!mSkirmish && !empty && !inMap)
    {
        name = " ";
        colour = kRed;
    }
    // Red also marks a human player whose record says the map is missing.
    if (!mSkirmish && !empty && !record.mIsComputer && !record.mHasMap)
        colour = kRed;

    // The rows stand in two columns of four: row 5 lands at x 133, y 218.
    const int x = row < 4 ? 15 : 133;
    const int y = 200 + 18 * (row % 4);
    const bool blank = (inMap && empty && level == 0) || (!inMap && empty);

    char number[16];
    std::snprintf(number, sizeof(number), "%d", record.mTeam + 1);
    Label* teamLabel = MakeRowLabel(x + 5, y, blank ? std::string() : std::string(number), colour);
    std::string nameText = name;
    // An empty slot shows the computer's level, or the word PLAYER where the map adds no computers
    // and only a person can fill it.
    if (inMap && empty)
        nameText = autoAdd ? ShortLevelText(level) : Text("PLAYER", kTextFrontEnd);
    Label* nameLabel = MakeRowLabel(x + 18, y, nameText, colour);
    // The name has the row up to the boss tag 70 pixels on, less a pixel.
    TruncateName(nameLabel, 69);
    const int hero = HeroOfBossType(record.mBrother);
    Label* heroLabel =
        MakeRowLabel(x + 88, y, blank || hero < 0 ? std::string() : Text(kHeroTags[hero], kTextHeroes), colour);

    // The lists, hidden until their row button opens them.
    PlayerSlotWidget* teamList = MakeList(row, x + 10, y - 16);
    teamList->SetSize(14, 14);
    for (int team = 0; team < mapPlayers; ++team)
    {
        std::snprintf(number, sizeof(number), "  %d", team + 1);
        // Item values carry their list in the tens: 10 and up are teams, 20 and up levels, 30 and
        // up bosses. Item 23 is level 3, which OnSlotChoice knows as category 2, value 3.
        teamList->AddItem(number, 10 + team);
    }
    teamList->SetOpenRows(mapPlayers);
    teamList->SelectByValue(10 + record.mTeam);
    teamList->SetVisible(false);

    PlayerSlotWidget* kindList = MakeList(row, x + 28, y - 16);
    std::vector<std::string> kindTexts;
    // An empty slot offers the five levels, a slot with someone in it offers the host a single
    // kick item, and otherwise the list stays empty.
    if (empty)
    {
        for (int k = 0; k < 5; ++k)
        {
            kindTexts.push_back("  " + ShortLevelText(k));
            kindList->AddItem(kindTexts.back(), 20 + k);
        }
        kindList->SetOpenRows(5);
        kindList->SelectByValue(20 + level);
    }
    else if (host && row != 0 && !IsLocalSlot(row))
    {
        // Never offered on the host's own row, wherever the session seats it.
        kindTexts.push_back("  " + Text("KICK PLAYER", kTextFrontEnd));
        kindList->AddItem(kindTexts.back(), 20);
        kindList->SetTextColor(kRed);
        kindList->SetOpenRows(1);
    }
    else
        kindList->SetOpenRows(0);
    kindList->SetSize(WidestText(kindTexts) + 4, 14);
    kindList->SetVisible(false);

    PlayerSlotWidget* heroList = MakeList(row, x + 98, y - 16);
    std::vector<std::string> heroTexts;
    for (int k = 0; k < 4; ++k)
    {
        heroTexts.push_back("  " + Text(kHeroNames[k], kTextHeroes));
        heroList->AddItem(heroTexts.back(), 30 + k);
    }
    heroList->SetSize(WidestText(heroTexts) + 4, 14);
    heroList->SetOpenRows(4);
    heroList->SelectByValue(30 + (hero >= 0 ? hero : 0));
    heroList->SetVisible(false);

    const bool local = IsLocalSlot(row);
    // The host may set the team of any row within the map, others only their own; an open slot
    // without a computer has no team to set.
    const bool teamEnabled = inMap && (host || local) && !openNoComputer;
    // Only the host gets this list, and not for row 0 or its own seat. An empty slot needs a map
    // that adds computers, since levels mean nothing otherwise; a taken one can be kicked whatever
    // the map's setting.
    const bool kindEnabled = inMap && host && row != 0 && !(local && !empty) && (autoAdd || !empty);
    // A player chooses the boss of their own row; the host also chooses for row 0 and for
    // computers, but not for another player who has joined.
    const bool heroEnabled = inMap && !openNoComputer && ((host && (row == 0 || local || empty)) || (!host && local));
    MenuButton* teamButton = MakeRowButton(mRowLeftImage, 15, x, y, -5, teamEnabled);
    MenuButton* kindButton = MakeRowButton(mRowCenterImage, 70, x + 15, y, -6, kindEnabled);
    // The boss's letter names him on the line under the rows.
    const std::string who =
        blank || hero < 0
            ? Text(kBossLineText, kTextFrontEnd)
            : LocaleTable::Format(Text(heroEnabled ? "%s is this family's boss: click to choose another"
                                                   : "%s is this family's boss",
                                       kTextFrontEnd),
                                  Text(kHeroFullNames[hero], kTextHeroes));
    MenuButton* heroButton =
        MakeRowButton(mRowRightImage, 23, x + 85, y, -5, heroEnabled,
                      new BossButton(mRows, kRowButton, kRowButtonHover, mBossLine, who));

    // Pushed together at the end so that the vectors grow in step.
    mTeamLabels.push_back(teamLabel);
    mNameLabels.push_back(nameLabel);
    mHeroLabels.push_back(heroLabel);
    mTeamButtons.push_back(teamButton);
    mKindButtons.push_back(kindButton);
    mHeroButtons.push_back(heroButton);
    mTeamLists.push_back(teamList);
    mKindLists.push_back(kindList);
    mHeroLists.push_back(heroList);
    SetReportedPlayerName(record.mName, row);
}

GameSetupScreen::LobbyRecord GameSetupScreen::RecordOf(const SessionProtocol::LobbyData& lobby, int slot)
{
    const SessionProtocol::LobbySlot& in = lobby.slots[slot];
    LobbyRecord record;
    record.mName = in.nick;
    record.mIsComputer = in.closedOrComputer;
    record.mBrother = in.bossType;
    record.mTeam = in.team;
    record.mComputerLevel = in.computerLevel;
    // Only the value 1 counts as having the map.
    record.mHasMap = in.hasMap == 1;
    return record;
}

void GameSetupScreen::ApplyLobbyData(const SessionProtocol::LobbyData& lobby)
{
    // Each message rebuilds the rows from nothing, which also closes a list open at the time.
    ClearRows();
    for (int slot = 0; slot < SessionProtocol::kNumSlots; ++slot)
        UpdateFromLobbyData(RecordOf(lobby, slot));
    if (gServer == nullptr || mStartButton == nullptr)
        return;
    if (MayStart(lobby))
        EnableStartButton();
    else
        DisableStartButton();
}

// A start needs two different teams among the occupied slots within the map's size. A player on
// team 0 and a computer on team 1 make two and may start; both on team 0 make one and may not.
bool GameSetupScreen::MayStart(const SessionProtocol::LobbyData& lobby)
{
    if (gMapIniFile == nullptr)
        return false;
    const int n = HostStart::GetNumPlayers();
    const bool autoAdd = HostStart::AutoAddsComputerSlots();
    std::set<int> teams;
    int namedPlayers = 0;
    for (int k = 0; k < SessionProtocol::kNumSlots; ++k)
    {
        const SessionProtocol::LobbySlot& slot = lobby.slots[k];
        const bool named = !slot.nick.empty();
        if (named && !slot.closedOrComputer)
            ++namedPlayers;
        // A chosen computer level fills the slot only where the map adds
        // computer opponents.
        const bool occupied = named || (autoAdd && slot.computerLevel != 0);
        // Slots past the map's size do not count towards the teams, though their players are still
        // counted as named.
        if (k < n && occupied)
            teams.insert(slot.team);
    }
    if (teams.size() < 2)
        return false;
    // A lone human without computer opponents may not start, whatever the teams say.
    return !(namedPlayers == 1 && !autoAdd);
}

void GameSetupScreen::EnableStartButton()
{
    if (mStartButton == nullptr)
        return;
    mStartButton->SetColor(kGreen);
    mStartButton->Enable();
}

void GameSetupScreen::DisableStartButton()
{
    if (mStartButton == nullptr)
        return;
    mStartButton->SetColor(kFaded);
    mStartButton->Disable();
}

void GameSetupScreen::OnStart(Button* clicked, void* userData)
{
    GameSetupScreen* self = static_cast<GameSetupScreen*>(userData);
    if (self == nullptr || clicked == nullptr)
        return;
    if (clicked == self->mStartButton)
    {
        if (gServer == nullptr)
            return;
        UISounds::Play(0);
        // A started game takes no more joiners from the server lists.
        if (gCreateGameScreen != nullptr)
            gCreateGameScreen->WithdrawForGame();
        StopOnlineReporting();
        HostStart::Run(*gServer, nullptr);
        return;
    }
    // The clicked button is in at most one of the three sets, so the other calls find nothing.
    self->OpenList(self->mTeamButtons, self->mTeamLists, clicked);
    self->OpenList(self->mKindButtons, self->mKindLists, clicked);
    self->OpenList(self->mHeroButtons, self->mHeroLists, clicked);
}

void GameSetupScreen::OpenList(std::vector<MenuButton*>& buttons, std::vector<PlayerSlotWidget*>& lists,
                               Button* clicked)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i] != clicked)
            continue;
        PlayerSlotWidget* list = lists[i];
        // The list has to be visible before the release below is sent, which lands two pixels
        // inside its corner.
        list->SetVisible(true);
        int x = 0, y = 0;
        list->GetAbsolutePosition(&x, &y);
        // A release over the list is what opens a drop-down list.
        if (gFrontEndLayer != nullptr)
            gFrontEndLayer->OnMouseUp(0, x + 2, y + 2);
        return;
    }
}

// Category 1 is the team, 2 the computer level or the kick, 3 the boss. A new team or boss shows
// on the label at once, and the next lobby data rebuilds the row from what the host holds.
void GameSetupScreen::OnSlotChoice(int row, int category, int value)
{
    if (row < 0 || row >= GetRowCount() || category < 1 || category > 3)
        return;
    const bool local = IsLocalSlot(row);
    char number[16];
    switch (category)
    {
    case 1:
        if (value < 0 || value > 7)
            return;
        std::snprintf(number, sizeof(number), "%d", value + 1);
        mTeamLabels[static_cast<size_t>(row)]->SetText(number);
        // The local player's choice goes as a message even on the host, the same way a client's
        // does; other rows are the host's to change directly.
        if (local)
            SendShortToServer(SessionProtocol::MSG_TEAM, static_cast<uint8_t>(value));
        else if (gServer != nullptr)
        {
            gServer->SetTeam(row, value);
            gServer->SendLobbyData(false);
        }
        return;
    case 2:
        if (gServer == nullptr)
            return;
        // A level is only for a slot nobody sits in; on a taken slot value 0, the kick item, is
        // the one that acts.
        if (gServer->IsAvailable(row) && value >= 0 && value <= 4)
        {
            Label* name = mNameLabels[static_cast<size_t>(row)];
            name->SetText(ShortLevelText(value));
            TruncateName(name, 69);
            gServer->SetComputer(row, value);
            // Levels set in a multiplayer lobby are not kept, so they do not alter the next
            // skirmish.
            if (mSkirmish)
                KeepComputerLevel(row, value);
            gServer->SendLobbyData(false);
        }
        else if (!gServer->IsAvailable(row) && value == 0)
        {
            // The host's session code frees the slot when the player has left
            // and sends the lobby data then.
            gServer->KickSlot(row, "");
        }
        return;
    case 3:
        if (value < 0 || value > 3)
            return;
        mHeroLabels[static_cast<size_t>(row)]->SetText(Text(kHeroTags[value], kTextHeroes));
        if (local)
            SendProfileHero(value);
        else if (gServer != nullptr && row != 0)
        {
            gServer->SetBrother(row, BossTypeOfHero(value));
            gServer->SendLobbyData(false);
        }
        return;
    default:
        return;
    }
}

// Keeps the hero number but sends the boss type: hero 2 is stored as 2 and sent as 10.
void GameSetupScreen::SendProfileHero(int hero)
{
    // The profile keeps the hero for the next game; the host learns the boss.
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    if (profile != nullptr)
        profile->SetValue("Profile", "Hero", hero);
    SendShortToServer(SessionProtocol::MSG_BOSS, static_cast<uint8_t>(BossTypeOfHero(hero)));
}

void GameSetupScreen::UpdateHost()
{
    if (gServer == nullptr)
        return;
    // A joining player that never asks to be accepted must not hold a slot.
    gServer->KickUnacceptedPlayers();
    // A single-player game is not reported. The player count is set before the processing call so
    // that the call works with the current number.
    if (!gServer->IsSinglePlayerGame() && IsOnlineReportingStarted())
    {
        SetReportedNumPlayers(gServer->GetNumParticipants());
        ProcessOnlineReporting();
    }
}

void GameSetupScreen::ResetSlots(bool reopen)
{
    if (gServer == nullptr)
        return;
    // Reopening comes first, so the lobby data sent below already reflects it; without it the
    // present state is just sent again.
    if (reopen)
        HostStart::ReopenSlots(*gServer);
    gServer->SendLobbyData(false);
}

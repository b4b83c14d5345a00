/*
 * Shows two panels in the main menu's content area: the last conquest's results with an accept
 * button at the lower right, and three difficulty buttons at the lower left. Init builds the
 * widgets and Destroy removes them; between the two, the member pointers are set and the other
 * methods can work on them. Clicks arrive in OnClick, which opens the savegame dialog or passes a
 * new difficulty to the profile and has the map pane announce its map again. Figures come from the
 * global profile, map pane and map file, and changes go out through the global server; each of
 * these may be null and is tested before use.
 */
#include "ui/frontend/CampaignSelectScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/core/session/HostStart.h"
#include "game/core/session/Server.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/lobby/MapSelect.h"

namespace
{
const int kTextFrontEnd = 7;
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
// Used for the accept button while it is disabled: white at an alpha of 60 out of 255.
const VX::RenderColor kFaded(255, 255, 255, 60);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
// Rows lie 19 pixels apart, and each pairs by index with the caption key in kCaptions.
const int kRowY[5] = {14, 33, 52, 71, 90};
const char* const kCaptions[5] = {"LAST CONQUEST RESULTS", "XP:", "Underbosses:", "Deaths:", "Blocked Slots:"};

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, kTextFrontEnd);
}

// Null without a profile, so callers must test the result.
SinglePlayerProfile* Campaign()
{
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

} // namespace

// Every pointer and array entry starts as null, which the Destroy call at the head of Init and the
// null tests in the other methods rely on.
CampaignSelectScreen::CampaignSelectScreen()
    : mResultsPanel(nullptr), mResultsFrame(nullptr), mAcceptButton(nullptr), mResultLabels(), mFrameImage(nullptr),
      mAcceptImage(nullptr), mDifficultyPanel(nullptr), mDifficultyFrame(nullptr), mDifficultyButtons(),
      mDifficultyImage(nullptr), mAdvanceMap(false)
{
}

CampaignSelectScreen::~CampaignSelectScreen()
{
    Destroy();
}

bool CampaignSelectScreen::Init()
{
    // Clears the widgets of an earlier Init first, since the pointers to them are overwritten
    // below.
    Destroy();
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    int areaWidth = 800, areaHeight = 600;
    if (area != nullptr)
        area->GetSize(&areaWidth, &areaHeight);
    // The images are members because they are shared: the frame image serves both panels and the
    // difficulty image all three buttons.
    mFrameImage = new ImageRect("data/user_interface/preplay/profileview/profileborder.png", 0, 0, 256, 128);
    mAcceptImage = new ImageRect("data/user_interface/preplay/button_accept.png", 0, 0, 32, 32);
    mDifficultyImage =
        new ImageRect("data/user_interface/PrePlay/SinglePlayer/campaignselect_standard.png", 0, 0, 203, 30);

    // In an 800 x 600 area the panel lands at (540, 412), which leaves 4 pixels to its right and
    // 60 below it.
    mResultsPanel = new Container(area, true);
    mResultsPanel->SetSize(256, 128);
    mResultsPanel->SetColor(kClear);
    if (area != nullptr)
        area->SetChildPosition(mResultsPanel, areaWidth - 260, areaHeight - 188, -2);
    mResultsFrame = new VX::Widget(mResultsPanel);
    mResultsFrame->SetSize(256, 128);
    mResultsFrame->SetColor(kWhite);
    mResultsFrame->Disable();
    mFrameImage->ApplyTo(mResultsFrame);
    mResultsPanel->SetChildPosition(mResultsFrame, 0, 0, 0);
    mAcceptButton = new MenuButton(mResultsPanel, true, kGreen, kCream);
    mAcceptButton->SetSize(32, 32);
    mAcceptImage->ApplyTo(mAcceptButton);
    mAcceptButton->SetCallback(&CampaignSelectScreen::OnClick, this);
    mAcceptButton->SetColor(kGreen);
    mResultsPanel->SetChildPosition(mAcceptButton, 196, 80, -1);

    // Each row makes a caption and a value, stored at row * 2 and row * 2 + 1. The XP row is row
    // 1, so its value is label 3, the index ShowLevelResults writes to.
    for (int row = 0; row < 5; ++row)
    {
        Label* caption = new Label(mResultsPanel);
        Label* value = new Label(mResultsPanel);
        for (Label* label : {caption, value})
        {
            label->SetFont("Impact", 19, 0, kBlack);
            label->SetColor(kClear);
            label->SetAlignment(0);
            label->Disable();
        }
        caption->SetTextColor(row == 0 ? kGreen : kLightBlue);
        caption->SetText(Text(kCaptions[row]));
        value->SetTextColor(kGreen);
        mResultsPanel->SetChildPosition(caption, 35, kRowY[row], -6);
        // The caption needs its font and text before this line, because its width places the
        // value. A caption 30 pixels wide ends at 65 and its value starts at 72, a gap of 7.
        mResultsPanel->SetChildPosition(value, caption->GetTextWidth() + 42, kRowY[row], -6);
        mResultLabels[row * 2] = caption;
        mResultLabels[row * 2 + 1] = value;
    }

    mDifficultyPanel = new Container(area, true);
    mDifficultyPanel->SetSize(256, 128);
    mDifficultyPanel->SetColor(kClear);
    if (area != nullptr)
        area->SetChildPosition(mDifficultyPanel, 5, areaHeight - 188, -2);
    mDifficultyFrame = new VX::Widget(mDifficultyPanel);
    mDifficultyFrame->SetSize(256, 128);
    mDifficultyFrame->SetColor(kWhite);
    mDifficultyFrame->Disable();
    mFrameImage->ApplyTo(mDifficultyFrame);
    mDifficultyPanel->SetChildPosition(mDifficultyFrame, 0, 0, 0);
    struct Recipe
    {
        int y;
        VX::RenderColor quad;
        const char* text;
    };
    // The order matters: index + 1 is the difficulty number, so easy is 1, normal 2 and hard 3.
    // The tops are 35 pixels apart, which leaves 10 between buttons 25 high.
    const Recipe recipes[DIFFICULTY_BUTTONS] = {
        {15, kGreen, "EASY CAMPAIGN"}, {50, kOrange, "NORMAL CAMPAIGN"}, {85, kRed, "HARD CAMPAIGN"}};
    for (int i = 0; i < DIFFICULTY_BUTTONS; ++i)
    {
        MenuButton* button = new MenuButton(mDifficultyPanel, false, kLightBlue, kCream);
        button->SetSize(180, 25);
        mDifficultyImage->ApplyTo(button);
        button->SetFont("Impact", 19, 0, kBlack);
        button->SetTextColor(kLightBlue);
        button->SetColor(recipes[i].quad);
        button->SetText(Text(recipes[i].text));
        // Repeated after the image, font and text are set, so the button ends up at 180 x 25
        // whatever those calls did to its size.
        button->SetSize(180, 25);
        button->SetCallback(&CampaignSelectScreen::OnClick, this);
        mDifficultyPanel->SetChildPosition(button, 35, recipes[i].y, -1);
        mDifficultyButtons[i] = button;
    }

    if (gServer != nullptr)
    {
        for (int slot = 0; slot < Server::kNumSlots; ++slot)
            gServer->OpenSlot(slot);
    }
    // Needs the buttons made above, as it recolours them from the stored difficulty.
    HighlightDifficulty();
    return true;
}

void CampaignSelectScreen::Destroy()
{
    // The dialog is a global that this screen's accept button opens, so it would otherwise stay up
    // after the screen is gone.
    if (gSavegameDialog.IsShown())
        gSavegameDialog.Hide();
    SafeDelete(mFrameImage);
    SafeDelete(mAcceptImage);
    SafeDelete(mDifficultyImage);
    // The loop variable is a reference so that SafeDelete works on the array entry itself, not on
    // a copy. Children are deleted before the panel that is their parent.
    for (Label*& label : mResultLabels)
        SafeDelete(label);
    SafeDelete(mAcceptButton);
    SafeDelete(mResultsFrame);
    SafeDelete(mResultsPanel);
    SafeDelete(mDifficultyFrame);
    for (MenuButton*& button : mDifficultyButtons)
        SafeDelete(button);
    SafeDelete(mDifficultyPanel);
}

// Even indexes are captions and odd ones values. An index out of range gives null, as does any
// index before Init.
Label* CampaignSelectScreen::GetResultLabel(int index) const
{
    return index >= 0 && index < RESULT_LABELS ? mResultLabels[index] : nullptr;
}

MenuButton* CampaignSelectScreen::GetDifficultyButton(int index) const
{
    return index >= 0 && index < DIFFICULTY_BUTTONS ? mDifficultyButtons[index] : nullptr;
}

// One handler serves the accept button and the difficulty buttons and tells them apart by pointer.
// userData is the screen that Init passed to SetCallback.
void CampaignSelectScreen::OnClick(Button* clicked, void* userData)
{
    CampaignSelectScreen* self = static_cast<CampaignSelectScreen*>(userData);
    if (self == nullptr || clicked == nullptr)
        return;
    if (clicked == self->mAcceptButton)
    {
        gSavegameDialog.Show(SavegameDialog::MODE_CAMPAIGN);
        return;
    }
    // The profile counts difficulties from 1, so a click on the hard button, index 2, passes 3.
    for (int i = 0; i < DIFFICULTY_BUTTONS; ++i)
    {
        if (clicked != self->mDifficultyButtons[i])
            continue;
        // The difficulty chooses the highscore file too: the level's result
        // goes where the tables of that difficulty read it.
        if (gProfile != nullptr)
            gProfile->SetSinglePlayerDifficulty(i + 1);
        // The announcement refreshes the pane and the results for the new
        // difficulty.
        if (gMapSelect != nullptr)
            gMapSelect->SendMapData();
        // Must follow the profile's update, because the highlight reads the difficulty from the
        // profile's ini file and not from i.
        self->HighlightDifficulty();
        return;
    }
}

void CampaignSelectScreen::HighlightDifficulty()
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    const int difficulty = profile != nullptr ? profile->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
    // A stored value outside 1 to 3 leaves the colours as they were. A missing profile counts as
    // 2, normal.
    if (difficulty < 1 || difficulty > 3)
        return;
    for (int i = 0; i < DIFFICULTY_BUTTONS; ++i)
    {
        MenuButton* button = mDifficultyButtons[i];
        if (button == nullptr)
            continue;
        const VX::RenderColor colour = i + 1 == difficulty ? kWhite : kLightBlue;
        button->SetTextColor(colour);
        button->SetNormalColor(colour);
    }
}

void CampaignSelectScreen::ShowLevelResults(int level)
{
    // Init fills all the labels in one go, so the first one stands for the rest.
    if (mResultLabels[0] == nullptr)
        return;
    // Without a campaign every figure stays 0. XP is also held at 0 when the next total is lower:
    // totals of 1200 and then 0 give 0, not -1200.
    SinglePlayerProfile* campaign = Campaign();
    // The profile keeps totals before each level: a level's own figures are
    // the difference to the next level's totals.
    const int xp = campaign != nullptr
                       ? std::max(campaign->GetHeroXPSum(level + 1) - campaign->GetHeroXPSum(level), 0)
                       : 0;
    const int max = gMapSelect != nullptr ? gMapSelect->GetLevelCapoXP(level) : -1;
    // Only an explicit MaxCapoXP of 0 hides the results; a map without the key gets the large
    // default and shows them.
    const bool hidden = gMapIniFile != nullptr && gMapIniFile->GetIntValue("Logic", "MaxCapoXP", 1000000) == 0;
    if (hidden)
    {
        for (Label* label : mResultLabels)
            label->SetVisible(false);
    }
    else
    {
        mResultLabels[0]->SetText(Text("LAST CONQUEST RESULT"));
        int born = 0, died = 0;
        unsigned deadBefore = 0, deadAfter = 0;
        if (campaign != nullptr)
        {
            // Children are compared with the level before. Level 0 is compared with itself, so it
            // shows none born and none died.
            const long earlier = std::max(level - 1, 0);
            for (int i = 0; i < SinglePlayerProfile::CHILD_COUNT; ++i)
            {
                const SinglePlayerProfile::ChildRecord now = campaign->GetChild(level, i);
                const SinglePlayerProfile::ChildRecord before = campaign->GetChild(earlier, i);
                // A type of -1 counts as an empty entry. One that goes from -1 to a real type adds
                // 1, and one filled in both records adds 0.
                born += (static_cast<int>(now.mType) != -1) - (static_cast<int>(before.mType) != -1);
                died += static_cast<int>(now.mKilled) - static_cast<int>(before.mKilled);
            }
            deadBefore = static_cast<unsigned>(campaign->GetDeadUnitsSum(level));
            deadAfter = static_cast<unsigned>(campaign->GetDeadUnitsSum(level + 1));
        }
        const int deaths = static_cast<int>(deadAfter - deadBefore);
        // Every ten dead units in the running total block one slot, so each total is divided
        // before subtracting. Going from 18 to 31 dead gives 13 deaths but 3 - 1 = 2 blocked
        // slots, where 13 / 10 would give 1.
        const int blocked = static_cast<int>(deadAfter / 10u - deadBefore / 10u);
        mResultLabels[3]->SetText(std::to_string(xp) + " / " + std::to_string(max));
        mResultLabels[5]->SetText(std::to_string(born) + " " + Text("born") + " / " + std::to_string(died) + " " +
                                  Text("died"));
        mResultLabels[7]->SetText(std::to_string(deaths));
        mResultLabels[9]->SetText(std::to_string(blocked));
        for (Label* label : mResultLabels)
            label->SetVisible(true);
    }
    if (gServer != nullptr)
        gServer->SendLobbyData(false);
}

void CampaignSelectScreen::EnableAccept()
{
    if (mAcceptButton == nullptr)
        return;
    mAcceptButton->SetColor(kGreen);
    mAcceptButton->Enable();
}

// Colour and enabled state change together here and in EnableAccept, so the look matches what the
// button does.
void CampaignSelectScreen::DisableAccept()
{
    if (mAcceptButton == nullptr)
        return;
    mAcceptButton->SetColor(kFaded);
    mAcceptButton->Disable();
}

// Without reopen this only sends the lobby data again. With it, the slots are reopened first, then
// the map pane moves on or repeats its map, and the lobby data goes out last so that it follows
// both changes.
void CampaignSelectScreen::ResetSlots(bool reopen)
{
    if (gServer == nullptr)
        return;
    if (!reopen)
    {
        gServer->SendLobbyData(false);
        return;
    }
    HostStart::ReopenSlots(*gServer);
    if (mAdvanceMap)
    {
        if (gMapSelect != nullptr)
            gMapSelect->SelectNext();
        // Cleared even when there is no map pane, so one request advances the map at most once.
        mAdvanceMap = false;
    }
    else if (gMapSelect != nullptr)
        gMapSelect->SendMapData();
    gServer->SendLobbyData(false);
}

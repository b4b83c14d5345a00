/*
 * Shows the saved profiles three at a time: card k stands for mIdents[mFirst + k], and scrolling,
 * selecting and deleting all work through that pair. Init builds the arrows and cards, picks the
 * first window and fills it; Destroy takes everything down again. Refresh reads the figures from
 * the profile files, and UpdateArrows then sets the arrows and the selected border, so the two run
 * in that order. Clicks arrive through OnClick and end in Click. A deletion spans several frames:
 * Click opens the question, Update polls its answer, and DeleteProfile changes the list.
 */
#include "ui/frontend/ProfileListScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/ProfileStatsView.h"
#include "ui/frontend/UILayers.h"

namespace
{
ProfileListScreen sProfileListScreen;

const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kCloseRed(150, 11, 0, 255);
// The step is 241 pixels and a card is 256 wide, so neighbouring cards overlap by 15 pixels.
const int kCardX[ProfileListScreen::CARD_COUNT] = {32, 273, 514};

// Every level of the campaign list is a challenge when its map gives the capos
// no experience to earn, else a conquest.
struct CampaignLevel
{
    // -1 when the section has no LevelID.
    long levelId;
    bool challenge;
};

// Opens the campaign list and then the map file of each section to class the level. Without the
// list the result is empty, and the cards show "0 / 0" for both kinds.
std::vector<CampaignLevel> ReadCampaignLevels()
{
    std::vector<CampaignLevel> levels;
    VX::IniFile* list = VX::IniFile::Open("data/maps/singleplayer.ini", false);
    if (!list)
        return levels;
    list->SetupSectionIteration();
    for (std::string section = list->NextSection(); !section.empty(); section = list->NextSection())
    {
        const std::string mapFile = list->GetValue(section, "MapFile", "");
        // The large default makes a conquest of a level with no map file, with a map that can't be
        // opened or with no such key; only an explicit 0 in the map makes a challenge.
        int maxCapoXP = 1000000;
        if (!mapFile.empty())
        {
            VX::IniFile* map = VX::IniFile::Open(mapFile, false);
            if (map)
                maxCapoXP = map->GetIntValue("Logic", "MaxCapoXP", 1000000);
            VX::IniFile::Close(map);
        }
        levels.push_back({list->GetIntValue(section, "LevelID", -1), maxCapoXP == 0});
    }
    VX::IniFile::Close(list);
    return levels;
}

// Ratio(3, 12) gives "3 / 12". The buffer holds the longest case: two numbers of 11 characters,
// three between them and the terminator make 26 of 32.
std::string Ratio(int done, int all)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", done, all);
    return text;
}
} // namespace

// Points at a static object, so the pointer stays valid while the menus come and go; whether the
// screen is built shows in mRoot.
ProfileListScreen* gProfileListScreen = &sProfileListScreen;

ProfileListScreen::ProfileListScreen()
    : mRoot(nullptr), mRightArrow(nullptr), mLeftArrow(nullptr), mCards(), mDeleteQuestion(nullptr),
      mLeftArrowImage(nullptr), mRightArrowImage(nullptr), mArrowColour(kLightBlue),
      mDimmedArrowColour(0, 210, 255, 51), mFirst(0), mPendingDelete(-1)
{
}

ProfileListScreen::~ProfileListScreen() = default;

// Expects a screen that isn't built: the pointers are overwritten without a look at their old
// values, so Destroy must come between two calls.
void ProfileListScreen::Init(Container* parent)
{
    mArrowColour = kLightBlue;
    // 255 * 0.2 comes to an alpha of 51, the value the constructor starts with.
    mDimmedArrowColour = VX::RenderColor(0, 210, 255, (unsigned char)(int(255 * 0.2f)));
    mLeftArrowImage = new ImageRect("data/user_interface/preplay/arrowleft.png", 0, 0, 24, 63);
    mRightArrowImage = new ImageRect("data/user_interface/preplay/arrowright.png", 0, 0, 24, 63);

    mRoot = new Container(parent, true);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    parent->SetChildPosition(mRoot, 0, 410, -1);

    // Index 0 is the right arrow and 1 the left in all three arrays; the pointers to the members
    // let the loop store each new button in its own field.
    MenuButton** arrows[2] = {&mRightArrow, &mLeftArrow};
    ImageRect* images[2] = {mRightArrowImage, mLeftArrowImage};
    const int arrowX[2] = {766, 10};
    for (int i = 0; i < 2; ++i)
    {
        MenuButton* arrow = new MenuButton(mRoot, true, kLightBlue, kCream);
        arrow->SetSize(24, 64);
        images[i]->ApplyTo(arrow);
        arrow->SetCallback(&ProfileListScreen::OnClick, this);
        arrow->SetColor(mDimmedArrowColour);
        mRoot->SetChildPosition(arrow, arrowX[i], 30, -3);
        *arrows[i] = arrow;
    }

    for (int k = 0; k < CARD_COUNT; ++k)
    {
        mCards[k] = new ProfileStatsView(mRoot);
        mCards[k]->Init();
        mCards[k]->PlaceIn(mRoot, kCardX[k], 0);
        mCards[k]->GetSelectButton()->SetCallback(&ProfileListScreen::OnClick, this);
        mCards[k]->GetCloseButton()->SetCallback(&ProfileListScreen::OnClick, this);
    }

    // This is the screen's own copy of the list. DeleteProfile has to change it along with
    // gProfile, or the cards would show profiles that are gone.
    mIdents = gProfile ? gProfile->GetIdentList() : std::vector<int>();
    mPendingDelete = -1;
    // The current profile goes on the middle card when it can.
    const int count = int(mIdents.size());
    // Stays 0 when the current profile isn't in the list, which puts the window at the start.
    int c = 0;
    for (int i = 0; i < count; ++i)
        if (gProfile && mIdents[i] == gProfile->GetIdent())
            c = i;
    // With 5 profiles, current index 2 gives mFirst 1 and the middle card; index 4 gives 2 and the
    // right card, since a window from 3 would leave a gap; index 0 gives 0 and the left card. Up
    // to three profiles fit without scrolling.
    if (count > CARD_COUNT && c > 0)
        mFirst = c == count - 1 ? c - 2 : c - 1;
    else
        mFirst = 0;

    Refresh();
    UpdateArrows();
    mRoot->SetVisible(true);
}

// The arrows drop their textures before the images are deleted, and the root goes last because
// arrows and cards are its children. Every pointer ends up null, so a second call finds nothing to
// delete, and Refresh and UpdateArrows return early until the next Init.
void ProfileListScreen::Destroy()
{
    if (mLeftArrow)
        mLeftArrow->SetTexture(nullptr);
    if (mRightArrow)
        mRightArrow->SetTexture(nullptr);
    delete mLeftArrow;
    mLeftArrow = nullptr;
    delete mRightArrow;
    mRightArrow = nullptr;
    delete mLeftArrowImage;
    mLeftArrowImage = nullptr;
    delete mRightArrowImage;
    mRightArrowImage = nullptr;
    for (ProfileStatsView*& card : mCards)
    {
        if (card)
            card->Destroy();
        delete card;
        card = nullptr;
    }
    delete mDeleteQuestion;
    mDeleteQuestion = nullptr;
    delete mRoot;
    mRoot = nullptr;
    mPendingDelete = -1;
}

// Runs once per menu update. Result 0 confirms the deletion, 1 cancels it, and any other value
// leaves the question open for the next pass.
void ProfileListScreen::Update()
{
    if (!mDeleteQuestion)
        return;
    const int result = mDeleteQuestion->mResult;
    if (result == 0)
    {
        // The question is gone before the list changes, and the null pointer lets Click open the
        // next one.
        delete mDeleteQuestion;
        mDeleteQuestion = nullptr;
        if (mPendingDelete >= 0)
            DeleteProfile(mPendingDelete);
        mPendingDelete = -1;
    }
    else if (result == 1)
    {
        delete mDeleteQuestion;
        mDeleteQuestion = nullptr;
        mPendingDelete = -1;
    }
}

// Reads everything from disk again, so changes made elsewhere show up. It neither moves the window
// nor touches the arrows.
void ProfileListScreen::Refresh()
{
    if (!mRoot)
        return;
    // Read once for all the cards; the totals are the same for each profile.
    const std::vector<CampaignLevel> levels = ReadCampaignLevels();
    int conquests = 0, challenges = 0;
    for (const CampaignLevel& level : levels)
        (level.challenge ? challenges : conquests) += 1;

    // All cards are hidden first and only filled ones shown again: with two profiles the third
    // card stays hidden.
    for (ProfileStatsView* card : mCards)
        card->Hide();

    const int current = gProfile ? gProfile->GetIdent() : -1;
    for (int k = 0; k < CARD_COUNT; ++k)
    {
        const int i = mFirst + k;
        if (i < 0 || i >= int(mIdents.size()))
            continue;
        ProfileStatsView* card = mCards[k];
        const std::string path = PROFILE::GetProfileFileName(mIdents[i]);
        VX::IniFile* profile = VX::IniFile::Open(path, true);
        char number[16];
        // The number is the place in the list, counted from 1, not the ident; the delete question
        // uses the same number.
        std::snprintf(number, sizeof number, "%d.", i + 1);
        card->SetCaption(0, number);
        card->SetValue(0, profile ? profile->GetValue("Profile", "Name", "NotFound") : std::string("NotFound"));
        card->SetValue(1, std::to_string(SinglePlayerProfile::GetHeroXPSumInFile(path, 50)));
        int conquered = 0, challenged = 0;
        for (const CampaignLevel& level : levels)
            if (SinglePlayerProfile::IsLevelCompletedInFile(path, level.levelId))
                (level.challenge ? challenged : conquered) += 1;
        card->SetValue(2, Ratio(conquered, conquests));
        card->SetValue(3, Ratio(challenged, challenges));

        int won = 0, played = 0;
        VX::IniFile* hiscore = VX::IniFile::Open(PROFILE::GetHiscoreFileName(mIdents[i], 0), true);
        // A profile without a hiscore file keeps both sums at 0 and shows "0 / 0".
        if (hiscore)
        {
            hiscore->SetupSectionIteration();
            for (std::string section = hiscore->NextSection(); !section.empty(); section = hiscore->NextSection())
            {
                won += hiscore->GetIntValue(section, "NumVictoryWon", 0);
                played += hiscore->GetIntValue(section, "NumGamesPlayed", 0);
            }
        }
        VX::IniFile::Close(hiscore);
        card->SetValue(4, Ratio(won, played));
        card->SetHero(profile ? profile->GetIntValue("Profile", "Hero", 0) : 0);
        VX::IniFile::Close(profile);
        card->Show();
        // Only sets the selected state and doesn't clear it on a card that now shows another
        // profile. UpdateArrows, called next by the methods here, resets all three.
        if (mIdents[i] == current)
            card->SetState(2);
    }
}

// Enabling sets the colour only when the arrow was disabled, so repeated calls leave an enabled
// arrow's colour alone. Disabling sets the dimmed colour each time.
void ProfileListScreen::SetArrow(MenuButton* arrow, bool enabled, VX::RenderColor colour, VX::RenderColor dimmed)
{
    if (enabled)
    {
        if (!arrow->IsEnabled())
        {
            arrow->Enable();
            arrow->SetColor(colour);
        }
        return;
    }
    arrow->Disable();
    arrow->SetColor(dimmed);
}

void ProfileListScreen::UpdateArrows()
{
    if (!mRoot)
        return;
    // With 5 profiles mFirst runs from 0 to 2: the left arrow is off at 0, the right one at 5 - 3
    // = 2. With three or fewer both are off.
    const int count = int(mIdents.size());
    SetArrow(mLeftArrow, mFirst != 0 && count > CARD_COUNT, mArrowColour, mDimmedArrowColour);
    SetArrow(mRightArrow, mFirst != count - CARD_COUNT && count > CARD_COUNT, mArrowColour, mDimmedArrowColour);
    for (ProfileStatsView* card : mCards)
        card->SetState(0);
    const int current = gProfile ? gProfile->GetIdent() : -1;
    for (int k = 0; k < CARD_COUNT; ++k)
    {
        const int i = mFirst + k;
        // The visibility test relies on Refresh having run for this window, since it alone shows
        // the cards in use.
        if (i >= 0 && i < count && mIdents[i] == current && mCards[k]->IsVisible())
        {
            mCards[k]->SetState(2);
            break;
        }
    }
}

// userData is the screen that Init passed along with the callback.
void ProfileListScreen::OnClick(Button* clicked, void* userData)
{
    static_cast<ProfileListScreen*>(userData)->Click(clicked);
}

// One handler serves the arrows and both buttons of each card and tells them apart by pointer.
// Arrow clicks return early because scrolling changes no profile, so the other pages needn't be
// refreshed.
void ProfileListScreen::Click(Button* clicked)
{
    for (int k = 0; k < CARD_COUNT; ++k)
    {
        const int index = mFirst + k;
        if (index < 0 || index >= int(mIdents.size()))
            continue;
        // Changes only the current ident; the border follows in UpdateArrows at the end. A click
        // on the card already selected doesn't set the ident again.
        if (clicked == mCards[k]->GetSelectButton() && !mCards[k]->IsSelected() && gProfile)
            gProfile->SetIdent(mIdents[index]);
        // While a question is open, further close clicks are ignored, so mPendingDelete keeps
        // matching the number in the text.
        if (clicked == mCards[k]->GetCloseButton() && !mDeleteQuestion)
        {
            const std::string text =
                LocaleTable::Get().GetText("Delete Profile", 7) + " " + std::to_string(index + 1) + " ?";
            mDeleteQuestion = MessageDialog::Show(text, MessageDialog::KIND_OK_CANCEL, gFrontEndLayer, "Impact", 29,
                                                  "Impact", 29, kCream, kWhite, kGreen);
            // The ident is kept rather than the index, so the answer still means the same profile
            // if the window has moved.
            mPendingDelete = mIdents[index];
            for (ProfileStatsView* card : mCards)
                card->GetCloseButton()->SetColor(kCloseRed);
        }
    }
    if (clicked == mLeftArrow || clicked == mRightArrow)
    {
        // The step isn't clamped here: it relies on UpdateArrows having disabled the arrow at that
        // end of the list.
        mFirst += clicked == mLeftArrow ? -1 : 1;
        Refresh();
        UpdateArrows();
        return;
    }
    RefreshProfilePages();
    UpdateArrows();
}

void ProfileListScreen::RefreshProfilePages()
{
    if (gHeroSelectScreen)
        gHeroSelectScreen->Refresh();
    ProfileMenu::RefreshOptionPages();
}

// A current profile is replaced before it is deleted, so gProfile isn't left pointing at a removed
// ident. Afterwards the window is pulled back into range and the cards, arrows and other pages are
// brought up to date.
void ProfileListScreen::DeleteProfile(int ident)
{
    if (ident == -1 || !gProfile)
        return;
    std::vector<int>::iterator found = std::find(mIdents.begin(), mIdents.end(), ident);
    if (ident == gProfile->GetIdent())
    {
        // The next profile in the list takes over, else the one before. With idents 4, 7, 9,
        // deleting a current 4 selects 7 and deleting a current 9 selects 7 too. If it was the
        // only one, a new profile is created.
        int next = -1;
        if (found != mIdents.end() && found + 1 != mIdents.end())
            next = *(found + 1);
        else if (found != mIdents.end() && found != mIdents.begin())
            next = *(found - 1);
        else
        {
            next = gProfile->CreateNewIdent();
            // This can invalidate found, which isn't read after this point; the removal below
            // searches by value.
            mIdents.push_back(next);
        }
        gProfile->SetIdent(next);
    }
    gProfile->DeleteIdent(ident);
    mIdents.erase(std::remove(mIdents.begin(), mIdents.end(), ident), mIdents.end());
    const int count = int(mIdents.size());
    // With 5 profiles and mFirst 2, one deletion leaves 4 and mFirst becomes 1, so the right card
    // isn't left empty.
    mFirst = count <= CARD_COUNT ? 0 : std::min(mFirst, count - CARD_COUNT);
    Refresh();
    UpdateArrows();
    RefreshProfilePages();
}

// Updates only the name and the hero, the cheap way after an edit of the current profile. It
// counts on the selected card being the current profile's, as UpdateArrows arranges.
void ProfileListScreen::RefreshSelectedCard()
{
    if (!mRoot || !gProfile)
        return;
    for (ProfileStatsView* card : mCards)
    {
        if (!card->IsSelected())
            continue;
        // This file belongs to gProfile and isn't closed here, unlike the ones Refresh opens
        // itself.
        VX::IniFile* profile = gProfile->GetIniFile();
        card->SetValue(0, profile ? profile->GetValue("Profile", "Name", "NotFound") : std::string("NotFound"));
        card->SetHero(profile ? profile->GetIntValue("Profile", "Hero", 0) : 0);
        return;
    }
}

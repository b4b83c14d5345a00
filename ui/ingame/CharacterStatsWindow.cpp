/*
 * Builds and fills a centred window with a boss's health, experience and three rows of level
 * segments. Init creates the widgets once, hidden under a full-screen modal layer; ShowCharacter
 * captures the mouse for that layer, reveals it and has Fill write the boss's current values into
 * the existing widgets. Hide gives the capture back, and Destroy deletes everything. The rows are
 * addressed by index throughout, in the order combat, leadership, business.
 */
#include "ui/ingame/CharacterStatsWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterStatsModal.h"
#include "ui/ingame/LeaderBarParts.h"
#include "ui/ingame/LevelRow.h"

CharacterStatsWindow gCharacterStatsWindow;

namespace
{
const int kInGameTexts = 8;
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kEmpty(100, 100, 100, 255);
const VX::RenderColor kNext(0, 105, 127, 255);

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, kInGameTexts);
}

Label* MakeLabel(Container* window, const std::string& text, const VX::RenderColor& colour, int size, int outline,
                 int alignment, int x, int y)
{
    Label* label = new Label(window);
    label->SetColor(kClear);
    label->SetTextColor(colour);
    label->SetFont("Impact", size, outline, kBlack);
    label->SetAlignment(alignment);
    label->SetText(text);
    window->SetChildPosition(label, x, y, -10);
    return label;
}

// Makes one full-width slice of the window frame. The image is applied to the whole piece, so the
// middle one, a single pixel row, covers 260 pixels.
VX::Widget* MakePiece(Container* window, const ImageRect* image, int h, int y)
{
    VX::Widget* piece = new VX::Widget(window);
    piece->SetSize(600, h);
    piece->SetColor(VX::RenderColor(255, 255, 255, 255));
    image->ApplyTo(piece);
    window->SetChildPosition(piece, 0, y, -2);
    return piece;
}

// Both numbers are always passed; a format with a single %d ignores the second, so such callers
// give 0. Text beyond 63 characters is cut off.
std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The texts of what each level gives, by row and rank.
const char* const kCombatTexts[] = {"Lousy Health, Stamina and Accuracy",        "Low Health, Stamina and Accuracy",
                                    "Normal Health, Stamina and Accuracy",       "Good Health, Stamina and Accuracy",
                                    "Very Good Health, Stamina and Accuracy",    "Extremely Good Health, Stamina and Accuracy"};
const char* const kLeadershipTexts[] = {"Boss Can Control 2 Units", "Boss Can Control 3 Units", "Boss Can Control 4 Units",
                                        "Boss Can Control 5 Units", "Boss Can Control 6 Units", "Boss Can Control 7 Units",
                                        "Boss Can Control 8 Units"};
const char* const kBusinessTexts[] = {"Income Boost: 0%",  "Income Boost: 10%", "Income Boost: 20%", "Income Boost: 30%",
                                      "Income Boost: 60%", "Income Boost: 90%", "Income Boost: 120%"};
} // namespace

CharacterStatsWindow::~CharacterStatsWindow()
{
    Destroy();
}

bool CharacterStatsWindow::Init()
{
    // Clears an earlier build first, so calling Init again neither leaks nor doubles the widgets.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    int w = 0, h = 0;
    gHudLayer->GetSize(&w, &h);
    mTopImage = new ImageRect("data/user_interface/Stats/Top_Window.png", 0, 0, 600, 40);
    mMiddleImage = new ImageRect("data/user_interface/stats/middle_window.png", 0, 0, 600, 1);
    mBottomImage = new ImageRect("data/user_interface/stats/bottom_window.png", 0, 0, 600, 40);
    mCloseImage = new ImageRect("data/user_interface/preplay/profileview/profileclosewindow2.png", 0, 0, 16, 16);

    mModal = new CharacterStatsModal(gHudLayer);
    mModal->SetSize(w, h);
    mModal->SetColor(kClear);
    gHudLayer->SetChildPosition(mModal, 0, 0, -1001);
    mBackdrop = new VX::Widget(mModal);
    mBackdrop->SetRelativeSize(1.0f, 1.0f);
    mBackdrop->SetColor(kClear);
    mModal->SetChildPosition(mBackdrop, 0, 0, 0);
    mWindow = new Container(mModal, true);
    mWindow->SetSize(600, 480);
    mWindow->SetColor(kClear);
    // Centred by 340, the height of the three pieces (40 + 260 + 40), not by the container's 480.
    // On a 1024 x 768 layer the window lands at (212, 214).
    mModal->SetChildPosition(mWindow, (w - 600) / 2, (h - 340) / 2, -1);

    mTop = MakePiece(mWindow, mTopImage, 40, 0);
    mMiddle = MakePiece(mWindow, mMiddleImage, 260, 40);
    mBottom = MakePiece(mWindow, mBottomImage, 40, 300);

    mCloseButton = new MenuButton(mWindow, true, kBlue, kCream);
    mCloseButton->SetSize(16, 16);
    mCloseButton->SetColor(kBlue);
    mCloseImage->ApplyTo(mCloseButton);
    mCloseButton->SetCallback(&CharacterStatsWindow::OnClose, nullptr);
    mWindow->SetChildPosition(mCloseButton, 560, 22, -30);

    // The name stands on the window's top rim, clear of the piece below.
    mTitle = MakeLabel(mWindow, Text("XP PROGRESS"), kCream, 29, 4, 3, 300, 24);
    mHealthCaption = MakeLabel(mWindow, Text("Health:"), kBlue, 21, 0, 0, 50, 60);
    // Captions start at 50, so 60 plus the caption's width leaves a gap of 10, whatever the length
    // of the translated word.
    mHealthValue = MakeLabel(mWindow, "", kCream, 21, 0, 0, 60 + mHealthCaption->GetTextWidth(), 60);
    mXPCaption = MakeLabel(mWindow, Text("XP:"), kBlue, 21, 0, 0, 50, 90);
    mXPValue = MakeLabel(mWindow, "", kCream, 21, 0, 0, 60 + mXPCaption->GetTextWidth(), 90);
    mNextLevelCaption = MakeLabel(mWindow, Text("XP To Next Level:"), kBlue, 21, 0, 0, 290, 90);
    mNextLevelValue = MakeLabel(mWindow, "", kCream, 21, 0, 0, 300 + mNextLevelCaption->GetTextWidth(), 90);

    // This order must match the ranks and text tables in Fill, and the track numbers of the level
    // steps, which index mRows.
    const char* const names[3] = {"COMBAT LEVEL", "LEADERSHIP LEVEL", "BUSINESS LEVEL"};
    for (int row = 0; row < 3; ++row)
    {
        LevelRow* levelRow = new LevelRow();
        levelRow->Init(mWindow, Text(names[row]), kCream, 140 + 60 * row);
        mRows.push_back(levelRow);
    }
    // The segments of all three rows in one column, clear of the longest name.
    int namesEnd = 0;
    for (LevelRow* levelRow : mRows)
        namesEnd = std::max(namesEnd, levelRow->NameEnd());
    for (LevelRow* levelRow : mRows)
        levelRow->PlaceSegments(namesEnd + 8);
    mHeaderBand = new VX::Widget(mWindow);
    mHeaderBand->SetSize(520, 60);
    mHeaderBand->SetColor(VX::RenderColor(0, 0, 0, 170));
    // The depth lies between the frame pieces at -2 and the labels at -10, so the band darkens the
    // frame but not the health and experience texts.
    mWindow->SetChildPosition(mHeaderBand, 40, 55, -3);
    mModal->SetVisible(false);
    return true;
}

// Takes the window down from the inside out: the widgets in the window, then the window and
// backdrop, then the modal that holds them, and the images last. Init calls it before building, so
// it must also work when nothing has been built.
void CharacterStatsWindow::Destroy()
{
    // The layer must not keep its capture on a modal about to be deleted. A capture held by
    // another widget is left alone.
    if (mModal != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mModal)
        gHudLayer->SetCapture(nullptr);
    for (LevelRow*& row : mRows)
        DeleteLevelRow(row);
    mRows.clear();
    Label** labels[] = {&mTitle,     &mHealthCaption,    &mHealthValue,   &mXPCaption,
                        &mXPValue,   &mNextLevelCaption, &mNextLevelValue};
    for (Label** label : labels)
        SafeDelete(*label);
    SafeDelete(mCloseButton);
    SafeDelete(mTop);
    SafeDelete(mMiddle);
    SafeDelete(mBottom);
    SafeDelete(mHeaderBand);
    SafeDelete(mWindow);
    SafeDelete(mBackdrop);
    SafeDelete(mModal);
    SafeDelete(mTopImage);
    SafeDelete(mMiddleImage);
    SafeDelete(mBottomImage);
    SafeDelete(mCloseImage);
}

bool CharacterStatsWindow::IsOpen() const
{
    return mModal != nullptr && mModal->IsVisible();
}

// Refuses while anything holds the mouse capture, this window's own modal included, so an open
// window keeps its boss until Hide has run.
void CharacterStatsWindow::ShowCharacter(int characterId)
{
    if (mModal == nullptr || gHudLayer == nullptr || gHudLayer->HasCapture() || characterId < 0)
        return;
    gHudLayer->SetCapture(mModal);
    mModal->SetVisible(true);
    Fill(characterId);
}

// Writes the boss's values into the widgets built by Init. Any character who is not a family
// soldier, has no family or is not a named boss changes nothing.
void CharacterStatsWindow::Fill(int characterId)
{
    Soldier* soldier = LeaderBarParts::AsSoldier(Character::FromID(characterId));
    if (soldier == nullptr)
        return;
    Soldier& boss = *soldier;
    Family* family = boss.GetFamily();
    if (!boss.IsFamilySoldier() || family == nullptr || !boss.IsNamedBoss())
        return;

    const CharacterProperties* properties = boss.GetProperties();
    mTitle->SetText(LocaleTable::Get().GetText(properties->mUIName, 5));
    mTitle->SetSize(1, 1);

    // Same order as mRows and the two arrays below.
    const int ranks[3] = {boss.GetLevel(), boss.GetLeadershipRank(), boss.GetXPRank()};
    const char* const* texts[3] = {kCombatTexts, kLeadershipTexts, kBusinessTexts};
    const int textCounts[3] = {6, 7, 7};
    for (int row = 0; row < 3; ++row)
    {
        LevelRow& levelRow = *mRows[size_t(row)];
        // The combat table ends at rank 5, the other two at rank 6. A rank outside its table
        // leaves the row's text as it was.
        if (ranks[row] >= 0 && ranks[row] < textCounts[row])
            levelRow.SetLevelText(Text(texts[row][ranks[row]]));
        // The rows are reused from boss to boss, so every segment goes back to empty before the
        // reached ones are filled.
        for (int i = 0; i < LevelRow::kSegments; ++i)
        {
            levelRow.mSegments[i]->SetMaximum(100);
            levelRow.mSegments[i]->SetValue(0);
            levelRow.mSegments[i]->SetTextColor(kBlue);
            levelRow.mSegments[i]->SetVisible(true);
            levelRow.mBackings[i]->SetVisible(true);
            levelRow.mBackings[i]->SetColor(kEmpty);
        }
        // A rank counts finished segments: rank 2 fills segments 0 and 1.
        for (int i = 0; i < ranks[row] && i < LevelRow::kSegments; ++i)
        {
            levelRow.mSegments[i]->SetValue(100);
            levelRow.mBackings[i]->SetColor(kBlue);
        }
    }
    // Stays when the boss has no current level step.
    mNextLevelValue->SetText("-");

    bool belowCap = true;
    bool nextExists = true;
    // Step 0 is the one in progress, step 1 the one after it. An index of -1 means there is none.
    const NamedBossLevelStep entry = boss.GetXPLevelEntry(0);
    if (entry.mIndex != -1)
    {
        const int segment = Clamp(entry.mIndex, 0, LevelRow::kSegments - 1);
        // An armour of 0 % or a modifier of 0 would divide by 0: such a boss
        // shows his plain hit points.
        const float armour = properties->GetArmor(boss.GetLevel());
        const float modifier = boss.GetArmorModifier();
        int health = boss.GetHitPoints(), most = boss.GetMaxHitPoints();
        if (armour > 0.0f && modifier > 0.0f)
        {
            // Armour is a percentage that the hit points are divided by: at 50 with a modifier of
            // 1, 100 of 120 points read 200 / 240.
            health = int(float(health) / (armour * 0.01f * modifier));
            most = int(float(most) / (armour * 0.01f));
        }
        // Exact comparison: any modifier other than 1 adds the blessing text.
        if (modifier == 1.0f)
            mHealthValue->SetText(Format("%d / %d", health, most));
        else
        {
            char text[160];
            // The temporary string from Text lives until the call ends, so its c_str() is valid
            // here.
            std::snprintf(text, sizeof text, "%d / %d     %s", health, most, Text("- Blessed! -").c_str());
            mHealthValue->SetText(text);
        }
        const int xp = int(boss.GetCombatXP());
        if (gServer != nullptr && gServer->IsSinglePlayerGame())
        {
            // Only a single player game has this cap on experience. In other games both flags stay
            // true and the plain total is shown.
            const int cap = int(family->mCapoXPLimit);
            mXPValue->SetText(Format("%d / %d", xp, cap));
            belowCap = xp != cap;
            // When the current step ends exactly at the cap, the step after it is out of reach and
            // must not be marked.
            nextExists = entry.mThreshold != cap;
        }
        else
            mXPValue->SetText(Format("%d", xp, 0));
        mNextLevelValue->SetText(Format("%d", entry.mThreshold, 0));
        if (belowCap && entry.mTrack >= 0 && entry.mTrack < 3)
        {
            LevelRow& levelRow = *mRows[size_t(entry.mTrack)];
            // The segment measures progress within the step only. For a step from 200 to 300 and
            // 250 experience, its maximum is 100 and its value 50, while the label shows 300.
            levelRow.mSegments[segment]->SetMaximum(entry.mThreshold - entry.mLower);
            levelRow.mSegments[segment]->SetValue(int(boss.GetCombatXP() - float(entry.mLower)));
            levelRow.mBackings[segment]->SetColor(kBlue);
        }
    }
    // Tints the backing of the following step with kNext, possibly in another row than the current
    // one. It also runs when there is no current step, as both flags start out true.
    if (belowCap && nextExists)
    {
        const NamedBossLevelStep next = boss.GetXPLevelEntry(1);
        if (next.mIndex == -1)
        {
            mNextLevelCaption->SetVisible(false);
            mNextLevelValue->SetVisible(false);
        }
        else if (next.mTrack >= 0 && next.mTrack < 3)
            mRows[size_t(next.mTrack)]->mBackings[Clamp(next.mIndex, 0, LevelRow::kSegments - 1)]->SetColor(kNext);
    }
    else if (!belowCap)
    {
        mNextLevelCaption->SetVisible(false);
        mNextLevelValue->SetVisible(false);
    }
    // Must come after the reset loop, which shows every segment. Combat has one rank fewer than
    // the other rows, so its last segment is not used.
    LevelRow& combat = *mRows[ROW_COMBAT];
    combat.mSegments[LevelRow::kSegments - 1]->SetVisible(false);
    combat.mBackings[LevelRow::kSegments - 1]->SetVisible(false);
}

// Does nothing while the window is hidden, so gBossDetailViewId is then left alone too.
void CharacterStatsWindow::Hide()
{
    if (mModal == nullptr || !mModal->IsVisible())
        return;
    // Without this the hidden modal would go on holding the mouse, and ShowCharacter would refuse
    // to open again.
    if (gHudLayer != nullptr && gHudLayer->GetCapture() == mModal)
        gHudLayer->SetCapture(nullptr);
    gBossDetailViewId = -1;
    mModal->SetVisible(false);
}

void CharacterStatsWindow::OnClose(Button*, void*)
{
    // The callback is static and registered with a null argument, so it goes through the global
    // window.
    gCharacterStatsWindow.Hide();
}

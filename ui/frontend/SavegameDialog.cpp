/*
 * Builds the box in which a level's starting point is chosen and launches the choice. Show()
 * clears any earlier dialog, fills the rows from gSaveGameStore and selects the last filled one.
 * Clicks come in through OnClick(), which leads to Hide(), to ClickEntry() for a new selection, or
 * to Start(). Start() checks the save, then lets the server go in campaign mode or sends it a stop
 * message in restart mode, and hides the dialog. mMode decides the layer, the colours and that
 * last step, while mEntrySlots ties each row to its savegame slot.
 */
#include "ui/frontend/SavegameDialog.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/SaveGameStore.h"
#include "game/core/session/HostStart.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"

SavegameDialog gSavegameDialog;

namespace
{
// These go with each text key as the second argument of GetText(), so a key must be paired with
// the right one.
const int kTextFrontEnd = 7;
const int kTextInGame = 8;
const int kTextSavePoint = 19;
// The start of the level and the newest five starting points.
const int kShownSaves = SavegameDialog::ENTRIES - 1;
// Measured on the clock of Now(); a gap of exactly this length is already too long.
const double kDoubleClickTime = 0.5;
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

// What differs in looks between the two modes. The unselected colour is for the text of rows not
// chosen, and the button colour for the text of BACK and START.
struct Scheme
{
    VX::RenderColor entryNormal;
    VX::RenderColor entryHover;
    VX::RenderColor caption;
    VX::RenderColor unselected;
    VX::RenderColor button;
    const char* background;
    const char* buttonImage;
};

const Scheme kRestartScheme = {VX::RenderColor(1, 33, 46, 255),
                               VX::RenderColor(0, 23, 36, 255),
                               kOrange,
                               kLightBlue,
                               kLightBlue,
                               "data/user_interface/SavegameDialog/savegame_bluebg.png",
                               "data/user_interface/SavegameDialog/savegame_bluebutton.png"};
const Scheme kCampaignScheme = {VX::RenderColor(0, 49, 0, 255),
                                VX::RenderColor(0, 39, 0, 255),
                                kLightBlue,
                                kGreen,
                                kGreen,
                                "data/user_interface/SavegameDialog/savegame_greenbg.png",
                                "data/user_interface/SavegameDialog/savegame_greenbutton.png"};

// Any mode but MODE_CAMPAIGN gets the restart colours, MODE_HIDDEN included.
const Scheme& SchemeOf(int mode)
{
    return mode == SavegameDialog::MODE_CAMPAIGN ? kCampaignScheme : kRestartScheme;
}

// Without a timer the time stands at 0.0, so the row comparison in ClickEntry() alone tells clicks
// apart.
double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

} // namespace

// The object is a global, so this only sets fields; widgets are first made in Show().
SavegameDialog::SavegameDialog()
    : mRoot(nullptr), mBackground(nullptr), mBackgroundImage(nullptr), mTitle(nullptr), mCaption(nullptr),
      mEntryButtons(), mEntryLabels(), mPreview(nullptr), mEntryImages(), mBarImage(nullptr), mButtonImage(nullptr),
      mBackButton(nullptr), mStartButton(nullptr), mSelected(-1), mMode(MODE_HIDDEN), mLastClickTime(0.0),
      mLastClickedEntry(-1), mEntrySlots(), mRestartQuestion(nullptr), mRefusal(nullptr)
{
    // Zero would mean the level's start, so unused rows need -1 instead.
    std::fill(mEntrySlots, mEntrySlots + ENTRIES, -1);
}

SavegameDialog::~SavegameDialog()
{
    // A static: the program has shut its interface down before this runs, and
    // the hide at exit has freed every widget already.
}

// An index out of range reads like an empty row, so Start() can pass mSelected even while it is
// -1.
int SavegameDialog::GetEntrySlot(int k) const
{
    return k >= 0 && k < ENTRIES ? mEntrySlots[k] : -1;
}

MenuButton* SavegameDialog::GetEntryButton(int k) const
{
    return k >= 0 && k < ENTRIES ? mEntryButtons[k] : nullptr;
}

Label* SavegameDialog::GetEntryLabel(int k) const
{
    return k >= 0 && k < ENTRIES ? mEntryLabels[k] : nullptr;
}

// Ownership passes to the caller. The cleared pointer keeps the next Show() from deleting the box,
// and a second call gives null.
MessageDialog* SavegameDialog::TakeRestartQuestion()
{
    MessageDialog* question = mRestartQuestion;
    mRestartQuestion = nullptr;
    return question;
}

void SavegameDialog::Update()
{
    // The result stays negative until the player answers, so an open box is left alone.
    if (mRefusal != nullptr && mRefusal->mResult >= 0)
        SafeDelete(mRefusal);
}

// Any mode other than MODE_CAMPAIGN is taken as a restart. The dialog may already be hidden again
// on return, when there was no save to offer, so a caller must ask IsShown() rather than count on
// its widgets.
void SavegameDialog::Show(int mode)
{
    // Must come before mMode is set: Hide() reads the old mode to bring back the menu's content
    // area, then resets the mode to hidden.
    Hide();
    mMode = mode == MODE_CAMPAIGN ? MODE_CAMPAIGN : MODE_RESTART;
    const Scheme& scheme = SchemeOf(mMode);
    LocaleTable& texts = LocaleTable::Get();

    // One bar image serves all six rows and one button image both buttons, so they belong to the
    // dialog and are freed in Hide().
    mBarImage = new ImageRect("data/user_interface/SavegameDialog/savegame_whitebar.png", 0, 0, 589, 26);
    mBackgroundImage = new ImageRect(scheme.background, 0, 0, 782, 275);
    mButtonImage = new ImageRect(scheme.buttonImage, 0, 0, 111, 28);

    Container* layer = mMode == MODE_CAMPAIGN ? gFrontEndLayer : gPauseLayer;
    int layerWidth = 1024, layerHeight = 768;
    if (layer != nullptr)
        layer->GetSize(&layerWidth, &layerHeight);
    mRoot = new Container(layer, true);
    mRoot->SetSize(782, 275);
    mRoot->SetColor(kClear);
    if (layer != nullptr)
    {
        // On a 1024 x 768 layer the restart dialog lands at 121, 246, which centres its 782 x 275
        // area. The campaign dialog lands at 116, 194, a little to the left and 52 higher.
        if (mMode == MODE_CAMPAIGN)
            layer->SetChildPosition(mRoot, layerWidth / 2 - 396, layerHeight / 2 - 190, -10);
        else
            layer->SetChildPosition(mRoot, layerWidth / 2 - 391, layerHeight / 2 - 138, -10);
    }
    // The title hangs from the main menu's root and not from mRoot, so Hide() has to delete it by
    // itself. The menu's content area is hidden for as long as the dialog is up.
    if (mMode == MODE_CAMPAIGN && gMainMenu != nullptr && gMainMenu->GetRoot() != nullptr)
    {
        Container* menuRoot = gMainMenu->GetRoot();
        mTitle = new Label(menuRoot);
        mTitle->SetTextColor(kGreen);
        mTitle->SetColor(kClear);
        ApplyFontStyle(mTitle, "PrePlayMenu*Titles", 6, kBlack);
        mTitle->SetAlignment(0);
        mTitle->SetText(texts.GetText("SINGLEPLAYER", kTextFrontEnd));
        int rootWidth = 0, rootHeight = 0;
        menuRoot->GetSize(&rootWidth, &rootHeight);
        // Subtracting the text width fixes the right edge at 383 past the middle, whatever the
        // length of the translation: on a root 1024 wide it ends at 895. The font and text must
        // therefore be set before this.
        menuRoot->SetChildPosition(mTitle, rootWidth / 2 - mTitle->GetTextWidth() + 383, rootHeight / 2 - 255, -2000);
        if (gMainMenu->GetContentArea() != nullptr)
            gMainMenu->GetContentArea()->SetVisible(false);
    }

    mBackground = new VX::Widget(mRoot);
    mBackground->SetSize(782, 275);
    mBackground->SetColor(kWhite);
    mBackground->Disable();
    mBackgroundImage->ApplyTo(mBackground);
    mRoot->SetChildPosition(mBackground, 0, 0, 0);

    mCaption = new Label(mRoot);
    mCaption->SetFont("Impact", 23, 4, kBlack);
    mCaption->SetTextColor(scheme.caption);
    mCaption->SetColor(kClear);
    mCaption->SetAlignment(0);
    mCaption->Disable();
    mCaption->SetText(texts.GetText("Choose starting point:", kTextInGame));
    mRoot->SetChildPosition(mCaption, 27, 27, -1);

    // The level's starting points; beyond five, the five newest, so that the
    // latest progress can always be taken up again.
    const std::vector<SaveGameStore::ListedSave> saves = gSaveGameStore.ListSaves();
    const int count = static_cast<int>(saves.size());
    const int shown = std::min(count, kShownSaves);
    // This relies on the list running from oldest to newest. With eight saves, shown is 5 and
    // first is 3, so saves 3 to 7 fill rows 1 to 5; with two saves, first is 0 and both are shown.
    const int first = count - shown;

    // All the rows are built, hidden at first, even when there are fewer saves. ClickEntry()
    // recolours every label without a null test and depends on this.
    for (int k = 0; k < ENTRIES; ++k)
    {
        // Rows are 26 high with a gap of 3. The last one starts at 226 and ends at 252, inside the
        // 275 of the dialog.
        const int y = 81 + 29 * k;
        MenuButton* button = new MenuButton(mRoot, true, scheme.entryNormal, scheme.entryHover);
        button->SetSize(530, 26);
        button->SetColor(scheme.entryNormal);
        mBarImage->ApplyTo(button);
        button->SetCallback(&SavegameDialog::OnClick, this);
        button->SetVisible(false);
        mRoot->SetChildPosition(button, 20, y, -2);
        Label* label = new Label(mRoot);
        label->SetFont("Impact", 19, 0, kBlack);
        label->SetColor(kClear);
        label->SetAlignment(0);
        label->Disable();
        label->SetTextColor(scheme.unselected);
        mRoot->SetChildPosition(label, 37, y + 3, -3);
        mEntryButtons[k] = button;
        mEntryLabels[k] = label;
    }
    mEntryButtons[0]->SetVisible(true);
    mEntryLabels[0]->SetText("1.   " + texts.GetText("Start from the beginning", kTextSavePoint));
    mEntryImages[0] =
        new ImageRect("data/user_interface/SavegameDialog/savegameimages/savegame_file_dummy.png", 0, 0, 151, 174);
    // Slot 0 stands for no save: Start() neither checks nor selects anything for it.
    mEntrySlots[0] = 0;
    char number[16];
    for (int i = 0; i < shown; ++i)
    {
        // Row 0 is the level's start, so save i goes to row i + 1 and reads i + 2 on screen. The
        // number tells the place in the dialog, not the slot: the first listed save reads "2."
        // whatever its slot is.
        const int k = i + 1;
        const SaveGameStore::ListedSave& save = saves[static_cast<size_t>(first + i)];
        std::snprintf(number, sizeof(number), "%d", i + 2);
        mEntryLabels[k]->SetText(std::string(number) + ".   " + texts.GetText(save.name, kTextSavePoint));
        mEntryImages[k] = new ImageRect(save.image, 0, 0, 151, 174);
        mEntryButtons[k]->SetVisible(true);
        mEntrySlots[k] = save.slot;
    }

    mPreview = new VX::Widget(mRoot);
    mPreview->SetSize(151, 174);
    mPreview->SetColor(kWhite);
    mPreview->Disable();
    mRoot->SetChildPosition(mPreview, 620, 17, -1);

    // Holds the address of the member to fill, so that one loop can build both buttons and still
    // leave them in mBackButton and mStartButton, which OnClick() compares against.
    struct ButtonRecipe
    {
        MenuButton** button;
        const char* text;
        int y;
    };
    const ButtonRecipe recipes[2] = {{&mBackButton, "BACK", 197}, {&mStartButton, "START", 229}};
    for (const ButtonRecipe& recipe : recipes)
    {
        MenuButton* button = new MenuButton(mRoot, false, scheme.button, kWhite);
        button->SetFont("Impact", 19, 0, kBlack);
        button->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
        button->SetTextColor(scheme.button);
        button->SetColor(kWhite);
        button->SetText(texts.GetText(recipe.text, kTextFrontEnd));
        button->SetSize(111, 28);
        mButtonImage->ApplyTo(button);
        button->SetCallback(&SavegameDialog::OnClick, this);
        mRoot->SetChildPosition(button, 650, recipe.y, -1);
        *recipe.button = button;
    }

    // The number of saves shown is also the index of the last filled row, so the newest save is
    // preselected, or the level's start when there is none. Hide() has reset mLastClickedEntry to
    // -1, so this call cannot count as a double click.
    ClickEntry(shown);
    // Only the level's start to choose from: no dialog.
    if (shown > 0)
        return;
    if (mMode == MODE_RESTART)
    {
        // An earlier question that was not taken over still belongs to the dialog.
        delete mRestartQuestion;
        mRestartQuestion = MessageDialog::Show(texts.GetText("Are you sure you want to RESTART this game?", kTextInGame),
                                               MessageDialog::KIND_OK_CANCEL, gPauseLayer, "Impact", 29, "Impact", 29,
                                               kCream, kWhite, kLightBlue);
        // Hide() leaves mRestartQuestion alone, so the question outlives the dialog until
        // TakeRestartQuestion() fetches it.
        Hide();
    }
    else
        Start();
}

// Can be called when nothing is shown, as Show() does: the pointers are then null and deleting
// them does nothing.
void SavegameDialog::Hide()
{
    // Has to run while mMode still tells which screen the dialog was on.
    if (mMode == MODE_CAMPAIGN && gMainMenu != nullptr && gMainMenu->GetContentArea() != nullptr)
        gMainMenu->GetContentArea()->SetVisible(true);
    for (int k = 0; k < ENTRIES; ++k)
    {
        SafeDelete(mEntryButtons[k]);
        SafeDelete(mEntryLabels[k]);
        SafeDelete(mEntryImages[k]);
        mEntrySlots[k] = -1;
    }
    // The dialog's child widgets go before mRoot, their parent.
    SafeDelete(mBackButton);
    SafeDelete(mStartButton);
    SafeDelete(mPreview);
    SafeDelete(mCaption);
    SafeDelete(mTitle);
    SafeDelete(mBackground);
    SafeDelete(mRoot);
    SafeDelete(mBarImage);
    SafeDelete(mBackgroundImage);
    SafeDelete(mRefusal);
    SafeDelete(mButtonImage);
    mSelected = -1;
    mMode = MODE_HIDDEN;
    mLastClickTime = 0.0;
    mLastClickedEntry = -1;
}

// Shared by the rows and both buttons, with the dialog itself as user data. Clicks that arrive
// while the dialog is hidden are dropped.
void SavegameDialog::OnClick(Button* clicked, void* userData)
{
    SavegameDialog* self = static_cast<SavegameDialog*>(userData);
    if (self == nullptr || clicked == nullptr || !self->IsShown())
        return;
    // Hide() deletes the clicked button too, and Start() and ClickEntry() can end in Hide(). Each
    // branch therefore returns at once and does not look at the buttons again.
    if (clicked == self->mBackButton)
    {
        self->Hide();
        return;
    }
    if (clicked == self->mStartButton)
    {
        self->Start();
        return;
    }
    for (int k = 0; k < ENTRIES; ++k)
    {
        if (clicked == self->mEntryButtons[k])
        {
            self->ClickEntry(k);
            return;
        }
    }
}

// Selects a row for the player's click and for the preselection in Show(). The row labels must
// exist.
void SavegameDialog::ClickEntry(int k)
{
    if (k < 0 || k >= ENTRIES)
        return;
    const double now = Now();
    // Worked out before the last click is overwritten below. Clicks on row 2 at 10.0 and 10.3 make
    // a double click; at 10.0 and 10.5, or on rows 2 and 3, they do not.
    const bool isDouble = now - mLastClickTime < kDoubleClickTime && mLastClickedEntry == k;
    mLastClickTime = now;
    mSelected = k;
    mLastClickedEntry = k;
    const Scheme& scheme = SchemeOf(mMode);
    for (int j = 0; j < ENTRIES; ++j)
        mEntryLabels[j]->SetTextColor(j == k ? kWhite : scheme.unselected);
    if (mPreview != nullptr)
    {
        // Cleared first so that a row without an image does not keep the picture of the row
        // before.
        mPreview->SetTexture(nullptr);
        if (mEntryImages[k] != nullptr)
            mEntryImages[k]->ApplyTo(mPreview);
    }
    // Comes last because Start() can hide the dialog and free the labels and preview used above.
    if (isDouble)
        Start();
}

// Reached from the START button, from a double click, and straight from Show() when a campaign
// level has no saves. A refusal leaves the dialog open; otherwise it ends hidden.
void SavegameDialog::Start()
{
    const int slot = GetEntrySlot(mSelected);
    // A damaged slot is refused here, before any machine starts a world for
    // it: the player stays in the dialog and may choose another.
    // What the slot holds must stand on its level's map: the map on screen
    // in a running game, the chosen map from the menus.
    SaveGameStore::Refusal refusal;
    bool refused = false;
    {
        // The ground is held just for this block: it exists while Check() runs and is released
        // before any message box opens.
        const std::unique_ptr<ReadLimits::Ground> ground = SaveGameStore::MapGround();
        // Slots 0 and -1 skip the check, so the level's start is not refused.
        refused = slot > 0 && !SaveGameStore::Check(gSaveGameStore.GetSlotPath(slot), refusal);
    }
    if (refused)
    {
        // The log gets the path and the exact reason, while the player gets the wording of
        // ScreenText().
        VX::System::CPrint("SavegameDialog::Start(): %s cannot be loaded: %s",
                           gSaveGameStore.GetSlotPath(slot).c_str(), refusal.reason.c_str());
        // A second refusal replaces a box that is still open.
        SafeDelete(mRefusal);
        mRefusal = MessageDialog::Show(SaveGameStore::ScreenText(refusal),
                                       MessageDialog::KIND_OK, mMode == MODE_CAMPAIGN ? gFrontEndLayer : gPauseLayer,
                                       "Impact", 29, "Impact", 29, kCream, kWhite, kLightBlue);
        return;
    }
    if (mMode == MODE_CAMPAIGN)
    {
        if (gServer != nullptr)
        {
            const int n = HostStart::GetNumPlayers();
            VX::IniFile* rk = VX::IniFile::Open("config/rk.ini");
            // A missing settings file counts as yes; a value of 0 turns the filling off.
            const bool autoAdd = rk == nullptr || rk->GetIntValue("Server", "AutoAddComputerSlots", 1) != 0;
            VX::IniFile::Close(rk);
            if (autoAdd)
            {
                // Counting starts at 1, so slot 0 is left alone. With four players, slots 1, 2 and
                // 3 are tried, and those still available get a computer player before the lobby
                // data is sent once.
                for (int k = 1; k < n; ++k)
                {
                    if (gServer->IsAvailable(k))
                        gServer->ComputerSlot(k, "Computer");
                }
                gServer->SendLobbyData(false);
            }
        }
        // The save has to be selected before Go() sets the level going.
        if (slot > 0)
            gSaveGameStore.SelectSave(slot);
        if (VX::gNetwork != nullptr)
            VX::gNetwork->Poll();
        if (gServer != nullptr)
            gServer->Go();
        Hide();
        return;
    }
    // As in the campaign, the save is selected first, here before the stop message leaves for the
    // server.
    if (slot > 0)
        gSaveGameStore.SelectSave(slot);
    if (VX::gNetwork != nullptr)
    {
        const std::vector<char> bytes = SessionProtocol::ShortMessage(SessionProtocol::MSG_STOP, 1);
        VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                   true, 0);
    }
    Hide();
}

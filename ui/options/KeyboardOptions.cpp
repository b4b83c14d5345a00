/*
 * Lists the key bindings by group and lets the player give an action a new key. A click on a row
 * makes it wait and hands the keyboard to the hidden capture box; OnKeyCaptured then refuses the
 * key, binds it at once or asks before taking it from another action. Callbacks merely open
 * dialogs; Update, which has to run every frame, reads their answers and finishes the work.
 * Between the two, selectedRow, capturedKey, capturedKeyName and conflictAction hold the
 * unfinished binding. Build has to come first, and Destroy gives the keyboard back and frees
 * everything.
 */
#include "ui/options/KeyboardOptions.h"

#include <cstdint>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/ImageRect.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/options/KeyCaptureBox.h"
#include "ui/options/OptionScreenParts.h"

// The page has to be this one object: a row button's callback carries the row number instead of a
// page pointer, so OnRowClicked reaches the page through this global.
KeyboardOptions gKeyboardOptions;

namespace
{
const VX::RenderColor kEvenRow(0, 0, 0, 40);
const VX::RenderColor kOddRow(0, 0, 0, 60);
const VX::RenderColor kWaitingRow(230, 235, 200, 255);
const VX::RenderColor kActionName(0, 210, 255, 255);
const VX::RenderColor kKeyName(0, 255, 0, 255);
const VX::RenderColor kWaitingText(0, 48, 0, 255);
const VX::RenderColor kFixedText(127, 127, 127, 255);
const VX::RenderColor kHeading(121, 155, 125, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kBlack(0, 0, 0, 255);

// Key codes that cannot be bound. The order does not matter to the search. Code 1 does not get as
// far as this list during a capture, because the capture box takes it as the cancel key.
const int kReservedKeys[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  15,  14, 28,  29, 42, 54, 57, 59,
                             60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 100, 101, 102, 157, 56, 184, 58, 41};
// Adding or removing a code stops the build until the number here is changed as well.
static_assert(sizeof(kReservedKeys) / sizeof(kReservedKeys[0]) == 38, "the reserved keys are 38");

// Binding rows are counted on through the groups, and the fixed rows start again at 0. ShowRowIdle
// calls this with the same index to give a row its colour back.
const VX::RenderColor& RowColour(size_t index) { return index % 2 == 0 ? kEvenRow : kOddRow; }

// A negative code means no key; ApplyBinding stores -1 when it takes a key away from an action.
std::string KeyName(int code)
{
    if (code < 0)
        return LocaleTable::Get().GetText("UNASSIGNED", 7);
    return gInput ? gInput->GetKeyName(code) : std::string("<unknown>");
}

// Puts a name into a text without taking the name as a format.
std::string WithName(const char* key, const std::string& name)
{
    std::string text = LocaleTable::Get().GetText(key, 7);
    // With the name "K", Keybinding: "%s" is not possible! becomes Keybinding: "K" is not
    // possible! The first %s alone is replaced, and a translation without one is returned as it
    // is.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The caller has to keep the pointer in heading or in one of the label lists, since ClearRows
// deletes the labels through these.
Label* MakeListLabel(Container* list, const std::string& text, const VX::RenderColor& colour, int x, int y)
{
    Label* label = new Label(list);
    ApplyFontStyle(label, "Options*Texts", 0, kBlack);
    label->SetColor(kClear);
    label->SetTextColor(colour);
    label->SetText(text);
    label->Disable();
    list->SetChildPosition(label, x, y, -12);
    return label;
}

ImageRect* TextureWidget(VX::Widget* widget, ImageRect* image)
{
    widget->SetColor(VX::RenderColor(255, 255, 255, 255));
    // Without a loaded texture the widget stays plain white. The image still belongs to the page.
    if (image && image->mTexture)
    {
        widget->SetTexture(image->mTexture);
        // The rectangle is given by two corners, so the size is added to the position.
        widget->SetTextureRect(image->mX, image->mY, image->mX + image->mWidth, image->mY + image->mHeight);
        widget->SetTextureMode(5);
    }
    return image;
}
} // namespace

// In selectedRow, capturedKey and conflictAction, -1 stands for none, since 0 is a valid row and a
// valid action.
KeyboardOptions::KeyboardOptions()
    : panel(nullptr), backgroundWidget(nullptr), scrollBar(nullptr), list(nullptr), captureBox(nullptr),
      backgroundImage(nullptr), trackImage(nullptr), upImage(nullptr), downImage(nullptr), buttonImage(nullptr),
      heading(nullptr), defaultKeysButton(nullptr), selectedRow(-1), conflictDialog(nullptr), refusedDialog(nullptr),
      defaultsDialog(nullptr), capturedKey(-1), conflictAction(-1), lastWheelCount(0)
{
}

KeyboardOptions::~KeyboardOptions() {}

// OnKeyCaptured asks this before it looks for a clash, so a reserved key is refused even when no
// action uses it.
bool KeyboardOptions::IsReservedKey(int keyCode)
{
    for (int reserved : kReservedKeys)
        if (reserved == keyCode)
            return true;
    return false;
}

// Returns the action that would lose keyCode if action took it, or -1. An action of group 1
// clashes with groups 1 and 0 but not with group 2, so character and vehicle controls can share a
// key. If several match, the last one is returned.
int KeyboardOptions::FindClash(int action, int keyCode)
{
    const KeyBinding* own = gKeyBindingTable.GetBinding(action);
    if (!own)
        return -1;
    int clash = -1;
    // Hidden entries count too: a team key the list does not show still
    // answers to its key in the game.
    for (int i = 0; i < KeyBindingTable::ACTION_COUNT; ++i)
    {
        const KeyBinding* other = gKeyBindingTable.GetBinding(i);
        if (i == action || !other || other->mCurrentKey != keyCode)
            continue;
        if (other->mGroup == own->mGroup || other->mGroup == 0)
            clash = i;
    }
    return clash;
}

bool KeyboardOptions::Build()
{
    Container* parent = OptionScreenParts::ContentArea("KeyboardOptions::Build()");
    if (!parent)
        return false;
    // The dialog pointers are set to null without deleting anything, so building the page again
    // has to come after Destroy.
    selectedRow = -1;
    conflictDialog = refusedDialog = defaultsDialog = nullptr;
    trackImage = new ImageRect("data/user_interface/preplay/joingame/scrollbg.png", 0, 0, 20, 267);
    upImage = new ImageRect("data/user_interface/preplay/joingame/arrowup.png", 0, 0, 20, 23);
    downImage = new ImageRect("data/user_interface/preplay/joingame/arrowdown.png", 0, 0, 20, 23);
    buttonImage = new ImageRect("data/user_interface/Options/options_button.png", 0, 0, 111, 28);
    OptionScreenParts::BuildPanel(parent, &panel, &backgroundWidget, &backgroundImage);

    scrollBar = new ScrollBar(panel);
    // The bar stands the panel's height, its thumb running between the
    // arrows: a longer track let the thumb at the list's end lie over the
    // down arrow.
    scrollBar->SetTrackOffset(23);
    // The track starts below the 23-pixel up arrow and ends at 233, where the down arrow begins:
    // 210 pixels, and 233 + 23 gives the bar's height of 256.
    scrollBar->SetTrackLength(233 - 23);
    scrollBar->SetSize(20, 256);
    panel->SetChildPosition(scrollBar, 762, 0, -11);
    scrollBar->mThumb->SetColor(VX::RenderColor(0, 255, 0, 255));
    TextureWidget(scrollBar->mTrack, trackImage);
    // BuildList sets the real thumb size once the height of the list is known.
    scrollBar->SetThumbSize(0.0f);
    scrollBar->mUpButton->SetSize(20, 23);
    TextureWidget(scrollBar->mUpButton, upImage);
    scrollBar->SetChildPosition(scrollBar->mUpButton, 0, 0, -1);
    scrollBar->mDownButton->SetSize(20, 23);
    TextureWidget(scrollBar->mDownButton, downImage);
    scrollBar->SetChildPosition(scrollBar->mDownButton, 0, 233, -1);
    // The list does not exist yet at this point; OnScroll tests for that before it passes a
    // position on.
    scrollBar->SetCallback(&KeyboardOptions::OnScroll, this);
    scrollBar->SetPosition(0.0f);

    list = new ScrollArea(panel);
    panel->SetChildPosition(list, 23, 10, -10);
    list->SetViewSize(720, 218);
    list->ResetScroll();

    // The box stays invisible: it gets keys because CaptureKeys names it to the front-end layer,
    // not because the player clicks into it.
    captureBox = new KeyCaptureBox(panel);
    ApplyFontStyle(captureBox, "Options*Texts", 0, kBlack);
    captureBox->SetSize(120, 40);
    captureBox->SetKeyHandler(&KeyboardOptions::OnCaptured, &KeyboardOptions::OnCancelled, this);
    captureBox->SetVisible(false);
    panel->SetChildPosition(captureBox, 0, 0, -1);

    BuildList();
    // Starting from the present count keeps wheel turns made before the page opened from scrolling
    // it in the first Update.
    lastWheelCount = gInput ? gInput->mWheelCount : 0;
    return true;
}

// Makes the contents of the list from the binding table. It runs in Build and again after a reset
// to the default keys, hence the clearing first.
void KeyboardOptions::BuildList()
{
    if (!list)
        return;
    ClearRows();
    LocaleTable& texts = LocaleTable::Get();

    heading = MakeListLabel(list,
                            texts.GetText("Keybindings for profile", 7) + " " +
                                std::to_string(OptionScreenParts::ProfileNumber()) + ":  " +
                                OptionScreenParts::ProfileName(),
                            kHeading, 20, 0);

    defaultKeysButton = new MenuButton(list, false, kWaitingRow, VX::RenderColor(0, 255, 0, 255));
    ApplyFontStyle(defaultKeysButton, "Options*Texts", 0, kBlack);
    defaultKeysButton->SetText(texts.GetText("DEFAULT KEYS", 7));
    // The button is as wide as its text plus 30 but at least 111, the width of its image. Its
    // right edge stays at 715: a text of 100 gives a width of 130 and a left edge of 585.
    int width = defaultKeysButton->GetTextWidth() + 30;
    if (width < 111)
        width = 111;
    defaultKeysButton->SetSize(width, 28);
    defaultKeysButton->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    defaultKeysButton->SetCallback(&KeyboardOptions::OnDefaultKeys, this);
    TextureWidget(defaultKeysButton, buttonImage);
    defaultKeysButton->SetTextColor(VX::RenderColor(0, 255, 0, 255));
    defaultKeysButton->SetNormalColor(VX::RenderColor(0, 255, 0, 255));
    defaultKeysButton->SetOverColor(kWaitingRow);
    list->SetChildPosition(defaultKeysButton, 715 - width, 10, -11);

    struct Group
    {
        const char* title;
        int group;
    };
    // The order on the page, which is not the order of the group numbers. Group 3 gets rows that
    // cannot be clicked.
    const Group groups[] = {
        {"Character Control", 1}, {"Vehicle Control", 2}, {"General Control", 0}, {"Fixed Keys", 3}};
    int titleY = 50;
    int lastRowY = 0;
    for (const Group& group : groups)
    {
        AddGroupTitle(group.title, 20, titleY);
        // Rows begin 30 below the title and follow every 20. With a title at 50 and three rows,
        // these lie at 80, 100 and 120, rowY ends at 140 and the next title stands at 160, 40
        // below the last row.
        int rowY = titleY + 30;
        for (int i = 0; i < KeyBindingTable::ACTION_COUNT; ++i)
        {
            const KeyBinding* entry = gKeyBindingTable.GetBinding(i);
            if (!entry || entry->mGroup != group.group || !entry->mShown)
                continue;
            // The table holds its descriptions already localised.
            const std::string& description = entry->mDescription;
            if (group.group != 3)
            {
                // The action number i goes along because it differs from the row number: hidden
                // entries are skipped and the groups reorder the rest.
                AddBindingRow(description, entry->mCurrentKey, i, 20, rowY);
            }
            else
            {
                std::string keys;
                // These three entries stand for a run of keys, so their text is put together here
                // and not taken from the one stored key.
                if (entry->mName == "SelectSelectionGroup")
                    keys = "1-9";
                else if (entry->mName == "DefineSelectionGroup")
                    keys = KeyName(29) + " 1 - 9";
                else if (entry->mName == "ContextButtons")
                    keys = KeyName(59) + " - " + KeyName(68);
                else
                    keys = KeyName(entry->mCurrentKey);
                AddFixedRow(description, keys, 20, rowY);
            }
            lastRowY = rowY;
            rowY += 20;
        }
        // A group without shown entries keeps the spacing of one without rows.
        titleY = rowY - 20 + 40;
    }

    // The last row's top plus its 20 pixels. The thumb takes the visible share of this: a height
    // of 872 gives 218 / 872 = 0.25.
    const int height = lastRowY + 20;
    list->SetSize(720, height);
    scrollBar->SetThumbSize(height > 0 ? 218.0f / float(height) : 1.0f);
    scrollBar->SetPosition(0.0f);
}

void KeyboardOptions::AddGroupTitle(const std::string& title, int x, int y)
{
    Label* label = new Label(list);
    ApplyFontStyle(label, "Options*Texts", 4, kBlack);
    label->SetText(LocaleTable::Get().GetText(title, 7));
    label->SetColor(kClear);
    label->SetTextColor(kActionName);
    label->Disable();
    label->TruncateToWidth(300, "...");
    list->SetChildPosition(label, x, y, -12);
    titles.push_back(label);
}

// Adds one entry to each of nameLabels, keyLabels, promptLabels, rowButtons and rowActions. The
// five have to stay equally long, because one row number is the index into all of them.
void KeyboardOptions::AddBindingRow(const std::string& name, int keyCode, int action, int x, int y)
{
    // Taken before the lists grow, so it is the number of the row being added.
    const size_t r = rowButtons.size();
    Label* nameLabel = MakeListLabel(list, name, kActionName, x, y);
    nameLabel->TruncateToWidth(300, "...");
    nameLabels.push_back(nameLabel);
    keyLabels.push_back(MakeListLabel(list, KeyName(keyCode), kKeyName, x + 350, y));
    Label* prompt =
        MakeListLabel(list, LocaleTable::Get().GetText("Press a key or ESC to cancel", 7), kKeyName, x + 500, y);
    prompt->SetVisible(false);
    promptLabels.push_back(prompt);
    Button* button = new Button(list);
    button->SetSize(720, 20);
    button->SetColor(RowColour(r));
    // The row number itself travels in the pointer argument; OnRowClicked turns it back into a
    // number and checks its range.
    button->SetCallback(&KeyboardOptions::OnRowClicked, reinterpret_cast<void*>(intptr_t(r)));
    list->SetChildPosition(button, x - 10, y, -11);
    rowButtons.push_back(button);
    rowActions.push_back(action);
}

// The background is a plain widget without a callback, so a click here starts no capture. Both
// labels go into one list, as they are not recoloured later and just need deleting.
void KeyboardOptions::AddFixedRow(const std::string& name, const std::string& keys, int x, int y)
{
    Label* nameLabel = MakeListLabel(list, name, kFixedText, x, y);
    nameLabel->TruncateToWidth(300, "...");
    fixedLabels.push_back(nameLabel);
    fixedLabels.push_back(MakeListLabel(list, keys, kFixedText, x + 350, y));
    VX::Widget* background = new VX::Widget(list);
    background->SetSize(720, 20);
    background->SetColor(RowColour(fixedBackgrounds.size()));
    list->SetChildPosition(background, x - 10, y, -11);
    fixedBackgrounds.push_back(background);
}

// Rows are deleted from BuildList and Destroy, not from a button's own callback, which would
// delete the button while it is still being handled.
void KeyboardOptions::ClearRows()
{
    delete heading;
    heading = nullptr;
    delete defaultKeysButton;
    defaultKeysButton = nullptr;
    for (std::vector<Label*>* labels : {&titles, &nameLabels, &keyLabels, &promptLabels, &fixedLabels})
    {
        for (Label* label : *labels)
            delete label;
        labels->clear();
    }
    for (Button* button : rowButtons)
        delete button;
    rowButtons.clear();
    for (VX::Widget* background : fixedBackgrounds)
        delete background;
    fixedBackgrounds.clear();
    rowActions.clear();
    // The waiting row went with the rows.
    selectedRow = -1;
}

// Undoes the colours set by OnRowClicked and hides the prompt. The key's text is left alone, so a
// binding just made stays visible.
void KeyboardOptions::ShowRowIdle(int row)
{
    if (row < 0 || row >= int(rowButtons.size()))
        return;
    const size_t r = size_t(row);
    rowButtons[r]->SetColor(RowColour(r));
    nameLabels[r]->SetTextColor(kActionName);
    keyLabels[r]->SetTextColor(kKeyName);
    promptLabels[r]->SetTextColor(kKeyName);
    promptLabels[r]->SetVisible(false);
}

// Ends the waiting whether or not a key was bound. Whatever still needs selectedRow, such as
// ApplyBinding, has to run before it. With no row waiting it just gives the keyboard back.
void KeyboardOptions::EndCapture()
{
    if (selectedRow >= 0)
        ShowRowIdle(selectedRow);
    selectedRow = -1;
    if (gFrontEndLayer)
        gFrontEndLayer->SetCapture(nullptr);
}

void KeyboardOptions::CaptureKeys()
{
    if (gFrontEndLayer && captureBox)
        gFrontEndLayer->SetCapture(captureBox);
}

void KeyboardOptions::OnScroll(float fraction, void* page)
{
    KeyboardOptions* self = static_cast<KeyboardOptions*>(page);
    if (self->list)
        self->list->SetScrollPosition(fraction);
}

void KeyboardOptions::OnDefaultKeys(Button*, void* page)
{
    KeyboardOptions* self = static_cast<KeyboardOptions*>(page);
    // One question at a time: a second click would otherwise overwrite the pointer to the open
    // dialog. The reset itself happens in Update.
    if (self->defaultsDialog)
        return;
    self->defaultsDialog = OptionScreenParts::ShowQuestion(
        "WARNING!  All existing keybindings will be set to default values. Proceed?", MessageDialog::KIND_OK_CANCEL);
}

void KeyboardOptions::OnRowClicked(Button*, void* row)
{
    KeyboardOptions& self = gKeyboardOptions;
    const int r = int(reinterpret_cast<intptr_t>(row));
    if (r < 0 || r >= int(self.rowButtons.size()))
        return;
    // A row that was already waiting goes back to idle first; once selectedRow is overwritten,
    // nothing would restore its colours.
    self.EndCapture();
    self.selectedRow = r;
    const size_t index = size_t(r);
    self.rowButtons[index]->SetColor(kWaitingRow);
    self.nameLabels[index]->SetTextColor(kWaitingText);
    self.keyLabels[index]->SetTextColor(kWaitingText);
    self.promptLabels[index]->SetTextColor(kWaitingText);
    self.promptLabels[index]->SetVisible(true);
    self.CaptureKeys();
}

void KeyboardOptions::OnCaptured(const std::string& keyName, int keyCode, void* page)
{
    static_cast<KeyboardOptions*>(page)->OnKeyCaptured(keyName, keyCode);
}

void KeyboardOptions::OnCancelled(void* page) { static_cast<KeyboardOptions*>(page)->EndCapture(); }

// Decides what happens to a pressed key while a row waits. A reserved key opens a notice and the
// row stays selected, a free key is bound at once, and a key in use is bound only after the player
// agrees.
void KeyboardOptions::OnKeyCaptured(const std::string& keyName, int keyCode)
{
    if (selectedRow < 0 || selectedRow >= int(rowButtons.size()))
        return;
    // A question already open answers first.
    if (conflictDialog || refusedDialog || defaultsDialog)
        return;
    // Kept in members because the clash question is answered in a later frame, when ApplyBinding
    // reads them from Update.
    capturedKeyName = keyName;
    capturedKey = keyCode;
    if (IsReservedKey(keyCode))
    {
        refusedDialog = OptionScreenParts::ShowText(WithName("Keybinding: \"%s\" is not possible!", keyName),
                                                    MessageDialog::KIND_OK);
        return;
    }
    conflictAction = FindClash(rowActions[size_t(selectedRow)], keyCode);
    // conflictAction is negative here, so ApplyBinding takes no key from another action.
    if (conflictAction < 0)
    {
        ApplyBinding();
        EndCapture();
        return;
    }
    const KeyBinding* other = gKeyBindingTable.GetBinding(conflictAction);
    const std::string description = other ? other->mDescription : std::string();
    conflictDialog = OptionScreenParts::ShowText(
        WithName("Warning!  The keybinding for:\"%s\" will be cleared!   Proceed?", description),
        MessageDialog::KIND_OK_CANCEL);
}

// Binds the captured key to the waiting row's action, clears the clashing action if there is one,
// and saves at once. It reads selectedRow and the captured values, so they may be reset only
// afterwards.
void KeyboardOptions::ApplyBinding()
{
    if (selectedRow < 0 || selectedRow >= int(rowButtons.size()))
        return;
    const size_t r = size_t(selectedRow);
    keyLabels[r]->SetText(capturedKeyName);
    if (KeyBinding* binding = gKeyBindingTable.GetBinding(rowActions[r]))
        binding->mCurrentKey = capturedKey;
    if (conflictAction >= 0)
    {
        if (KeyBinding* other = gKeyBindingTable.GetBinding(conflictAction))
            other->mCurrentKey = -1;
        // The clashing action may be a hidden entry without a row; the loop then finds nothing to
        // relabel, though its key is cleared all the same.
        for (size_t i = 0; i < rowActions.size(); ++i)
            if (rowActions[i] == conflictAction)
                keyLabels[i]->SetText(LocaleTable::Get().GetText("UNASSIGNED", 7));
    }
    gKeyBindingTable.SaveToProfile();
}

void KeyboardOptions::OnWheel(int notches, int x, int y)
{
    if (!list || !scrollBar || !panel || notches == 0 || !panel->IsVisible())
        return;
    int px = 0, py = 0, pw = 0, ph = 0;
    panel->GetAbsolutePosition(&px, &py);
    panel->GetSize(&pw, &ph);
    // The right and bottom edges are outside: a panel at 100 with a width of 50 takes x from 100
    // to 149.
    if (x < px || y < py || x >= px + pw || y >= py + ph)
        return;
    int viewWidth = 0, viewHeight = 0, width = 0, height = 0;
    list->GetViewSize(&viewWidth, &viewHeight);
    list->GetSize(&width, &height);
    // The pixels that do not fit into the view, and so the largest offset. With none there is
    // nothing to scroll, and the division below would be by zero.
    const int hidden = height - viewHeight;
    if (hidden <= 0)
        return;
    // Three 20-pixel rows a notch, in whole pixels: half a pixel more keeps
    // the fraction from rounding back to the pixel before.
    int offset = list->GetScrollOffset() - notches * 3 * 20;
    // With 500 hidden pixels at offset 100, one notch of -1 gives 160 and the position 160.5 / 500
    // = 0.321. At the end exactly 1 is passed, since the added half pixel would lead beyond it.
    offset = offset < 0 ? 0 : (offset > hidden ? hidden : offset);
    scrollBar->SetPosition(offset >= hidden ? 1.0f : (float(offset) + 0.5f) / float(hidden));
}

void KeyboardOptions::Update()
{
    // The wheel's count runs on for the whole program; the page takes what
    // it turned since the last frame.
    if (gInput)
    {
        const int turned = gInput->mWheelCount - lastWheelCount;
        // Updated even while a dialog is open, so turns made during it are dropped rather than
        // scrolling the list once it closes.
        lastWheelCount = gInput->mWheelCount;
        if (turned != 0 && !conflictDialog && !refusedDialog && !defaultsDialog)
            OnWheel(turned, int(gInput->mMouseX), int(gInput->mMouseY));
    }
    // Result 0 accepts and 1 declines; with any other value the question is still open.
    if (conflictDialog && (conflictDialog->mResult == 0 || conflictDialog->mResult == 1))
    {
        const bool accepted = conflictDialog->mResult == 0;
        delete conflictDialog;
        conflictDialog = nullptr;
        // Has to come before the resets below and before EndCapture, which clear the values it
        // works from.
        if (accepted)
            ApplyBinding();
        capturedKey = -1;
        conflictAction = -1;
        capturedKeyName.clear();
        EndCapture();
    }
    if (refusedDialog && refusedDialog->mResult == 0)
    {
        delete refusedDialog;
        refusedDialog = nullptr;
        // The refused row is still selected, so the keyboard goes back to the capture box and the
        // player can try another key.
        CaptureKeys();
    }
    if (defaultsDialog && (defaultsDialog->mResult == 0 || defaultsDialog->mResult == 1))
    {
        const bool accepted = defaultsDialog->mResult == 0;
        delete defaultsDialog;
        defaultsDialog = nullptr;
        if (accepted)
        {
            // Called while the rows still exist. ClearRows inside BuildList would forget the
            // waiting row but leave the keyboard with the capture box.
            EndCapture();
            gKeyBindingTable.ResetToDefaults();
            // Comes after the reset, because the rows take their key names from the table.
            BuildList();
        }
    }
}

void KeyboardOptions::Destroy()
{
    delete conflictDialog;
    conflictDialog = nullptr;
    delete refusedDialog;
    refusedDialog = nullptr;
    delete defaultsDialog;
    defaultsDialog = nullptr;
    // The layer must not keep a pointer to the box deleted below. A capture held by another widget
    // is left as it is.
    if (gFrontEndLayer && captureBox && gFrontEndLayer->GetCapture() == captureBox)
        gFrontEndLayer->SetCapture(nullptr);
    // The rows stand on the list, and the list, scroll bar and capture box stand on the panel, so
    // deletion goes from the inside out.
    ClearRows();
    for (ImageRect** image : {&trackImage, &upImage, &downImage, &buttonImage})
    {
        delete *image;
        *image = nullptr;
    }
    delete captureBox;
    captureBox = nullptr;
    delete list;
    list = nullptr;
    delete scrollBar;
    scrollBar = nullptr;
    OptionScreenParts::DestroyPanel(&panel, &backgroundWidget, &backgroundImage);
}

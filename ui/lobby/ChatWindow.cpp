/*
 * Builds the lobby chat's panel and keeps it in step with the chat object. Init creates the
 * widgets and installs mOutput, through which the chat hands back lines, nicks and channel names;
 * Destroy undoes both. Typed keys take the other way, from the input box through OnKey, HandleKey
 * and SendTyped to the chat. Update runs the chat first and then settles what depends on its
 * latest state, the joined channel's colour and the order of the nicks. The groups behind the
 * channel buttons live at file level, so they outlast a window.
 */
#include "ui/lobby/ChatWindow.h"

#include <cstdint>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/play/Game.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/CaseBlindLess.h"
#include "ui/lobby/ChatInput.h"
#include "ui/lobby/ChatNickButton.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/GameSpyChat.h"
#include "ui/lobby/JoinGameScreen.h"

namespace
{
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kDimBlue(0, 105, 127, 255);
const VX::RenderColor kDimGrey(127, 127, 127, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

// The view of both scrolling areas, and where the text column starts.
const int kViewHeight = 348;
// The name column and the widest piece of text fill the view exactly: kTextColumn 109 +
// LINE_TEXT_WIDTH 473 = 582. Change one and the others must follow.
const int kTextViewWidth = 582;
const int kNickViewWidth = 82;
const int kTextColumn = 109;

// The channel buttons: how many the chat has named, and the group each joins.
// Until named, button i joins group i.
int sAssignedChannels = 0;
int sChannelGroupIds[ChatWindow::CHANNEL_BUTTON_COUNT] = {0, 1, 2, 3, 4};

// Two nicks are the same when neither sorts before the other, so this agrees with containers
// ordered by the same comparison.
bool SameNick(const std::string& a, const std::string& b)
{
    const CaseBlindLess less;
    return !less(a, b) && !less(b, a);
}

// The caller owns the picture and keeps the image as well; Destroy deletes the picture before the
// image it was dressed from.
VX::Widget* MakePicture(Container* panel, ImageRect* image, int width, int height)
{
    VX::Widget* picture = new VX::Widget(panel);
    picture->SetSize(width, height);
    picture->SetColor(kWhite);
    picture->Disable();
    image->ApplyTo(picture);
    return picture;
}

void ColourChannelButton(MenuButton* button, const VX::RenderColor& hover, const VX::RenderColor& normal)
{
    button->SetOverColor(hover);
    button->SetNormalColor(normal);
    button->SetTextColor(normal);
}

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, 7);
}
} // namespace

// Leaves an empty window: the widgets come with Init. mOutput only binds the reference here, so
// passing the unfinished object is harmless. A selected channel of -1 means no button is waiting
// to be highlighted.
ChatWindow::ChatWindow()
    : mOutput(*this), mPanel(nullptr), mButtonImage(nullptr), mChannelButtons(), mTextImage(nullptr),
      mTextBackground(nullptr), mNickImage(nullptr), mNickBackground(nullptr), mInputImage(nullptr),
      mInputBackground(nullptr), mInputBox(nullptr), mTextHeight(0), mSelectedChannel(-1), mTextArea(nullptr),
      mTextScrollBar(nullptr), mNickArea(nullptr), mNickScrollBar(nullptr), mFont(nullptr)
{
}

ChatWindow::~ChatWindow()
{
    Destroy();
}

int ChatWindow::GetAssignedChannelCount()
{
    return sAssignedChannels;
}

// Gives -1 for a slot out of range. A slot at or past the assigned count still answers, with its
// starting group or the one from an earlier listing.
int ChatWindow::GetChannelGroupId(int slot)
{
    return slot >= 0 && slot < CHANNEL_BUTTON_COUNT ? sChannelGroupIds[slot] : -1;
}

MenuButton* ChatWindow::GetChannelButton(int slot) const
{
    return slot >= 0 && slot < CHANNEL_BUTTON_COUNT ? mChannelButtons[slot] : nullptr;
}

// Can be called again to rebuild the window, since it destroys the old one first. Without a main
// menu root it creates nothing, and mPanel staying null is what the other methods test for.
void ChatWindow::Init()
{
    Destroy();
    Container* root = gMainMenu != nullptr ? gMainMenu->GetRoot() : nullptr;
    if (root == nullptr)
        return;
    // Measures text for CutToWidth, so it has to match the face and size of the labels made in
    // AddLinePiece, or pieces would be cut at the wrong width.
    mFont = FontManager::GetFont("Arial", 16, false, false);

    mPanel = new Container(root, true);
    mPanel->SetSize(800, 600);
    mPanel->SetColor(kClear);

    // One image dresses all the channel buttons; the window owns it and frees it after them.
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);
    for (int i = 0; i < CHANNEL_BUTTON_COUNT; ++i)
    {
        MenuButton* button = new MenuButton(mPanel, false, kLightBlue, kWhite);
        mButtonImage->ApplyTo(button);
        ApplyFontStyle(button, "PrePlayMenu*Buttons", 0, kBlack);
        button->SetAlignment(3);
        button->SetText("");
        button->SetSize(128, 32);
        ColourChannelButton(button, kWhite, kLightBlue);
        // The pointer carries the slot number itself, not an address. The group is looked up at
        // the click, so a new listing needs no new callbacks.
        button->SetCallback(&ChatWindow::OnChannelClicked, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        mChannelButtons[i] = button;
    }

    mTextImage = new ImageRect("data/user_interface/chat/chat_textfield.png", 0, 0, 628, 391);
    mTextBackground = MakePicture(mPanel, mTextImage, 628, 380);
    mNickImage = new ImageRect("data/user_interface/chat/chat_handlesfield.png", 0, 0, 128, 391);
    mNickBackground = MakePicture(mPanel, mNickImage, 128, 380);
    mInputImage = new ImageRect("data/user_interface/chat/chat_inputfield.png", 0, 0, 767, 27);
    mInputBackground = MakePicture(mPanel, mInputImage, 767, 27);

    mInputBox = new EditBox(mPanel);
    mInputBox->SetFont("Arial", 16, 0, kBlack);
    mInputBox->SetColor(kClear);
    mInputBox->SetTextColor(kCream);
    mInputBox->SetSize(757, 23);
    mInputBox->SetKeyCallback(&ChatWindow::OnKey);

    mTextScrollBar = MakeScrollBar(&mTextArea);
    mNickScrollBar = MakeScrollBar(&mNickArea);
    mTextArea->SetViewSize(kTextViewWidth, kViewHeight);
    // The width is fixed; the height is that of the content, 0 now and 16 more for each line or
    // nick.
    mTextArea->SetSize(kTextViewWidth, 0);
    mNickArea->SetViewSize(kNickViewWidth, kViewHeight);
    mNickArea->SetSize(kNickViewWidth, 0);

    mPanel->SetVisible(false);
    // Installed only once the widgets exist, because AddLine and AddNick test mPanel alone before
    // they use the areas and bars.
    gGameSpyChat.SetOutput(&mOutput);
    Layout();
}

// Creates the area first, because the bar's callback carries it as its data. The area is handed
// back through the parameter and the bar as the result; the window owns both.
ScrollBar* ChatWindow::MakeScrollBar(ScrollArea** area)
{
    *area = new ScrollArea(mPanel);
    (*area)->SetColor(kClear);
    ScrollBar* bar = new ScrollBar(mPanel);
    // The bar is 380 high with a 20 high button at each end, the lower one at 360. The track runs
    // from 20 to 20 + 338 = 358, between the two.
    bar->SetTrackOffset(20);
    bar->SetTrackLength(338);
    bar->SetSize(18, 380);
    bar->mTrack->SetColor(kClear);
    bar->mThumb->SetColor(kGreen);
    bar->mUpButton->SetSize(18, 20);
    bar->mUpButton->SetColor(kClear);
    bar->mDownButton->SetSize(18, 20);
    bar->mDownButton->SetColor(kClear);
    bar->SetChildPosition(bar->mUpButton, 0, 0, -1);
    bar->SetChildPosition(bar->mDownButton, 0, 360, -1);
    // The thumb's size is the share of the content in view; 0 stands for an empty list until the
    // first line or nick arrives.
    bar->SetThumbSize(0.0f);
    bar->SetCallback(&ChatWindow::OnScroll, *area);
    return bar;
}

// Places everything from the root's present size, so Show repeats it in case that has changed. It
// also moves the text to its newest line and the nicks to their top.
void ChatWindow::Layout()
{
    if (mPanel == nullptr)
        return;
    Container* root = mPanel->GetParent();
    int W = 0, H = 0;
    root->GetSize(&W, &H);
    // Centres the 800 by 600 panel: a root of 1024 by 768 puts it at 512 - 400 = 112 and 384 - 300
    // = 84.
    root->SetChildPosition(mPanel, W / 2 - 400, H / 2 - 300, -10);
    // Buttons 128 wide at steps of 131 leave gaps of 3: they start at 20, 151, 282, 413 and 544.
    for (int i = 0; i < CHANNEL_BUTTON_COUNT; ++i)
        mPanel->SetChildPosition(mChannelButtons[i], 20 + 131 * i, 65, -1);
    mPanel->SetChildPosition(mTextBackground, 16, 119, 0);
    mPanel->SetChildPosition(mNickBackground, 654, 119, 0);
    mPanel->SetChildPosition(mInputBackground, 16, 507, 0);
    mPanel->SetChildPosition(mInputBox, 21, 509, -1);
    // The areas scroll by moving inside the panel: each is placed, then
    // takes that place as its origin.
    mPanel->SetChildPosition(mTextArea, 29, 135, -1);
    mTextArea->ResetScroll();
    mPanel->SetChildPosition(mTextScrollBar, 624, 121, -1);
    mTextScrollBar->SetPosition(1.0f);
    mPanel->SetChildPosition(mNickArea, 667, 135, -1);
    mNickArea->ResetScroll();
    mNickArea->SetScrollPosition(0.0f);
    mPanel->SetChildPosition(mNickScrollBar, 763, 121, -1);
}

// Also runs on a window that was never built, since Init begins with it. What sits in an area goes
// before the area, and what wears an image before the image. The channel groups are left for the
// next window.
void ChatWindow::Destroy()
{
    // Done first, so the chat can't call into a window being taken apart. An output that another
    // window has installed meanwhile is left in place.
    if (gGameSpyChat.GetOutput() == &mOutput)
        gGameSpyChat.SetOutput(nullptr);
    ClearNickList();
    SafeDelete(mNickArea);
    SafeDelete(mNickScrollBar);
    // Must come before the text area goes: it deletes the area's labels, resizes the area and
    // moves the scroll bar, whose callback points at that area.
    ClearText();
    SafeDelete(mTextArea);
    SafeDelete(mTextScrollBar);
    for (MenuButton*& button : mChannelButtons)
        SafeDelete(button);
    SafeDelete(mButtonImage);
    SafeDelete(mTextBackground);
    SafeDelete(mTextImage);
    SafeDelete(mNickBackground);
    SafeDelete(mNickImage);
    SafeDelete(mInputBackground);
    SafeDelete(mInputImage);
    SafeDelete(mInputBox);
    SafeDelete(mPanel);
    if (mFont != nullptr)
        FontManager::ReleaseFont(mFont);
    mFont = nullptr;
    mSelectedChannel = -1;
}

// Panels the window covers take the opposite visibility. Each is looked up at the time and skipped
// if absent, as none of them has to exist for the chat to show.
void ChatWindow::Show(bool show)
{
    if (mPanel == nullptr)
        return;
    if (show)
        Layout();
    // The menu's root stays, for the Back button; what the window covers goes.
    if (gMainMenu != nullptr && gMainMenu->GetContentArea() != nullptr)
        gMainMenu->GetContentArea()->SetVisible(!show);
    if (gCreateGameScreen != nullptr && gCreateGameScreen->GetPanel() != nullptr)
        gCreateGameScreen->GetPanel()->SetVisible(!show);
    GameSetupScreen* setup = gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
    if (setup != nullptr && setup->GetRoot() != nullptr)
        setup->GetRoot()->SetVisible(!show);
    if (gJoinGameScreen != nullptr && gJoinGameScreen->GetScreen() != nullptr)
        gJoinGameScreen->GetScreen()->SetVisible(!show);
    mPanel->SetVisible(show);
    // The keyboard goes to the input line, down the widget tree.
    if (show && gRootContainer != nullptr && gFrontEndLayer != nullptr)
    {
        gRootContainer->SetFocus(gFrontEndLayer);
        gFrontEndLayer->SetFocus(mPanel->GetParent());
        mPanel->GetParent()->SetFocus(mPanel);
        mPanel->SetFocus(mInputBox);
    }
}

bool ChatWindow::IsVisible() const
{
    return mPanel != nullptr && mPanel->IsVisible();
}

// The chat runs even when there is no panel. It goes first so that what it reports while thinking
// is shown in the same frame.
void ChatWindow::Update()
{
    gGameSpyChat.Think();
    if (mPanel == nullptr)
        return;
    // The chat may name the joined channel before its button has a group.
    if (mSelectedChannel != -1)
    {
        // Only assigned slots are compared, as the rest may hold groups of an earlier listing. If
        // group 7 is selected before it is listed, 7 stays pending over the frames until
        // SetChannelButton gives it a slot; then the button turns cream and the wait ends.
        for (int i = 0; i < sAssignedChannels; ++i)
        {
            if (sChannelGroupIds[i] != mSelectedChannel)
                continue;
            mChannelButtons[i]->SetNormalColor(kCream);
            mChannelButtons[i]->SetTextColor(kCream);
            mSelectedChannel = -1;
            break;
        }
    }
    LayOutNicks();
}

// Runs at each update because a player can enter or leave a game without the list changing. Pass 0
// places those not playing and pass 1 the others: with A and C playing, the list A, B, C, D gets B
// at 0, D at 16, A at 32 and C at 48. mNickEntries itself keeps its order.
void ChatWindow::LayOutNicks()
{
    // Those free to talk first, then those in a game, each in list order.
    int row = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (ChatNickButton* entry : mNickEntries)
        {
            const bool playing = (gGameSpyChat.GetPlayerFlags(entry->GetText()) & GameSpyChat::PLAYERFLAG_PLAYING) != 0;
            if (playing != (pass == 1))
                continue;
            mNickArea->SetChildPosition(entry, 0, LINE_HEIGHT * row, -1);
            ++row;
        }
    }
    mNickArea->SetSize(kNickViewWidth, LINE_HEIGHT * int(mNickEntries.size()));
}

// Text that fits, or any text when there is no font to measure with, comes back as one piece.
// Otherwise pieces are taken off the front until the rest fits. No character is dropped, so the
// pieces joined together give the text again.
std::vector<std::string> ChatWindow::CutToWidth(Font* font, const std::string& text, int width)
{
    std::vector<std::string> pieces;
    if (font == nullptr || font->GetTextWidth(text) <= float(width))
    {
        pieces.push_back(text);
        return pieces;
    }
    std::string rest = text;
    while (!rest.empty())
    {
        if (font->GetTextWidth(rest) <= float(width))
        {
            pieces.push_back(rest);
            break;
        }
        // The cut is held between 1 and what is left, so each round shortens the rest and the loop
        // must end, even if no break is found.
        int cut = font->FindBreak(rest, width);
        if (cut < 1)
            cut = 1;
        if (size_t(cut) > rest.size())
            cut = int(rest.size());
        pieces.push_back(rest.substr(0, size_t(cut)));
        rest.erase(0, size_t(cut));
    }
    return pieces;
}

// Ignored during a game or without a panel. Each piece of a long text becomes a line of its own
// and counts towards MAX_LINES; only the first carries the name.
void ChatWindow::AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour)
{
    if (gGameSpyChat.IsIngame() || mPanel == nullptr)
        return;
    const std::vector<std::string> pieces = CutToWidth(mFont, text, LINE_TEXT_WIDTH);
    for (size_t i = 0; i < pieces.size(); ++i)
        AddLinePiece(i == 0 ? name : std::string(), pieces[i], colour);
    // The oldest lines go; the rest move up a row each.
    if (mLines.size() > size_t(MAX_LINES))
    {
        // A text in three pieces added to 99 lines makes 102, so the 2 oldest go. That can be the
        // front part of a wrapped message.
        const size_t drop = mLines.size() - size_t(MAX_LINES);
        for (size_t i = 0; i < drop; ++i)
        {
            // A ChatLine holds plain pointers, so erasing it would not free its labels.
            delete mLines[i].nameLabel;
            delete mLines[i].textLabel;
        }
        mLines.erase(mLines.begin(), mLines.begin() + long(drop));
        PlaceLines();
    }
    // Follows the trimming, since PlaceLines changes the height. A full window of 100 lines gives
    // 348 / 1600 = 0.2175. The view then jumps to the newest line, even if the user had scrolled
    // up.
    mTextScrollBar->SetThumbSize(float(kViewHeight) / float(mTextHeight));
    mTextScrollBar->SetPosition(1.0f);
}

// Appends one row at the bottom: mTextHeight is both the height so far and the place of the next
// row, so the third row lands at 32. The row goes into mLines after both labels are made, because
// the list keeps a copy.
void ChatWindow::AddLinePiece(const std::string& name, const std::string& text, const VX::RenderColor& colour)
{
    ChatLine line;
    line.name = name;
    line.text = text;
    Label* labels[2] = {nullptr, nullptr};
    const std::string* texts[2] = {&line.name, &line.text};
    for (int k = 0; k < 2; ++k)
    {
        Label* label = new Label(mTextArea);
        label->SetFont("Arial", 16, 0, kBlack);
        label->SetColor(kClear);
        label->SetTextColor(colour);
        label->SetText(*texts[k]);
        label->Disable();
        mTextArea->SetChildPosition(label, k == 0 ? 0 : kTextColumn, mTextHeight, -1);
        labels[k] = label;
    }
    line.nameLabel = labels[0];
    line.textLabel = labels[1];
    mLines.push_back(line);
    mTextHeight += LINE_HEIGHT;
    mTextArea->SetSize(kTextViewWidth, mTextHeight);
}

// Puts row i at 16 * i and derives mTextHeight from the count. Without this after a trim, the next
// piece would be added below a gap.
void ChatWindow::PlaceLines()
{
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        mTextArea->SetChildPosition(mLines[i].nameLabel, 0, LINE_HEIGHT * int(i), -1);
        mTextArea->SetChildPosition(mLines[i].textLabel, kTextColumn, LINE_HEIGHT * int(i), -1);
    }
    mTextHeight = LINE_HEIGHT * int(mLines.size());
    mTextArea->SetSize(kTextViewWidth, mTextHeight);
}

// Frees the labels through mLines, their owner. The area and bar are tested because Destroy calls
// this on an unbuilt window too.
void ChatWindow::ClearText()
{
    for (ChatLine& line : mLines)
    {
        delete line.nameLabel;
        delete line.textLabel;
    }
    mLines.clear();
    mTextHeight = 0;
    if (mTextArea != nullptr)
        mTextArea->SetSize(kTextViewWidth, 0);
    if (mTextScrollBar != nullptr)
    {
        mTextScrollBar->SetThumbSize(0.0f);
        mTextScrollBar->SetPosition(0.0f);
    }
}

// Ignored during a game or without a panel. The nick joins at the end; the next update moves it
// above those who are playing, if it is not.
void ChatWindow::AddNick(const std::string& nick, const VX::RenderColor& colour)
{
    if (gGameSpyChat.IsIngame() || mPanel == nullptr)
        return;
    ChatNickButton* entry = new ChatNickButton(mNickArea);
    entry->SetFont("Arial", 16, 0, kBlack);
    entry->SetColor(kClear);
    entry->SetTextColor(colour);
    entry->SetText(nick);
    entry->SetSize(kNickViewWidth, LINE_HEIGHT);
    entry->SetCallback(&ChatWindow::OnNickClick, this);
    mNickArea->SetChildPosition(entry, 0, LINE_HEIGHT * int(mNickEntries.size()), -1);
    mNickEntries.push_back(entry);
    const int height = LINE_HEIGHT * int(mNickEntries.size());
    mNickArea->SetSize(kNickViewWidth, height);
    // The entry just added makes the height at least 16, so this never divides by zero. Thirty
    // nicks give 348 / 480 = 0.725.
    mNickScrollBar->SetThumbSize(float(kViewHeight) / float(height));
    mNickScrollBar->SetPosition(0.0f);
}

// Deletes the entries, so pointers taken from GetNickEntries are invalid afterwards.
void ChatWindow::ClearNickList()
{
    for (ChatNickButton* entry : mNickEntries)
        delete entry;
    mNickEntries.clear();
    if (mNickArea != nullptr)
        mNickArea->SetSize(kNickViewWidth, 0);
}

// Starts a new listing: the following SetChannelButton calls fill the slots again from 0. Until
// then a pending selection finds no slot and waits.
void ChatWindow::ResetChannelButtons()
{
    // The captions stay until the next listing names the buttons again.
    sAssignedChannels = 0;
}

// Slots are handed out in the order of the calls, and calls beyond the fifth are dropped. The
// group is recorded even when no button exists yet.
void ChatWindow::SetChannelButton(int groupId, const std::string& label)
{
    if (sAssignedChannels >= CHANNEL_BUTTON_COUNT)
        return;
    const int slot = sAssignedChannels++;
    sChannelGroupIds[slot] = groupId;
    if (mChannelButtons[slot] == nullptr)
        return;
    mChannelButtons[slot]->SetText(label);
    mChannelButtons[slot]->SetSize(128, 32);
}

// Only marks the group as pending and returns all buttons to the unselected colours; Update paints
// the joined one.
void ChatWindow::SelectChannelButton(int groupId)
{
    mSelectedChannel = groupId;
    for (MenuButton* button : mChannelButtons)
        if (button != nullptr)
            ColourChannelButton(button, kWhite, kLightBlue);
}

// Both ways repaint every button, so a highlight already drawn is lost until SelectChannelButton
// is called again and Update has run.
void ChatWindow::EnableChannelButtons(bool enable)
{
    for (MenuButton* button : mChannelButtons)
    {
        if (button == nullptr)
            continue;
        if (enable)
        {
            button->Enable();
            ColourChannelButton(button, kWhite, kLightBlue);
        }
        else
        {
            button->Disable();
            ColourChannelButton(button, kDimGrey, kDimBlue);
        }
    }
}

// The slot needs no range check, as it can only be an index Init gave to a button. A button not
// yet named joins the group its slot holds.
void ChatWindow::OnChannelClicked(Button*, void* slot)
{
    gGameSpyChat.JoinChannel(sChannelGroupIds[static_cast<int>(reinterpret_cast<intptr_t>(slot))]);
}

void ChatWindow::OnScroll(float position, void* area)
{
    static_cast<ScrollArea*>(area)->SetScrollPosition(position);
}

void ChatWindow::OnNickClick(Button* button, void* window)
{
    static_cast<ChatWindow*>(window)->OnNickClicked(button);
}

// A click switches ignoring on or off for that nick. It does nothing while disconnected and
// refuses the user's own nick. The entry is not touched, as it draws its state from the chat.
void ChatWindow::OnNickClicked(Button* entry)
{
    if (!gGameSpyChat.IsConnected() || entry == nullptr)
        return;
    const std::string nick = entry->GetText();
    if (SameNick(nick, gGameSpyChat.GetNickInUse()))
    {
        AddLine("", Text("You can't ignore yourself!"), kRed);
        return;
    }
    // Read before the switch, so the message names the new state: a nick that was ignored gets "no
    // longer ignoring".
    const bool wasIgnored = gGameSpyChat.IsIgnored(nick);
    gGameSpyChat.SetIgnore(nick, !wasIgnored);
    const char* key = wasIgnored ? "You are now no longer ignoring %s" : "You are now ignoring %s";
    AddLine("", LocaleTable::Format(Text(key), nick), kOrange);
}

void ChatWindow::OnKey(std::string text, int key)
{
    ChatWindow* window = gMainMenu != nullptr ? gMainMenu->GetChatWindow() : nullptr;
    if (window != nullptr)
        window->HandleKey(text, key);
}

void ChatWindow::HandleKey(const std::string& text, int key)
{
    if (mInputBox == nullptr)
        return;
    if (key == KEY_ESCAPE)
    {
        mInputBox->SetText("");
    }
    else if (key == KEY_ENTER)
    {
        // Clearing the box can't lose the line, because OnKey received the text by value and this
        // refers to that copy.
        mInputBox->SetText("");
        SendTyped(text);
    }
    else if (key == KEY_TAB)
    {
        // Completes against the channel's members at this moment. When nothing changes, the box is
        // not rewritten.
        std::vector<std::string> members;
        gGameSpyChat.GetChannelMembers(members);
        const std::string completed = ChatInput::Complete(text, members);
        if (completed != text)
            mInputBox->SetText(completed);
    }
}

void ChatWindow::SendTyped(const std::string& text)
{
    const ChatInput::Line line = ChatInput::Read(text);
    if (line.kind == ChatInput::KIND_CHANNEL)
    {
        // The chat hands the line back, as it does everybody's.
        gGameSpyChat.SendChannelMessage(line.text.c_str(), line.type);
        return;
    }
    // Private lines to someone outside the channel are dropped without a message, as are lines of
    // any other kind.
    if (line.kind != ChatInput::KIND_PRIVATE || !gGameSpyChat.IsChannelMember(line.nick))
        return;
    // Private lines are added to the window here, unlike channel lines. A notice appears in orange
    // under the user's own nick, anything else in light blue under "->" and the receiver's nick.
    gGameSpyChat.SendPrivateMessage(line.nick.c_str(), line.text.c_str(), line.type);
    if (line.type == GameSpyChat::MESSAGE_NOTICE)
        AddLine(gGameSpyChat.GetNickInUse(), line.text, kOrange);
    else
        AddLine("->" + line.nick, line.text, kLightBlue);
}

// Works without a window: the main menu's is looked up for each line, and a line taken while there
// is none is dropped. The lines have an empty name, so they fill only the text column.
void ChatWindow::ShowSessionNotices()
{
    if (gGame == nullptr)
        return;
    for (const std::string& line : gGame->TakeChatLines())
    {
        if (gMainMenu != nullptr && gMainMenu->GetChatWindow() != nullptr)
            gMainMenu->GetChatWindow()->AddLine("", line, VX::RenderColor(0, 255, 0, 255));
    }
    if (gGame->TakeChatLeftGame())
        gGameSpyChat.SetIngameMode(false);
}

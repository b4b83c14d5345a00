/*
 * Builds and runs two single-line chat inputs, one on the front-end layer and one on the HUD
 * layer. Init makes the widgets for the chosen mode; in game it also reads the world's player
 * slots and the families to build a column of recipient buttons, so those must be set up before
 * it. Open shows the line and takes the HUD's focus and mouse capture. Close sends the typed text
 * to the chosen recipient and gives the capture back. The static callbacks reach their bar through
 * the two globals or through the user data pointer.
 */
#include "ui/ingame/ChatBar.h"

#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "game/characters/Character.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatRecipientButton.h"

ChatBar gGameSetupChatBar;
ChatBar gInGameChatBar;

namespace
{
const int kKeyEscape = 1;
const int kKeyEnter = 28;
const int kBarWidth = 499;
const int kBarHeight = 32;
const int kButtonHeight = 24;
const int kCaptionWidth = 80;
// The edit line keeps this distance to the screen's bottom edge, whatever
// the number of recipient buttons above it.
const int kLineAboveBottom = 92;
// Marks a family without a network player in the game's table; SendToFamily tests for it before it
// asks the network for the player.
const unsigned int kNoPlayer = 0xFFFFFFFFu;

const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kGroupColour(210, 255, 255, 255);

// Gives -1 while there is no local player. The helpers below reject a negative family, so callers
// pass the result on unchecked.
int LocalFamilyIndex()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamilyIndex() : -1;
}

// An index without a slot counts as not human, so callers need no range check of their own.
bool IsHumanSlot(int family)
{
    if (g_pWorld == nullptr || family < 0)
        return false;
    const std::vector<PlayerSetup>& setups = g_pWorld->GetPlayerSetups();
    return static_cast<size_t>(family) < setups.size() && !setups[static_cast<size_t>(family)].mIsComputer;
}

// The allies that have a player slot: a script may ally a family that no
// player holds, and it has no slot to show or to address.
std::vector<int> SlottedAllies(int family)
{
    std::vector<int> allies;
    if (g_pWorld == nullptr || family < 0 || family >= Family::kNumFamilies)
        return allies;
    std::vector<int> all;
    gFamilies[family].GetAllies(all);
    const size_t slots = g_pWorld->GetPlayerSetups().size();
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. With four
    // slots, allies 2 and 5 come back as just 2.
    for (int ally : all)
        if (ally >= 0 && static_cast<size_t>(ally) < slots)
            allies.push_back(ally);
    return allies;
}

// The line goes to the machine that holds the family's slot, found by the
// transport id the lobby gave that slot: nicks need not be unique, so a
// private line addressed by name could reach another family. A family
// without a capo is out of the game and gets nothing.
void SendToFamily(int family, const std::string& text)
{
    if (VX::gNetwork == nullptr || gGame == nullptr || family < 0 || family >= Family::kNumFamilies)
        return;
    if (gFamilies[family].GetCapo() == nullptr)
        return;
    const unsigned int id = gGame->mNetworkPlayerOfFamily[family];
    VX::Network::Player* player = id != kNoPlayer ? VX::gNetwork->GetPlayer(id) : nullptr;
    if (player == nullptr)
        return;
    // The length counts the closing zero, so the message holds a complete C string: "Hi" goes out
    // as three bytes.
    VX::gNetwork->SendTo(player, VX::Network::MT_CHAT, text.c_str(), static_cast<unsigned int>(text.size() + 1),
                         false, 0);
}

// The typing line right of the caption, as wide as the bar leaves it.
EditBox* MakeEditBox(Container* parent, Label* caption, EditBoxKeyCallback onKey)
{
    // The caption needs its font and text before this call, since its width places the box. A
    // caption 60 wide puts the box at 77 with a width of 412, so it ends at 489, ten pixels short
    // of the bar's right edge.
    const int captionWidth = caption->GetTextWidth();
    EditBox* box = new EditBox(parent);
    parent->SetChildPosition(box, captionWidth + 17, 8, -3);
    box->SetAlignment(Label::ALIGN_CLIP);
    ApplyFontStyle(box, "PrePlayMenu*Chat", 0, kBlack);
    box->SetText("");
    box->SetSize(472 - captionWidth, 20);
    box->SetTextColor(kGreen);
    box->SetColor(kClear);
    box->SetKeyCallback(onKey);
    return box;
}

void ApplyImage(const ImageRect* image, VX::Widget* widget)
{
    if (image != nullptr)
        image->ApplyTo(widget);
}
} // namespace

ChatBar::~ChatBar()
{
    Destroy();
}

// Destroy comes first so that a second Init does not leak the old widgets, and the mode is stored
// after it because Destroy resets the mode. A mode other than MODE_IN_GAME builds the setup line.
void ChatBar::Init(int mode)
{
    Destroy();
    mMode = mode;
    int width = 0;
    int height = 0;
    if (gRenderer != nullptr)
        gRenderer->GetScreenSize(&width, &height);
    mBarImage = new ImageRect("data/user_interface/preplay/chatbar.png", 0, 0, kBarWidth, kBarHeight);
    if (mode == MODE_IN_GAME)
        InitInGameLine(width, height);
    else
        InitGameSetupLine(width, height);
}

void ChatBar::InitGameSetupLine(int width, int height)
{
    if (gFrontEndLayer == nullptr)
        return;
    mRoot = new Container(gFrontEndLayer, true);
    mRoot->SetSize(kBarWidth, kBarHeight);
    // 249 is half the bar's width, rounded down. On a 1024 by 768 screen the bar's corner lies at
    // 263, 731, which leaves five pixels below it.
    gFrontEndLayer->SetChildPosition(mRoot, width / 2 - 249, height - kBarHeight - 5, -1);

    mBackground = new VX::Widget(mRoot);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    ApplyImage(mBarImage, mBackground);

    // This line has one destination, so the button serves as a plain caption: it is disabled and
    // gets no callback.
    mRecipientLabel = new MenuButton(mRoot, false, kCream, kGreen);
    ApplyFontStyle(mRecipientLabel, "PrePlayMenu*Chat", 0, kBlack);
    mRecipientLabel->SetText(LocaleTable::Get().GetText("Server Chat:", 7));
    mRecipientLabel->SetTextColor(kBlue);
    mRecipientLabel->SetColor(kClear);
    mRecipientLabel->Disable();
    mRoot->SetChildPosition(mRecipientLabel, 10, 8, -3);

    mEditBox = MakeEditBox(mRoot, mRecipientLabel, &ChatBar::OnKey);
}

void ChatBar::InitInGameLine(int width, int height)
{
    if (gHudLayer == nullptr)
        return;
    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(kBarWidth, 800);
    mRecipientList = new Container(mRoot, false);
    mRecipientList->SetSize(kBarWidth, 300);
    mLine = new Container(mRoot, false);
    mLine->SetSize(kBarWidth, kBarHeight);
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);

    // Every other human player, the human allies, everybody ("All" lowest).
    LocaleTable& texts = LocaleTable::Get();
    const int local = LocalFamilyIndex();
    const size_t slots = g_pWorld != nullptr ? g_pWorld->GetPlayerSetups().size() : 0;
    for (int i = 0; i < Family::kNumFamilies; ++i)
    {
        // Passes over families without a slot, computer players and the local player himself.
        if (static_cast<size_t>(i) >= slots || !IsHumanSlot(i) || i == local)
            continue;
        const Character* capo = gFamilies[i].GetCapo();
        AddRecipientButton(i, capo != nullptr ? std::string(capo->GetName()) : std::string("Player"),
                           (static_cast<unsigned int>(gFamilies[i].mColor) << 8) | 0xFFu);
    }
    // One human ally is enough for the "Allied" button; with only computer allies it is left out.
    bool humanAlly = false;
    for (int ally : SlottedAllies(local))
        humanAlly = humanAlly || IsHumanSlot(ally);
    if (humanAlly)
        AddRecipientButton(RECIPIENT_ALLIES, texts.GetText("Allied", 8), 0xD2FFFFFFu);
    AddRecipientButton(RECIPIENT_ALL, texts.GetText("All", 8), 0xD2FFFFFFu);

    const int n = static_cast<int>(mRecipientButtons.size());
    // The root moves up by one button height per recipient and the line moves down by the same
    // amount inside it. With three buttons on a screen 768 high the root starts at 604 and the
    // line at 604 + 72 = 676, which is 92 above the bottom. Both need the final count, so they
    // follow the last AddRecipientButton.
    gHudLayer->SetChildPosition(mRoot, width / 2 - 249, height - kButtonHeight * n - kLineAboveBottom, -350);
    mRoot->SetChildPosition(mRecipientList, 0, 0, -4);
    mRoot->SetChildPosition(mLine, 0, kButtonHeight * n, -5);

    mBackground = new VX::Widget(mLine);
    mBackground->SetSize(kBarWidth, kBarHeight);
    ApplyImage(mBarImage, mBackground);
    mLine->SetChildPosition(mBackground, 0, 0, -2);

    mRecipientLabel = new MenuButton(mLine, false, kBlue, kWhite);
    ApplyFontStyle(mRecipientLabel, "PrePlayMenu*Chat", 0, kBlack);
    mRecipientLabel->SetText(texts.GetText("All", 8) + ":");
    mRecipientLabel->SetTextColor(kBlue);
    mRecipientLabel->SetColor(kClear);
    mLine->SetChildPosition(mRecipientLabel, 10, 8, -3);
    mRecipientLabel->SetCallback(&ChatBar::OnRecipientClick, this);

    mEditBox = MakeEditBox(mLine, mRecipientLabel, &ChatBar::OnGameKey);

    mRecipient = RECIPIENT_ALL;
    // The edit box is still empty here, so this sends nothing and just leaves the new line
    // disabled and hidden.
    Close();
}

void ChatBar::AddRecipientButton(int recipient, const std::string& caption, unsigned int colour)
{
    const VX::RenderColor shown(colour);
    ChatRecipientButton* button = new ChatRecipientButton(mRecipientList, kCream, kGreen);
    button->SetTextColor(shown);
    button->SetNormalColor(shown);
    button->SetOverColor(kWhite);
    // The row comes from the number of buttons already in the vector, so the button may be added
    // to it only afterwards. The third button lands at 48.
    mRecipientList->SetChildPosition(button, 10, kButtonHeight * static_cast<int>(mRecipientButtons.size()), -4);
    ApplyImage(mButtonImage, button);
    ApplyFontStyle(button, "PrePlayMenu*Buttons", 0, kBlack);
    button->SetText(caption);
    // The text is cut to a pixel width, so the font and the caption have to be set before it.
    button->TruncateToWidth(kCaptionWidth, "...");
    button->SetSize(100, kButtonHeight);
    button->SetCallback(&ChatBar::OnRecipientClick, this);
    button->mRecipient = recipient;
    mRecipientButtons.push_back(button);
}

// Gives the capture back while the root still exists, so the layer keeps no pointer to a deleted
// widget. Children go before their containers: the buttons before the list, the edit box and label
// before the line, and the root last. Init also calls this on a fresh bar, where the pointers are
// null.
void ChatBar::Destroy()
{
    mMode = MODE_NONE;
    if (mRoot != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    SafeDelete(mBarImage);
    SafeDelete(mButtonImage);
    for (ChatRecipientButton*& button : mRecipientButtons)
        SafeDelete(button);
    mRecipientButtons.clear();
    SafeDelete(mEditBox);
    SafeDelete(mBackground);
    SafeDelete(mRecipientLabel);
    SafeDelete(mRecipientList);
    SafeDelete(mLine);
    SafeDelete(mRoot);
}

// The setup line is just shown. The in-game line starts with an empty box and a folded recipient
// list, but keeps the recipient chosen last time.
void ChatBar::Open()
{
    if (mRoot == nullptr)
        return;
    mRoot->SetVisible(true);
    if (mMode != MODE_IN_GAME)
        return;
    mRecipientList->SetVisible(false);
    // Close disabled the box, so it is enabled again before it gets the focus.
    mEditBox->Enable();
    mEditBox->SetText("");
    FocusEditBox();
    if (gHudLayer != nullptr)
        gHudLayer->SetCapture(mRoot);
}

// Focus is set at each level, from the root container down to the box, since each container holds
// only its own focused child. The setup line has no mLine, so this does nothing for it.
void ChatBar::FocusEditBox()
{
    if (mRoot == nullptr || mLine == nullptr || mEditBox == nullptr || gHudLayer == nullptr)
        return;
    if (gRootContainer != nullptr)
        gRootContainer->SetFocus(gHudLayer);
    gHudLayer->SetFocus(mRoot);
    mRoot->SetFocus(mLine);
    mLine->SetFocus(mEditBox);
}

// Whatever is in the box is sent, whoever calls this; to close without sending, empty the box
// first. The text stays in the box until the next Open clears it.
void ChatBar::Close()
{
    if (mRoot == nullptr)
        return;
    if (mMode != MODE_IN_GAME || mEditBox == nullptr)
    {
        mRoot->SetVisible(false);
        return;
    }
    const std::string text = mEditBox->GetText();
    if (!text.empty())
        Send(text);
    mEditBox->Disable();
    mEditBox->LoseFocus();
    mRoot->SetVisible(false);
    // Another widget may hold the capture by now, and it keeps it.
    if (gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
}

void ChatBar::Send(const std::string& text) const
{
    if (VX::gNetwork == nullptr)
        return;
    const int local = LocalFamilyIndex();
    // The broadcast returns at once and so passes by the separate copy to the sender at the end.
    if (mRecipient == RECIPIENT_ALL)
    {
        VX::gNetwork->SendToAll(VX::Network::MT_CHAT, text.c_str(), static_cast<unsigned int>(text.size() + 1),
                                false, 0);
        return;
    }
    // Each ally gets a message of his own; SendToFamily passes over those without a capo or a
    // network player. A recipient that is neither a group nor a valid player slot returns before
    // the sender's copy.
    if (mRecipient == RECIPIENT_ALLIES)
    {
        for (int ally : SlottedAllies(local))
            SendToFamily(ally, text);
    }
    else if (mRecipient >= 0 && mRecipient < Family::kNumFamilies && g_pWorld != nullptr &&
             static_cast<size_t>(mRecipient) < g_pWorld->GetPlayers().size())
        SendToFamily(mRecipient, text);
    else
        return;
    // The sender sees the line too.
    SendToFamily(local, text);
}

bool ChatBar::IsOpen() const
{
    return mRoot != nullptr && mRoot->IsVisible();
}

// The callback carries no object, so it works on the setup line's global. Typing "hello" and
// Return runs the console command "net.send hello", then empties the box for the next line.
void ChatBar::OnKey(std::string text, int key)
{
    EditBox* box = gGameSetupChatBar.mEditBox;
    if (box == nullptr)
        return;
    if (key == kKeyEnter)
    {
        if (VX::gSystem != nullptr)
            VX::gSystem->ExecuteCommand("net.send " + text);
        box->SetText("");
    }
    else if (key == kKeyEscape)
        box->SetText("");
}

// Escape empties the box but leaves the line open; a Close after it then finds nothing to send.
void ChatBar::OnGameKey(std::string, int key)
{
    // Return belongs to the game view, which sends and closes the line.
    if (key == kKeyEscape && gInGameChatBar.mEditBox != nullptr)
        gInGameChatBar.mEditBox->SetText("");
}

void ChatBar::OnRecipientClick(Button* button, void* userData)
{
    ChatBar* bar = static_cast<ChatBar*>(userData);
    if (bar == nullptr || bar->mRecipientList == nullptr)
        return;
    // The label and the recipient buttons share this callback and are told apart by pointer. The
    // label folds the list out or in.
    if (button == bar->mRecipientLabel)
    {
        bar->mRecipientList->SetVisible(!bar->mRecipientList->IsVisible());
        return;
    }
    for (ChatRecipientButton* candidate : bar->mRecipientButtons)
        if (candidate == button)
        {
            bar->ChooseRecipient(candidate);
            return;
        }
}

void ChatBar::ChooseRecipient(ChatRecipientButton* button)
{
    // The new caption is set before its width is read, because the edit box moves to follow it: a
    // caption 80 wide puts the box at 97.
    mRecipientLabel->SetText(button->GetText() + ":");
    const VX::RenderColor colour = button->GetNormalColor();
    mRecipientLabel->SetTextColor(colour);
    mRecipientLabel->SetNormalColor(colour);
    mLine->SetChildPosition(mEditBox, mRecipientLabel->GetTextWidth() + 17, 8, -3);
    mRecipient = button->mRecipient;
    mRecipientList->SetVisible(false);
}

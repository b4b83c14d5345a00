#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "ui/lobby/ChatWindowOutput.h"

class Button;
class ChatNickButton;
class Container;
class EditBox;
class Font;
class ImageRect;
class Label;
class MenuButton;
class ScrollArea;
class ScrollBar;
namespace VX
{
class Widget;
}

// The online lobby chat's window: five channel buttons across the top, the
// scrolling chat lines, the scrolling nicks of the channel and the input line
// with its slash commands and nick completion. It sits in the main menu's
// root where the content area is and shows what the lobby chat reports; its
// update drives the chat, in the menus and during a game. The chat reaches
// it through its output, which it installs while it exists.
class ChatWindow
{
public:
    enum
    {
        CHANNEL_BUTTON_COUNT = 5,
        MAX_LINES = 100,
        LINE_HEIGHT = 16,
        // The widest run of text one chat line holds, in the measuring font.
        LINE_TEXT_WIDTH = 473,
        // The input box's DirectInput key codes.
        KEY_ESCAPE = 1,
        KEY_TAB = 15,
        KEY_ENTER = 28
    };

    struct ChatLine
    {
        std::string name;
        std::string text;
        Label* nameLabel = nullptr;
        Label* textLabel = nullptr;
    };

    ChatWindow();
    ~ChatWindow();
    ChatWindow(const ChatWindow&) = delete;
    ChatWindow& operator=(const ChatWindow&) = delete;

    void Init();
    void Destroy();
    // Showing lays the window out and hides the menu's content area (and the
    // panels beside it); hiding brings them back.
    void Show(bool show);
    bool IsVisible() const;
    void Update();

    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour);
    // What the session left for the chat since the last frame: its own lines
    // go into the main menu's chat window when it has one, and a stopped game
    // puts the online chat back in its lobby state.
    static void ShowSessionNotices();
    void ClearText();
    void ClearNickList();
    void AddNick(const std::string& nick, const VX::RenderColor& colour);
    void ResetChannelButtons();
    void SetChannelButton(int groupId, const std::string& label);
    void SelectChannelButton(int groupId);
    void EnableChannelButtons(bool enable);

    // The input box's key callback; the box has no user data, so this reaches
    // the main menu's window.
    static void OnKey(std::string text, int key);
    void OnNickClicked(Button* entry);

    // The text cut into the longest runs that fit the width (broken at a blank
    // where one fits); each run takes at least one character, so a glyph wider
    // than the width still moves on.
    static std::vector<std::string> CutToWidth(Font* font, const std::string& text, int width);

    // The group ids the channel buttons join, kept for the whole program.
    static int GetAssignedChannelCount();
    static int GetChannelGroupId(int slot);

    Container* GetPanel() const { return mPanel; }
    EditBox* GetInputBox() const { return mInputBox; }
    MenuButton* GetChannelButton(int slot) const;
    const std::vector<ChatLine>& GetLines() const { return mLines; }
    int GetTextHeight() const { return mTextHeight; }
    ScrollArea* GetTextArea() const { return mTextArea; }
    ScrollBar* GetTextScrollBar() const { return mTextScrollBar; }
    const std::vector<ChatNickButton*>& GetNickEntries() const { return mNickEntries; }
    ScrollArea* GetNickArea() const { return mNickArea; }
    ScrollBar* GetNickScrollBar() const { return mNickScrollBar; }

private:
    void Layout();
    void HandleKey(const std::string& text, int key);
    void SendTyped(const std::string& text);
    void AddLinePiece(const std::string& name, const std::string& text, const VX::RenderColor& colour);
    void PlaceLines();
    void LayOutNicks();
    // A scrolling area in the panel and the bar that scrolls it.
    ScrollBar* MakeScrollBar(ScrollArea** area);
    static void OnChannelClicked(Button* button, void* slot);
    static void OnNickClick(Button* button, void* window);
    static void OnScroll(float position, void* area);

    ChatWindowOutput mOutput;
    Container* mPanel;
    ImageRect* mButtonImage;
    MenuButton* mChannelButtons[CHANNEL_BUTTON_COUNT];
    ImageRect* mTextImage;
    VX::Widget* mTextBackground;
    ImageRect* mNickImage;
    VX::Widget* mNickBackground;
    ImageRect* mInputImage;
    VX::Widget* mInputBackground;
    EditBox* mInputBox;
    std::vector<ChatLine> mLines;
    int mTextHeight;
    int mSelectedChannel;
    ScrollArea* mTextArea;
    ScrollBar* mTextScrollBar;
    std::vector<ChatNickButton*> mNickEntries;
    ScrollArea* mNickArea;
    ScrollBar* mNickScrollBar;
    Font* mFont;
};

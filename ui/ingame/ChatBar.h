#pragma once

#include <string>
#include <vector>

class ChatRecipientButton;
class Container;
class EditBox;
class ImageRect;
class MenuButton;
class Button;

namespace VX
{
class Widget;
}

// The one-line chat input. Mode 0 is the game-setup screen's line, whose text
// goes to the whole session through the console; mode 1 is the in-game line
// over the HUD, which opens on Return and sends to everybody, the allies or
// one player.
class ChatBar
{
public:
    enum EMode
    {
        MODE_NONE = -1,
        MODE_GAME_SETUP = 0,
        MODE_IN_GAME = 1,
    };
    enum ERecipient
    {
        RECIPIENT_ALLIES = 8,
        RECIPIENT_ALL = 9,
    };

    ChatBar() = default;
    virtual ~ChatBar();
    ChatBar(const ChatBar&) = delete;
    ChatBar& operator=(const ChatBar&) = delete;

    void Init(int mode);
    void Destroy();
    void Open();
    // The in-game line sends what was typed, then closes.
    void Close();
    bool IsOpen() const;

    static void OnKey(std::string text, int key);
    static void OnGameKey(std::string text, int key);
    static void OnRecipientClick(Button* button, void* userData);

    // Gives the keyboard to the edit box, down the widget tree.
    void FocusEditBox();

    int GetMode() const { return mMode; }
    int GetRecipient() const { return mRecipient; }
    EditBox* GetEditBox() const { return mEditBox; }
    MenuButton* GetRecipientLabel() const { return mRecipientLabel; }
    const std::vector<ChatRecipientButton*>& GetRecipientButtons() const { return mRecipientButtons; }
    Container* GetRecipientList() const { return mRecipientList; }
    Container* GetRoot() const { return mRoot; }
    Container* GetLine() const { return mLine; }

private:
    void InitGameSetupLine(int width, int height);
    void InitInGameLine(int width, int height);
    void AddRecipientButton(int recipient, const std::string& caption, unsigned int colour);
    void ChooseRecipient(ChatRecipientButton* button);
    void Send(const std::string& text) const;

    int mMode = MODE_NONE;
    EditBox* mEditBox = nullptr;
    MenuButton* mRecipientLabel = nullptr;
    std::vector<ChatRecipientButton*> mRecipientButtons;
    Container* mRecipientList = nullptr;
    Container* mRoot = nullptr;
    Container* mLine = nullptr;
    VX::Widget* mBackground = nullptr;
    int mRecipient = RECIPIENT_ALL;
    ImageRect* mBarImage = nullptr;
    ImageRect* mButtonImage = nullptr;
};

extern ChatBar gGameSetupChatBar;
extern ChatBar gInGameChatBar;

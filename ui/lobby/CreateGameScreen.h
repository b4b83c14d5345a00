#pragma once

#include <string>

class Button;
class Container;
class EditBox;
class ImageRect;
class Label;
class MenuButton;
class MessageDialog;
namespace VX
{
class Widget;
}

// The hosting player's panel beside the game set-up: names the server, sets
// an optional password and announces the hosted session on the local network
// (or online, which this platform refuses at once), and withdraws it again.
class CreateGameScreen
{
public:
    enum EAction
    {
        ACTION_ONLINE = 0,
        ACTION_LAN = 1,
        ACTION_WITHDRAW = 2
    };

    CreateGameScreen() = default;
    virtual ~CreateGameScreen();
    CreateGameScreen(const CreateGameScreen&) = delete;
    CreateGameScreen& operator=(const CreateGameScreen&) = delete;

    void Init();
    // Stores the server name, withdraws a standing announcement (freeing
    // the query port) and frees the widgets.
    void Destroy();
    void Update();
    static void OnButton(Button* button, void* action);
    void OnAction(int action);

    bool IsAnnounced() const { return mAnnounced; }
    // A game that starts leaves the lists; the lobby it comes back to after
    // the game is listed again as it was.
    void WithdrawForGame();
    void AnnounceAgainAfterGame();
    bool WillAnnounceAgain() const { return mAnnounceAgain; }
    // What the host's join check compares a joiner's password with.
    std::string GetPassword() const;
    EditBox* GetNameBox() const { return mNameBox; }
    EditBox* GetPasswordBox() const { return mPasswordBox; }
    MenuButton* GetOnlineButton() const { return mOnlineButton; }
    MenuButton* GetLanButton() const { return mLanButton; }
    Container* GetPanel() const { return mPanel; }

    // The admitted players: the current map's NumPlayers held to 2..8.
    static int AdmittedPlayers(const std::string& numPlayers);

private:
    void Announce(bool online);
    void Withdraw();
    void SetButton(MenuButton* button, const char* caption, int x, int action);
    void StoreServerName();

    Container* mPanel = nullptr;
    VX::Widget* mBackground = nullptr;
    MenuButton* mOnlineButton = nullptr;
    MenuButton* mLanButton = nullptr;
    EditBox* mNameBox = nullptr;
    EditBox* mPasswordBox = nullptr;
    Label* mNameLabel = nullptr;
    Label* mPasswordLabel = nullptr;
    VX::Widget* mNameBackground = nullptr;
    VX::Widget* mPasswordBackground = nullptr;
    ImageRect* mPanelImage = nullptr;
    ImageRect* mButtonImage = nullptr;
    ImageRect* mBoxImage = nullptr;
    bool mAnnounced = false;
    bool mAnnouncedOnline = false;
    bool mAnnounceAgain = false;
};

extern CreateGameScreen* gCreateGameScreen;

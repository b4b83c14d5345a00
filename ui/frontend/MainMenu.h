#pragma once

#include <string>

class Button;
class ChatWindow;
class CreditsScreen;
class CampaignSelectScreen;
class Container;
class DetailOptionsScreen;
class DisplayOptionsScreen;
class GameSetupScreen;
class ImageRect;
class Label;
class MapSelect;
class MenuButtonPanel;
class MessageDialog;
class SoundOptions;
class ProfileMenu;
namespace VX
{
class Texture;
class Widget;
}

// The hub of the front end: the backdrop, the four drop-down columns along the
// top edge, the centred 800 x 600 content area of the pre-play screens with
// its title, the opening animation and the confirmations of the dispatch.
class MainMenu
{
public:
    enum EMenu
    {
        BTN_PROFILE = 0,
        BTN_SINGLEPLAYER = 1,
        BTN_LAN = 2,
        BTN_OPTIONS = 3,
    };
    enum
    {
        PANEL_COUNT = 4
    };

    MainMenu();
    virtual ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // The launcher's calls, on the one menu.
    static bool Build();
    static void Show(bool show);
    static void Destroy();

    bool BuildMenu();
    void DestroyMenu();
    void ShowMenu(bool show);
    void Update();
    void ShowConfirm(std::string text);
    static void OnGlobalChatClicked(Button* button, void* userData);
    static void PrePlayButtonCallback(int menu, int button);
    // The join sequence builds the client's lobby on this menu.
    friend bool ConnectToServer(const std::string& address);

    // The opening animation runs once per program run: 3 before its first
    // frame, 0 flash, 1 bars, 2 slide, 4 done.
    static int GetOpeningState();
    // Starts the steady layout at once (a return from a game, or a test).
    static void SkipOpening();

    Container* GetContentArea() const { return mContentArea; }
    Container* GetRoot() const { return mRoot; }
    Label* GetTitle() const { return mTitle; }
    MenuButtonPanel* GetPanel(int menu) const;
    MessageDialog* GetConfirmation() const { return mConfirmation; }
    MessageDialog* GetQuitQuestion() const { return mQuitQuestion; }
    // The "not available" notice of a screen that cannot open, or null.
    MessageDialog* GetUnavailableNotice() const { return mUnavailableNotice; }
    MessageDialog* GetProfileNotice() const { return mProfileNotice; }
    Button* GetGlobalChatButton() const { return mGlobalChatButton; }
    // The online chat window, built with the menu.
    ChatWindow* GetChatWindow() const { return mChatWindow; }
    // The picture strips across the screen: green and blue under the
    // screens, the chat strip under the chat window.
    VX::Widget* GetGreenStrip() const { return mGreenStrip; }
    VX::Widget* GetBlueStrip() const { return mBlueStrip; }
    VX::Widget* GetChatStrip() const { return mChatStrip; }
    // The open option screen of each kind, or null.
    DetailOptionsScreen* GetDetailOptions() const { return mDetailOptions; }
    DisplayOptionsScreen* GetDisplayOptions() const { return mDisplayOptions; }
    SoundOptions* GetSoundOptions() const { return mSoundOptions; }
    ProfileMenu* GetProfileMenu() const { return mProfileMenu; }
    CreditsScreen* GetCreditsScreen() const { return mCreditsScreen; }
    // The open pre-play screens; null while closed.
    GameSetupScreen* GetGameSetupScreen() const { return mGameSetupScreen; }
    CampaignSelectScreen* GetCampaignSelectScreen() const { return mCampaignSelectScreen; }
    MapSelect* GetMapSelect() const { return mMapSelect; }
    void SetSkipSessionConfirmation(bool skip) { mSkipSessionConfirmation = skip; }
    bool GetSkipSessionConfirmation() const { return mSkipSessionConfirmation; }

private:
    void RunOpening(double dt);
    void EndOpening();
    void SteadyLayout();
    // The title's right edge and top in the content area.
    void SetTitleText(const char* key, int rightEdge, int y = 45);
    MessageDialog* ShowFrontEndBox(const char* key, int kind);
    void Dispatch(int menu, int button);
    // False when an open option screen holds changes: the question is asked.
    bool OptionScreensMayClose();
    void CloseOptionScreens();
    void OpenOptionScreen(int button);
    // Closes the pre-play screens of the last dispatch.
    void CloseScreens();
    // The hall of fame beside a new game's set-up: context 1 beside the
    // game-setup screen, 0 beside the campaign selection.
    void OpenHallOfFame(int context);
    // The profile's name as the session's nick.
    static std::string HostNick();
    // A hosted single-player or skirmish session on the loop-back carrier;
    // false, with the failure line, when it could not be hosted.
    bool HostLoopBack(bool singlePlayer, const char* failure);
    // CREATE GAME: a session on the network carrier with the game set-up,
    // the map selection and the create-game panel beside it.
    void HostNetworkGame();
    // Shows what is open now, before a step that blocks the frame loop.
    static void DrawOneFrame();
    void TextureStrip(VX::Widget* strip, ImageRect* image);
    // Opens the online chat over the content area, or closes it again.
    void ShowChat(bool show);

    Container* mContentArea;
    Container* mRoot;
    // The columns of the menu bar, over the screens.
    Container* mMenuBar;
    Label* mTitle;
    bool mSkipSessionConfirmation;
    MessageDialog* mQuitQuestion;
    bool mQuitRequested;
    Button* mGlobalChatButton;
    ImageRect* mButtonImage;
    VX::Widget* mBackdrop;
    VX::Widget* mFlash;
    VX::Widget* mTopBar;
    VX::Widget* mBottomBar;
    VX::Widget* mGreenStrip;
    VX::Widget* mBlueStrip;
    VX::Widget* mChatStrip;
    MenuButtonPanel* mPanels[PANEL_COUNT];
    VX::Texture* mBackdropTexture;
    ImageRect* mGreenImage;
    ImageRect* mBlueImage;
    ImageRect* mChatImage;
    MessageDialog* mConfirmation;
    bool mReDispatching;
    int mPendingMenu;
    int mPendingButton;
    void (*mConfirmationCallback)(int, void*);
    void* mCallbackUserData;
    MessageDialog* mUnavailableNotice;
    MessageDialog* mProfileNotice;
    VX::Texture* mCursorTexture;
    bool mMultiplayerGreyed;
    GameSetupScreen* mGameSetupScreen;
    CampaignSelectScreen* mCampaignSelectScreen;
    MapSelect* mMapSelect;
    double mLastTime;
    DetailOptionsScreen* mDetailOptions;
    DisplayOptionsScreen* mDisplayOptions;
    SoundOptions* mSoundOptions;
    ProfileMenu* mProfileMenu;
    CreditsScreen* mCreditsScreen;
    ChatWindow* mChatWindow;
};

extern MainMenu* gMainMenu;

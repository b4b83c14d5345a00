#include "ui/frontend/MainMenu.h"

#include <cmath>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatBar.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/GameSpyChat.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/options/DetailOptionsScreen.h"
#include "ui/options/DisplayOptionsScreen.h"
#include "ui/options/SoundOptions.h"

namespace
{
MainMenu sMainMenu;

const float kPi = 3.14159265358979f;
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);

// The opening animation runs once per program run.
int sOpeningState = 3;
double sOpeningClock = 0.0;
int sBarTopStart = 0;
int sBarBottomStart = 0;
int sBarTravel = 0;
int sPanelStartX[MainMenu::PANEL_COUNT] = {};

void ScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (gHudLayer)
        gHudLayer->GetSize(width, height);
}

void SetOpeningState(int state)
{
    sOpeningState = state;
    sOpeningClock = 0.0;
}

VX::Widget* MakeBar(Container* root, int y)
{
    VX::Widget* bar = new VX::Widget(root);
    bar->SetRelativeSize(1.0f, 1.0f / 14.0f);
    bar->SetColor(kBlack);
    root->SetChildPosition(bar, 0, y, -1);
    return bar;
}
} // namespace

MainMenu* gMainMenu = &sMainMenu;

MainMenu::MainMenu()
    : mContentArea(nullptr), mRoot(nullptr), mMenuBar(nullptr), mTitle(nullptr), mSkipSessionConfirmation(false),
      mQuitQuestion(nullptr), mQuitRequested(false), mGlobalChatButton(nullptr), mButtonImage(nullptr),
      mBackdrop(nullptr), mFlash(nullptr), mTopBar(nullptr), mBottomBar(nullptr), mGreenStrip(nullptr),
      mBlueStrip(nullptr), mChatStrip(nullptr), mPanels(), mBackdropTexture(nullptr), mGreenImage(nullptr),
      mBlueImage(nullptr), mChatImage(nullptr), mConfirmation(nullptr), mReDispatching(false), mPendingMenu(0),
      mPendingButton(0), mConfirmationCallback(nullptr), mCallbackUserData(nullptr), mUnavailableNotice(nullptr),
      mProfileNotice(nullptr), mCursorTexture(nullptr), mMultiplayerGreyed(false), mGameSetupScreen(nullptr),
      mCampaignSelectScreen(nullptr), mMapSelect(nullptr), mLastTime(0.0), mDetailOptions(nullptr),
      mDisplayOptions(nullptr), mSoundOptions(nullptr), mProfileMenu(nullptr), mCreditsScreen(nullptr),
      mChatWindow(nullptr)
{
}

MainMenu::~MainMenu()
{
    // The menu is torn down explicitly (MainMenu::Destroy, from the launcher's
    // shut-down). This object is a static: when the process ends abnormally
    // (the X server goes away and the window system calls exit), the fonts and
    // textures its widgets hold may already be gone, so it touches nothing here.
}

bool MainMenu::Build()
{
    return gMainMenu->BuildMenu();
}

void MainMenu::Show(bool show)
{
    gMainMenu->ShowMenu(show);
}

void MainMenu::Destroy()
{
    gMainMenu->DestroyMenu();
}

int MainMenu::GetOpeningState()
{
    return sOpeningState;
}

void MainMenu::SkipOpening()
{
    if (sOpeningState == 4)
        return;
    SetOpeningState(4);
    if (gMainMenu->mFlash)
        gMainMenu->mFlash->SetVisible(false);
    gMainMenu->EndOpening();
}

MenuButtonPanel* MainMenu::GetPanel(int menu) const
{
    return menu >= 0 && menu < PANEL_COUNT ? mPanels[menu] : nullptr;
}

bool MainMenu::BuildMenu()
{
    // A rebuild starts from nothing; without its backdrop there is no menu.
    DestroyMenu();
    if (!gFrontEndLayer || !VX::gTextureManager)
        return false;
    mBackdropTexture = VX::gTextureManager->LoadTexture("data/user_interface/menu/bg.dds");
    if (!mBackdropTexture)
    {
        // Named after MainMenu::Build, the call that runs it, on purpose.
        VX::System::CPrint("MainMenu::Build(): could not load data/user_interface/menu/bg.dds");
        return false;
    }

    // The strip and button images.
    mGreenImage = new ImageRect("data/user_interface/preplay/bg-green.png", 0, 0, 8, 328);
    mBlueImage = new ImageRect("data/user_interface/preplay/bg-blue.png", 0, 0, 8, 146);
    mChatImage = new ImageRect("data/user_interface/chat/chat_bg.png", 0, 0, 8, 476);
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);

    // The root covers the whole screen.
    mRoot = new Container(gFrontEndLayer, false);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    mRoot->SetColor(kClear);
    int W = 0, H = 0;
    mRoot->GetSize(&W, &H);

    // The screens' 800 x 600 content area, centred.
    mContentArea = new Container(mRoot, true);
    mContentArea->SetSize(800, 600);
    mContentArea->SetColor(kClear);
    mRoot->SetChildPosition(mContentArea, W / 2 - 400, H / 2 - 300, -1);
    // The menu's columns stand over every screen of the layer (the server
    // browser and the game set-up lie over the menu's backdrop): an open
    // column is seen and pressed whole.
    mMenuBar = new Container(gFrontEndLayer, false);
    mMenuBar->SetRelativeSize(1.0f, 1.0f);
    mMenuBar->SetColor(kClear);
    if (gFrontEndLayer)
        gFrontEndLayer->SetChildPosition(mMenuBar, 0, 0, -3000);

    // The backdrop, behind everything.
    mBackdrop = new VX::Widget(mRoot);
    mBackdrop->SetRelativeSize(1.0f, 1.0f);
    mBackdrop->SetColor(kWhite);
    mBackdrop->SetTexture(mBackdropTexture);
    mBackdrop->SetTextureMode(5);
    mBackdrop->SetTextureRect(0, 0, 1023, 767);
    mRoot->SetChildPosition(mBackdrop, 0, 0, 0);

    // The white flash at the start of the opening, in front of everything.
    mFlash = new VX::Widget(mRoot);
    mFlash->SetRelativeSize(1.0f, 1.0f);
    mFlash->SetColor(kWhite);
    mFlash->Disable();
    mRoot->SetChildPosition(mFlash, 0, 0, -1000);

    // The black bars, just off the screen until the opening slides them in.
    mTopBar = MakeBar(mRoot, H / -14);
    mBottomBar = MakeBar(mRoot, H);

    // The green, blue and chat strips, zero wide until the opening widens them.
    mGreenStrip = new VX::Widget(mRoot);
    mGreenStrip->SetSize(0, 328);
    mRoot->SetChildPosition(mGreenStrip, 0, H / 2 - 227, -1);
    TextureStrip(mGreenStrip, mGreenImage);
    mBlueStrip = new VX::Widget(mRoot);
    mBlueStrip->SetSize(0, 146);
    mRoot->SetChildPosition(mBlueStrip, W, H / 2 + 104, -1);
    TextureStrip(mBlueStrip, mBlueImage);
    mChatStrip = new VX::Widget(mRoot);
    mChatStrip->SetSize(0, 476);
    mRoot->SetChildPosition(mChatStrip, W, H / 2 - 227, -1);
    TextureStrip(mChatStrip, mChatImage);

    // The open screen's title.
    mTitle = new Label(mContentArea);
    mTitle->SetTextColor(kGreen);
    mTitle->SetColor(kClear);
    ApplyFontStyle(mTitle, "PrePlayMenu*Titles", 6, kBlack);
    mTitle->SetAlignment(0);

    // The four menu panels, one screen width to the right of their places
    // until the opening slides them in, and not clickable before it ends.
    struct PanelRecipe
    {
        const char* title;
        const char* items[5];
        int itemCount;
        int height;
    };
    static const PanelRecipe recipes[PANEL_COUNT] = {
        {"PROFILE", {"SELECT", "NEW"}, 2, 96},
        {"SINGLEPLAYER", {"CAMPAIGN", "SKIRMISH"}, 2, 96},
        {"MULTIPLAYER", {"JOIN GAME", "CREATE GAME"}, 2, 96},
        {"OPTIONS", {"DISPLAY", "GRAPHICS", "SOUND", "CREDITS", "QUIT"}, 5, 160},
    };
    LocaleTable& texts = LocaleTable::Get();
    for (int i = 0; i < PANEL_COUNT; ++i)
    {
        MenuButtonPanel* panel = new MenuButtonPanel(mMenuBar);
        panel->SetSize(128, recipes[i].height);
        mMenuBar->SetChildPosition(panel, W / 2 + W - 264 + i * 132, 6, -3000);
        panel->SetId(i);
        panel->SetTitle(texts.GetText(recipes[i].title, 7));
        for (int k = 0; k < recipes[i].itemCount; ++k)
            panel->AddItem(texts.GetText(recipes[i].items[k], 7));
        panel->SetColor(kLightBlue);
        panel->HideItems();
        panel->SetCallback(&MainMenu::PrePlayButtonCallback);
        panel->Disable();
        mPanels[i] = panel;
    }

    // rk.ini can grey out multiplayer; its panel is then never enabled.
    VX::IniFile* rkIni = VX::IniFile::Open("config/rk.ini", false);
    mMultiplayerGreyed = rkIni && rkIni->GetIntValue("Startup", "NoMultiplayer", 0) != 0;
    VX::IniFile::Close(rkIni);
    if (mMultiplayerGreyed)
        mPanels[BTN_LAN]->SetColor(kGrey);

    // The global chat button in the bottom-left corner, hidden until the
    // multiplayer panel shows it.
    mGlobalChatButton = new Button(mRoot);
    ApplyFontStyle(mGlobalChatButton, "PrePlayMenu*Buttons", 0, kBlack);
    mGlobalChatButton->SetAlignment(3);
    mGlobalChatButton->SetColor(kWhite);
    if (mButtonImage->mTexture)
    {
        mGlobalChatButton->SetTexture(mButtonImage->mTexture);
        mGlobalChatButton->SetTextureRect(0, 0, 128, 32);
        mGlobalChatButton->SetTextureMode(5);
    }
    mGlobalChatButton->SetText(texts.GetText("Global Chat", 7));
    mGlobalChatButton->SetTextColor(kLightBlue);
    mGlobalChatButton->SetSize(128, 32);
    mRoot->SetChildPosition(mGlobalChatButton, 5, H - 32 - 5, -3000);
    mGlobalChatButton->SetCallback(&MainMenu::OnGlobalChatClicked, this);
    mGlobalChatButton->SetVisible(false);

    // The online chat window, hidden until the chat button opens it.
    mChatWindow = new ChatWindow();
    mChatWindow->Init();
    mChatWindow->Show(false);

    // A fresh menu has no question open and no quit asked for.
    mQuitQuestion = nullptr;
    mQuitRequested = false;
    mSkipSessionConfirmation = false;

    // The menu starts hidden; when it shows, the green and blue strips show
    // and the chat strip does not.
    mRoot->SetVisible(false);
    mMenuBar->SetVisible(false);
    mGreenStrip->SetVisible(true);
    mBlueStrip->SetVisible(true);
    mChatStrip->SetVisible(false);
    // A menu built after the opening has run shows the steady layout, without
    // the opening's white flash over it.
    if (sOpeningState == 4)
    {
        mFlash->SetVisible(false);
        EndOpening();
    }
    return true;
}

void MainMenu::DestroyMenu()
{
    // The open screens go first: they hang in the content area.
    CloseScreens();
    CloseOptionScreens();
    gSavegameDialog.Hide();
    delete gSavegameDialog.TakeRestartQuestion();
    delete mUnavailableNotice;
    mUnavailableNotice = nullptr;
    delete mProfileNotice;
    mProfileNotice = nullptr;
    delete mConfirmation;
    mConfirmation = nullptr;
    mConfirmationCallback = nullptr;
    mCallbackUserData = nullptr;
    delete mQuitQuestion;
    mQuitQuestion = nullptr;
    for (MenuButtonPanel*& panel : mPanels)
    {
        delete panel;
        panel = nullptr;
    }
    if (mChatWindow)
    {
        mChatWindow->Destroy();
        delete mChatWindow;
        mChatWindow = nullptr;
    }
    delete mGlobalChatButton;
    mGlobalChatButton = nullptr;
    delete mTitle;
    mTitle = nullptr;
    VX::Widget** widgets[] = {&mChatStrip, &mBlueStrip, &mGreenStrip, &mBottomBar, &mTopBar, &mFlash, &mBackdrop};
    for (VX::Widget** widget : widgets)
    {
        delete *widget;
        *widget = nullptr;
    }
    delete mContentArea;
    mContentArea = nullptr;
    delete mMenuBar;
    mMenuBar = nullptr;
    delete mRoot;
    mRoot = nullptr;
    ImageRect** images[] = {&mButtonImage, &mGreenImage, &mBlueImage, &mChatImage};
    for (ImageRect** image : images)
    {
        delete *image;
        *image = nullptr;
    }
    if (VX::gTextureManager)
    {
        if (mBackdropTexture)
            VX::gTextureManager->DestroyTexture(mBackdropTexture);
        if (mCursorTexture)
        {
            if (VX::gSystem)
                VX::gSystem->SetMouseTexture(nullptr, 1.0f, 0, 0);
            VX::gTextureManager->DestroyTexture(mCursorTexture);
        }
    }
    mBackdropTexture = nullptr;
    mCursorTexture = nullptr;
}

void MainMenu::ShowMenu(bool show)
{
    if (mRoot)
        mRoot->SetVisible(show);
    if (mMenuBar)
        mMenuBar->SetVisible(show);
}

void MainMenu::Update()
{
    if (!mRoot)
        return;
    // The chat button keeps to the bottom-left corner as the screen changes size.
    if (mGlobalChatButton->IsVisible())
    {
        int w = 0, h = 0, rw = 0, rh = 0;
        mGlobalChatButton->GetSize(&w, &h);
        mRoot->GetSize(&rw, &rh);
        mRoot->SetChildPosition(mGlobalChatButton, 5, rh - h - 5, -3000);
    }
    // So does the set-up's chat line to the bottom's middle, where it was
    // placed for the window the set-up opened in.
    if (Container* chat = gGameSetupChatBar.GetRoot())
    {
        if (gFrontEndLayer != nullptr && chat->GetParent() == gFrontEndLayer)
        {
            int w = 0, h = 0, lw = 0, lh = 0;
            chat->GetSize(&w, &h);
            gFrontEndLayer->GetSize(&lw, &lh);
            gFrontEndLayer->SetChildPosition(chat, lw / 2 - 249, lh - h - 5, -1);
        }
    }

    // A network notice replaces an open confirmation, which goes unanswered.
    if (gPrePlayLoop.mNetworkNotice && mConfirmation)
    {
        delete mConfirmation;
        mConfirmation = nullptr;
        mConfirmationCallback = nullptr;
        mCallbackUserData = nullptr;
    }

    // The host's per-frame lobby work.
    if (mGameSetupScreen)
        mGameSetupScreen->UpdateHost();
    if (gCreateGameScreen)
        gCreateGameScreen->Update();
    // An address typed at the console joins as the screen's own choice does;
    // the join may close the screen, so it comes before the screen's update.
    if (gJoinGameScreen && gGame && !gGame->mJoinAddress.empty())
    {
        const std::string address = gGame->mJoinAddress;
        gGame->mJoinAddress.clear();
        ConnectToServer(address);
    }
    if (gJoinGameScreen)
        gJoinGameScreen->Update();

    // The opening runs on the time since the last frame.
    double now = VX::gTimer ? VX::gTimer->GetTime() : 0.0;
    double dt = now - mLastTime;
    mLastTime = now;
    RunOpening(dt);

    // An answered confirmation: OK runs its callback, then quits or repeats the
    // press it held back; Cancel drops both.
    if (mConfirmation && (mConfirmation->mResult == 0 || mConfirmation->mResult == 1))
    {
        int result = mConfirmation->mResult;
        delete mConfirmation;
        mConfirmation = nullptr;
        void (*callback)(int, void*) = mConfirmationCallback;
        void* userData = mCallbackUserData;
        mConfirmationCallback = nullptr;
        mCallbackUserData = nullptr;
        if (result == 0)
        {
            if (callback)
                callback(0, userData);
            if (mQuitRequested)
            {
                gPrePlayLoop.SetState(2);
            }
            else
            {
                mReDispatching = true;
                PrePlayButtonCallback(mPendingMenu, mPendingButton);
                mPendingMenu = 0;
                mPendingButton = 0;
                mReDispatching = false;
            }
        }
    }

    // The quit question: OK leaves the menus, Cancel closes it.
    if (mQuitQuestion && mQuitQuestion->mResult == 0)
    {
        gPrePlayLoop.SetState(2);
        delete mQuitQuestion;
        mQuitQuestion = nullptr;
    }
    else if (mQuitQuestion && mQuitQuestion->mResult == 1)
    {
        delete mQuitQuestion;
        mQuitQuestion = nullptr;
    }

    // The open option screen follows its sliders and polls its own boxes.
    if (mDetailOptions)
        mDetailOptions->Update();
    if (mDisplayOptions)
        mDisplayOptions->Update();
    if (mSoundOptions)
        mSoundOptions->Update();
    // The open screens, in the order the dispatch closes them.
    if (mProfileMenu)
        mProfileMenu->Update();
    // Last: Escape in the credits replaces them with the profile menu.
    if (mCreditsScreen)
        mCreditsScreen->Update();
    // The chat window lets the online chat work every frame, shown or not.
    if (mChatWindow)
        mChatWindow->Update();

    // The campaign's savegame dialog closes its answered boxes.
    gSavegameDialog.Update();

    // The "not available" notice closes once answered.
    if (mUnavailableNotice && mUnavailableNotice->mResult >= 0)
    {
        delete mUnavailableNotice;
        mUnavailableNotice = nullptr;
    }

    // A profile file that could not be read is said once the opening is over
    // (at the start, or when the player picks such a profile); the box closes
    // once answered.
    if (mProfileNotice && mProfileNotice->mResult >= 0)
    {
        delete mProfileNotice;
        mProfileNotice = nullptr;
    }
    if (mProfileNotice == nullptr && sOpeningState == 4 && gProfile != nullptr && gFrontEndLayer)
    {
        const std::string notice = gProfile->TakeNotice();
        if (!notice.empty())
            mProfileNotice = MessageDialog::Show(notice, MessageDialog::KIND_OK, gFrontEndLayer, "Impact", 29, "Impact",
                                                 29, kCream, kWhite, kGreen);
    }
}

void MainMenu::RunOpening(double dt)
{
    int W = 0, H = 0;
    ScreenSize(&W, &H);
    float t = float(sOpeningClock);
    switch (sOpeningState)
    {
    case 3:
        sBarTopStart = H / -14;
        sBarBottomStart = H;
        sBarTravel = H / 14;
        for (int i = 0; i < PANEL_COUNT; ++i)
        {
            int x = 0, y = 0;
            mMenuBar->GetChildPosition(mPanels[i], &x, &y);
            sPanelStartX[i] = x;
        }
        SetOpeningState(0);
        return; // the clock starts on the next frame
    case 0:
    {
        float a = 255.0f - std::fabs(VX::Sin(2.0f * t)) * 255.0f;
        mFlash->SetColor(VX::RenderColor(255, 255, 255, (unsigned char)(int(a))));
        if (2.0f * t > kPi / 2.0f)
        {
            mFlash->SetVisible(false);
            SetOpeningState(1);
        }
        break;
    }
    case 1:
    {
        float s = VX::Sin(3.0f * t);
        mRoot->SetChildPosition(mTopBar, 0, int(float(sBarTopStart) + s * float(sBarTravel)), -1);
        mRoot->SetChildPosition(mBottomBar, 0, int(float(H) - s * float(sBarTravel)), -1);
        if (3.0f * t > kPi / 2.0f)
            SetOpeningState(2);
        break;
    }
    case 2:
    {
        float s = VX::Sin(t);
        for (int i = 0; i < PANEL_COUNT; ++i)
        {
            int x = 0, y = 0, z = 0;
            mMenuBar->GetChildPositionZ(mPanels[i], &x, &y, &z);
            mMenuBar->SetChildPosition(mPanels[i], int(float(sPanelStartX[i]) - s * float(W)), y, z);
        }
        mGreenStrip->SetSize(int(s * float(W)), 328);
        mBlueStrip->SetSize(int(s * float(W)), 146);
        mRoot->SetChildPosition(mBlueStrip, int(float(W) - s * float(W)), H / 2 + 104, -1);
        if (t > kPi / 2.0f)
        {
            SetOpeningState(4);
            EndOpening();
        }
        break;
    }
    default:
        SteadyLayout();
        break;
    }
    sOpeningClock += dt;
}

void MainMenu::EndOpening()
{
    if (!mRoot)
        return;
    if (!mCursorTexture && VX::gTextureManager)
        mCursorTexture = VX::gTextureManager->LoadTexture("data/user_interface/cursor_default.png");
    if (mCursorTexture && VX::gSystem)
        VX::gSystem->SetMouseTexture(mCursorTexture, 1.0f, 0, 0);
    VX::IniFile* userIni = VX::IniFile::Open("config/user.ini", false);
    bool instantStart = userIni && userIni->GetIntValue("Startup", "InstantStart", 0) != 0;
    VX::IniFile::Close(userIni);
    // "sys.luascript" is the console's command that runs a Lua file.
    if (instantStart && VX::gSystem)
        VX::gSystem->ExecuteCommand("sys.luascript data/lua/dev/instantstart.lua");
    for (int i = 0; i < PANEL_COUNT; ++i)
        if (i != BTN_LAN || !mMultiplayerGreyed)
            mPanels[i]->Enable();
    SteadyLayout();
    // The opening ends on the profile menu.
    PrePlayButtonCallback(BTN_PROFILE, 0);
    // For whoever watches the log from outside (a script driving the window):
    // from here on the menus stand still and take presses.
    VX::System::CPrint("MainMenu::EndOpening(): the menus are open");
}

void MainMenu::SteadyLayout()
{
    int W = 0, H = 0;
    ScreenSize(&W, &H);
    mGreenStrip->SetSize(W, 328);
    mRoot->SetChildPosition(mGreenStrip, 0, H / 2 - 227, -1);
    mBlueStrip->SetSize(W, 146);
    mRoot->SetChildPosition(mBlueStrip, 0, H / 2 + 104, -1);
    mChatStrip->SetSize(W, 477);
    mRoot->SetChildPosition(mChatStrip, 0, H / 2 - 227, -1);
    mRoot->SetChildPosition(mTopBar, 0, 0, -1);
    mRoot->SetChildPosition(mBottomBar, 0, H - H / 14, -1);
    mRoot->SetChildPosition(mContentArea, W / 2 - 400, H / 2 - 300, -1);
    for (int i = 0; i < PANEL_COUNT; ++i)
        mMenuBar->SetChildPosition(mPanels[i], W / 2 - 264 + i * 132, 6, -3000);
}

void MainMenu::ShowConfirm(std::string text)
{
    if (mConfirmation)
        return;
    mConfirmation = ShowFrontEndBox(text.c_str(), MessageDialog::KIND_OK_CANCEL);
}

MessageDialog* MainMenu::ShowFrontEndBox(const char* key, int kind)
{
    return MessageDialog::Show(LocaleTable::Get().GetText(key, 7), kind, gFrontEndLayer, "Impact", 29, "Impact", 29,
                               kCream, kWhite, kGreen);
}

void MainMenu::OnGlobalChatClicked(Button*, void*)
{
    ChatWindow* chat = gMainMenu->mChatWindow;
    if (chat == nullptr)
        return;
    const bool show = !chat->IsVisible();
    gMainMenu->ShowChat(show);
    if (show && !gGameSpyChat.IsConnected())
        gGameSpyChat.ConnectWithProfileName();
}

void MainMenu::ShowChat(bool show)
{
    mChatWindow->Show(show);
    mChatStrip->SetVisible(show);
    mGreenStrip->SetVisible(!show);
    mBlueStrip->SetVisible(!show);
    mGlobalChatButton->SetText(LocaleTable::Get().GetText(show ? "Back" : "Global Chat", 7));
    mGlobalChatButton->SetSize(128, 32);
    // The set-up screen's chat line would talk into the game under the window.
    if (gGameSetupChatBar.GetRoot() != nullptr)
        gGameSetupChatBar.GetRoot()->SetVisible(!show);
}

void MainMenu::TextureStrip(VX::Widget* strip, ImageRect* image)
{
    strip->SetColor(kWhite);
    if (!image->mTexture)
        return;
    strip->SetTexture(image->mTexture);
    strip->SetTextureRect(image->mX, image->mY, image->mX + image->mWidth, image->mY + image->mHeight);
    strip->SetTextureMode(5);
}

void MainMenu::SetTitleText(const char* key, int rightEdge, int y)
{
    mTitle->SetText(LocaleTable::Get().GetText(key, 7));
    mContentArea->SetChildPosition(mTitle, rightEdge - mTitle->GetTextWidth(), y, -5);
}

// The front end's one switch between pre-play screens.

#include "ui/frontend/MainMenu.h"

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/session/Server.h"
#include "game/play/Game.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/GameSpyChat.h"
#include "ui/options/DetailOptionsScreen.h"
#include "ui/options/DisplayOptionsScreen.h"
#include "ui/options/SoundOptions.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/lobby/MapSelect.h"
#include "ui/lobby/OnlineReporting.h"

void MainMenu::PrePlayButtonCallback(int menu, int button)
{
    gMainMenu->Dispatch(menu, button);
}

void MainMenu::Dispatch(int menu, int button)
{
    if (!mRoot)
        return;
    // An open box must be answered first.
    if (mConfirmation || mUnavailableNotice)
        return;

    // The press is kept: a confirmation answered with OK repeats it (or quits).
    mQuitRequested = menu == BTN_OPTIONS && button == 4;
    mPendingMenu = menu;
    mPendingButton = button;

    // An option screen with unapplied changes asks before it closes; the
    // accepted question repeats this press without asking again.
    if (!mReDispatching && !OptionScreensMayClose())
        return;

    // Leaving a lobby ends its session: the player confirms that first.
    if (!mReDispatching && !mSkipSessionConfirmation && mGameSetupScreen)
    {
        ShowConfirm("Quit current session?");
        return;
    }

    mSkipSessionConfirmation = false;
    for (MenuButtonPanel* panel : mPanels)
        panel->Deselect();
    mGlobalChatButton->SetVisible(false);
    // The chat window closes with the strips and the caption it changed.
    if (mChatWindow && mChatWindow->IsVisible())
        ShowChat(false);
    if (!mQuitRequested)
    {
        CloseScreens();
        CloseOptionScreens();
    }

    // The chosen panel is selected and its title shown; the option screens
    // open, every other screen behind it answers with the "not available"
    // notice, and Quit asks first.
    LocaleTable& texts = LocaleTable::Get();
    switch (menu)
    {
    case BTN_PROFILE:
        gGameSpyChat.DisconnectIfActive();
        SetTitleText("PROFILE", 788);
        mPanels[BTN_PROFILE]->Select();
        if (button == 1 && gProfile)
            gProfile->SetIdent(gProfile->CreateNewIdent());
        if (button == 0 || button == 1)
        {
            mProfileMenu = new ProfileMenu();
            mProfileMenu->Init();
        }
        break;
    case BTN_SINGLEPLAYER:
        gGameSpyChat.DisconnectIfActive();
        mPanels[BTN_SINGLEPLAYER]->Select();
        // Rivals' highscore files from an earlier lobby rank no game of this one.
        gProfileExchange.ClearReceivedProfiles();
        if (button == 0)
        {
            SetTitleText("SINGLEPLAYER", 783);
            if (gProfile)
                gProfile->SelectHiscoreFile(true);
            if (!HostLoopBack(true, "MainMenu::PrePlayButtonCallback() case BTN_SINGLEPLAYER: Hosting failed."))
                break;
            mCampaignSelectScreen = new CampaignSelectScreen();
            mCampaignSelectScreen->Init();
            OpenHallOfFame(0);
            mMapSelect = new MapSelect();
            mMapSelect->Init(MapSelect::MODE_SINGLE_PLAYER, false);
        }
        else if (button == 1)
        {
            SetTitleText("SKIRMISH", 783);
            if (gProfile)
                gProfile->SelectHiscoreFile(false);
            if (!HostLoopBack(false,
                              "MainMenu::PrePlayButtonCallback() case BTN_SINGLEPLAYER: (Skirmish) Hosting failed."))
                break;
            mGameSetupScreen = new GameSetupScreen();
            mGameSetupScreen->Init(true);
            OpenHallOfFame(1);
            mMapSelect = new MapSelect();
            mMapSelect->Init(MapSelect::MODE_MULTIPLAYER, true);
        }
        break;
    case BTN_LAN:
        mPanels[BTN_LAN]->Select();
        if (button == 0)
        {
            {
                // The game list stands at fixed rows of the screen (103 to 370)
                // over the title's place at every height: the title goes
                // under the list, above the buttons' panel, at its right edge.
                int areaX = 0, areaY = 0;
                mContentArea->GetAbsolutePosition(&areaX, &areaY);
                SetTitleText("JOIN GAME", 783, 375 - areaY);
            }
            mGlobalChatButton->SetText(texts.GetText("Global Chat", 7));
            mGlobalChatButton->SetSize(128, 32);
            // A joined game is a multiplayer game: its statistics go to the
            // multiplayer highscore file, the one the host ranks.
            if (gProfile)
                gProfile->SelectHiscoreFile(false);
            MessageDialog* notice = ShowFrontEndBox("Initializing Network...", MessageDialog::KIND_NOTICE);
            DrawOneFrame();
            gJoinGameScreen = new JoinGameScreen();
            gJoinGameScreen->Init();
            delete notice;
            mGlobalChatButton->SetVisible(true);
        }
        else if (button == 1)
        {
            SetTitleText("MULTIPLAYER", 783);
            mGlobalChatButton->SetText(texts.GetText("Global Chat", 7));
            mGlobalChatButton->SetSize(128, 32);
            gProfileExchange.ClearReceivedProfiles();
            if (gProfile)
                gProfile->SelectHiscoreFile(false);
            HostNetworkGame();
        }
        else
        {
            mGlobalChatButton->SetVisible(true);
        }
        break;
    case BTN_OPTIONS:
        gGameSpyChat.DisconnectIfActive();
        mPanels[BTN_OPTIONS]->Select();
        switch (button)
        {
        case 0:
            SetTitleText("DISPLAY", 783);
            OpenOptionScreen(button);
            break;
        case 1:
            SetTitleText("GRAPHICS", 783);
            OpenOptionScreen(button);
            break;
        case 2:
            SetTitleText("SOUND", 783);
            OpenOptionScreen(button);
            break;
        case 3:
            // Space held while choosing CREDITS picks the list of handles.
            mTitle->SetText("");
            mCreditsScreen = new CreditsScreen();
            mCreditsScreen->Init(gInput && gInput->IsKeyDown(57));
            break;
        case 4:
            mQuitRequested = false;
            if (!mQuitQuestion)
                mQuitQuestion = ShowFrontEndBox("Are you sure you want to QUIT Tarnwick?", MessageDialog::KIND_OK_CANCEL);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

bool MainMenu::OptionScreensMayClose()
{
    void* userData = nullptr;
    void (*callback)(int, void*) = nullptr;
    std::string question;
    // Only one screen is open at a time; the order is the one the players
    // have always seen when several could be.
    bool mayClose = true;
    if (mDetailOptions && mayClose)
        mayClose = mDetailOptions->CanLeave(&userData, &callback, &question);
    if (mDisplayOptions && mayClose)
        mayClose = mDisplayOptions->CanLeave(&userData, &callback, &question);
    if (mSoundOptions && mayClose)
        mayClose = mSoundOptions->CanLeave(&userData, &callback, &question);
    if (!mayClose)
    {
        ShowConfirm(question);
        mConfirmationCallback = callback;
        mCallbackUserData = userData;
        return false;
    }
    return true;
}

void MainMenu::CloseOptionScreens()
{
    if (mDetailOptions)
    {
        mDetailOptions->Destroy();
        delete mDetailOptions;
        mDetailOptions = nullptr;
    }
    if (mDisplayOptions)
    {
        mDisplayOptions->Destroy();
        delete mDisplayOptions;
        mDisplayOptions = nullptr;
    }
    if (mSoundOptions)
    {
        mSoundOptions->Destroy();
        delete mSoundOptions;
        mSoundOptions = nullptr;
    }
}

void MainMenu::OpenOptionScreen(int button)
{
    if (button == 0)
    {
        mDisplayOptions = new DisplayOptionsScreen();
        mDisplayOptions->Build();
    }
    else if (button == 1)
    {
        mDetailOptions = new DetailOptionsScreen();
        mDetailOptions->Build();
    }
    else if (button == 2)
    {
        mSoundOptions = new SoundOptions();
        mSoundOptions->Build();
    }
}

void MainMenu::CloseScreens()
{
    if (mProfileMenu)
    {
        mProfileMenu->Destroy();
        delete mProfileMenu;
        mProfileMenu = nullptr;
    }
    // The hosting Server's destructor ends the session; ending it a second
    // time would report the loop-back session as lost.
    if (mGameSetupScreen)
    {
        mGameSetupScreen->Destroy();
        delete mGameSetupScreen;
        mGameSetupScreen = nullptr;
        // A joined player has no Server: leaving the set-up ends its own
        // connection, so the host sees it go at once.
        if (gServer == nullptr && gGame != nullptr)
            gGame->EndOwnSession();
        else if (gServer == nullptr && VX::gNetwork != nullptr)
            VX::gNetwork->TerminateSession();
        delete gServer;
        gServer = nullptr;
        gGameSpyChat.SetHosting(false);
    }
    if (mCampaignSelectScreen)
    {
        mCampaignSelectScreen->Destroy();
        delete mCampaignSelectScreen;
        mCampaignSelectScreen = nullptr;
        delete gServer;
        gServer = nullptr;
    }
    if (gJoinGameScreen)
    {
        gJoinGameScreen->Destroy();
        delete gJoinGameScreen;
        gJoinGameScreen = nullptr;
    }
    // Destroying the panel withdraws a standing announcement.
    if (gCreateGameScreen)
    {
        gCreateGameScreen->Destroy();
        delete gCreateGameScreen;
        gCreateGameScreen = nullptr;
    }
    if (gHallOfFameMenu)
    {
        gHallOfFameMenu->Destroy();
        delete gHallOfFameMenu;
        gHallOfFameMenu = nullptr;
    }
    if (mMapSelect)
    {
        mMapSelect->Destroy();
        delete mMapSelect;
        mMapSelect = nullptr;
    }
    if (mCreditsScreen)
    {
        mCreditsScreen->Destroy();
        delete mCreditsScreen;
        mCreditsScreen = nullptr;
    }
}

void MainMenu::OpenHallOfFame(int context)
{
    // A menu of an earlier lobby would show that lobby's ranking.
    if (gHallOfFameMenu)
    {
        gHallOfFameMenu->Destroy();
        delete gHallOfFameMenu;
    }
    gHallOfFameMenu = new HallOfFameMenu();
    gHallOfFameMenu->Init(context, HallOfFameMenu::PAGE_COMBAT);
}

std::string MainMenu::HostNick()
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    // A profile file written by hand may hold a longer name than the
    // profile screen takes.
    std::string nick =
        PROFILE::CutName(profile != nullptr ? profile->GetValue("Profile", "Name", "NotFound") : "NotFound");
    return nick.empty() ? "_" : nick;
}

bool MainMenu::HostLoopBack(bool singlePlayer, const char* failure)
{
    if (VX::gNetwork == nullptr)
    {
        VX::System::CPrint("%s", failure);
        return false;
    }
    VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
    const std::string nick = HostNick();
    Server* server = new Server();
    if (!server->Host(nick.c_str(), singlePlayer))
    {
        delete server;
        gServer = nullptr;
        VX::System::CPrint("%s", failure);
        return false;
    }
    // The answer does not matter: local-network games work without the service.
    if (!singlePlayer)
        CheckOnlineServiceForHost();
    // Nothing polls the network before the screen opens the slots: the host's
    // own player takes slot 0 when its nick arrives.
    server->SetMaxNumClients(1);
    VX::gNetwork->ChangeNick(nick);
    return true;
}

void MainMenu::HostNetworkGame()
{
    const char* const failure = "MainMenu::PrePlayButtonCallback() case BTN_LAN: Hosting failed.";
    MessageDialog* notice = ShowFrontEndBox("Initializing Network...", MessageDialog::KIND_NOTICE);
    DrawOneFrame();
    const std::string nick = HostNick();
    Server* server = nullptr;
    if (VX::gNetwork != nullptr && VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK))
    {
        server = new Server();
        if (!server->Host(nick.c_str(), false))
        {
            delete server;
            server = nullptr;
        }
        else
            CheckOnlineServiceForHost();
    }
    if (server == nullptr)
    {
        gServer = nullptr;
        delete notice;
        VX::System::CPrint("%s", failure);
        return;
    }
    mGameSetupScreen = new GameSetupScreen();
    mGameSetupScreen->Init(false);
    OpenHallOfFame(1);
    mMapSelect = new MapSelect();
    mMapSelect->Init(MapSelect::MODE_MULTIPLAYER, false);
    gCreateGameScreen = new CreateGameScreen();
    gCreateGameScreen->Init();

    // The host's own player arrives through the session; a session that never
    // delivers it is given up rather than waited on for ever.
    const double giveUp = (VX::gTimer ? VX::gTimer->GetTime() : 0.0) + 5.0;
    while (gServer != nullptr && gServer->GetNumParticipants() < 1)
    {
        VX::gNetwork->Poll();
        if (gServer->GetNumParticipants() >= 1)
            break;
        if (!VX::gTimer || VX::gTimer->GetTime() >= giveUp || (VX::gSystem && !VX::gSystem->Update()))
        {
            delete notice;
            CloseScreens();
            VX::System::CPrint("%s", failure);
            return;
        }
    }
    delete notice;
    gServer->SetMaxNumClients(1);
    VX::gNetwork->ChangeNick(nick);
    mGlobalChatButton->SetVisible(true);
}

void MainMenu::DrawOneFrame()
{
    if (gRenderer && gRenderer->BeginFrame())
    {
        gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
        if (VX::gSystem)
            VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }
}

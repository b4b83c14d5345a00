#include "ui/frontend/PrePlayLoop.h"

#include "engine/core/FramePacer.h"
#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "game/play/Game.h"
#include "game/missions/FrontEndRequests.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/GameSpyChat.h"

PrePlayLoop gPrePlayLoop;

namespace
{
bool sFirstPass = true;

bool QuitRequested()
{
    return !VX::gSystem || VX::gSystem->WantsToQuit();
}

void RestartMenuMusic()
{
    VX::IniFile* userIni = VX::IniFile::Open("config/user.ini", false);
    bool music = !userIni || userIni->GetIntValue("Startup", "Music", 1) != 0;
    VX::IniFile::Close(userIni);
    if (music)
        Sound::PlayMusic("data/streams/preplay.ogg", true, true, 0);
}
} // namespace

bool PrePlayLoop::Run()
{
    // The front-end layer alone.
    UILayers::ShowLayer(0);
    mState = 0;
    // For whoever watches the log from outside (a script driving the window):
    // once after the start, then after each game.
    VX::System::CPrint("PrePlayLoop::Run(): the menus are shown");

    // On the first pass the launcher has started the menu music already.
    if (!sFirstPass)
        RestartMenuMusic();
    sFirstPass = false;

    // A hosted game has just ended: its screens reopen the computer slots
    // and send the lobby (and the campaign the map) again.
    if (GameSetupScreen* setup = gMainMenu->GetGameSetupScreen())
        setup->ResetSlots(true);
    if (CampaignSelectScreen* campaign = gMainMenu->GetCampaignSelectScreen())
        campaign->ResetSlots(true);
    // The game it announced is listed again for the next one.
    if (gCreateGameScreen != nullptr && gMainMenu->GetGameSetupScreen() != nullptr)
        gCreateGameScreen->AnnounceAgainAfterGame();

    // A game that ended with the credits shows them on the way back.
    if (gFrontEndRequests.mShowCreditsAfterGame)
    {
        gMainMenu->SetSkipSessionConfirmation(true);
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 3);
        gFrontEndRequests.mShowCreditsAfterGame = false;
    }

    // One frame per pass: an answered network notice reopens Join Game, the
    // menu updates and draws, and the loop ends when a game is to start or the
    // player quits.
    if (!VX::gSystem)
        return true;
    VX::gSystem->Update();
    VX::FramePacer pacer;
    while (!QuitRequested())
    {
        // A session that ended under this machine is said on screen, also
        // after the game it ended has closed; the answer reopens Join Game.
        if (mNetworkNotice == nullptr && gGame != nullptr && !gGame->mSessionEndNotice.empty() && gFrontEndLayer)
        {
            mNetworkNotice = MessageDialog::Show(gGame->mSessionEndNotice, MessageDialog::KIND_OK, gFrontEndLayer,
                                                 "Impact", 29, "Impact", 29, VX::RenderColor(230, 235, 200, 255),
                                                 VX::RenderColor(255, 255, 255, 255), VX::RenderColor(0, 255, 0, 255));
            gGame->mSessionEndNotice.clear();
        }
        if (mNetworkNotice && mNetworkNotice->mResult == 0)
        {
            delete mNetworkNotice;
            mNetworkNotice = nullptr;
            if (gFrontEndLayer)
                gFrontEndLayer->SetCapture(nullptr);
            gMainMenu->SetSkipSessionConfirmation(true);
            MainMenu::PrePlayButtonCallback(MainMenu::BTN_LAN, 0);
        }
        if (mNetworkNotice == nullptr && mGameEndNotice == nullptr && gGame != nullptr &&
            !gGame->mGameEndNotice.empty() && gFrontEndLayer)
        {
            mGameEndNotice = MessageDialog::Show(gGame->mGameEndNotice, MessageDialog::KIND_OK, gFrontEndLayer,
                                                 "Impact", 29, "Impact", 29, VX::RenderColor(230, 235, 200, 255),
                                                 VX::RenderColor(255, 255, 255, 255), VX::RenderColor(0, 255, 0, 255));
            gGame->mGameEndNotice.clear();
        }
        if (mGameEndNotice && mGameEndNotice->mResult == 0)
        {
            delete mGameEndNotice;
            mGameEndNotice = nullptr;
        }
        ChatWindow::ShowSessionNotices();
        gMainMenu->Update();
        if (gRenderer && gRenderer->BeginFrame())
        {
            gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
            VX::gSystem->UIDraw();
            gRenderer->EndFrame();
        }
        pacer.Wait();
        if (mState == 2)
            return false;
        // The host's start signal, taken once: the next menus wait for the
        // next game's.
        if (gGame && gGame->mStartSignal)
        {
            gGame->mStartSignal = false;
            mState = 1;
        }
        if (mState == 1)
        {
            // The next game has begun: the last one's end is old news.
            delete mGameEndNotice;
            mGameEndNotice = nullptr;
            // The chat goes quiet for the game and hands over what it has.
            gGameSpyChat.SetIngameMode(true);
            gGameSpyChat.Think();
            return true;
        }
        VX::gSystem->Update();
    }
    // The system is quitting; the caller sees that for itself.
    return true;
}

// The front end's one switch between pre-play screens.

#include "ui/frontend/MainMenu.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "ui/frontend/MessageDialog.h"

void MainMenu::PrePlayButtonCallback(int menu, int button)
{
    gMainMenu->Dispatch(menu, button);
}

void MainMenu::Dispatch(int menu, int button)
{
    if (!mRoot)
        return;
    // 1. An open box must be answered first.
    if (mConfirmation || mUnavailableNotice)
        return;

    // 2.
    mQuitRequested = menu == BTN_OPTIONS && button == 4;
    mPendingMenu = menu;
    mPendingButton = button;

    // 3. and 4. The option screens that could hold changes and the game-setup
    // screen that holds a session come with their subsystems: none is open,
    // so nothing asks to be confirmed.

    // 5.
    mSkipSessionConfirmation = false;
    for (MenuButtonPanel* panel : mPanels)
        panel->Deselect();
    mGlobalChatButton->SetVisible(false);

    // 6. No pre-play screen is open to be closed (see 3.).

    // 7.
    LocaleTable& texts = LocaleTable::Get();
    switch (menu)
    {
    case BTN_PROFILE:
        SetTitleText("PROFILE", 788);
        mPanels[BTN_PROFILE]->Select();
        if (button == 0 || button == 1)
            ShowUnavailable();
        break;
    case BTN_SINGLEPLAYER:
        mPanels[BTN_SINGLEPLAYER]->Select();
        // Campaign and skirmish host their session only together with their
        // screens: a hosted session without its screen would never be ended.
        if (button == 0)
        {
            SetTitleText("SINGLEPLAYER", 783);
            ShowUnavailable();
        }
        else if (button == 1)
        {
            SetTitleText("SKIRMISH", 783);
            ShowUnavailable();
        }
        break;
    case BTN_LAN:
        mPanels[BTN_LAN]->Select();
        if (button == 0 || button == 1)
        {
            SetTitleText(button == 0 ? "JOIN GAME" : "MULTIPLAYER", 783);
            mGlobalChatButton->SetText(texts.GetText("Global Chat", 7));
            mGlobalChatButton->SetSize(128, 32);
            ShowUnavailable();
        }
        else
        {
            mGlobalChatButton->SetVisible(true);
        }
        break;
    case BTN_OPTIONS:
        mPanels[BTN_OPTIONS]->Select();
        switch (button)
        {
        case 0:
            SetTitleText("DISPLAY", 783);
            ShowUnavailable();
            break;
        case 1:
            SetTitleText("GRAPHICS", 783);
            ShowUnavailable();
            break;
        case 2:
            SetTitleText("SOUND", 783);
            ShowUnavailable();
            break;
        case 3:
            mTitle->SetText("");
            ShowUnavailable();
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

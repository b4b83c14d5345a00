// The front end's one switch between pre-play screens.

#include "ui/frontend/MainMenu.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "engine/core/Input.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/ProfileMenu.h"
#include "game/core/Profile.h"

void MainMenu::PrePlayButtonCallback(int menu, int button)
{
    gMainMenu->Dispatch(menu, button);
}

void MainMenu::CloseScreens()
{
    if (mProfileMenu)
    {
        mProfileMenu->Destroy();
        delete mProfileMenu;
        mProfileMenu = nullptr;
    }
    if (mCreditsScreen)
    {
        mCreditsScreen->Destroy();
        delete mCreditsScreen;
        mCreditsScreen = nullptr;
    }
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

    // No option or game-setup screen opens from this menu, so there are no
    // unsaved changes or hosted session to confirm leaving. The open screen
    // closes before the next one opens; the quit question opens over it.
    mSkipSessionConfirmation = false;
    for (MenuButtonPanel* panel : mPanels)
        panel->Deselect();
    mGlobalChatButton->SetVisible(false);
    if (!mQuitRequested)
        CloseScreens();

    // The chosen panel is selected and its title shown; every screen behind it
    // answers with the "not available" notice, and Quit asks first.
    LocaleTable& texts = LocaleTable::Get();
    switch (menu)
    {
    case BTN_PROFILE:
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

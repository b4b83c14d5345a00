/*
 * Builds the profile screen inside the main menu's content area and switches between its three
 * pages. Init creates the root and the tabs, then has the hero screen, the card strip and the two
 * option pages build themselves; Destroy undoes this in reverse. mRoot doubles as the sign that
 * the screen is built, and the other methods that need the widgets return without it. A tab click
 * reaches ShowPage through OnTab, which changes colours and visibility but builds nothing.
 */
#include "ui/frontend/ProfileMenu.h"

#include <cstdint>

#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ProfileListScreen.h"
#include "ui/options/KeyboardOptions.h"
#include "ui/options/MouseOptions.h"

namespace
{
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
// These are keys for the locale table, in the order of the page numbers.
const char* const kTabNames[ProfileMenu::PAGE_COUNT] = {"GENERAL", "KEYBOARD", "MOUSE"};
// Tabs are 128 wide and 133 apart, which leaves gaps of 5 pixels.
const int kTabX[ProfileMenu::PAGE_COUNT] = {10, 143, 276};
} // namespace

ProfileMenu::ProfileMenu() : mPage(PAGE_GENERAL), mRoot(nullptr), mTabs(), mTabImage(nullptr) {}

ProfileMenu::~ProfileMenu()
{
    Destroy();
}

// Does nothing without a content area or when the screen already exists, so a repeated call can't
// build a second set.
void ProfileMenu::Init()
{
    Container* content = gMainMenu ? gMainMenu->GetContentArea() : nullptr;
    if (!content || mRoot)
        return;
    mTabImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);
    int w = 0, h = 0;
    content->GetSize(&w, &h);
    mRoot = new Container(content, true);
    mRoot->SetSize(w, h);
    content->SetChildPosition(mRoot, 0, 0, -2);

    LocaleTable& texts = LocaleTable::Get();
    for (int page = 0; page < PAGE_COUNT; ++page)
    {
        MenuButton* tab = new MenuButton(mRoot, false, kLightBlue, kCream);
        tab->SetText(texts.GetText(kTabNames[page], 7));
        ApplyFontStyle(tab, "PrePlayMenu*Buttons", 0, kBlack);
        tab->SetAlignment(3);
        tab->SetSize(128, 32);
        tab->SetTextColor(kLightBlue);
        // The page number itself travels in the pointer, so there is nothing to own or free; OnTab
        // turns it back into an int.
        tab->SetCallback(&ProfileMenu::OnTab, reinterpret_cast<void*>(intptr_t(page)));
        if (mTabImage->mTexture)
        {
            tab->SetTexture(mTabImage->mTexture);
            tab->SetTextureRect(0, 0, 128, 32);
            tab->SetTextureMode(5);
        }
        mRoot->SetChildPosition(tab, kTabX[page], 60, -1);
        mTabs[page] = tab;
    }

    gHeroSelectScreen->Init(mRoot);
    gProfileListScreen->Init(mRoot);
    gKeyboardOptions.Build();
    gMouseOptions.Build();
    // Comes last because it hides the pages that aren't active, and their panels exist only after
    // the Build calls.
    ShowPage(PAGE_GENERAL);
}

void ProfileMenu::Destroy()
{
    if (!mRoot)
        return;
    // The tabs let go of the shared texture before its image is deleted. No null test is needed: a
    // set mRoot means Init has made all the tabs.
    for (MenuButton* tab : mTabs)
        tab->SetTexture(nullptr);
    delete mTabImage;
    mTabImage = nullptr;
    gMouseOptions.Destroy();
    gKeyboardOptions.Destroy();
    gProfileListScreen->Destroy();
    gHeroSelectScreen->Destroy();
    for (MenuButton*& tab : mTabs)
    {
        delete tab;
        tab = nullptr;
    }
    delete mRoot;
    mRoot = nullptr;
}

void ProfileMenu::Update()
{
    if (!mRoot)
        return;
    // May delete a profile, which in turn refreshes the option pages before they update below.
    gProfileListScreen->Update();
    if (gKeyboardOptions.GetPanel())
        gKeyboardOptions.Update();
    if (gMouseOptions.GetPanel())
        gMouseOptions.Update();
}

// Static, so that the card strip can call it without a menu object. A page whose panel isn't built
// is skipped.
void ProfileMenu::RefreshOptionPages()
{
    if (gKeyboardOptions.GetPanel())
        gKeyboardOptions.BuildList();
    if (gMouseOptions.GetPanel())
        gMouseOptions.LoadOrSave(true);
}

void ProfileMenu::ShowPage(int page)
{
    if (!mRoot)
        return;
    mPage = page;
    // All tabs go back to blue first, so the one active before needn't be remembered.
    for (MenuButton* tab : mTabs)
    {
        tab->SetTextColor(kLightBlue);
        tab->SetNormalColor(kLightBlue);
    }
    if (page < 0 || page >= PAGE_COUNT)
        return;
    // The active tab stays cream also when the mouse leaves it.
    mTabs[page]->SetTextColor(kCream);
    mTabs[page]->SetNormalColor(kCream);
    if (page == PAGE_GENERAL)
        gHeroSelectScreen->Show();
    else
        gHeroSelectScreen->Hide();
    // Both panels are set on every call, so at most one of them is visible. The card strip isn't
    // touched and stays under every page.
    if (Container* keys = gKeyboardOptions.GetPanel())
        keys->SetVisible(page == PAGE_KEYBOARD);
    if (Container* mouse = gMouseOptions.GetPanel())
        mouse->SetVisible(page == PAGE_MOUSE);
}

// userData holds the page, not the menu, so the menu is looked up through gMainMenu.
void ProfileMenu::OnTab(Button*, void* userData)
{
    const int page = int(reinterpret_cast<intptr_t>(userData));
    if (page < 0 || page >= PAGE_COUNT || !gMainMenu || !gMainMenu->GetProfileMenu())
        return;
    gMainMenu->GetProfileMenu()->ShowPage(page);
}

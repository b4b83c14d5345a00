/*
 * Runs the tab bar of the hall of fame and swaps the pages beneath it. Init builds the four tab
 * buttons and then opens the first page; a later click arrives at the static OnTabClicked, which
 * goes through gHallOfFameMenu to ShowPage. ShowPage closes the open page before it builds the
 * next. The list from SetResults stays in mResults and is handed to a page on opening, so a
 * ranking may arrive before or after the page it belongs to.
 */
#include "ui/frontend/HallOfFameMenu.h"

#include <cstdint>
#include <utility>

#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/HallOfFameBusinessPage.h"
#include "ui/frontend/HallOfFameCombatPage.h"
#include "ui/frontend/HallOfFameKillsPage.h"
#include "ui/frontend/HallOfShamePage.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"

HallOfFameMenu* gHallOfFameMenu = nullptr;

namespace
{
// Light blue marks a resting tab and cream the open one; ClosePage restores the first, ShowPage
// sets the second.
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
} // namespace

// Makes no widgets. Until Init has run, GetTab gives null for each page and SetResults does no
// more than store the list.
HallOfFameMenu::HallOfFameMenu()
    : mCombatPage(nullptr), mKillsPage(nullptr), mShamePage(nullptr), mBusinessPage(nullptr), mTabBar(nullptr),
      mBusinessButton(nullptr), mCombatButton(nullptr), mKillsButton(nullptr), mShameButton(nullptr),
      mTabImage(nullptr), mPage(PAGE_COMBAT), mContext(0)
{
}

HallOfFameMenu::~HallOfFameMenu()
{
    Destroy();
}

// Null means either a number outside the pages or a tab that Init has not built yet, so callers
// need a single check for both.
MenuButton* HallOfFameMenu::GetTab(int page) const
{
    switch (page)
    {
    case PAGE_BUSINESS:
        return mBusinessButton;
    case PAGE_COMBAT:
        return mCombatButton;
    case PAGE_KILLS:
        return mKillsButton;
    case PAGE_SHAME:
        return mShameButton;
    default:
        return nullptr;
    }
}

// Can be called again on a live menu: the old widgets go first, while mResults survives and fills
// the page opened at the end.
void HallOfFameMenu::Init(int context, int page)
{
    Destroy();
    mTabImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);

    // Without a main menu the bar is still built, but with no parent and no position.
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    mTabBar = new Container(area, true);
    mTabBar->SetSize(521, 32);
    mTabBar->SetColor(kClear);
    if (area != nullptr)
        area->SetChildPosition(mTabBar, 8, 65, 0);

    // From left to right the tabs read COMBAT, BUSINESS, KILLS'N'SKILLS, HALL OF SHAME.
    struct Tab
    {
        // The address of the member that receives the button, so that one loop can fill four
        // separate fields.
        MenuButton** button;
        const char* captionKey;
        int x;
        int page;
    };
    // The entries follow the page numbers, while x alone decides the order on screen. The tabs
    // stand 131 apart (12, 143, 274, 405): 128 for the button and a gap of 3.
    const Tab tabs[PAGE_COUNT] = {
        {&mBusinessButton, "BUSINESS", 143, PAGE_BUSINESS},
        {&mCombatButton, "COMBAT", 12, PAGE_COMBAT},
        {&mKillsButton, "KILLS'N'SKILLS", 274, PAGE_KILLS},
        {&mShameButton, "HALL OF SHAME", 405, PAGE_SHAME},
    };
    LocaleTable& texts = LocaleTable::Get();
    for (const Tab& tab : tabs)
    {
        MenuButton* button = new MenuButton(mTabBar, false, kLightBlue, kWhite);
        button->SetText(texts.GetText(tab.captionKey, 7));
        ApplyFontStyle(button, "PrePlayMenu*Buttons", 0, kBlack);
        button->SetAlignment(3);
        button->SetSize(128, 32);
        button->SetTextColor(kLightBlue);
        mTabBar->SetChildPosition(button, tab.x, 0, -1);
        // If the picture gave no texture, the tab stays a plain text button.
        if (mTabImage->mTexture != nullptr)
        {
            button->SetTexture(mTabImage->mTexture);
            button->SetTextureRect(0, 0, 128, 32);
            button->SetTextureMode(5);
        }
        // The page number itself travels in the pointer value. OnTabClicked turns it back into a
        // number, and it must never be dereferenced.
        button->SetCallback(&HallOfFameMenu::OnTabClicked, reinterpret_cast<void*>(intptr_t(tab.page)));
        *tab.button = button;
    }

    // The context has to be stored and the tabs have to exist before this call, since ShowPage
    // passes the one to Build and colours the other.
    mContext = context;
    ShowPage(page);
}

// Choosing the tab that is already open closes its page and builds it afresh.
void HallOfFameMenu::ShowPage(int page)
{
    ClosePage();
    mPage = page;
    MenuButton* tab = GetTab(page);
    if (tab == nullptr)
        return;
    tab->SetTextColor(kCream);
    tab->SetNormalColor(kCream);
    switch (page)
    {
    case PAGE_BUSINESS:
        mBusinessPage = new HallOfFameBusinessPage();
        mBusinessPage->Build(mContext);
        // Build comes first because it makes the page's widgets. FillRows takes its list by value,
        // so mResults remains whole for the next page.
        mBusinessPage->FillRows(mResults);
        break;
    case PAGE_COMBAT:
        mCombatPage = new HallOfFameCombatPage();
        mCombatPage->Build(mContext);
        mCombatPage->FillRows(mResults);
        break;
    case PAGE_KILLS:
        mKillsPage = new HallOfFameKillsPage();
        mKillsPage->Build(mContext);
        mKillsPage->FillRows(mResults);
        break;
    case PAGE_SHAME:
        mShamePage = new HallOfShamePage();
        mShamePage->Build(mContext);
        mShamePage->FillRows(mResults);
        break;
    default:
        break;
    }
}

// Looks only at the page mPage names. Its pointer is null when the ranking arrives before Init,
// and then the list just waits in mResults.
void HallOfFameMenu::SetResults(HallOfFameResults results)
{
    mResults = std::move(results);
    switch (mPage)
    {
    case PAGE_BUSINESS:
        if (mBusinessPage != nullptr)
            mBusinessPage->FillRows(mResults);
        break;
    case PAGE_COMBAT:
        if (mCombatPage != nullptr)
            mCombatPage->FillRows(mResults);
        break;
    case PAGE_KILLS:
        if (mKillsPage != nullptr)
            mKillsPage->FillRows(mResults);
        break;
    case PAGE_SHAME:
        if (mShamePage != nullptr)
            mShamePage->FillRows(mResults);
        break;
    default:
        break;
    }
}

void HallOfFameMenu::ClosePage()
{
    if (mCombatPage != nullptr)
        mCombatPage->Destroy();
    SafeDelete(mCombatPage);
    if (mKillsPage != nullptr)
        mKillsPage->Destroy();
    SafeDelete(mKillsPage);
    if (mShamePage != nullptr)
        mShamePage->Destroy();
    SafeDelete(mShamePage);
    if (mBusinessPage != nullptr)
        mBusinessPage->Destroy();
    SafeDelete(mBusinessPage);
    // Resets all the tabs instead of tracking which one was lit, so it also works when no page was
    // open.
    for (int page = 0; page < PAGE_COUNT; ++page)
        if (MenuButton* tab = GetTab(page))
        {
            tab->SetTextColor(kLightBlue);
            tab->SetNormalColor(kLightBlue);
        }
}

void HallOfFameMenu::Destroy()
{
    // Has to run while the tabs still exist, as it recolours them.
    ClosePage();
    // The tabs drop the texture before mTabImage, which supplied it, is deleted. The buttons then
    // go before mTabBar, their parent.
    for (int page = 0; page < PAGE_COUNT; ++page)
        if (MenuButton* tab = GetTab(page))
            tab->SetTexture(nullptr);
    SafeDelete(mTabImage);
    SafeDelete(mBusinessButton);
    SafeDelete(mCombatButton);
    SafeDelete(mKillsButton);
    SafeDelete(mShameButton);
    SafeDelete(mTabBar);
}

void HallOfFameMenu::OnTabClicked(Button*, void* userData)
{
    if (gHallOfFameMenu != nullptr)
        gHallOfFameMenu->ShowPage(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

#pragma once

#include "game/core/HallOfFameResults.h"

class Button;
class Container;
class HallOfFameBusinessPage;
class HallOfFameCombatPage;
class HallOfFameKillsPage;
class HallOfShamePage;
class ImageRect;
class MenuButton;

// The tabbed hall of fame beside the screens on which a new game is set up:
// before every game the players see who holds the records on the chosen map.
// One page is open at a time; the last ranking the host sent is kept and fills
// every page opened after it.
class HallOfFameMenu
{
public:
    enum EPage
    {
        PAGE_BUSINESS = 0,
        PAGE_COMBAT = 1,
        PAGE_KILLS = 2,
        PAGE_SHAME = 3,
        PAGE_COUNT = 4
    };

    HallOfFameMenu();
    virtual ~HallOfFameMenu();
    HallOfFameMenu(const HallOfFameMenu&) = delete;
    HallOfFameMenu& operator=(const HallOfFameMenu&) = delete;

    // context: 1 beside the game-setup screen, 0 beside the campaign selection.
    void Init(int context, int page);
    // A number outside the pages is kept and opens nothing.
    void ShowPage(int page);
    // Keeps the list and refills the rows of the open page with it.
    void SetResults(HallOfFameResults results);
    void ClosePage();
    // The widgets go; the list stays until the menu is deleted.
    void Destroy();
    static void OnTabClicked(Button* button, void* userData);

    int GetPage() const { return mPage; }
    Container* GetTabBar() const { return mTabBar; }
    // By page number.
    MenuButton* GetTab(int page) const;
    const HallOfFameResults& GetResults() const { return mResults; }
    // The open page of each kind, or null.
    HallOfFameCombatPage* GetCombatPage() const { return mCombatPage; }
    HallOfFameKillsPage* GetKillsPage() const { return mKillsPage; }
    HallOfShamePage* GetShamePage() const { return mShamePage; }
    HallOfFameBusinessPage* GetBusinessPage() const { return mBusinessPage; }

private:
    HallOfFameCombatPage* mCombatPage;
    HallOfFameKillsPage* mKillsPage;
    HallOfShamePage* mShamePage;
    HallOfFameBusinessPage* mBusinessPage;
    Container* mTabBar;
    MenuButton* mBusinessButton;
    MenuButton* mCombatButton;
    MenuButton* mKillsButton;
    MenuButton* mShameButton;
    ImageRect* mTabImage;
    int mPage;
    int mContext;
    HallOfFameResults mResults;
};

// The one menu while the set-up screens show it; whoever makes or deletes the
// menu sets or clears this.
extern HallOfFameMenu* gHallOfFameMenu;

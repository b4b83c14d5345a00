#pragma once

class Button;
class Container;
class ImageRect;
class MenuButton;

// The profile screen of the main menu: the GENERAL, KEYBOARD and MOUSE tabs
// over their pages, and the strip of profile cards that every page keeps.
class ProfileMenu
{
public:
    enum
    {
        PAGE_GENERAL = 0,
        PAGE_KEYBOARD = 1,
        PAGE_MOUSE = 2,
        PAGE_COUNT = 3
    };

    ProfileMenu();
    virtual ~ProfileMenu();
    ProfileMenu(const ProfileMenu&) = delete;
    ProfileMenu& operator=(const ProfileMenu&) = delete;

    void Init();
    void Destroy();
    void Update();
    void ShowPage(int page);
    static void OnTab(Button* clicked, void* userData);
    // The keyboard and mouse pages show the current profile: they follow a
    // change of profile or of its name.
    static void RefreshOptionPages();

    int GetPage() const { return mPage; }
    Container* GetRoot() const { return mRoot; }
    MenuButton* GetTab(int page) const { return page >= 0 && page < PAGE_COUNT ? mTabs[page] : nullptr; }

private:
    int mPage;
    Container* mRoot;
    MenuButton* mTabs[PAGE_COUNT];
    ImageRect* mTabImage;
};

#pragma once

#include <string>

class Button;
class Container;
class ImageRect;
class Label;
class MenuButton;
class MessageDialog;
namespace VX
{
class Widget;
}

// Where a campaign level begins: at its start or at one of the starting
// points saved while it was played. Opened by the campaign screen (green, on
// the front-end layer) and by the pause menu's restart (blue, on the pause
// layer). When the level has no saved starting point the dialog does not
// show: the campaign starts the level at once, the restart asks first.
class SavegameDialog
{
public:
    enum EMode
    {
        MODE_HIDDEN = -1,
        MODE_RESTART = 0,
        MODE_CAMPAIGN = 1,
    };
    enum
    {
        ENTRIES = 6
    };

    SavegameDialog();
    ~SavegameDialog();
    SavegameDialog(const SavegameDialog&) = delete;
    SavegameDialog& operator=(const SavegameDialog&) = delete;

    void Show(int mode);
    void Hide();
    static void OnClick(Button* clicked, void* userData);

    bool IsShown() const { return mMode != MODE_HIDDEN; }
    int GetMode() const { return mMode; }
    int GetSelected() const { return mSelected; }
    // The savegame slot that entry k loads; 0 for the level's start, -1 for
    // an entry that shows nothing.
    int GetEntrySlot(int k) const;
    Container* GetRoot() const { return mRoot; }
    MenuButton* GetEntryButton(int k) const;
    Label* GetEntryLabel(int k) const;
    MenuButton* GetStartButton() const { return mStartButton; }
    MenuButton* GetBackButton() const { return mBackButton; }
    VX::Widget* GetPreview() const { return mPreview; }
    // The restart question for the pause menu, which takes it over (and
    // deletes it) to act on the answer; null when none was asked.
    MessageDialog* TakeRestartQuestion();
    // Closes the box that said why a savegame was refused, once answered.
    // Called every frame by the screen the dialog is on.
    void Update();
    // The open box saying why the chosen savegame cannot be loaded, or null.
    MessageDialog* GetRefusal() const { return mRefusal; }

private:
    void ClickEntry(int k);
    void Start();

    Container* mRoot;
    VX::Widget* mBackground;
    ImageRect* mBackgroundImage;
    Label* mTitle;
    Label* mCaption;
    MenuButton* mEntryButtons[ENTRIES];
    Label* mEntryLabels[ENTRIES];
    VX::Widget* mPreview;
    ImageRect* mEntryImages[ENTRIES];
    ImageRect* mBarImage;
    ImageRect* mButtonImage;
    MenuButton* mBackButton;
    MenuButton* mStartButton;
    int mSelected;
    int mMode;
    double mLastClickTime;
    int mLastClickedEntry;
    int mEntrySlots[ENTRIES];
    MessageDialog* mRestartQuestion;
    MessageDialog* mRefusal;
};

extern SavegameDialog gSavegameDialog;

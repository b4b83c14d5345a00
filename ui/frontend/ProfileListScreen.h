#pragma once

#include <vector>

#include "engine/render/RenderColor.h"

class Button;
class Container;
class ImageRect;
class MenuButton;
class MessageDialog;
class ProfileStatsView;

// The strip of profile cards under every page of the profile menu: three
// profiles at a time with arrows to scroll, a click on a card selects its
// profile and its close button deletes it after a question.
class ProfileListScreen
{
public:
    enum
    {
        CARD_COUNT = 3
    };

    ProfileListScreen();
    virtual ~ProfileListScreen();
    ProfileListScreen(const ProfileListScreen&) = delete;
    ProfileListScreen& operator=(const ProfileListScreen&) = delete;

    void Init(Container* parent);
    void Destroy();
    void Update();
    void Refresh();
    void UpdateArrows();
    void DeleteProfile(int ident);
    void RefreshSelectedCard();
    static void OnClick(Button* clicked, void* userData);

    Container* GetRoot() const { return mRoot; }
    MenuButton* GetLeftArrow() const { return mLeftArrow; }
    MenuButton* GetRightArrow() const { return mRightArrow; }
    ProfileStatsView* GetCard(int k) const { return k >= 0 && k < CARD_COUNT ? mCards[k] : nullptr; }
    MessageDialog* GetDeleteQuestion() const { return mDeleteQuestion; }
    const std::vector<int>& GetIdents() const { return mIdents; }
    int GetFirst() const { return mFirst; }
    int GetPendingDelete() const { return mPendingDelete; }

private:
    void Click(Button* clicked);
    void RefreshProfilePages();
    static void SetArrow(MenuButton* arrow, bool enabled, VX::RenderColor colour, VX::RenderColor dimmed);

    Container* mRoot;
    MenuButton* mRightArrow;
    MenuButton* mLeftArrow;
    ProfileStatsView* mCards[CARD_COUNT];
    MessageDialog* mDeleteQuestion;
    ImageRect* mLeftArrowImage;
    ImageRect* mRightArrowImage;
    VX::RenderColor mArrowColour;
    VX::RenderColor mDimmedArrowColour;
    std::vector<int> mIdents;
    int mFirst;
    int mPendingDelete;
};

extern ProfileListScreen* gProfileListScreen;

#pragma once

#include <string>

#include "engine/ui/Container.h"

class Button;
class ImageRect;
class Label;
class MenuButton;

// One profile card of the profile strip: the number and name of the profile,
// its hero's picture and four campaign and multiplayer figures, with a select
// button over the whole card and a close button that asks to delete it.
class ProfileStatsView : public Container
{
public:
    explicit ProfileStatsView(Container* parent);
    ~ProfileStatsView() override;

    void Init();
    void Destroy();
    void PlaceIn(Container* parent, int x, int y);
    void Show();
    void Hide();
    void SetCaption(int which, const std::string& text);
    void SetValue(int which, const std::string& text);
    void SetHero(int hero);
    // 0 plain, 1 under the mouse, 2 the current profile's card.
    void SetState(int state);
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    Button* GetSelectButton() const { return mSelectButton; }
    MenuButton* GetCloseButton() const { return mCloseButton; }
    Label* GetCaption(int which) const { return which >= 0 && which < 5 ? mCaptions[which] : nullptr; }
    Label* GetValue(int which) const { return which >= 0 && which < 5 ? mValues[which] : nullptr; }
    VX::Widget* GetBorder() const { return mBorder; }
    VX::Widget* GetPicture() const { return mPicture; }
    bool IsSelected() const { return mSelected; }
    int GetState() const { return mState; }

private:
    void ShowBorder(ImageRect* image, VX::RenderColor colour);

    Button* mSelectButton;
    MenuButton* mCloseButton;
    VX::Widget* mBorder;
    VX::Widget* mPicture;
    ImageRect* mMouseOverBorderImage;
    ImageRect* mBorderImage;
    ImageRect* mHighlightBorderImage;
    ImageRect* mHeroImages[4];
    ImageRect* mCloseImage;
    Label* mCaptions[5];
    Label* mValues[5];
    bool mSelected;
    int mState;
};

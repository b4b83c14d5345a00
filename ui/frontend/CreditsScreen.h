#pragma once

#include <cstddef>
#include <vector>

class Container;
class ImageRect;
class Label;
class ScrollArea;
namespace VX
{
class Widget;
}

// The credits: a slideshow on the left, the rising roll of credit sections on
// the right and the game-over music, until Escape returns to the profile menu.
class CreditsScreen
{
public:
    CreditsScreen();
    virtual ~CreditsScreen();
    CreditsScreen(const CreditsScreen&) = delete;
    CreditsScreen& operator=(const CreditsScreen&) = delete;

    // handles: the list of handles, shown as written, instead of the normal one.
    void Init(bool handles);
    void Update();
    void Destroy();
    // Escape, from the update or the root's key handler: back to the profile menu.
    static void Leave();

    Container* GetRoot() const { return mRoot; }
    VX::Widget* GetPicture() const { return mPicture; }
    ScrollArea* GetRoll() const { return mRoll; }
    Label* GetHint() const { return mHint; }
    const std::vector<Label*>& GetLines() const { return mLines; }
    size_t GetPictureCount() const { return mPictures.size(); }
    int GetPictureIndex() const { return mPictureIndex; }
    int GetSlideState() const { return mSlideState; }
    float GetRollPosition() const { return mRollPosition; }
    float GetRiseSpeed() const { return mRiseSpeed; }
    float GetSpeedReference() const { return mSpeedReference; }

private:
    void ShowPictureImage();

    Container* mRoot;
    VX::Widget* mBackdrop;
    VX::Widget* mPicture;
    ScrollArea* mRoll;
    Label* mHint;
    std::vector<Label*> mLines;
    std::vector<ImageRect*> mPictures;
    float mSpeedReference;
    float mRollPosition;
    float mRiseSpeed;
    double mStateStart;
    double mLastFrameTime;
    int mPictureIndex;
    int mSlideState;
};

#pragma once

#include <string>

class Container;
class ImageRect;
class Label;
class SoundSample;

namespace VX
{
class Widget;
} // namespace VX

// The banner that drops onto the middle of the HUD when the local family wins
// or loses: the end text slams in, a second later the large picture, each with
// a sound and a camera shake, and a few seconds later it goes away. While it
// shows, the HUD layer's mouse capture is the banner's and the message list
// keeps no lines.
class WinLose
{
public:
    enum EState
    {
        STATE_HIDDEN = 0,
        STATE_WON = 1,
        STATE_LOST = 2,
        STATE_SLAMMED = 3,
    };

    // The banner at (x - 30, y) in the HUD layer, hidden; replaces an earlier one.
    static bool Init(int x, int y);
    static void Destroy();
    static void Show(bool won, const std::string& text);
    static void Hide();
    static bool IsVisible();
    static int GetState();
    // Once per world step; times are the engine timer's real seconds.
    static void Update();

    static Container* GetBanner();
    static VX::Widget* GetPicture();
    static Label* GetText();
    // Engine seconds of the banner's last slam; 0 before it.
    static double GetSlammedAt();

private:
    WinLose() = default;
    void ReleaseCapture();

    SoundSample* mFirstSlam = nullptr;
    SoundSample* mSecondSlam = nullptr;
    Container* mBanner = nullptr;
    VX::Widget* mPicture = nullptr;
    Label* mText = nullptr;
    ImageRect* mLoseImage = nullptr;
    ImageRect* mWinImage = nullptr;
    int mState = STATE_HIDDEN;
    double mShownAt = 0.0;
    double mSlammedAt = 0.0;
};

extern WinLose* gWinLose;

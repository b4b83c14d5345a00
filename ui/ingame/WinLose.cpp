/*
 * Runs the win or lose banner as a small state machine on the engine's clock. Init builds the
 * single hidden banner; Show picks the picture and text, notes the time and takes the HUD's mouse
 * capture; Update then reveals the text, later the picture, and finally hides the banner. Show
 * makes nothing visible itself, so the banner depends on Update being called steadily. Hide,
 * Destroy and the timeouts in Update give the capture back through ReleaseCapture.
 */
#include "ui/ingame/WinLose.h"

#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/CameraShake.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/session/Server.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"

WinLose* gWinLose = nullptr;

namespace
{
const int kBannerWidth = 512;
const int kBannerHeight = 141;
const int kPictureWidth = 512;
const int kPictureHeight = 128;
// Both delays count in seconds from Show, so the picture follows the text by one second.
const double kTextAfter = 3.0;
const double kPictureAfter = 4.0;
// From the second slam: a single-player host hides it, then lets it go.
const double kSingleHideAfter = 6.0;
const double kSingleEndAfter = 8.0;
// Other games hide it here, and every later update shows it again.
const double kOtherHideAfter = 10.0;
const float kShakeAmplitude = 0.15f;
const int kShakeDuration = 50;

// Without an engine timer this stays 0, so no delay runs out and a banner shown then never gets
// its text.
double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

void Slam(SoundSample* sound)
{
    Sound::PlaySound(sound, false, nullptr, 255);
    gCameraShake.Add(kShakeAmplitude, kShakeDuration);
}
} // namespace

bool WinLose::Init(int x, int y)
{
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    WinLose* banner = new WinLose();
    gWinLose = banner;
    // A language may name pictures of its own.
    banner->mLoseImage = new ImageRect(
        LocaleTable::Get().GetText("data/user_interface/winlose/loselarge.png", 0), 0, 0, kPictureWidth, kPictureHeight);
    banner->mWinImage = new ImageRect(LocaleTable::Get().GetText("data/user_interface/winlose/winlarge.png", 0), 0,
                                      0, kPictureWidth, kPictureHeight);
    banner->mFirstSlam = Sound::LoadSound("data/sound/fx/logo_slam1.wav", false);
    banner->mSecondSlam = Sound::LoadSound("data/sound/fx/logo_slam2.wav", false);

    banner->mBanner = new Container(gHudLayer, true);
    banner->mBanner->SetSize(kBannerWidth, kBannerHeight);
    gHudLayer->SetChildPosition(banner->mBanner, x - 30, y, -1);
    banner->mPicture = new VX::Widget(banner->mBanner);
    banner->mPicture->SetColor(VX::RenderColor(255, 255, 255, 255));
    banner->mText = new Label(banner->mBanner);
    banner->mBanner->SetChildPosition(banner->mText, 256, 0, -10);
    banner->mText->SetText("");
    banner->mText->SetAlignment(Label::ALIGN_CENTER_H);
    banner->mText->SetColor(VX::RenderColor(0, 0, 0, 0));
    banner->mText->SetTextColor(VX::RenderColor(255, 255, 0, 255));
    ApplyFontStyle(banner->mText, "WinLose*Text", 0, VX::RenderColor(0, 0, 0, 255));
    banner->mState = STATE_HIDDEN;
    banner->mBanner->SetVisible(false);
    banner->ReleaseCapture();
    return true;
}

void WinLose::Destroy()
{
    WinLose* banner = gWinLose;
    if (banner == nullptr)
        return;
    // Given back while mBanner still exists, so the layer is not left holding a deleted container.
    // The picture and text then go before the container they were created in.
    banner->ReleaseCapture();
    delete banner->mLoseImage;
    delete banner->mWinImage;
    delete banner->mPicture;
    delete banner->mText;
    delete banner->mBanner;
    Sound::FreeSound(banner->mFirstSlam);
    Sound::FreeSound(banner->mSecondSlam);
    delete banner;
    gWinLose = nullptr;
}

// Drops only the banner's own capture; one that another widget has taken since stays with it.
void WinLose::ReleaseCapture()
{
    if (gHudLayer != nullptr && gHudLayer->GetCapture() == mBanner)
        gHudLayer->SetCapture(nullptr);
}

void WinLose::Show(bool won, const std::string& text)
{
    WinLose* banner = gWinLose;
    if (banner == nullptr)
        return;
    // A second Show restarts a banner in progress: the state, the start time and both children's
    // visibility are set anew.
    banner->mState = won ? STATE_WON : STATE_LOST;
    banner->mPicture->SetSize(kPictureWidth, kPictureHeight);
    banner->mBanner->SetChildPosition(banner->mPicture, 0, 45, -2);
    const ImageRect* image = won ? banner->mWinImage : banner->mLoseImage;
    // With no texture the picture widget keeps what it had, and the sequence runs on all the same.
    if (image->mTexture != nullptr)
    {
        banner->mPicture->SetTexture(image->mTexture);
        banner->mPicture->SetTextureRect(image->mX, image->mY, image->mX + image->mWidth, image->mY + image->mHeight);
        banner->mPicture->SetTextureMode(5);
    }
    banner->mText->SetText(text);
    banner->mText->SetSize(1, 1);
    banner->mShownAt = Now();
    banner->mText->SetVisible(false);
    banner->mPicture->SetVisible(false);
    // The mouse is taken at once, about three seconds before the text can be seen.
    if (gHudLayer != nullptr)
        gHudLayer->SetCapture(banner->mBanner);
}

void WinLose::Hide()
{
    WinLose* banner = gWinLose;
    if (banner == nullptr)
        return;
    banner->mState = STATE_HIDDEN;
    banner->mBanner->SetVisible(false);
    banner->ReleaseCapture();
}

// Follows the widget, not the state: after the first Show it stays false until the next Update.
bool WinLose::IsVisible()
{
    return gWinLose != nullptr && gWinLose->mBanner->IsVisible();
}

int WinLose::GetState()
{
    return gWinLose != nullptr ? gWinLose->mState : STATE_HIDDEN;
}

void WinLose::Update()
{
    WinLose* banner = gWinLose;
    if (banner == nullptr)
        return;
    Container* parent = banner->mBanner->GetParent();
    if (banner->mBanner->IsVisible() && parent != nullptr)
    {
        int pw = 0, ph = 0, bw = 0, bh = 0;
        parent->GetSize(&pw, &ph);
        banner->mBanner->GetSize(&bw, &bh);
        // In a 1024 x 768 layer the 512 x 141 banner lands at (256, 314). Working it out on each
        // update keeps it centred when the layer's size changes.
        parent->SetChildPosition(banner->mBanner, pw / 2 - bw / 2, ph / 2 - bh / 2, 0);
    }
    if (banner->mState == STATE_HIDDEN)
        return;
    // Comes before the timeouts below, so a banner past its hiding time has to be hidden again on
    // each update.
    banner->mBanner->SetVisible(true);

    const double now = Now();
    if (banner->mState != STATE_SLAMMED)
    {
        // The text's own visibility marks the first slam as done, so its sound and shake come once
        // per Show.
        if (now - banner->mShownAt > kTextAfter && !banner->mText->IsVisible())
        {
            banner->mText->SetVisible(true);
            Slam(banner->mFirstSlam);
        }
        if (now - banner->mShownAt > kPictureAfter)
        {
            // Keeps this block from running again; from here on the state no longer tells a win
            // from a loss.
            banner->mState = STATE_SLAMMED;
            banner->mPicture->SetVisible(true);
            Slam(banner->mSecondSlam);
            banner->mSlammedAt = now;
            // For whoever watches the log from outside (a script driving the window).
            VX::System::CPrint("WinLose::Update(): the banner stands: %s", banner->mText->GetText().c_str());
        }
    }

    // Has a meaning only once slammed; before that mSlammedAt is 0 or left from an earlier banner,
    // and the state check below returns.
    const double d = now - banner->mSlammedAt;
    const bool single = gServer != nullptr && gServer->IsSinglePlayerGame();
    if (banner->mState != STATE_SLAMMED)
        return;
    if (!single)
    {
        if (d > kOtherHideAfter)
        {
            banner->mBanner->SetVisible(false);
            banner->ReleaseCapture();
        }
        return;
    }
    // Between 6 and 8 seconds after the second slam the banner is out of sight but keeps its state
    // and the capture. At 8, about 12 seconds after Show, both are let go.
    if (d > kSingleHideAfter && d < kSingleEndAfter)
        banner->mBanner->SetVisible(false);
    else if (d >= kSingleEndAfter)
    {
        banner->mState = STATE_HIDDEN;
        banner->mBanner->SetVisible(false);
        banner->ReleaseCapture();
    }
}

Container* WinLose::GetBanner()
{
    return gWinLose != nullptr ? gWinLose->mBanner : nullptr;
}

VX::Widget* WinLose::GetPicture()
{
    return gWinLose != nullptr ? gWinLose->mPicture : nullptr;
}

Label* WinLose::GetText()
{
    return gWinLose != nullptr ? gWinLose->mText : nullptr;
}

// Falls back to 0 once the state leaves slammed, which in single player is about eight seconds
// later.
double WinLose::GetSlammedAt()
{
    return gWinLose != nullptr && gWinLose->mState == STATE_SLAMMED ? gWinLose->mSlammedAt : 0.0;
}

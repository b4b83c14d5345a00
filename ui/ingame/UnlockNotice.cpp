/*
 * Shows a full-screen notice with a picture, headline, body text and one button, and keeps the
 * world paused until that button is clicked. Show pauses, clears an earlier notice, builds the
 * widgets under one root, takes the HUD layer's capture and may start music and add a line naming
 * an unlocked character. The button's callback reaches OnGoOn, which tears everything down and
 * lets the world run again. Destroy itself never resumes the world, which is what lets Show use it
 * to replace one notice with another.
 */
#include "ui/ingame/UnlockNotice.h"

#include <cctype>

#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/InGamePanels.h"

UnlockNotice gUnlockNotice;

namespace
{
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
// The music state of the game-over stream: the game's own choice of music
// leaves a stream in this state alone.
const int kOwnMusicState = 4;

void Pause(bool paused)
{
    if (g_pWorld != nullptr)
        g_pWorld->SetPaused(paused);
}
} // namespace

UnlockNotice::~UnlockNotice()
{
    Destroy();
}

// Raises only ASCII letters, so the bytes of a multi-byte character pass through unbroken. The
// cast to unsigned char is needed because toupper is undefined for negative values other than EOF.
// "Rat unlocked!" becomes "RAT UNLOCKED!".
std::string UnlockNotice::ToCapitals(const std::string& text)
{
    std::string capitals = text;
    for (char& c : capitals)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            c = static_cast<char>(std::toupper(byte));
    }
    return capitals;
}

void UnlockNotice::Show(const std::string& imageFile, const std::string& headline, const std::string& body,
                        const std::string& soundFile, int characterType)
{
    Pause(true);
    // A notice over a notice replaces it; the world stays paused.
    Destroy();
    if (gHudLayer == nullptr)
        return;
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);

    // Both images belong to the notice and are deleted in Destroy, apart from the widgets they are
    // applied to.
    mPictureImage = new ImageRect(imageFile, 0, 0, 1024, 768);
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);

    mRoot = new Container(gHudLayer, true);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    gHudLayer->SetChildPosition(mRoot, 0, 0, -1234567);
    InGamePanels::TellSoundsOfTheOverlay();

    mPicture = new VX::Widget(mRoot);
    mPicture->SetRelativeSize(1.0f, 1.0f);
    mPicture->SetColor(kWhite);
    // Depths step from -1 for the picture over -2 for the texts to -3 for the button, which keeps
    // the full-screen picture from covering them.
    mRoot->SetChildPosition(mPicture, 0, 0, -1);
    mPictureImage->ApplyTo(mPicture);

    mGoOnButton = new MenuButton(mRoot, false, kBlue, kWhite);
    mGoOnButton->SetTextColor(kBlue);
    mRoot->SetChildPosition(mGoOnButton, -140, -40, -3);
    mButtonImage->ApplyTo(mGoOnButton);
    ApplyFontStyle(mGoOnButton, "PrePlayMenu*Buttons", 0, kBlack);
    mGoOnButton->SetText(LocaleTable::Get().GetText("GO ON!", 11));
    mGoOnButton->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    mGoOnButton->SetSize(128, 32);
    // The callback gets this notice as its user data, so the button must not outlive the object;
    // the destructor's call to Destroy sees to that.
    mGoOnButton->SetCallback(&UnlockNotice::OnGoOnClicked, this);

    mText = new Label(mRoot);
    mText->SetAlignment(Label::ALIGN_WRAP);
    ApplyFontStyle(mText, "SplashScreen*Text", 5, kBlack);
    mText->SetColor(kClear);
    mText->SetText(body);
    mText->SetTextColor(VX::RenderColor(255, 254, 207, 255));

    mHeadline = new Label(mRoot);
    ApplyFontStyle(mHeadline, "SplashScreen*Headline", 5, kBlack);
    mHeadline->SetColor(kClear);
    mHeadline->SetTextColor(VX::RenderColor(255, 150, 0, 255));
    mHeadline->SetText(headline);

    // The body ends near 618 pixels of a 768-pixel screen, the headline
    // above it.
    const int textWidth = 9 * width / 10;
    mText->SetSize(textWidth, 500);
    // The body's height has to be measured at the width it is wrapped to, because its top is
    // worked out from its end. Without a font it counts as 0.
    const int bodyHeight = mText->GetFont() != nullptr
                               ? static_cast<int>(mText->GetFont()->GetTextHeight(body, textWidth, true))
                               : 0;
    // The fraction is 110 pixels of a 1024-pixel width.
    const int x = static_cast<int>(width * 0.107421875);
    // On a 768-pixel screen a body 118 high starts at 618 - 118 = 500, and a headline 30 high then
    // starts at 500 - 30 - 20 = 450. Multiplying before dividing keeps the integer arithmetic from
    // losing the fraction early.
    const int y = static_cast<int>((618 - bodyHeight) * height / 768);
    int headlineWidth = 0, headlineHeight = 0;
    mHeadline->GetTextSize(&headlineWidth, &headlineHeight);
    mRoot->SetChildPosition(mText, x, y, -2);
    mRoot->SetChildPosition(mHeadline, x, y - headlineHeight - 20, -2);

    gHudLayer->SetCapture(mRoot);
    CursorManager::SetTargetIcon(-1);

    // With no sound file both the music and the game's music state stay as they were.
    if (!soundFile.empty())
    {
        Sound::PlayMusic(soundFile.c_str(), false, false, 0);
        if (gGame != nullptr)
            gGame->mMusicState = kOwnMusicState;
    }

    // A type of -1 means nothing was unlocked, and the notice has no such line.
    if (characterType != -1)
    {
        const CharacterProperties* properties = GetCharacterProperties(characterType);
        LocaleTable& texts = LocaleTable::Get();
        // A type without properties is looked up with an empty name instead of reading through a
        // null pointer.
        const std::string name = texts.GetText(properties != nullptr ? properties->mUIName : std::string(), 5);
        mUnlockLine = new Label(mRoot);
        ApplyFontStyle(mUnlockLine, "SplashScreen*UnlockedHeadline", 0, kBlack);
        mUnlockLine->SetAlignment(Label::ALIGN_CENTER_H);
        mUnlockLine->SetColor(kClear);
        mUnlockLine->SetTextColor(VX::RenderColor(230, 235, 200, 255));
        mUnlockLine->SetText(ToCapitals(name + " " + texts.GetText("unlocked!", 11)));
        int lineWidth = 0, lineHeight = 0;
        mUnlockLine->GetTextSize(&lineWidth, &lineHeight);
        mUnlockLine->SetRelativeSize(1.0f, 1.0f);
        mRoot->SetChildRelativePosition(mUnlockLine, 0.0f,
                                        0.1302083f - (height > 0 ? float(lineHeight) / float(height) : 0.0f), -2);
    }
}

void UnlockNotice::OnGoOnClicked(Button*, void* userData)
{
    if (userData != nullptr)
        static_cast<UnlockNotice*>(userData)->OnGoOn();
}

void UnlockNotice::OnGoOn()
{
    // A stream the notice started plays on.
    Destroy();
    Pause(false);
}

void UnlockNotice::Destroy()
{
    // The capture is given back before the root is deleted, or the layer would keep a pointer to a
    // dead widget. It is left alone when another widget holds it by now.
    if (mRoot != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    SafeDelete(mPictureImage);
    SafeDelete(mButtonImage);
    SafeDelete(mGoOnButton);
    SafeDelete(mHeadline);
    SafeDelete(mText);
    SafeDelete(mUnlockLine);
    SafeDelete(mPicture);
    // The root goes last, after the widgets placed in it, and the sounds are told once it is gone.
    SafeDelete(mRoot);
    InGamePanels::TellSoundsOfTheOverlay();
}

/*
 * Builds and runs a question box over the HUD, with a headline, a text that scrolls when it is
 * long, up to two buttons and a picture. Init builds the widgets hidden; a caller then claims the
 * dialog with Begin, fills in the texts and calls Show, which also captures the mouse. A click
 * passes through OnButtonClicked and OwnerOf to Press, which closes the dialog and sends the
 * button's index with the command Begin stored. Begin refuses while the dialog is visible, so
 * callers must check its result before they set new texts.
 */
#include "ui/ingame/InformationDialog.h"

#include <cstdint>

#include "engine/core/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/ImageRect.h"
#include "game/sim/TypeNames.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ModelPreview.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortrait.h"

InformationDialog gInformationDialog;

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kThumb(0, 210, 255, 255);
const VX::RenderColor kTrack(255, 255, 255, 60);
// Pi over 10 radians is 18 degrees; the live portrait and the model preview share it.
const float kPortraitFieldOfView = 3.14159265358979f / 10.0f;
const char* const kMainTextStyle = "InformationDialog*MainText";
const int kPlainWidth = 280;
// Ten pixels narrower than the plain text, so the same text can wrap into more lines and has to be
// measured again at this width.
const int kScrollWidth = 270;
const int kNewspaperBoy = 51;

// The two instances, so that a press reaches the dialog it belongs to.
InformationDialog* sInstances[2] = {nullptr, nullptr};

// Leaves the over colour alone, which stays the cream set in Init.
void FillButton(MenuButton* button, const VX::RenderColor& colour)
{
    button->SetColor(colour);
    button->SetTextColor(colour);
    button->SetNormalColor(colour);
}

// The lines the text takes at the width: the wrapped height over one line's.
int LinesAt(Font* font, const std::string& text, int width)
{
    if (font == nullptr)
        return 0;
    const float one = font->GetTextHeight(text, width, false);
    if (one <= 0.0f)
        return 0;
    // Adding 0.99 before the cast rounds a partial line up but absorbs a tiny excess: a ratio of
    // 2.5 gives 3.49 and so 3 lines, while 2.005 gives 2.995 and stays at 2.
    return static_cast<int>(font->GetTextHeight(text, width, true) / one + 0.99f);
}

// The caller owns the label and keeps it in mMainText. The clear background leaves only the text
// to be drawn.
Label* MakeMainText(Container* parent, const std::string& text, int width, int height)
{
    Label* label = new Label(parent);
    label->SetTextColor(kCream);
    label->SetColor(kClear);
    ApplyFontStyle(label, kMainTextStyle, 0, kBlack);
    label->SetAlignment(Label::ALIGN_WRAP);
    label->SetText(text);
    label->SetSize(width, height);
    return label;
}
} // namespace

// Builds no widgets; that waits for Init. The answer command of -1 makes Press send nothing until
// Begin stores another.
InformationDialog::InformationDialog()
    : mScrollBar(nullptr), mScrollArea(nullptr), mBackgroundImage(nullptr), mRoot(nullptr), mBackground(nullptr),
      mButtonImage(nullptr), mFirstButton(nullptr), mSecondButton(nullptr), mMainText(nullptr), mHeadline(nullptr),
      mPictureBackdrop(nullptr), mLivePortrait(nullptr), mModelPreview(nullptr), mAnswerCommand(-1),
      mAnswerValue(0), mSpeechChannel(-1), mTelephone(false)
{
}

void InformationDialog::Init(bool telephone)
{
    // Makes a second Init start from nothing. It has to run before the instance is registered
    // below, because Destroy removes this dialog from sInstances.
    Destroy();
    mTelephone = telephone;
    sInstances[telephone ? 1 : 0] = this;

    // The pictures of the background and the buttons.
    mBackgroundImage = new ImageRect("data/user_interface/TelePhoneView/DialogBackgroundNew.png", 0, 0, 512, 256);
    mButtonImage = new ImageRect("data/user_interface/TelePhoneView/buttonnew.png", 0, 0, 140, 28);

    // The dialog's frame and background.
    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(kWidth, kHeight);
    mRoot->SetColor(kClear);
    mBackground = new VX::Widget(mRoot);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBackgroundImage->ApplyTo(mBackground);
    mBackground->SetColor(kWhite);
    mRoot->SetChildPosition(mBackground, 0, 0, 0);

    // The buttons.
    struct Recipe
    {
        MenuButton** button;
        VX::RenderColor colour;
        int x;
    };
    // The first button spans x 220 to 347 with its width of 127, which leaves a gap of 6 pixels
    // before the second at 353. The position in this table is also the answer index that Press
    // sends.
    const Recipe recipes[2] = {{&mFirstButton, kGreen, 220}, {&mSecondButton, kRed, 353}};
    for (int i = 0; i < 2; ++i)
    {
        MenuButton* button = new MenuButton(mRoot, false, recipes[i].colour, kCream);
        button->SetOverColor(kCream);
        button->SetNormalColor(recipes[i].colour);
        button->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
        button->SetSize(127, 25);
        mButtonImage->ApplyTo(button);
        button->SetColor(recipes[i].colour);
        button->SetTextColor(recipes[i].colour);
        ApplyFontStyle(button, "InformationDialog*Buttons", 0, kBlack);
        // The user data is the button's index; the instance is found by the button.
        button->SetCallback(&InformationDialog::OnButtonClicked, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        mRoot->SetChildPosition(button, recipes[i].x, 200, -1);
        *recipes[i].button = button;
    }

    // The headline.
    mHeadline = new Label(mRoot);
    mHeadline->SetTextColor(kCream);
    mHeadline->SetColor(kClear);
    mHeadline->SetAlignment(Label::ALIGN_CENTER_H);
    ApplyFontStyle(mHeadline, "InformationDialog*Headlines", 0, kBlack);
    mRoot->SetChildPosition(mHeadline, 13, 210, -1);

    // The black field behind the portrait.
    mPictureBackdrop = new VX::Widget(mRoot);
    mPictureBackdrop->SetColor(kBlack);
    mPictureBackdrop->SetSize(178, 187);
    mRoot->SetChildPosition(mPictureBackdrop, 13, 23, -1);

    // The portrait: a live one or a model preview.
    mLivePortrait = new CharacterPortrait(mRoot, kPortraitFieldOfView);
    // Both pictures occupy the same place over the black field and start hidden; the SetPortrait
    // methods show one and hide the other.
    mModelPreview = new ModelPreview(mRoot, kPortraitFieldOfView, false);
    mModelPreview->SetCloseUp(false);
    VX::Widget* pictures[2] = {mLivePortrait, mModelPreview};
    for (VX::Widget* picture : pictures)
    {
        picture->SetColor(kClear);
        picture->SetSize(178, 186);
        picture->SetVisible(false);
        mRoot->SetChildPosition(picture, 13, 23, -1);
    }

    // Hidden until asked for.
    Show(false);
}

void InformationDialog::Destroy()
{
    // Must come before the frame is deleted, or the HUD layer would go on holding the mouse for a
    // widget that no longer exists.
    if (mRoot != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    // Widgets go from the inside out: the text before the scroll area that may hold it, the frame
    // after its contents, and the pictures after the widgets they were applied to. The null checks
    // elsewhere rely on SafeDelete clearing each pointer.
    SafeDelete(mMainText);
    SafeDelete(mScrollArea);
    SafeDelete(mScrollBar);
    SafeDelete(mFirstButton);
    SafeDelete(mSecondButton);
    SafeDelete(mHeadline);
    SafeDelete(mPictureBackdrop);
    SafeDelete(mLivePortrait);
    SafeDelete(mModelPreview);
    SafeDelete(mBackground);
    SafeDelete(mRoot);
    SafeDelete(mBackgroundImage);
    SafeDelete(mButtonImage);
    for (InformationDialog*& instance : sInstances)
        if (instance == this)
            instance = nullptr;
}

// Claims the dialog for one question and must succeed before the texts are set. A dialog that was
// not built counts as not visible and would be accepted, so the callers test IsBuilt first.
bool InformationDialog::Begin(int answerCommand, int answerValue)
{
    if (IsVisible())
        return false;
    mAnswerCommand = answerCommand;
    mAnswerValue = answerValue;
    mSpeechChannel = -1;
    return true;
}

void InformationDialog::SetHeadline(const std::string& headline, const std::string&)
{
    if (mHeadline == nullptr)
        return;
    mHeadline->SetText(headline);
    mHeadline->SetSize(180, 40);
}

void InformationDialog::SetMainText(const std::string& text, bool)
{
    if (mRoot == nullptr)
        return;
    // The last text goes.
    SafeDelete(mMainText);
    SafeDelete(mScrollBar);
    SafeDelete(mScrollArea);

    // A label of the text's style measures its lines.
    Label* measure = new Label(mRoot);
    // The same style as in MakeMainText, so that the measured lines match the drawn ones.
    ApplyFontStyle(measure, kMainTextStyle, 0, kBlack);
    Font* font = measure->GetFont();
    // The scaled height is cut to whole pixels: 14 at a scale of 1.25 is 17.5 and becomes 17.
    // Without a font it is 0, and so is the text height computed from it.
    const int lineHeight =
        font != nullptr ? static_cast<int>(font->GetLineHeight() * FontManager::GetTextScale()) : 0;

    if (LinesAt(font, text, kPlainWidth) * lineHeight < kPlainTextLimit)
    {
        // Text that fits needs no scroll bar.
        mMainText = MakeMainText(mRoot, text, kPlainWidth, 165);
        mRoot->SetChildPosition(mMainText, 224, 35, -1);
    }
    else
    {
        // Longer text scrolls.
        const int height = LinesAt(font, text, kScrollWidth) * lineHeight;
        mScrollBar = new ScrollBar(mRoot);
        // The track starts at 0 and takes the bar's full 100 pixels, keeping no room for the arrow
        // buttons, which are disabled and made clear below.
        mScrollBar->SetTrackOffset(0);
        mScrollBar->SetTrackLength(100);
        mScrollBar->SetSize(7, 100);
        mRoot->SetChildPosition(mScrollBar, 489, 70, -13);
        mScrollBar->mThumb->SetColor(kThumb);
        mScrollBar->mTrack->SetColor(kTrack);
        Button* arrows[2] = {mScrollBar->mUpButton, mScrollBar->mDownButton};
        for (Button* arrow : arrows)
        {
            arrow->Disable();
            arrow->SetColor(kClear);
        }
        mScrollArea = new ScrollArea(mRoot);
        mRoot->SetChildPosition(mScrollArea, 224, 35, -10);
        mScrollArea->SetViewSize(kScrollWidth, kPlainTextLimit);
        mScrollArea->ResetScroll();
        mMainText = MakeMainText(mScrollArea, text, kScrollWidth, height);
        mScrollArea->SetChildPosition(mMainText, 0, 0, -1);
        // The area is as tall as the whole text, while the view set above shows only
        // kPlainTextLimit of it.
        mScrollArea->SetSize(kScrollWidth, height);
        // The scroll area already exists here, so a callback during the next two calls would find
        // it.
        mScrollBar->SetCallback(&InformationDialog::OnScrolled, this);
        // The thumb's share is the visible part of the text: a text twice as tall as the limit
        // gives 0.5. The test for 0 avoids a division by zero.
        mScrollBar->SetThumbSize(height > 0 ? static_cast<float>(kPlainTextLimit) / static_cast<float>(height) : 1.0f);
        mScrollBar->SetPosition(0.0f);
    }

    // Deleted only now, because font was taken from this label and LinesAt uses it in both
    // branches.
    delete measure;
}

// An empty text hides its button. With only a second text, that button turns green as the sole
// choice but still answers 1, not 0.
void InformationDialog::SetButtonTexts(const std::string& first, const std::string& second)
{
    if (mFirstButton == nullptr)
        return;
    mFirstButton->SetText(first);
    mFirstButton->SetSize(127, 25);
    mFirstButton->SetVisible(!first.empty());
    FillButton(mSecondButton, first.empty() ? kGreen : kRed);
    mSecondButton->SetText(second);
    mSecondButton->SetSize(127, 25);
    mSecondButton->SetVisible(!second.empty());
}

void InformationDialog::SetPortraitCharacter(int characterId)
{
    if (mRoot == nullptr)
        return;
    mPictureBackdrop->SetVisible(false);
    mModelPreview->SetVisible(false);
    mLivePortrait->mState.mCharacterId = characterId;
    mLivePortrait->SetVisible(true);
}

void InformationDialog::SetPortraitType(int characterType)
{
    if (mRoot == nullptr)
        return;
    mPictureBackdrop->SetVisible(false);
    mLivePortrait->SetVisible(false);
    // Type 51 passes 0 as the last argument, where other types pass 9.
    mModelPreview->SetModel(characterType, "IDLE2", characterType == kNewspaperBoy ? 0 : 9);
    mModelPreview->SetVisible(true);
}

void InformationDialog::Show(bool show)
{
    if (mRoot == nullptr || gHudLayer == nullptr)
        return;
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    // Centred again on each call, hiding included, so a changed HUD size is picked up. In a HUD
    // 1024 wide the left edge is at 512 minus half of kWidth.
    gHudLayer->SetChildPosition(mRoot, width / 2 - kWidth / 2, height / 2 - kHeight / 2, -200);
    mRoot->SetVisible(show);
    // Hiding gives the mouse back only when this dialog holds it: the other
    // dialog may be the one the player is answering.
    if (show)
        gHudLayer->SetCapture(mRoot);
    else if (gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
}

bool InformationDialog::IsVisible() const
{
    return mRoot != nullptr && mRoot->IsVisible();
}

std::string InformationDialog::GetMainText() const
{
    return mMainText != nullptr ? mMainText->GetText() : std::string();
}

// With command 12, value 7 and the second button, the order sent is (12, 1, 7). A command of -1,
// or a missing player or sender, just closes the dialog. Because it is hidden first, Begin can
// accept a new question by the time the order goes out.
void InformationDialog::Press(int buttonIndex)
{
    // The dialog closes, its speech stops, and the answer goes out.
    Show(false);
    if (mSpeechChannel >= 0)
        Sound::StopChannel(mSpeechChannel);
    // Forgotten once stopped, so a later press cannot stop another sound that has since taken the
    // channel.
    mSpeechChannel = -1;
    if (mAnswerCommand != -1 && gHumanPlayer != nullptr && gHumanPlayer->GetFamilySender() != nullptr)
        gHumanPlayer->GetFamilySender()->SendOrder(mAnswerCommand, buttonIndex, mAnswerValue);
}

// The button's user data is taken up by its index, so the dialog is found by comparing the pointer
// with both buttons of each registered instance.
InformationDialog* InformationDialog::OwnerOf(Button* button)
{
    for (InformationDialog* instance : sInstances)
        if (instance != nullptr && button != nullptr &&
            (button == instance->mFirstButton || button == instance->mSecondButton))
            return instance;
    return nullptr;
}

void InformationDialog::OnButtonClicked(Button* button, void* userData)
{
    InformationDialog* owner = OwnerOf(button);
    if (owner == nullptr || !owner->IsVisible())
        return;
    // Index 0 travels as a null pointer, so null user data is the first button's valid answer and
    // must not be treated as missing.
    owner->Press(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

// The user data is the dialog itself, given in SetMainText; the position is handed on to the
// scroll area unchanged.
void InformationDialog::OnScrolled(float position, void* userData)
{
    InformationDialog* self = static_cast<InformationDialog*>(userData);
    if (self != nullptr && self->mScrollArea != nullptr)
        self->mScrollArea->SetScrollPosition(position);
}

#pragma once

#include <string>

class Button;
class CharacterPortrait;
class Container;
class ImageRect;
class Label;
class MenuButton;
class ModelPreview;
class ScrollArea;
class ScrollBar;
namespace VX
{
class Widget;
}

// The in-game pop-up through which a speaker asks the local player something:
// a picture of the speaker, the name, a main text that scrolls when long and
// up to two answers. A press closes it and, when the opener asked for one,
// sends the family order (answer command, button index, answer value); what
// the answer means is the family's order executor's business. Two exist: the
// general one and the telephone's own, each in the HUD layer and hidden while
// not in use; while one shows it holds the HUD layer's mouse.
class InformationDialog
{
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;
    // Below this many pixels of wrapped text the main text stays a plain label.
    static constexpr int kPlainTextLimit = 158;

    InformationDialog();
    InformationDialog(const InformationDialog&) = delete;
    InformationDialog& operator=(const InformationDialog&) = delete;

    // telephone: true for the telephone's own instance.
    void Init(bool telephone);
    void Destroy();

    // False, changing nothing, while the dialog shows.
    bool Begin(int answerCommand, int answerValue);
    // The title is not shown.
    void SetHeadline(const std::string& headline, const std::string& title);
    // The flag names the instance the text is for; the text always goes to
    // this one.
    void SetMainText(const std::string& text, bool telephone);
    // An empty caption hides its button; a single answer shows green on the
    // second button's place.
    void SetButtonTexts(const std::string& first, const std::string& second);
    void SetPortraitCharacter(int characterId);
    void SetPortraitType(int characterType);
    void Show(bool show);
    void SetSpeechChannel(int channel) { mSpeechChannel = channel; }

    bool IsVisible() const;
    bool IsBuilt() const { return mRoot != nullptr; }
    int GetAnswerCommand() const { return mAnswerCommand; }
    int GetAnswerValue() const { return mAnswerValue; }
    int GetSpeechChannel() const { return mSpeechChannel; }
    // Empty while no main text was set.
    std::string GetMainText() const;

    Container* GetRoot() const { return mRoot; }
    Label* GetMainTextLabel() const { return mMainText; }
    Label* GetHeadlineLabel() const { return mHeadline; }
    MenuButton* GetButton(int index) const { return index == 0 ? mFirstButton : mSecondButton; }
    ScrollBar* GetScrollBar() const { return mScrollBar; }
    ScrollArea* GetScrollArea() const { return mScrollArea; }
    VX::Widget* GetPictureBackdrop() const { return mPictureBackdrop; }
    CharacterPortrait* GetLivePortrait() const { return mLivePortrait; }
    ModelPreview* GetModelPreview() const { return mModelPreview; }

    // What a press of the button does: close, stop the speech, answer.
    void Press(int buttonIndex);

private:
    static void OnButtonClicked(Button* button, void* userData);
    static void OnScrolled(float position, void* userData);
    // The instance whose button it is; null for none.
    static InformationDialog* OwnerOf(Button* button);

    ScrollBar* mScrollBar;
    ScrollArea* mScrollArea;
    ImageRect* mBackgroundImage;
    Container* mRoot;
    VX::Widget* mBackground;
    ImageRect* mButtonImage;
    MenuButton* mFirstButton;
    MenuButton* mSecondButton;
    Label* mMainText;
    Label* mHeadline;
    VX::Widget* mPictureBackdrop;
    CharacterPortrait* mLivePortrait;
    ModelPreview* mModelPreview;
    int mAnswerCommand;
    int mAnswerValue;
    int mSpeechChannel;
    bool mTelephone;
};

// The general dialog of the missions, the civilians and the police.
extern InformationDialog gInformationDialog;

#pragma once

#include <string>
#include <vector>

#include "engine/ui/Container.h"

class Button;
class Label;
class MenuButton;
class WindowFrame;

// The program's modal message and question box: a framed box centred on the
// screen with a text and up to three buttons. It does not block: the owner
// polls mResult each frame and deletes the box.
class MessageDialog : public Container
{
public:
    enum EKind
    {
        KIND_OK = 0,
        KIND_OK_CANCEL = 1,
        KIND_YES_NO = 2,
        KIND_YES_NO_CANCEL = 3,
        KIND_NOTICE = 4,
    };

    static MessageDialog* Show(const std::string& text, int kind, Container* parent, const std::string& textFont,
                               int textSize, const std::string& buttonFont, int buttonSize,
                               VX::RenderColor buttonColour, VX::RenderColor buttonHoverColour,
                               VX::RenderColor textColour);

    ~MessageDialog() override;
    void OnKeyUp(int key, bool shift, bool ctrl, bool alt) override;
    // The box holds the keyboard while it is open.
    bool TakeFocus() override;

    Label* GetTextLabel() const { return mText; }
    WindowFrame* GetFrame() const { return mFrame; }
    const std::vector<MenuButton*>& GetButtons() const { return mButtons; }
    int GetDialogKind() const { return mKind; }

    // -1 while open; then 0 OK, 1 Cancel, 2 Yes, 3 No.
    int mResult;

private:
    explicit MessageDialog(Container* parent);
    void AddButton(const char* caption, int result, VX::RenderColor colour, VX::RenderColor hoverColour);
    static void OnButtonClicked(Button* button, void* userData);
    void SetResultFromKey(int result);

    WindowFrame* mFrame;
    VX::Widget* mBackground;
    Label* mText;
    std::vector<MenuButton*> mButtons;
    std::vector<int> mButtonResults;
    int mKind;
    VX::Widget* mPreviousCapture;
    VX::Widget* mPreviousFocus;
    Container* mOwner;
};

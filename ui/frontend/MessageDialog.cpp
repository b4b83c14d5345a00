#include "ui/frontend/MessageDialog.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/WindowFrame.h"
#include "game/core/UISounds.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/MenuButton.h"

namespace
{
const int kKeyEscape = 1;
const int kKeyReturn = 28;
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
} // namespace

MessageDialog::MessageDialog(Container* parent)
    : Container(parent, true), mResult(-1), mFrame(nullptr), mBackground(nullptr), mText(nullptr), mKind(0),
      mPreviousCapture(nullptr), mPreviousFocus(nullptr), mOwner(parent)
{
    Container::SetColor(kClear);
    mBackground = new VX::Widget(this);
    // Nearly opaque: a lighter black let the menu's captions under the box
    // read through its question.
    mBackground->SetColor(VX::RenderColor(0, 0, 0, 230));
    mText = new Label(this);
    if (parent)
    {
        mFrame = new WindowFrame(WindowFrame::FLAG_NO_RESIZE | WindowFrame::FLAG_NO_MOVE, this, parent);
        mFrame->SetColor(kClear);
        // The parent's mouse input goes to the box alone while it is open.
        mPreviousCapture = parent->GetCapture();
        parent->SetCapture(this);
        // And the keyboard: Enter and Escape answer the box, not the name
        // input or list that had the keys before it opened.
        mPreviousFocus = parent->GetFocus();
        parent->SetFocus(this);
    }
}

bool MessageDialog::TakeFocus()
{
    return true;
}

MessageDialog::~MessageDialog()
{
    if (mOwner && mOwner->GetCapture() == this)
        mOwner->SetCapture(mPreviousCapture);
    // The keys go back where they were, if that widget is still the owner's.
    if (mOwner && mOwner->GetFocus() == this)
    {
        mOwner->RemoveChild(this);
        if (mPreviousFocus != nullptr)
            mOwner->SetFocus(mPreviousFocus);
    }
    delete mText;
    for (MenuButton* button : mButtons)
        delete button;
    mButtons.clear();
    delete mBackground;
    delete mFrame;
}

MessageDialog* MessageDialog::Show(const std::string& text, int kind, Container* parent, const std::string& textFont,
                                   int textSize, const std::string& buttonFont, int buttonSize,
                                   VX::RenderColor buttonColour, VX::RenderColor buttonHoverColour,
                                   VX::RenderColor textColour)
{
    MessageDialog* dialog = new MessageDialog(parent);
    dialog->mText->SetText(text);
    dialog->mKind = kind;

    // Each kind's buttons, left to right, with the result each one gives.
    switch (kind)
    {
    case KIND_OK:
        dialog->AddButton("OK", 0, buttonColour, buttonHoverColour);
        break;
    case KIND_OK_CANCEL:
        dialog->AddButton("OK", 0, buttonColour, buttonHoverColour);
        dialog->AddButton("Cancel", 1, buttonColour, buttonHoverColour);
        break;
    case KIND_YES_NO:
        dialog->AddButton("YES", 2, buttonColour, buttonHoverColour);
        dialog->AddButton("NO", 3, buttonColour, buttonHoverColour);
        break;
    case KIND_YES_NO_CANCEL:
        dialog->AddButton("YES", 2, buttonColour, buttonHoverColour);
        dialog->AddButton("NO", 3, buttonColour, buttonHoverColour);
        dialog->AddButton("CANCEL", 1, buttonColour, buttonHoverColour);
        break;
    default:
        break;
    }

    // The font's line height is the unit of every margin below.
    Label* label = dialog->mText;
    label->SetFont(textFont, textSize, 0, kBlack);
    int sw = 0, sh = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&sw, &sh);
    Font* font = label->GetFont();
    int lineHeight = font ? int(font->GetFontHeight() * 1.0f) : 0;

    // Text wider than half the screen wraps at half the screen; the buttons
    // add two lines below it.
    int m = dialog->mButtons.empty() ? 1 : 3;
    float fullWidth = font ? font->GetTextWidth(text) : 0.0f;
    bool wraps = fullWidth > float(sw / 2);
    int textWidth = 0;
    int textHeight = 0;
    if (wraps)
    {
        textWidth = sw / 2 < 0 ? 0 : sw / 2;
        float wrapped = font ? font->GetTextHeight(text, textWidth, true) : 0.0f;
        textHeight = int(wrapped + float(m * lineHeight));
    }
    else
    {
        int labelWidth = label->GetTextWidth();
        textWidth = labelWidth < 0 ? 0 : labelWidth;
        textHeight = m * lineHeight;
    }

    // The box: two lines of margin each side, a line and a half above and below.
    int boxWidth = 4 * lineHeight + textWidth;
    int boxHeight = 3 * lineHeight + textHeight;
    if (dialog->mFrame)
        dialog->mFrame->SetSize(boxWidth, boxHeight);
    dialog->SetSize(boxWidth, boxHeight);
    dialog->mBackground->SetSize(boxWidth - 4, boxHeight - 4);
    dialog->SetChildPosition(dialog->mBackground, 0, 0, 1);

    // Wrapped text starts at the left margin; a single line is centred.
    label->SetColor(kClear);
    label->SetTextColor(textColour);
    if (wraps)
    {
        label->SetAlignment(Label::ALIGN_WRAP);
        dialog->SetChildPosition(label, 2 * lineHeight - 10, 3 * lineHeight / 2 - 10, -2);
        label->SetSize(textWidth, textHeight);
    }
    else
    {
        label->SetAlignment(Label::ALIGN_CENTER_H);
        dialog->SetChildPosition(label, boxWidth / 2, 3 * lineHeight / 2 - 10, -2);
        label->SetSize(1, 1);
    }

    // The buttons in one centred row under the text, a line apart.
    if (!dialog->mButtons.empty())
    {
        int sum = 0;
        for (MenuButton* button : dialog->mButtons)
        {
            button->SetFont(buttonFont, buttonSize, 0, kBlack);
            sum += button->GetTextWidth();
        }
        int row = sum + (int(dialog->mButtons.size()) - 1) * lineHeight;
        int x0 = (boxWidth - row) / 2;
        int y = 3 * lineHeight / 2 - lineHeight + textHeight;
        int run = 0;
        for (MenuButton* button : dialog->mButtons)
        {
            button->SetColor(kClear);
            button->SetAlignment(0);
            int w = 0, h = 0;
            button->GetTextSize(&w, &h);
            button->SetSize(w, h);
            dialog->SetChildPosition(button, x0 + run, y, -100);
            run += button->GetTextWidth() + lineHeight;
        }
    }

    // The box opens centred on the screen, above the parent's other children.
    if (parent && dialog->mFrame)
    {
        parent->SetChildPosition(dialog->mFrame, 0, 0, -99);
        dialog->mFrame->MoveTo(sw / 2 - boxWidth / 2, sh / 2 - boxHeight / 2);
    }
    return dialog;
}

void MessageDialog::AddButton(const char* caption, int result, VX::RenderColor colour, VX::RenderColor hoverColour)
{
    MenuButton* button = new MenuButton(this, false, colour, hoverColour);
    button->SetText(LocaleTable::Get().GetText(caption, 7));
    button->SetCallback(&MessageDialog::OnButtonClicked, this);
    mButtons.push_back(button);
    mButtonResults.push_back(result);
}

void MessageDialog::OnButtonClicked(Button* button, void* userData)
{
    MessageDialog* dialog = static_cast<MessageDialog*>(userData);
    for (size_t i = 0; i < dialog->mButtons.size(); ++i)
        if (dialog->mButtons[i] == button)
            dialog->mResult = dialog->mButtonResults[i];
}

void MessageDialog::OnKeyUp(int key, bool shift, bool ctrl, bool alt)
{
    switch (mKind)
    {
    case KIND_OK:
        if (key == kKeyReturn)
            SetResultFromKey(0);
        break;
    case KIND_OK_CANCEL:
        if (key == kKeyReturn)
            SetResultFromKey(0);
        else if (key == kKeyEscape)
            SetResultFromKey(1);
        break;
    case KIND_YES_NO:
        if (key == kKeyReturn)
            SetResultFromKey(2);
        else if (key == kKeyEscape)
            SetResultFromKey(3);
        break;
    case KIND_YES_NO_CANCEL:
        // Escape takes the question back, as its CANCEL does.
        if (key == kKeyReturn)
            SetResultFromKey(2);
        else if (key == kKeyEscape)
            SetResultFromKey(1);
        break;
    default:
        break;
    }
    Container::OnKeyUp(key, shift, ctrl, alt);
}

void MessageDialog::SetResultFromKey(int result)
{
    mResult = result;
    UISounds::Play(1);
}

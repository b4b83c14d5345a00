/*
 * Builds a small modal dialog out of widgets and manages its hold on the keyboard and mouse. A
 * derived dialog calls Build first and then adds its buttons and edit boxes, which need the
 * container Build made. Show takes the root's capture and focus and remembers the earlier capture,
 * and hiding gives it back. Enter and Escape travel from the panel through two callbacks to
 * virtual methods of the dialog.
 */
#include "editor/EditorDialog.h"

#include "editor/EditorDialogPanel.h"
#include "editor/EditorStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
} // namespace

Container* EditorDialog::GetContainer() const
{
    return mContainer;
}

bool EditorDialog::Build(int width, int height, const std::string& title)
{
    // Allows a repeated Build, and leaves the pointers null when there is no root.
    Destroy();
    if (gRootContainer == nullptr)
        return false;
    mContainer = new EditorDialogPanel(gRootContainer);
    // The panel knows its owner only as a void pointer; the casts lead back to the virtual
    // methods, so a derived dialog's overrides are called.
    mContainer->SetActions(
        this, [](void* owner) { static_cast<EditorDialog*>(owner)->OnEnterKey(); },
        [](void* owner) { static_cast<EditorDialog*>(owner)->OnEscapeKey(); });
    mContainer->SetSize(width, height);
    gRootContainer->SetChildPosition(mContainer, 300, 300, 0);
    mBackground = new VX::Widget(mContainer);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBackground->SetColor(gEditorStyle.listColour);
    mContainer->SetChildPosition(mBackground, 0, 0, 0);
    mTitle = new Label(mContainer);
    mTitle->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, kBlack);
    mTitle->SetColor(VX::RenderColor(0, 0, 0, 0));
    mTitle->SetTextColor(kWhite);
    mTitle->SetText(title);
    // The label centres its text in itself: as wide as the dialog, the title
    // stands over the dialog's middle.
    mTitle->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    mTitle->SetSize(width, gEditorStyle.fontSize + 2);
    mContainer->SetChildPosition(mTitle, 0, 10, -1);
    // Hidden directly and not through Show, as no capture has been taken yet.
    mContainer->SetVisible(false);
    return true;
}

Button* EditorDialog::MakeButton(const char* text, int x, int y, int width, void (*click)(Button*, void*))
{
    Button* button = new Button(mContainer);
    button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, kBlack);
    button->SetTextColor(kWhite);
    button->SetColor(gEditorStyle.buttonColour);
    button->SetText(text);
    button->SetSize(width, 16);
    // The press callback is handed the button, the click callback the dialog.
    button->SetPressCallback(EditorButtonPressed, button);
    button->SetCallback(click, this);
    mContainer->SetChildPosition(button, x, y, -3);
    return button;
}

EditBox* EditorDialog::MakeEditBox(int x, int y, int width)
{
    EditBox* box = new EditBox(mContainer);
    box->SetFont(gEditorStyle.fontName, gEditorStyle.boxFontSize, 0, kBlack);
    box->SetTextColor(kWhite);
    box->SetColor(VX::RenderColor(20, 24, 28, 255));
    box->SetAlignment(1);
    box->SetSize(width, 15);
    mContainer->SetChildPosition(box, x, y, -3);
    // The first box made receives the focus on showing, and the order of the calls is the Tab
    // order.
    if (mFirstBox == nullptr)
        mFirstBox = box;
    mContainer->AddTabStop(box);
    return box;
}

void EditorDialog::Destroy()
{
    if (mContainer != nullptr)
    {
        // Hidden while the container still exists, so that the root's capture and focus no longer
        // point to it when it is deleted.
        Show(false);
        DeleteChildWidgets(mContainer);
    }
    delete mContainer;
    mContainer = nullptr;
    mBackground = nullptr;
    mTitle = nullptr;
    mFirstBox = nullptr;
}

bool EditorDialog::IsShown() const
{
    return mContainer != nullptr && mContainer->IsVisible();
}

void EditorDialog::Show(bool show)
{
    // Showing twice must do nothing: the second time, the dialog would store itself as the
    // previous capture.
    if (mContainer == nullptr || gRootContainer == nullptr || show == mContainer->IsVisible())
        return;
    mContainer->SetVisible(show);
    if (show)
    {
        mPreviousCapture = gRootContainer->GetCapture();
        gRootContainer->SetCapture(mContainer);
        gRootContainer->SetFocus(mContainer);
        if (mFirstBox != nullptr)
            mContainer->SetFocus(mFirstBox);
        return;
    }
    // Given back only while the dialog still holds it; another widget may have taken it since.
    if (gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
    if (gRootContainer->GetFocus() == mContainer)
        gRootContainer->SetFocus(nullptr);
}

// Returns the capture as Show(false) does but leaves the root's focus alone.
void EditorDialog::HideOnly()
{
    if (mContainer == nullptr || gRootContainer == nullptr)
        return;
    mContainer->SetVisible(false);
    if (gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
}

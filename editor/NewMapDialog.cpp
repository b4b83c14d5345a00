#include "editor/NewMapDialog.h"

#include <cstdlib>

#include "editor/EditorDocument.h"
#include "editor/EditorFileDialog.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);

template <class T>
T* Styled(T* widget)
{
    widget->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, kBlack);
    widget->SetTextColor(kWhite);
    return widget;
}

void ShowStatus(const std::string& text)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ShowMessage(text, 10.0);
}
} // namespace

NewMapDialog::~NewMapDialog() = default;

NewMapDialog& NewMapDialog::Get()
{
    static NewMapDialog dialog;
    return dialog;
}

void NewMapDialog::Create()
{
    Destroy();
    if (gRootContainer == nullptr)
        return;
    mContainer = new Container(gRootContainer, false);
    mContainer->SetSize(290, 96);
    gRootContainer->SetChildPosition(mContainer, 300, 300, 0);
    mBackground = new VX::Widget(mContainer);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBackground->SetColor(gEditorStyle.listColour);
    mContainer->SetChildPosition(mBackground, 0, 0, 0);

    mTitle = Styled(new Label(mContainer));
    mTitle->SetColor(VX::RenderColor(0, 0, 0, 0));
    mTitle->SetText("New Map Size (width x height):");
    mTitle->SetSize(1, 1);
    // Centred on the container's middle.
    mContainer->SetChildPosition(mTitle, 145 - mTitle->GetTextWidth() / 2, 10, -1);

    auto makeBox = [this](int x) {
        EditBox* box = Styled(new EditBox(mContainer));
        box->SetColor(VX::RenderColor(20, 24, 28, 255));
        box->SetAlignment(1);
        box->SetSize(50, 15);
        mContainer->SetChildPosition(box, x, 40, -3);
        return box;
    };
    mWidthBox = makeBox(80);
    mHeightBox = makeBox(160);

    auto makeButton = [this](const char* text, int x, int width, ButtonCallback click) {
        Button* button = Styled(new Button(mContainer));
        button->SetColor(gEditorStyle.buttonColour);
        button->SetText(text);
        button->SetSize(width, 16);
        button->SetPressCallback(EditorButtonPressed, button);
        button->SetCallback(click, button);
        mContainer->SetChildPosition(button, x, 70, -3);
        return button;
    };
    mSelectButton = makeButton("Select map-inifile", 30, 130, OnButton);
    mCancelButton = makeButton("Cancel", 190, 70, OnButton);
    mWidthBox->SetDefaultButton(mSelectButton);
    mHeightBox->SetDefaultButton(mSelectButton);
    mContainer->SetVisible(false);
}

void NewMapDialog::Destroy()
{
    if (mContainer != nullptr)
    {
        Show(false);
        DeleteChildWidgets(mContainer);
    }
    delete mContainer;
    mContainer = nullptr;
    mBackground = nullptr;
    mTitle = nullptr;
    mWidthBox = mHeightBox = nullptr;
    mSelectButton = mCancelButton = nullptr;
    mChoosingIni = false;
}

bool NewMapDialog::IsShown() const
{
    return mContainer != nullptr && mContainer->IsVisible();
}

void NewMapDialog::Show(bool show)
{
    if (mContainer == nullptr || gRootContainer == nullptr)
        return;
    if (show == mContainer->IsVisible())
        return;
    mContainer->SetVisible(show);
    if (show)
    {
        mPreviousCapture = gRootContainer->GetCapture();
        gRootContainer->SetCapture(mContainer);
        gRootContainer->SetFocus(mContainer);
        mContainer->SetFocus(mWidthBox);
        return;
    }
    if (gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
    if (gRootContainer->GetFocus() == mContainer)
        gRootContainer->SetFocus(nullptr);
}

void NewMapDialog::SelectMapIni()
{
    if (mContainer == nullptr || mChoosingIni)
        return;
    mWidth = std::atoi(mWidthBox->GetText().c_str());
    mHeight = std::atoi(mHeightBox->GetText().c_str());
    const bool widthValid = mWidth >= 1 && mWidth <= MAX_SIZE;
    const bool heightValid = mHeight >= 1 && mHeight <= MAX_SIZE;
    if (!widthValid)
        ShowStatus("Invalid width specified. Maximum map size input here is 98 x 98. Enter new map size.");
    if (!heightValid)
        ShowStatus("Invalid height specified. Maximum map size input here is 98 x 98. Enter new map size.");
    if (!widthValid || !heightValid)
        return;
    // The ini dialog takes the capture while it is open; this one waits behind it.
    mChoosingIni = true;
    mContainer->SetVisible(false);
    if (gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
    EditorFileDialog::Get().Show(EditorFileDialog::MODE_OPEN, "Select map-inifile", "ini", "");
}

void NewMapDialog::Update()
{
    if (!mChoosingIni)
        return;
    EditorFileDialog& files = EditorFileDialog::Get();
    const int result = files.GetResult();
    if (result == EditorFileDialog::RESULT_PENDING)
    {
        files.Update();
        return;
    }
    files.TakeResult();
    mChoosingIni = false;
    if (result == EditorFileDialog::RESULT_OK && gEditorDocument != nullptr)
    {
        gEditorDocument->SetMapIniName(files.GetPath());
        gEditorDocument->NewMap(mWidth, mHeight);
        gEditorMainPanel.RefreshMapName();
    }
    else
    {
        ShowStatus("Ini fileMap loading cancelled.");
    }
    mContainer->SetVisible(false);
    if (gRootContainer->GetFocus() == mContainer)
        gRootContainer->SetFocus(nullptr);
}

void NewMapDialog::OnButton(Button* button, void*)
{
    EditorButtonReleased(button);
    if (button != nullptr && button == Get().mSelectButton)
        Get().SelectMapIni();
    else
        Get().Show(false);
}

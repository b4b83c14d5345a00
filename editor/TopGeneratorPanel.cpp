/*
 * Runs two map-wide operations behind confirmation boxes and keeps the settings window on the
 * building cell picked in the viewport. A button click just opens a question through Ask; Update
 * polls the box on later calls and carries out the remembered action. Update also compares the
 * picked cell with mLastCell and refills the window when it differs.
 */
#include "editor/TopGeneratorPanel.h"

#include "editor/EditorMapCell.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorStyle.h"
#include "editor/EditorViewport.h"
#include "editor/TopSettingsWindow.h"
#include "editor/TopStyleDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "ui/frontend/MessageDialog.h"

const char* const TopGeneratorPanel::kDefaultTopsQuestion =
    "This operation will only set default tops for buldings that have not been set yet! Continue?";
const char* const TopGeneratorPanel::kClearTopsQuestion =
    "WARNING. This operation will delete all previous top settings. Continue?";

namespace
{
const int kQuestionFontSize = 19;
const int kButtonWidth = 120;
} // namespace

TopGeneratorPanel::~TopGeneratorPanel()
{
    // The window and the style dialog may be gone already at exit: only our
    // own widgets.
    DestroyWidgets();
}

void TopGeneratorPanel::Init()
{
    Destroy();
    TopSettingsWindow::Get().Init();
    TopStyleDialog::Get().Create();
    auto makeButton = [this](const char* text, int x) {
        Button* button = new Button(gRootContainer);
        button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
        button->SetTextColor(gEditorStyle.textColour);
        button->SetColor(gEditorStyle.buttonColour);
        button->SetText(text);
        button->SetSize(kButtonWidth, gEditorStyle.buttonHeight);
        // The two callbacks get different user data: the press callback the button itself, the
        // click callback this panel, which OnButtonClick casts back.
        button->SetPressCallback(EditorButtonPressed, button);
        button->SetCallback(OnButtonClick, this);
        if (gRootContainer)
            gRootContainer->SetChildPosition(button, x, gEditorStyle.barY, -3);
        button->SetVisible(false);
        return button;
    };
    mMakeDefaultTopsButton = makeButton("Make Default Tops", gEditorStyle.column3X);
    mClearTopsButton = makeButton("Clear Tops", gEditorStyle.column5X);
    // No cell has this position, so the first building picked counts as a change and fills the
    // window.
    mLastCell = VX::Vec2i(-1, -1);
}

void TopGeneratorPanel::Destroy()
{
    // Has to come before DestroyWidgets, which clears the button that IsBuilt tests.
    if (IsBuilt())
    {
        TopSettingsWindow::Get().Destroy();
        TopStyleDialog::Get().Destroy();
    }
    DestroyWidgets();
}

void TopGeneratorPanel::DestroyWidgets()
{
    delete mMakeDefaultTopsButton;
    mMakeDefaultTopsButton = nullptr;
    delete mClearTopsButton;
    mClearTopsButton = nullptr;
    // An open question goes with the buttons, so its answer is not acted on later.
    delete mPendingDialog;
    mPendingDialog = nullptr;
}

void TopGeneratorPanel::Hide()
{
    // mLastCell is kept: coming back to the same building shows the window again without refilling
    // it.
    TopSettingsWindow::Get().Show(false);
    if (mMakeDefaultTopsButton)
        mMakeDefaultTopsButton->SetVisible(false);
    if (mClearTopsButton)
        mClearTopsButton->SetVisible(false);
}

void TopGeneratorPanel::Ask(const char* question, int action)
{
    // Stored beside the box, because the answer arrives in a later Update.
    mPendingAction = action;
    // A second click while a question is open asks anew; the old box goes.
    delete mPendingDialog;
    mPendingDialog = MessageDialog::Show(question, MessageDialog::KIND_OK_CANCEL, gRootContainer,
                                         gEditorStyle.fontName, kQuestionFontSize, gEditorStyle.fontName,
                                         kQuestionFontSize, VX::RenderColor(230, 235, 200, 255),
                                         VX::RenderColor(255, 255, 255, 255), VX::RenderColor(0, 255, 0, 255));
}

void TopGeneratorPanel::OnButtonClick(Button* button, void* userData)
{
    EditorButtonReleased(button);
    TopGeneratorPanel* panel = static_cast<TopGeneratorPanel*>(userData);
    if (panel == nullptr)
        return;
    if (button == panel->mMakeDefaultTopsButton)
        panel->Ask(kDefaultTopsQuestion, ACTION_DEFAULT_TOPS);
    else if (button == panel->mClearTopsButton)
        panel->Ask(kClearTopsQuestion, ACTION_CLEAR_TOPS);
}

void TopGeneratorPanel::Update()
{
    bool acted = false;
    if (mPendingDialog != nullptr)
    {
        // Copied, since the box is freed before the action runs. 0 carries the action out and 1
        // drops it; with another value the box stays and is polled again on the next call.
        const int result = mPendingDialog->mResult;
        if (result == 0 || result == 1)
        {
            delete mPendingDialog;
            mPendingDialog = nullptr;
        }
        if (result == 0)
        {
            // Clearing happens at once, while the default tops first open the style dialog.
            if (mPendingAction == ACTION_CLEAR_TOPS)
                gEditorMapGrid.ClearTops();
            else if (mPendingAction == ACTION_DEFAULT_TOPS)
                TopStyleDialog::Get().Show(true);
            // The action may have changed the picked cell's top although the cell is the same, so
            // the window is refilled below.
            acted = true;
        }
    }
    EditorViewport* viewport = EditorViewport::Get();
    const EditorMapCell* cell = viewport ? viewport->GetTopCell() : nullptr;
    if (cell != nullptr && cell->mIsBuilding)
    {
        const VX::Vec2i pos = cell->mGridPos;
        // Refilling on every call would put the cell's old values back over a choice just made in
        // a list, before the window's Poll could notice it.
        if (acted || pos.x != mLastCell.x || pos.y != mLastCell.y)
        {
            mLastCell = pos;
            TopSettingsWindow::Get().ShowForCell(pos);
        }
        TopSettingsWindow::Get().Show(true);
    }
    else
    {
        // Forgetting the cell makes a return to the same building fill the window afresh. The
        // window itself stays as it was.
        mLastCell = VX::Vec2i(-1, -1);
    }
    if (mMakeDefaultTopsButton)
        mMakeDefaultTopsButton->SetVisible(true);
    if (mClearTopsButton)
        mClearTopsButton->SetVisible(true);
}

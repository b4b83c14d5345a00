/*
 * Builds the small button panel in the corner of the editor and carries each click through to a
 * finished load, save, new map or exit. A click reaches OnButtonClick by way of the static OnClick
 * and the global gEditorFileMenu, and may open a dialog or question that is not waited for.
 * mPending records which answer is outstanding, and Update, called every frame, polls for it and
 * hands it to FinishFileDialog or FinishExitQuestion. While mPending is set, further button clicks
 * and exit requests are ignored. Init has to run before the panel can be shown.
 */
#include "editor/EditorFileMenu.h"

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorDocument.h"
#include "editor/EditorFileDialog.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMenuButton.h"
#include "editor/EditorStyle.h"
#include "editor/NewMapDialog.h"
#include "engine/core/System.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "ui/frontend/MessageDialog.h"

EditorFileMenu gEditorFileMenu;

namespace
{
const int kWidth = 141;
const int kHeight = 42;
const char* const kFrameTexture = "data/user_interface/editor/filemenuframe.dds";

// Without a document there is nowhere to show the text, and it is dropped.
void ShowStatus(const std::string& text)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ShowMessage(text, 10.0);
}
} // namespace

// The launcher frees the widgets while the interface still stands.
EditorFileMenu::~EditorFileMenu() = default;

// The header only forward-declares EditorMenuButton, so the conversion to Button* has to happen
// here, where the class is complete. The other three getters are in this file for the same reason.
Button* EditorFileMenu::GetNewButton() const
{
    return mNewButton;
}

Button* EditorFileMenu::GetLoadButton() const
{
    return mLoadButton;
}

Button* EditorFileMenu::GetSaveButton() const
{
    return mSaveButton;
}

Button* EditorFileMenu::GetExitButton() const
{
    return mExitButton;
}

bool EditorFileMenu::Init()
{
    // Clears what an earlier Init built, so a second call does not leak widgets. On the first call
    // the pointers are null and the deletes do nothing.
    Destroy();
    NewMapDialog::Get().Create();
    mFrameTexture = VX::gTextureManager ? VX::gTextureManager->LoadTexture(kFrameTexture) : nullptr;
    int w = 0, h = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&w, &h);
    mContainer = new Container(gRootContainer, false);
    mContainer->SetSize(kWidth, kHeight);
    // Measured from the bottom right corner of the root: with a 1024 by 768 root and a margin of
    // 10, the panel lands at 1024 - 10 - 141 = 873 and 768 - 10 - 42 = 716.
    if (gRootContainer)
        gRootContainer->SetChildPosition(mContainer, w - gEditorStyle.bottomMargin - kWidth,
                                         h - gEditorStyle.bottomMargin - kHeight, -3);
    mFrame = new VX::Widget(mContainer);
    mFrame->SetRelativeSize(1.0f, 1.0f);
    mFrame->SetColor(VX::RenderColor(255, 255, 255, 255));
    // A missing texture is not an error: the frame stays a white widget and Init still succeeds.
    if (mFrameTexture)
    {
        mFrame->SetTexture(mFrameTexture);
        mFrame->SetTextureRect(0, 0, kWidth, kHeight);
    }
    mContainer->SetChildPosition(mFrame, 0, 0, -3);
    auto makeButton = [this](const char* text, int x, int y) {
        EditorMenuButton* button = new EditorMenuButton(mContainer);
        button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
        button->SetTextColor(gEditorStyle.textColour);
        button->SetColor(gEditorStyle.buttonColour);
        button->SetText(text);
        // The size fits the offsets below: columns at 6 and 73 leave a gap of 3 between buttons 64
        // wide, and rows at 5 and 23 leave a gap of 2 between buttons 16 high. A larger size needs
        // new offsets and a larger panel.
        button->SetSize(64, 16);
        button->SetPressCallback(EditorButtonPressed, button);
        button->SetCallback(OnClick, button);
        mContainer->SetChildPosition(button, x, y, -4);
        return button;
    };
    mLoadButton = makeButton("Load Map", 73, 5);
    mSaveButton = makeButton("Save Map", 73, 23);
    mNewButton = makeButton("New Map", 6, 5);
    mExitButton = makeButton("Exit Kelvo", 6, 23);
    // The panel starts hidden until Show(true).
    mContainer->SetVisible(false);
    return true;
}

// The title label was made with the question box as its parent, so it is deleted first. Both
// pointers are cleared, which makes a repeated call harmless.
void EditorFileMenu::CloseQuestion()
{
    delete mQuestionTitle;
    mQuestionTitle = nullptr;
    delete mQuestion;
    mQuestion = nullptr;
}

// Also runs at the start of Init, so it must cope with a menu that was never built. Widgets go
// before the container that is their parent, and the texture goes after the frame that draws with
// it.
void EditorFileMenu::Destroy()
{
    CloseQuestion();
    mPending = PENDING_NONE;
    NewMapDialog::Get().Destroy();
    EditorFileDialog::Get().Destroy();
    delete mLoadButton;
    delete mSaveButton;
    delete mNewButton;
    delete mExitButton;
    mLoadButton = mSaveButton = mNewButton = mExitButton = nullptr;
    delete mFrame;
    mFrame = nullptr;
    delete mContainer;
    mContainer = nullptr;
    if (mFrameTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mFrameTexture);
    mFrameTexture = nullptr;
}

void EditorFileMenu::Show(bool show)
{
    if (mContainer)
        mContainer->SetVisible(show);
}

void EditorFileMenu::OnClick(Button* button, void*)
{
    const EditorMenuButton* menuButton = dynamic_cast<EditorMenuButton*>(button);
    // A button that is not an EditorMenuButton counts as clicked with the left mouse button.
    gEditorFileMenu.OnButtonClick(menuButton ? menuButton->GetReleasedBy() : 0, button);
}

void EditorFileMenu::OnButtonClick(int mouseButton, Button* button)
{
    // Pairs with the EditorButtonPressed callback set in Init, so it comes before the early
    // return: an ignored click must still release its button.
    EditorButtonReleased(button);
    // One step at a time: a dialog or question that is open is answered first.
    if (mPending != PENDING_NONE || gEditorDocument == nullptr || button == nullptr)
        return;
    if (button == mLoadButton)
    {
        OpenFileDialog(EditorFileDialog::MODE_OPEN);
    }
    else if (button == mSaveButton)
    {
        // A left click writes straight to the known file. A right click, or a map not yet named,
        // goes on to the file dialog, which makes the right button a "save as".
        if (gEditorDocument->mNamed && mouseButton == 0)
        {
            // The quick save: a failed write must be heard, or the map maker
            // leaves believing the work is on disk.
            if (gEditorDocument->Save(true))
                gEditorDocument->mNamed = true;
            else
                ShowStatus("ERROR: Map not saved!");
            return;
        }
        OpenFileDialog(EditorFileDialog::MODE_SAVE);
    }
    else if (button == mNewButton)
    {
        NewMapDialog::Get().Show(true);
    }
    else if (button == mExitButton)
    {
        RequestExit();
    }
}

void EditorFileMenu::OpenFileDialog(int mode)
{
    mPending = mode == EditorFileDialog::MODE_OPEN ? PENDING_LOAD_DIALOG : PENDING_SAVE_DIALOG;
    // The dialog opens where the open map lies, and a save offers its name.
    std::string folder, name;
    if (gEditorDocument != nullptr && !gEditorDocument->GetFileName().empty() && gEditorDocument->HasFileName())
    {
        // For "maps/city.kvl" the folder becomes "maps" and, when saving, the name "city.kvl". A
        // bare file name has no parent path, so the folder stays empty and the dialog uses its
        // current one. Passing the error code keeps is_directory from throwing on an unreadable
        // path.
        const std::filesystem::path file(gEditorDocument->GetFileName());
        std::error_code error;
        if (file.has_parent_path() && std::filesystem::is_directory(file.parent_path(), error))
            folder = file.parent_path().string();
        if (mode != EditorFileDialog::MODE_OPEN)
            name = file.filename().string();
    }
    EditorFileDialog::Get().Show(mode, mode == EditorFileDialog::MODE_OPEN ? "Load Map" : "Save Map", "kvl", folder,
                                 name);
}

// Leaves at once when nothing has changed, otherwise asks first and lets Update act on the answer.
void EditorFileMenu::RequestExit()
{
    if (gEditorDocument == nullptr || mPending != PENDING_NONE)
        return;
    if (!gEditorDocument->IsModified())
    {
        Quit();
        return;
    }
    mPending = PENDING_EXIT_QUESTION;
    mQuestion = Ask("Do you want to save changes?", "Kelvo :: Map not saved!", MessageDialog::KIND_YES_NO_CANCEL);
}

// Static, so it can serve as a plain callback; it works on the global menu. False means there is
// no menu to ask through.
bool EditorFileMenu::OnCloseRequest()
{
    // A question already open stays the one to answer.
    if (gEditorFileMenu.mContainer == nullptr)
        return false;
    gEditorFileMenu.RequestExit();
    return true;
}

void EditorFileMenu::Quit()
{
    if (VX::gSystem)
        VX::gSystem->Quit();
}

// Returns the new box for the caller to keep in mQuestion and stores its title label itself.
// CloseQuestion has to have freed an earlier pair, because mQuestionTitle is overwritten here.
MessageDialog* EditorFileMenu::Ask(const std::string& text, const std::string& title, int kind)
{
    MessageDialog* dialog =
        MessageDialog::Show(text, kind, gRootContainer, gEditorStyle.fontName, gEditorStyle.fontSize,
                            gEditorStyle.fontName, gEditorStyle.fontSize, gEditorStyle.buttonColour,
                            gEditorStyle.pressedColour, VX::RenderColor(255, 255, 255, 255));
    if (dialog == nullptr)
        return nullptr;
    // The box's caption line, as a window's title would say it.
    mQuestionTitle = new Label(dialog);
    mQuestionTitle->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mQuestionTitle->SetColor(VX::RenderColor(0, 0, 0, 0));
    mQuestionTitle->SetTextColor(gEditorStyle.textColour);
    mQuestionTitle->SetText(title);
    mQuestionTitle->SetSize(1, 1);
    int x = 0, y = 0;
    if (dialog->GetTextLabel() != nullptr)
        dialog->GetChildPosition(dialog->GetTextLabel(), &x, &y);
    // Puts the title above the text: with the text at y 40 and a font size of 12 it sits at 40 -
    // 12 - 10 = 18.
    dialog->SetChildPosition(mQuestionTitle, x, y - gEditorStyle.fontSize - 10, -10);
    return dialog;
}

void EditorFileMenu::Update()
{
    // The new map dialog has no step in mPending, so it is updated in every state.
    NewMapDialog::Get().Update();
    switch (mPending)
    {
    case PENDING_LOAD_DIALOG:
    case PENDING_SAVE_DIALOG:
        if (EditorFileDialog::Get().GetResult() == EditorFileDialog::RESULT_PENDING)
            EditorFileDialog::Get().Update();
        else
            FinishFileDialog();
        break;
    case PENDING_EXIT_QUESTION:
    case PENDING_SAVE_FAILED:
        // If Ask could not make a box there is no answer to wait for; going idle keeps the menu
        // from being locked.
        if (mQuestion == nullptr)
        {
            mPending = PENDING_NONE;
        }
        else if (mQuestion->mResult != -1)
        {
            // Copied first because CloseQuestion deletes the box. Closing must also come before
            // FinishExitQuestion, which may put a new question into mQuestion.
            const int answer = mQuestion->mResult;
            CloseQuestion();
            if (mPending == PENDING_EXIT_QUESTION)
            {
                FinishExitQuestion(answer);
            }
            else
            {
                ShowStatus("Map not saved!");
                mPending = PENDING_NONE;
            }
        }
        break;
    default: break;
    }
}

void EditorFileMenu::FinishFileDialog()
{
    EditorFileDialog& files = EditorFileDialog::Get();
    const int result = files.TakeResult();
    // Read before mPending is cleared on the next line, as it is the only record of which dialog
    // was open.
    const bool loading = mPending == PENDING_LOAD_DIALOG;
    mPending = PENDING_NONE;
    if (gEditorDocument == nullptr)
        return;
    // Anything but OK counts as cancelled, including a dialog that was already idle.
    if (result != EditorFileDialog::RESULT_OK)
    {
        ShowStatus(loading ? "Map loading cancelled." : "Map not saved!");
        return;
    }
    if (loading)
    {
        if (gEditorDocument->LoadFile(files.GetPath()))
        {
            ShowStatus("Map loaded successfully.");
            gEditorMainPanel.RefreshMapName();
        }
        return;
    }
    // Save takes no path, so the chosen name must be set first. mNamed follows only after a
    // successful write, so a map whose first save failed still gets the dialog on the next left
    // click.
    gEditorDocument->SetFileName(files.GetPath());
    if (gEditorDocument->Save(true))
    {
        gEditorDocument->mNamed = true;
        gEditorMainPanel.RefreshMapName();
        // A missing export file stays the message: the game would not find it.
        if (gEditorDocument->GetExportFailure().empty())
            ShowStatus("Map saved as '" + files.GetPath() + "'");
    }
    else
    {
        ShowStatus("ERROR: Map not saved!");
    }
}

// Answer 2 saves and then quits, 3 quits without saving, and any other answer returns to editing
// with nothing pending.
void EditorFileMenu::FinishExitQuestion(int answer)
{
    mPending = PENDING_NONE;
    if (answer == 2)
    {
        if (gEditorDocument != nullptr && gEditorDocument->Save(true))
        {
            Quit();
            return;
        }
        // The editor stays open after a failed write, so the changes are not lost; once this box
        // is answered, Update goes back to idle.
        mPending = PENDING_SAVE_FAILED;
        mQuestion = Ask("File could not be written!", "Kelvo :: Error saving map!", MessageDialog::KIND_OK);
    }
    else if (answer == 3)
    {
        Quit();
    }
}

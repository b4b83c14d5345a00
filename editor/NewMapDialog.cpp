/*
 * Takes a width and a height, holds them while the shared file dialog picks an ini, then creates
 * the map from both. SelectMapIni checks the sizes and opens the file dialog. Update has to be
 * called repeatedly after that, as it drives the file dialog and collects its answer. mChoosingIni
 * marks the time between the two and blocks a second start.
 */
#include "editor/NewMapDialog.h"

#include <cstdlib>

#include "editor/EditorDocument.h"
#include "editor/EditorFileDialog.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"

namespace
{
void ShowStatus(const std::string& text)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ShowMessage(text, 10.0);
}
} // namespace

NewMapDialog& NewMapDialog::Get()
{
    static NewMapDialog dialog;
    return dialog;
}

void NewMapDialog::Create()
{
    mChoosingIni = false;
    if (!Build(290, 96, "New Map Size (width x height):"))
        return;
    mWidthBox = MakeEditBox(80, 40, 50);
    mHeightBox = MakeEditBox(160, 40, 50);
    mSelectButton = MakeButton("Select map-inifile", 30, 70, 130, OnButton);
    mCancelButton = MakeButton("Cancel", 190, 70, 70, OnButton);
    mWidthBox->SetDefaultButton(mSelectButton);
    mHeightBox->SetDefaultButton(mSelectButton);
}

void NewMapDialog::SelectMapIni()
{
    if (mContainer == nullptr || mChoosingIni)
        return;
    // atoi gives 0 for an empty or wordy text, which the lower bound of 1 then refuses; "12abc"
    // counts as 12.
    mWidth = std::atoi(mWidthBox->GetText().c_str());
    mHeight = std::atoi(mHeightBox->GetText().c_str());
    const bool widthValid = mWidth >= 1 && mWidth <= MAX_SIZE;
    const bool heightValid = mHeight >= 1 && mHeight <= MAX_SIZE;
    // Each bad size is reported for itself; with both bad, the height's message comes last.
    if (!widthValid)
        ShowStatus("Invalid width specified. Maximum map size input here is 98 x 98. Enter new map size.");
    if (!heightValid)
        ShowStatus("Invalid height specified. Maximum map size input here is 98 x 98. Enter new map size.");
    if (!widthValid || !heightValid)
        return;
    // The ini dialog takes the capture while it is open; this one waits behind it.
    mChoosingIni = true;
    HideOnly();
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
        // The ini name is in place before NewMap runs. The sizes are the ones checked before the
        // file dialog opened, whatever the boxes hold now.
        gEditorDocument->SetMapIniName(files.GetPath());
        gEditorDocument->NewMap(mWidth, mHeight);
        gEditorMainPanel.RefreshMapName();
    }
    else
    {
        ShowStatus("Ini fileMap loading cancelled.");
    }
    // The focus is given up just when it still lies on this dialog, so another widget that took it
    // meanwhile keeps it.
    if (gRootContainer != nullptr && gRootContainer->GetFocus() == mContainer)
        gRootContainer->SetFocus(nullptr);
}

void NewMapDialog::OnButton(Button* button, void* userData)
{
    EditorButtonReleased(button);
    NewMapDialog* dialog = static_cast<NewMapDialog*>(userData);
    if (dialog == nullptr)
        return;
    if (button != nullptr && button == dialog->mSelectButton)
        dialog->SelectMapIni();
    else
        dialog->Show(false);
}

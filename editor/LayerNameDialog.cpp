/*
 * Asks for a line of text and hands it to a registered handler. The buttons and the Enter and
 * Escape keys end in Finish, which reports the answer first and hides the dialog after.
 */
#include "editor/LayerNameDialog.h"

#include "editor/EditorStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"

LayerNameDialog& LayerNameDialog::Get()
{
    static LayerNameDialog dialog;
    return dialog;
}

void LayerNameDialog::Create()
{
    if (!Build(260, 96, "Change Layername:"))
        return;
    mNameBox = MakeEditBox(30, 40, 200);
    mOkButton = MakeButton("OK", 30, 70, 70, OnButton);
    mCancelButton = MakeButton("Cancel", 160, 70, 70, OnButton);
    mNameBox->SetDefaultButton(mOkButton);
}

void LayerNameDialog::SetText(const std::string& text)
{
    if (mNameBox != nullptr)
        mNameBox->SetText(text);
}

void LayerNameDialog::Finish(bool accepted)
{
    // Cancel calls the handler too, with the empty text, so whoever waits for a name learns that
    // none is coming.
    if (mRename != nullptr)
        mRename(accepted && mNameBox != nullptr ? mNameBox->GetText() : std::string());
    Show(false);
}

void LayerNameDialog::OnButton(Button* button, void* userData)
{
    EditorButtonReleased(button);
    LayerNameDialog* dialog = static_cast<LayerNameDialog*>(userData);
    if (dialog != nullptr)
        dialog->Finish(button != nullptr && button == dialog->mOkButton);
}

/*
 * Asks for one of four top styles and hands the pick to the map grid. Create builds the buttons,
 * OnButton turns the clicked button into a style number, and ChooseStyle generates the tops and
 * hides the dialog.
 */
#include "editor/TopStyleDialog.h"

#include "editor/EditorMapGrid.h"
#include "editor/EditorStyle.h"

namespace
{
const char* const kStyleNames[TopStyleDialog::NUM_STYLES] = {"Italian style", "Vegas style", "Poor style",
                                                              "Docks style"};
} // namespace

TopStyleDialog& TopStyleDialog::Get()
{
    static TopStyleDialog dialog;
    return dialog;
}

void TopStyleDialog::Create()
{
    if (!Build(466, 81, "Choose top style based on area"))
        return;
    // The buttons start at 30, 114, 198 and 282; Cancel at 366 is the next step of the same
    // spacing.
    for (int style = 0; style < NUM_STYLES; ++style)
        mStyleButtons[style] = MakeButton(kStyleNames[style], 30 + 84 * style, 55, 70, OnButton);
    mCancelButton = MakeButton("Cancel", 366, 55, 70, OnButton);
}

Button* TopStyleDialog::GetStyleButton(int style) const
{
    return style >= 0 && style < NUM_STYLES ? mStyleButtons[style] : nullptr;
}

void TopStyleDialog::ChooseStyle(int style)
{
    // Only buildings without top settings get the style's tops.
    if (style >= 0 && style < NUM_STYLES)
        gEditorMapGrid.GenerateTopsByStyle(style);
    Show(false);
}

void TopStyleDialog::OnButton(Button* button, void* userData)
{
    EditorButtonReleased(button);
    TopStyleDialog* dialog = static_cast<TopStyleDialog*>(userData);
    if (dialog == nullptr)
        return;
    // Stays -1 for Cancel, so ChooseStyle generates nothing and just hides the dialog.
    int style = -1;
    for (int i = 0; i < NUM_STYLES; ++i)
        if (button != nullptr && button == dialog->mStyleButtons[i])
            style = i;
    dialog->ChooseStyle(style);
}

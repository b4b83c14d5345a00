#pragma once

#include <string>

#include "editor/EditorDialog.h"

// The helper panel's box for a new name of the selected helper layer.
class LayerNameDialog : public EditorDialog
{
public:
    // The helper panel's layer list renames its selected layer; an empty name
    // leaves it alone.
    typedef void (*RenameHandler)(const std::string& name);

    void Create();
    void SetText(const std::string& text);
    void SetRenameHandler(RenameHandler handler) { mRename = handler; }
    // OK: the box's text; Cancel: the empty text. Then the dialog hides.
    void Finish(bool accepted);

    EditBox* GetNameBox() const { return mNameBox; }
    Button* GetOkButton() const { return mOkButton; }
    Button* GetCancelButton() const { return mCancelButton; }

    static LayerNameDialog& Get();

private:
    void OnEnterKey() override { Finish(true); }
    void OnEscapeKey() override { Finish(false); }
    static void OnButton(Button* button, void* userData);

    EditBox* mNameBox = nullptr;
    Button* mOkButton = nullptr;
    Button* mCancelButton = nullptr;
    RenameHandler mRename = nullptr;
};

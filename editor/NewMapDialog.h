#pragma once

#include "editor/EditorDialog.h"

// The file menu's question for a new map: its width and height in cells, then
// the map ini that names its catalogue, chosen in the editor's file dialog.
class NewMapDialog : public EditorDialog
{
public:
    enum
    {
        MAX_SIZE = 98
    };

    void Create();
    // "Select map-inifile": the sizes checked, then the ini dialog opens.
    void SelectMapIni();
    // The ini dialog's answer, once it has one.
    void Update();

    bool IsChoosingIni() const { return mChoosingIni; }
    EditBox* GetWidthBox() const { return mWidthBox; }
    EditBox* GetHeightBox() const { return mHeightBox; }
    Button* GetSelectButton() const { return mSelectButton; }
    Button* GetCancelButton() const { return mCancelButton; }

    static NewMapDialog& Get();

private:
    void OnEnterKey() override { SelectMapIni(); }
    static void OnButton(Button* button, void* userData);

    EditBox* mWidthBox = nullptr;
    EditBox* mHeightBox = nullptr;
    Button* mSelectButton = nullptr;
    Button* mCancelButton = nullptr;
    bool mChoosingIni = false;
    int mWidth = 0;
    int mHeight = 0;
};

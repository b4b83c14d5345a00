#pragma once

#include <string>

class Button;
class Container;
class EditBox;
class Label;
namespace VX
{
class Widget;
}

// The file menu's question for a new map: its width and height in cells, then
// the map ini that names its catalogue, chosen in the editor's file dialog.
class NewMapDialog
{
public:
    enum
    {
        MAX_SIZE = 98
    };

    NewMapDialog() = default;
    virtual ~NewMapDialog();
    NewMapDialog(const NewMapDialog&) = delete;
    NewMapDialog& operator=(const NewMapDialog&) = delete;

    void Create();
    void Destroy();
    // Showing takes the keyboard focus and the mouse capture; hiding gives them back.
    void Show(bool show);
    // "Select map-inifile": the sizes checked, then the ini dialog opens.
    void SelectMapIni();
    // The ini dialog's answer, once it has one.
    void Update();

    bool IsShown() const;
    bool IsChoosingIni() const { return mChoosingIni; }
    Container* GetContainer() const { return mContainer; }
    EditBox* GetWidthBox() const { return mWidthBox; }
    EditBox* GetHeightBox() const { return mHeightBox; }
    Button* GetSelectButton() const { return mSelectButton; }
    Button* GetCancelButton() const { return mCancelButton; }

    static NewMapDialog& Get();

private:
    static void OnButton(Button* button, void* userData);

    Container* mContainer = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mTitle = nullptr;
    EditBox* mWidthBox = nullptr;
    EditBox* mHeightBox = nullptr;
    Button* mSelectButton = nullptr;
    Button* mCancelButton = nullptr;
    VX::Widget* mPreviousCapture = nullptr;
    bool mChoosingIni = false;
    int mWidth = 0;
    int mHeight = 0;
};

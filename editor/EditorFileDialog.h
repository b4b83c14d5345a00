#pragma once

#include <string>
#include <vector>

#include "editor/EditorDialogPanel.h"

class Button;
class Container;
class EditBox;
class Label;
class ListBox;
class MessageDialog;
namespace VX
{
class Widget;
}

// The editor's own file dialog in the editor's style: the folders and the files
// of one pattern in the current folder, a name box, OK and Cancel. It never
// changes the program's working directory and never blocks: the owner shows it,
// calls Update every frame and reads the result once it is no longer pending.
class EditorFileDialog
{
public:
    enum EMode
    {
        MODE_OPEN = 0,
        MODE_SAVE = 1
    };
    enum EResult
    {
        RESULT_NONE = -2,
        RESULT_PENDING = -1,
        RESULT_OK = 0,
        RESULT_CANCEL = 1
    };
    // A list entry: a folder (shown with a trailing '/') or a file.
    struct Entry
    {
        std::string mName;
        bool mFolder;
    };

    EditorFileDialog() = default;
    virtual ~EditorFileDialog();
    EditorFileDialog(const EditorFileDialog&) = delete;
    EditorFileDialog& operator=(const EditorFileDialog&) = delete;

    // extension without the dot ("kvl"): the pattern is "*." + extension.
    // Opens on the folder (the current one when empty) with the name in the
    // name box.
    void Show(int mode, const std::string& title, const std::string& extension, const std::string& folder,
              const std::string& name = std::string());
    void Hide();
    void Update();
    void Destroy();

    // OK: enters a chosen folder, or accepts the name box (open: an existing
    // file; save: the name with the extension added to a bare name, asking before
    // an existing file is replaced).
    void Accept();
    void Cancel();
    void EnterFolder(const std::string& name);
    // Takes the result and makes the dialog idle again.
    int TakeResult();

    bool IsShown() const;
    int GetResult() const { return mResult; }
    // The chosen file, an absolute path.
    const std::string& GetPath() const { return mPath; }
    const std::string& GetFolder() const { return mFolder; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    Container* GetContainer() const;
    ListBox* GetList() const { return mList; }
    EditBox* GetNameBox() const { return mNameBox; }
    Button* GetOkButton() const { return mOkButton; }
    Button* GetCancelButton() const { return mCancelButton; }
    MessageDialog* GetQuestion() const { return mQuestion; }

    // The parent first, then folders, then the files that end in "." + extension,
    // each sorted by name; hidden entries are left out.
    static std::vector<Entry> ListFolder(const std::string& folder, const std::string& extension);
    // A name the box may hold: no folder separator, not "." or "..".
    static bool IsPlainName(const std::string& name);
    // The name with "." + extension added when it has no extension of its own.
    static std::string WithExtension(const std::string& name, const std::string& extension);

    static EditorFileDialog& Get();

private:
    void Build();
    void Refill();
    void Finish(int result);
    static void OnButton(Button* button, void* userData);

    EditorDialogPanel* mContainer = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mTitle = nullptr;
    Label* mFolderLabel = nullptr;
    ListBox* mList = nullptr;
    EditBox* mNameBox = nullptr;
    Button* mOkButton = nullptr;
    Button* mCancelButton = nullptr;
    MessageDialog* mQuestion = nullptr;
    VX::Widget* mPreviousCapture = nullptr;

    int mMode = MODE_OPEN;
    int mResult = RESULT_NONE;
    int mSelected = -1;
    std::string mExtension;
    std::string mFolder;
    std::string mPath;
    std::string mPendingPath;
    std::vector<Entry> mEntries;
};

/*
 * Lets the user pick a file to open or a name to save under, in a modal panel over the root
 * container. Show builds the widgets on first use, fills the list and takes the input capture; the
 * owner then calls Update regularly and asks TakeResult for the outcome. Update follows the list
 * selection and the answer to the overwrite question, while Accept and Cancel come from the keys
 * or buttons. The result stays pending until Finish sets it and hides the panel. mEntries and the
 * list rows share their indices, so Refill replaces both together.
 */
#include "editor/EditorFileDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/EditorDialogPanel.h"
#include "editor/EditorStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListBox.h"
#include "ui/frontend/MessageDialog.h"

namespace fs = std::filesystem;

namespace
{
const int kWidth = 420;
const int kHeight = 330;
const int kListRows = 12;
const char* const kParent = "..";

// The length is compared first, because the start position would wrap around for a name shorter
// than the ending.
bool EndsWith(const std::string& name, const std::string& ending)
{
    return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

// Changes only the letters A to Z; other bytes, such as those of accented letters in UTF-8, stay
// as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

Label* MakeLabel(Container* parent, const std::string& text, int x, int y, int width)
{
    Label* label = new Label(parent);
    label->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetTextColor(VX::RenderColor(255, 255, 255, 255));
    label->SetText(text);
    label->SetSize(width, gEditorStyle.fontSize + 2);
    parent->SetChildPosition(label, x, y, -3);
    return label;
}

// The button is passed to its own callbacks. EditorButtonPressed on the press is paired with
// EditorButtonReleased, which OnButton calls before it acts.
Button* MakeButton(Container* parent, const std::string& text, int x, int y, ButtonCallback click)
{
    Button* button = new Button(parent);
    button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    button->SetTextColor(VX::RenderColor(255, 255, 255, 255));
    button->SetColor(gEditorStyle.buttonColour);
    button->SetText(text);
    button->SetSize(70, 16);
    button->SetPressCallback(EditorButtonPressed, button);
    button->SetCallback(click, button);
    parent->SetChildPosition(button, x, y, -3);
    return button;
}
} // namespace

// Frees no widgets: they are held by plain pointers and go in Destroy.
EditorFileDialog::~EditorFileDialog() = default;

Container* EditorFileDialog::GetContainer() const
{
    return mContainer;
}

EditorFileDialog& EditorFileDialog::Get()
{
    static EditorFileDialog dialog;
    return dialog;
}

// Accepts "town.kvl" but refuses "../town.kvl" and "a\b", since both kinds of slash count on every
// platform. An embedded null character is refused because system calls would end the name there.
bool EditorFileDialog::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// "town" and "town." both become "town.kvl", while "town.txt" keeps the ending the user typed. A
// dot at the very start is no extension, so ".town" becomes ".town.kvl".
std::string EditorFileDialog::WithExtension(const std::string& name, const std::string& extension)
{
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
        return name;
    if (dot != std::string::npos && dot + 1 == name.size())
        return name + extension;
    return name + "." + extension;
}

// Returns the parent entry, then the folders, then the matching files, each group sorted by name.
// An error ends the walk without throwing and keeps what was found so far. The extension is given
// without its dot and matches in either case, so "kvl" finds "TOWN.KVL".
std::vector<EditorFileDialog::Entry> EditorFileDialog::ListFolder(const std::string& folder,
                                                                  const std::string& extension)
{
    std::vector<Entry> folders, files;
    std::error_code error;
    const std::string ending = "." + Lower(extension);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // An entry whose kind cannot be read counts as no folder and is then judged by its ending.
        // The separate error code keeps it from stopping the walk.
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back(Entry{name, true});
        else if (EndsWith(Lower(name), ending))
            files.push_back(Entry{name, false});
    }
    // As a person reads them: case does not split the list.
    auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = Lower(a.mName), lb = Lower(b.mName);
        // Names that differ only in case are ordered by their exact bytes, so the order is always
        // the same.
        return la != lb ? la < lb : a.mName < b.mName;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<Entry> entries;
    // A root such as "/" has no relative part and so gets no parent entry; "/maps" does.
    if (fs::path(folder).has_relative_path())
        entries.push_back(Entry{kParent, true});
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

// Does nothing when the panel exists already or there is no root container. In the second case
// mContainer stays null, which the other methods check for.
void EditorFileDialog::Build()
{
    if (mContainer != nullptr || gRootContainer == nullptr)
        return;
    int w = 0, h = 0;
    gRootContainer->GetSize(&w, &h);
    mContainer = new EditorDialogPanel(gRootContainer);
    mContainer->SetActions(
        this, [](void* owner) { static_cast<EditorFileDialog*>(owner)->Accept(); },
        [](void* owner) { static_cast<EditorFileDialog*>(owner)->Cancel(); });
    mContainer->SetSize(kWidth, kHeight);
    // Centred: a root of 1024 by 768 puts the panel at (302, 219). On a smaller root the offset
    // stops at 0, so the top left corner stays visible.
    gRootContainer->SetChildPosition(mContainer, std::max(0, (w - kWidth) / 2), std::max(0, (h - kHeight) / 2),
                                     -60);
    mBackground = new VX::Widget(mContainer);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBackground->SetColor(gEditorStyle.listColour);
    mContainer->SetChildPosition(mBackground, 0, 0, 0);
    mTitle = MakeLabel(mContainer, "", 10, 8, kWidth - 20);
    mFolderLabel = MakeLabel(mContainer, "", 10, 28, kWidth - 20);
    mList = new ListBox(mContainer);
    mList->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mList->SetColor(VX::RenderColor(40, 48, 56, 255));
    mList->SetTextColor(VX::RenderColor(255, 255, 255, 255));
    mList->SetVisibleRows(kListRows);
    mList->SetSize(kWidth - 20, 220);
    mContainer->SetChildPosition(mList, 10, 48, -3);
    MakeLabel(mContainer, "File name:", 10, 276, 80);
    mNameBox = new EditBox(mContainer);
    mNameBox->SetFont(gEditorStyle.fontName, gEditorStyle.boxFontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mNameBox->SetColor(VX::RenderColor(20, 24, 28, 255));
    mNameBox->SetTextColor(VX::RenderColor(255, 255, 255, 255));
    mNameBox->SetAlignment(1);
    mNameBox->SetSize(kWidth - 110, 15);
    mContainer->SetChildPosition(mNameBox, 95, 276, -3);
    mOkButton = MakeButton(mContainer, "OK", kWidth - 170, 302, OnButton);
    mCancelButton = MakeButton(mContainer, "Cancel", kWidth - 90, 302, OnButton);
    mNameBox->SetDefaultButton(mOkButton);
    // Tab moves between the name box and the list. The buttons are no stops, as Enter and Escape
    // already do their work.
    mContainer->AddTabStop(mNameBox);
    mContainer->AddTabStop(mList);
    mContainer->SetVisible(false);
}

// The capture is handed back before the panel is deleted, or the root would keep a pointer to a
// dead widget. The children go before their parent, and the cleared pointers let a later Show
// build everything again.
void EditorFileDialog::Destroy()
{
    delete mQuestion;
    mQuestion = nullptr;
    if (mContainer != nullptr && gRootContainer != nullptr && gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
    DeleteChildWidgets(mContainer);
    delete mContainer;
    mContainer = nullptr;
    mBackground = nullptr;
    mTitle = mFolderLabel = nullptr;
    mList = nullptr;
    mNameBox = nullptr;
    mOkButton = mCancelButton = nullptr;
    mResult = RESULT_NONE;
}

void EditorFileDialog::Show(int mode, const std::string& title, const std::string& extension,
                            const std::string& folder, const std::string& name)
{
    Build();
    mMode = mode;
    mExtension = extension;
    mResult = RESULT_PENDING;
    mPath.clear();
    std::error_code error;
    // An empty folder means the current directory. The path is made absolute and normalized, so
    // that ".." in the list can climb by cutting off the last part.
    fs::path start = fs::absolute(folder.empty() ? fs::current_path(error) : fs::path(folder), error);
    mFolder = start.lexically_normal().string();
    if (mContainer == nullptr)
        return;
    mTitle->SetText(title + "  (*." + extension + ")");
    mNameBox->SetText(name);
    Refill();
    mContainer->SetVisible(true);
    // Whoever held the capture is remembered, so that Hide can give it back.
    mPreviousCapture = gRootContainer->GetCapture();
    gRootContainer->SetCapture(mContainer);
    // Focus works on two levels: the root passes keys to the panel, and the panel passes them to
    // the name box.
    gRootContainer->SetFocus(mContainer);
    mContainer->SetFocus(mNameBox);
}

void EditorFileDialog::Hide()
{
    if (mContainer == nullptr)
        return;
    mContainer->SetVisible(false);
    // The capture is returned only if this panel still holds it, so one taken by another container
    // since is left alone.
    if (gRootContainer->GetCapture() == mContainer)
        gRootContainer->SetCapture(mPreviousCapture);
    if (gRootContainer->GetFocus() == mContainer)
        gRootContainer->SetFocus(nullptr);
}

bool EditorFileDialog::IsShown() const
{
    return mContainer != nullptr && mContainer->IsVisible();
}

void EditorFileDialog::Refill()
{
    mEntries = ListFolder(mFolder, mExtension);
    // Old row numbers mean nothing in the new list, so the selection is forgotten.
    mSelected = -1;
    if (mList == nullptr)
        return;
    mList->Clear();
    mList->SetTopRow(0);
    // The item number is the index into mEntries. The slash after a folder is for display; the
    // stored name stays bare for building paths.
    for (size_t i = 0; i < mEntries.size(); ++i)
        mList->AddItem(mEntries[i].mFolder ? mEntries[i].mName + "/" : mEntries[i].mName, int(i));
    mFolderLabel->SetText(mFolder);
}

void EditorFileDialog::EnterFolder(const std::string& name)
{
    fs::path next = name == kParent ? fs::path(mFolder).parent_path() : fs::path(mFolder) / name;
    std::error_code error;
    // A folder that has vanished or is no folder leaves the list and mFolder unchanged.
    if (!fs::is_directory(next, error))
        return;
    mFolder = next.lexically_normal().string();
    Refill();
}

void EditorFileDialog::Update()
{
    if (mQuestion != nullptr)
    {
        // While the question is unanswered, -1, the list is not looked at. An answer of 2 takes
        // the path Accept put aside; any other returns to the dialog, still pending, with the
        // capture back on its panel.
        if (mQuestion->mResult == -1)
            return;
        const bool replace = mQuestion->mResult == 2;
        delete mQuestion;
        mQuestion = nullptr;
        if (gRootContainer != nullptr && mContainer != nullptr)
            gRootContainer->SetCapture(mContainer);
        if (replace)
        {
            mPath = mPendingPath;
            Finish(RESULT_OK);
        }
        return;
    }
    if (!IsShown() || mList == nullptr)
        return;
    const int selected = mList->GetSelectedIndex();
    // Acts on a change of selection only, so a file name the user edits is not overwritten again
    // on each call.
    if (selected == mSelected || selected < 0 || size_t(selected) >= mEntries.size())
        return;
    mSelected = selected;
    // A copy, because EnterFolder replaces mEntries.
    const Entry entry = mEntries[size_t(selected)];
    if (entry.mFolder)
        EnterFolder(entry.mName);
    else
        mNameBox->SetText(entry.mName);
}

// Ends the dialog only with a usable path; otherwise it stays open for another try. It ignores
// calls after a result is set or while the overwrite question is open.
void EditorFileDialog::Accept()
{
    if (mResult != RESULT_PENDING || mQuestion != nullptr)
        return;
    const std::string typed = mNameBox != nullptr ? mNameBox->GetText() : std::string();
    if (typed.empty())
    {
        if (mSelected >= 0 && size_t(mSelected) < mEntries.size() && mEntries[size_t(mSelected)].mFolder)
            EnterFolder(mEntries[size_t(mSelected)].mName);
        return;
    }
    // The box names a file of this folder: a name that climbs into another
    // folder is refused, the folders are chosen in the list.
    if (!IsPlainName(typed))
        return;
    std::error_code error;
    // Typing the name of a subfolder opens it, and the box is emptied for the file name to follow.
    if (fs::is_directory(fs::path(mFolder) / typed, error))
    {
        EnterFolder(typed);
        mNameBox->SetText("");
        return;
    }
    if (mMode == MODE_OPEN)
    {
        const fs::path file = fs::path(mFolder) / typed;
        // Opening needs an existing regular file, and the name is taken as typed, without adding
        // the extension.
        if (!fs::is_regular_file(file, error))
            return;
        mPath = file.string();
        Finish(RESULT_OK);
        return;
    }
    const fs::path file = fs::path(mFolder) / WithExtension(typed, mExtension);
    // The check uses the completed name: typing "town" asks about an existing "town.kvl". The path
    // waits in mPendingPath until Update reads the answer.
    if (fs::exists(file, error))
    {
        mPendingPath = file.string();
        mQuestion = MessageDialog::Show(file.filename().string() + " already exists. Do you want to replace it?",
                                        MessageDialog::KIND_YES_NO, gRootContainer, gEditorStyle.fontName,
                                        gEditorStyle.fontSize, gEditorStyle.fontName, gEditorStyle.fontSize,
                                        gEditorStyle.buttonColour, gEditorStyle.pressedColour,
                                        VX::RenderColor(255, 255, 255, 255));
        return;
    }
    mPath = file.string();
    Finish(RESULT_OK);
}

// Also drops an open overwrite question, and clears the path so that a cancelled dialog carries
// none.
void EditorFileDialog::Cancel()
{
    if (mResult != RESULT_PENDING)
        return;
    delete mQuestion;
    mQuestion = nullptr;
    mPath.clear();
    Finish(RESULT_CANCEL);
}

void EditorFileDialog::Finish(int result)
{
    mResult = result;
    Hide();
}

// Hands out an outcome once: the next call gets RESULT_NONE. A pending result is returned but
// kept, so polling does not end the dialog.
int EditorFileDialog::TakeResult()
{
    const int result = mResult;
    if (result != RESULT_PENDING)
        mResult = RESULT_NONE;
    return result;
}

// A plain callback without an owner, so it reaches the dialog through Get(). Whatever is not the
// OK button counts as Cancel.
void EditorFileDialog::OnButton(Button* button, void*)
{
    EditorButtonReleased(button);
    if (button != nullptr && button == Get().mOkButton)
        Get().Accept();
    else
        Get().Cancel();
}

#pragma once

#include <string>
#include <vector>

class Button;
class Container;
class ImageRect;
class KeyCaptureBox;
class Label;
class MenuButton;
class MessageDialog;
class ScrollArea;
class ScrollBar;
namespace VX
{
class Widget;
}

// The KEYBOARD page of the profile menu: the current profile's key bindings in
// four groups. A click on a row waits for a key; reserved keys are refused, a
// key another action holds is taken from it after a question, and every
// accepted change is saved to the profile at once.
class KeyboardOptions
{
public:
    KeyboardOptions();
    virtual ~KeyboardOptions();
    KeyboardOptions(const KeyboardOptions&) = delete;
    KeyboardOptions& operator=(const KeyboardOptions&) = delete;

    bool Build();
    // The heading, the default button and all rows for the current profile.
    void BuildList();
    void AddGroupTitle(const std::string& title, int x, int y);
    void AddBindingRow(const std::string& name, int keyCode, int action, int x, int y);
    void AddFixedRow(const std::string& name, const std::string& keys, int x, int y);
    void ClearRows();
    void Update();
    // The wheel turned by notches (up is positive) with the pointer at
    // (x, y): over the list it scrolls the list three rows a notch.
    void OnWheel(int notches, int x, int y);
    void EndCapture();
    void OnKeyCaptured(const std::string& keyName, int keyCode);
    void ApplyBinding();
    void Destroy();

    static void OnScroll(float fraction, void* page);
    static void OnDefaultKeys(Button* button, void* page);
    static void OnRowClicked(Button* button, void* row);

    // The keys no action may take: the fixed functions and the interface own them.
    static bool IsReservedKey(int keyCode);
    // The last other entry that holds the key in the action's group or the
    // general one, or -1.
    static int FindClash(int action, int keyCode);

    Container* GetPanel() const { return panel; }
    Label* GetHeading() const { return heading; }
    MenuButton* GetDefaultKeysButton() const { return defaultKeysButton; }
    const std::vector<Label*>& GetTitles() const { return titles; }
    const std::vector<int>& GetRowActions() const { return rowActions; }
    const std::vector<Button*>& GetRowButtons() const { return rowButtons; }
    const std::vector<Label*>& GetKeyLabels() const { return keyLabels; }
    const std::vector<Label*>& GetPromptLabels() const { return promptLabels; }
    const std::vector<Label*>& GetFixedLabels() const { return fixedLabels; }
    KeyCaptureBox* GetCaptureBox() const { return captureBox; }
    ScrollArea* GetList() const { return list; }
    int GetSelectedRow() const { return selectedRow; }
    MessageDialog* GetConflictDialog() const { return conflictDialog; }
    MessageDialog* GetRefusedDialog() const { return refusedDialog; }
    MessageDialog* GetDefaultsDialog() const { return defaultsDialog; }

private:
    static void OnCaptured(const std::string& keyName, int keyCode, void* page);
    static void OnCancelled(void* page);
    void CaptureKeys();
    void ShowRowIdle(int row);

    Container* panel;
    VX::Widget* backgroundWidget;
    ScrollBar* scrollBar;
    ScrollArea* list;
    KeyCaptureBox* captureBox;
    ImageRect* backgroundImage;
    ImageRect* trackImage;
    ImageRect* upImage;
    ImageRect* downImage;
    ImageRect* buttonImage;
    Label* heading;
    MenuButton* defaultKeysButton;
    std::vector<Label*> titles;
    std::vector<int> rowActions;
    std::vector<Button*> rowButtons;
    std::vector<Label*> nameLabels;
    std::vector<Label*> keyLabels;
    std::vector<Label*> promptLabels;
    std::vector<Label*> fixedLabels;
    std::vector<VX::Widget*> fixedBackgrounds;
    int selectedRow;
    MessageDialog* conflictDialog;
    MessageDialog* refusedDialog;
    MessageDialog* defaultsDialog;
    int capturedKey;
    int conflictAction;
    std::string capturedKeyName;
    int lastWheelCount;
};

// The page lives for the whole program; the profile menu builds and destroys it.
extern KeyboardOptions gKeyboardOptions;

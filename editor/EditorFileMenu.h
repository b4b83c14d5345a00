#pragma once

#include <string>

class Button;
class Container;
class Label;
class EditorMenuButton;
class MessageDialog;
namespace VX
{
class Texture;
class Widget;
}

// The four buttons in the bottom right corner: New Map, Load Map, Save Map and
// Exit Kelvo. Its dialogs and questions are answered in later frames: the menu
// keeps the step it waits on and goes on from Update.
class EditorFileMenu
{
public:
    enum EPending
    {
        PENDING_NONE = 0,
        PENDING_LOAD_DIALOG,
        PENDING_SAVE_DIALOG,
        PENDING_EXIT_QUESTION,
        PENDING_SAVE_FAILED
    };

    EditorFileMenu() = default;
    virtual ~EditorFileMenu();
    EditorFileMenu(const EditorFileMenu&) = delete;
    EditorFileMenu& operator=(const EditorFileMenu&) = delete;

    bool Init();
    void Destroy();
    void Show(bool show);
    void Update();

    // mouseButton 0 the left, 1 the right one.
    void OnButtonClick(int mouseButton, Button* button);
    // Exit Kelvo, and the window's close request: true when the editor goes on
    // for now (a question is open or already was).
    void RequestExit();
    static bool OnCloseRequest();

    int GetPending() const { return mPending; }
    MessageDialog* GetQuestion() const { return mQuestion; }
    Label* GetQuestionTitle() const { return mQuestionTitle; }
    Container* GetContainer() const { return mContainer; }
    Button* GetNewButton() const;
    Button* GetLoadButton() const;
    Button* GetSaveButton() const;
    Button* GetExitButton() const;

private:
    static void OnClick(Button* button, void* userData);
    void OpenFileDialog(int mode);
    void FinishFileDialog();
    void FinishExitQuestion(int answer);
    MessageDialog* Ask(const std::string& text, const std::string& title, int kind);
    void Quit();
    void CloseQuestion();

    Container* mContainer = nullptr;
    VX::Widget* mFrame = nullptr;
    EditorMenuButton* mLoadButton = nullptr;
    EditorMenuButton* mSaveButton = nullptr;
    EditorMenuButton* mNewButton = nullptr;
    EditorMenuButton* mExitButton = nullptr;
    VX::Texture* mFrameTexture = nullptr;
    MessageDialog* mQuestion = nullptr;
    Label* mQuestionTitle = nullptr;
    int mPending = PENDING_NONE;
};

extern EditorFileMenu gEditorFileMenu;

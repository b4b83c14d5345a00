/*
 * Builds a modal password box and runs it until the typed text hashes to the expected value, the
 * player cancels or the program quits. Init creates the widgets and takes the input, then Run
 * pumps the system and calls Frame, which draws and watches the "incorrect" box. Button clicks
 * arrive through a static callback that finds the dialog in gPasswordDialog, and they end the loop
 * by clearing mRunning. A wrong password hides the dialog behind a message box, and Frame brings
 * it back once that is answered.
 */
#include "ui/lobby/PasswordDialog.h"

#include "engine/core/FramePacer.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/WindowFrame.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"

// It must name the dialog while Run loops: both buttons are given null user data, so with a null
// pointer here OnButton ignores their clicks.
PasswordDialog* gPasswordDialog = nullptr;

namespace
{
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, 7);
}
} // namespace

PasswordDialog::~PasswordDialog()
{
    // The capture must not name the dialog once it is gone: the screen under
    // it would take no click again.
    Container* root = UILayers::GetLayer(0);
    if (root != nullptr && mContainer != nullptr && root->GetCapture() == mContainer)
        root->SetCapture(nullptr);
    // The widgets go before mContainer, in which they were created. All pointers start as null, so
    // a dialog that was never initialised can be destroyed too.
    delete mIncorrectBox;
    delete mOkButton;
    delete mCancelButton;
    delete mField;
    delete mFieldBackground;
    delete mTitle;
    delete mBackground;
    delete mFrame;
    delete mContainer;
    if (gPasswordDialog == this)
        gPasswordDialog = nullptr;
}

void PasswordDialog::Init(int expectedHash)
{
    Container* root = UILayers::GetLayer(0);
    mContainer = new Container(root, true);
    mContainer->SetSize(460, 155);
    mContainer->SetColor(kClear);
    mFrame = new WindowFrame(WindowFrame::FLAG_NO_RESIZE | WindowFrame::FLAG_NO_MOVE, mContainer, root);
    mFrame->SetSize(460, 155);
    mBackground = new VX::Widget(mContainer);
    mBackground->SetSize(456, 151);
    mBackground->SetColor(VX::RenderColor(0, 0, 0, 180));
    mContainer->SetChildPosition(mBackground, 0, 0, 1);

    mTitle = new Label(mContainer);
    mTitle->SetFont("Impact", 20, 4, kBlack);
    mTitle->SetColor(kClear);
    mTitle->SetTextColor(kWhite);
    mTitle->SetText(Text("Enter Password"));
    // 230 is half the dialog's width: a title 120 wide starts at 170. The width can be asked for
    // only after font and text are set.
    mContainer->SetChildPosition(mTitle, 230 - mTitle->GetTextWidth() / 2, 30, -1);

    mFieldBackground = new VX::Widget(mContainer);
    mFieldBackground->SetSize(412, 37);
    mFieldBackground->SetColor(VX::RenderColor(30, 37, 46, 255));
    // The backing is 412 by 37 at (24, 54) and the field 400 by 25 at (30, 60), which leaves a
    // border of 6 on all four sides. Change both together.
    mContainer->SetChildPosition(mFieldBackground, 24, 54, -1);
    mField = new EditBox(mContainer);
    mField->SetFont("Arial", 19, 0, kBlack);
    mField->SetSize(400, 25);
    mField->SetTextColor(kWhite);
    mField->SetColor(kClear);
    mField->SetMasked(true);
    mContainer->SetChildPosition(mField, 30, 60, -2);

    mOkButton = new MenuButton(mContainer, false, kBlue, kCream);
    mOkButton->SetFont("Impact", 20, 0, kBlack);
    mOkButton->SetText(Text("OK"));
    mOkButton->SetTextColor(kBlue);
    mOkButton->SetCallback(&PasswordDialog::OnButton, nullptr);
    mContainer->SetChildPosition(mOkButton, 30, 105, -2);
    mCancelButton = new MenuButton(mContainer, false, kBlue, kCream);
    mCancelButton->SetFont("Impact", 20, 0, kBlack);
    mCancelButton->SetText(Text("Cancel"));
    mCancelButton->SetTextColor(kBlue);
    mCancelButton->SetCallback(&PasswordDialog::OnButton, nullptr);
    // Aligned to the right: the text ends at 430, the field's right edge, so one 70 wide starts at
    // 360.
    mContainer->SetChildPosition(mCancelButton, 430 - mCancelButton->GetTextWidth(), 105, -2);
    mField->SetDefaultButton(mOkButton);

    int sw = 0, sh = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&sw, &sh);
    if (root != nullptr)
    {
        // Centres the dialog with half of 460 and of 155, rounded down. On a 1024 by 768 screen it
        // lands at (282, 307).
        root->SetChildPosition(mContainer, sw / 2 - 230, sh / 2 - 77, -100000);
        // With the capture on this container, clicks do not reach the screen underneath; the
        // destructor gives it up again.
        root->SetCapture(mContainer);
        root->SetFocus(mContainer);
    }
    mContainer->SetFocus(mField);
    mField->TakeFocus();
    mExpectedHash = expectedHash;
}

std::string PasswordDialog::GetText() const
{
    return mField != nullptr ? mField->GetText() : std::string();
}

void PasswordDialog::OnButton(Button* button, void*)
{
    PasswordDialog* dialog = gPasswordDialog;
    if (dialog == nullptr)
        return;
    if (button == dialog->mOkButton)
        dialog->Accept();
    else if (button == dialog->mCancelButton)
    {
        // Cancelling ends the loop just as a match does; mAccepted alone tells the two apart in
        // Run's result.
        dialog->mAccepted = false;
        dialog->mRunning = false;
    }
}

void PasswordDialog::Accept()
{
    // The dialog knows the hash and not the password, so the typed text is hashed and the two
    // numbers are compared.
    if (StringHash(GetText().c_str()) == mExpectedHash)
    {
        mRunning = false;
        mAccepted = true;
        return;
    }
    mAccepted = false;
    // One box at a time. mRunning stays true, so the loop goes on drawing and Frame can notice the
    // answer.
    if (mIncorrectBox == nullptr)
        mIncorrectBox = MessageDialog::Show(Text("The password is incorrect!"), MessageDialog::KIND_OK,
                                            UILayers::GetLayer(0), "Impact", 29, "Impact", 29, kBlue, kCream,
                                            kWhite);
    mContainer->SetVisible(false);
    mFrame->SetVisible(false);
}

void PasswordDialog::Frame()
{
    if (gRenderer && gRenderer->BeginFrame())
    {
        gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
        if (VX::gSystem)
            VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }
    // A result of -1 means the box is still open. This is tested even when no frame could be
    // drawn.
    if (mIncorrectBox != nullptr && mIncorrectBox->mResult != -1)
    {
        delete mIncorrectBox;
        mIncorrectBox = nullptr;
        // The capture is handed back to the dialog before it is shown, so that its buttons and
        // field get the input again.
        if (Container* root = UILayers::GetLayer(0))
            root->SetCapture(mContainer);
        mContainer->SetVisible(true);
        mFrame->SetVisible(true);
        // The refused password goes, so that the next one is typed afresh.
        mField->SetText(std::string());
        mContainer->SetFocus(mField);
        mField->TakeFocus();
    }
}

bool PasswordDialog::Run()
{
    mRunning = true;
    // The dialog waits on a person typing: drawn at the menus' rate, it gives
    // the core back between frames instead of drawing the same picture on it.
    VX::FramePacer pacer;
    while (mRunning && VX::gSystem != nullptr && VX::gSystem->Update() && !VX::gSystem->WantsToQuit())
    {
        Frame();
        pacer.Wait();
    }
    // The expected hash is dropped after the loop, so one Init serves one Run.
    mExpectedHash = 0;
    return mAccepted;
}

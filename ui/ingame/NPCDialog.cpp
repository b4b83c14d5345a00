/*
 * Builds a hidden pop-up once, refills it for each conversation and turns a click into an order.
 * Init creates the widgets under one root on the HUD layer; Open stores the ids and chooses the
 * pictures, but Show(true) must follow to make the dialog visible, take the HUD's capture and mark
 * it open. A click runs through OnClick to Answer, which sends the stored ids with the choice and
 * closes through Show(false). Destroy takes everything down, and both Init and the destructor call
 * it.
 */
#include "ui/ingame/NPCDialog.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortraitButton.h"

NPCDialog gNPCDialog;

namespace
{
const int kWidth = 512;
const int kHeight = 256;
const float kFieldOfView = 0.3141593f;
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

// Must stay in EPicture order: Init loads entry k into image slot k + 1, and MakePicture looks it
// up again from the enum value.
const char* const kPictureFiles[NPCDialog::PICTURE_COUNT] = {
    "data/user_interface/dialogs/Dialog_NPC_Extort.png",      "data/user_interface/dialogs/Dialog_NPC_ADTakeOver.png",
    "data/user_interface/dialogs/Dialog_NPC_TakeOver.png",    "data/user_interface/dialogs/Dialog_NPC_RETakeOver.png",
    "data/user_interface/dialogs/Dialog_NPC_AlreadyExtorted.png",
    "data/user_interface/dialogs/Dialog_NPC_NotPossibleExtort.png",
};
} // namespace

NPCDialog::~NPCDialog()
{
    Destroy();
}

// Needs the images loaded first, since it applies one straight away. A picture made without the
// callback is a mere notice and does nothing when clicked. Each starts hidden until Open selects
// it.
MenuButton* NPCDialog::MakePicture(EPicture picture, int x, bool clickable)
{
    MenuButton* button =
        new MenuButton(mRoot, true, VX::RenderColor(230, 230, 230, 255), VX::RenderColor(255, 255, 255, 255));
    button->SetColor(VX::RenderColor(230, 230, 230, 255));
    button->SetSize(147, 187);
    mRoot->SetChildPosition(button, x, 21, -2);
    mImages[picture + 1]->ApplyTo(button);
    if (clickable)
        button->SetCallback(&NPCDialog::OnClick, this);
    button->SetVisible(false);
    return button;
}

bool NPCDialog::Init()
{
    // Lets Init run again without leaking the earlier widgets and images.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    mImages[0] = new ImageRect("data/user_interface/dialogs/Dialog_NPC_Background.png", 0, 0, kWidth, kHeight);
    // A language may replace the pictures, which carry words.
    for (int k = 0; k < PICTURE_COUNT; ++k)
        mImages[k + 1] = new ImageRect(LocaleTable::Get().GetText(kPictureFiles[k], 0), 0, 0, 151, 206);
    for (ImageRect* image : mImages)
        if (image == nullptr)
            return false;

    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(kWidth, kHeight);

    mBackground = new VX::Widget(mRoot);
    mBackground->SetSize(kWidth, kHeight);
    mBackground->SetColor(VX::RenderColor(255, 255, 255, 255));
    mImages[0]->ApplyTo(mBackground);
    mRoot->SetChildPosition(mBackground, 0, 0, -1);

    mPortrait = new CharacterPortraitButton(mRoot, kFieldOfView);
    mPortrait->SetSize(180, 189);
    mPortrait->SetColor(kClear);
    mRoot->SetChildPosition(mPortrait, 11, 21, -2);

    // Three pictures share the place at x = 206 and three the one at x = 352, so at most one of
    // each group may be visible; Open sees to that.
    mExtort = MakePicture(PICTURE_EXTORT, 206, true);
    mExtortNotPossible = MakePicture(PICTURE_EXTORT_NOT_POSSIBLE, 206, false);
    mAlreadyExtorted = MakePicture(PICTURE_ALREADY_EXTORTED, 206, false);
    mTakeOver = MakePicture(PICTURE_TAKE_OVER, 352, true);
    mTakeOverRealEstate = MakePicture(PICTURE_REAL_ESTATE_TAKE_OVER, 352, true);
    mTakeOverArmsDealer = MakePicture(PICTURE_ARMS_DEALER_TAKE_OVER, 352, true);

    mLeave = new MenuButton(mRoot, false, kCream, VX::RenderColor(255, 255, 255, 255));
    mLeave->SetTextColor(kCream);
    ApplyFontStyle(mLeave, "NPCDialog*Buttons", 0, kBlack);
    mLeave->SetText(LocaleTable::Get().GetText("Never mind I'm leavin'", 8));
    mLeave->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    mLeave->SetSize(218, 31);
    mLeave->SetColor(kClear);
    mLeave->SetCallback(&NPCDialog::OnClick, this);
    mRoot->SetChildPosition(mLeave, 230, 214, -2);

    // Lies on the right-hand picture, which spans 352 to 498 across and 21 to 207 down, hence its
    // different depth of -3.
    mCost = new Label(mRoot);
    ApplyFontStyle(mCost, "NPCDialog*Texts", 2, kBlack);
    mCost->SetTextColor(VX::RenderColor(0, 210, 255, 255));
    mCost->SetColor(kClear);
    mRoot->SetChildPosition(mCost, 370, 167, -3);

    mRoot->SetVisible(false);
    mOpen = false;
    if (gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    return true;
}

// Leaves the root's visibility and mOpen alone, so a second call before Show simply overwrites the
// first one's values.
bool NPCDialog::Open(int cost, int npcId, bool alreadyExtorted, bool extortPossible, int takeOverKind, int opcode,
                     int talkerId)
{
    if (mOpen || mRoot == nullptr)
        return false;
    mPortrait->mState.mCharacterId = npcId;
    mNpcId = npcId;
    mOpcode = opcode;
    mTalkerId = talkerId;

    // The format comes from the language file: checked against the cost first.
    mCost->SetText(LocaleTable::Format(LocaleTable::Get().GetText("Cost: $%d", 8), cost));

    // Exactly one of these three conditions holds. Possible and already extorted shows the notice
    // for that; when extortion is not possible, the earlier extortion no longer matters.
    mExtort->SetVisible(extortPossible && !alreadyExtorted);
    mAlreadyExtorted->SetVisible(extortPossible && alreadyExtorted);
    mExtortNotPossible->SetVisible(!extortPossible);

    // A kind outside the three known values hides all the take-over pictures.
    mTakeOverRealEstate->SetVisible(takeOverKind == TAKE_OVER_REAL_ESTATE);
    mTakeOverArmsDealer->SetVisible(takeOverKind == TAKE_OVER_ARMS_DEALER);
    mTakeOver->SetVisible(takeOverKind == TAKE_OVER_PLAIN);

    // Centred anew on every opening, so a changed HUD size is followed: at 1024 x 768 the corner
    // falls at 256, 256.
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    gHudLayer->SetChildPosition(mRoot, width / 2 - kWidth / 2, height / 2 - kHeight / 2, -200);
    return true;
}

void NPCDialog::Show(bool show)
{
    if (mRoot == nullptr)
        return;
    mRoot->SetVisible(show);
    if (gHudLayer != nullptr)
    {
        // The capture is handed back only if this dialog still holds it; otherwise closing would
        // take it from another widget.
        if (show)
            gHudLayer->SetCapture(mRoot);
        else if (gHudLayer->GetCapture() == mRoot)
            gHudLayer->SetCapture(nullptr);
    }
    mOpen = show;
}

// The user data is the dialog registered with SetCallback. The three take-over pictures give the
// same answer, as the kind only decides which of them is visible.
void NPCDialog::OnClick(Button* button, void* userData)
{
    NPCDialog* dialog = static_cast<NPCDialog*>(userData);
    if (dialog == nullptr)
        return;
    if (button == dialog->mLeave)
        dialog->Answer(ANSWER_LEAVE);
    else if (button == dialog->mExtort)
        dialog->Answer(ANSWER_EXTORT);
    else if (button == dialog->mTakeOver || button == dialog->mTakeOverRealEstate ||
             button == dialog->mTakeOverArmsDealer)
        dialog->Answer(ANSWER_TAKE_OVER);
}

void NPCDialog::Answer(int answer)
{
    // The talker carries the answer out on every machine: (opcode, 0, npc, answer).
    if (gHumanPlayer != nullptr && gHumanPlayer->GetCharacterSender() != nullptr)
        gHumanPlayer->GetCharacterSender()->SendDialogOrder(mOpcode, mNpcId, mTalkerId, answer);
    // Closes even when there is no player or sender to carry the order, so a choice never leaves
    // the dialog stuck on screen.
    Show(false);
}

void NPCDialog::Destroy()
{
    // The capture goes first: once the root is deleted, the layer would be left pointing at a dead
    // widget. The children are then deleted before the root that holds them.
    if (mRoot != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    SafeDelete(mBackground);
    SafeDelete(mPortrait);
    SafeDelete(mExtort);
    SafeDelete(mExtortNotPossible);
    SafeDelete(mAlreadyExtorted);
    SafeDelete(mTakeOver);
    SafeDelete(mTakeOverRealEstate);
    SafeDelete(mTakeOverArmsDealer);
    SafeDelete(mLeave);
    SafeDelete(mCost);
    for (ImageRect*& image : mImages)
        SafeDelete(image);
    SafeDelete(mRoot);
    mOpen = false;
}

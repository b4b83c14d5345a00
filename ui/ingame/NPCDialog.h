#pragma once

class Button;
class CharacterPortraitButton;
class Container;
class ImageRect;
class Label;
class MenuButton;

namespace VX
{
class Widget;
}

// The pop-up in which a rival's or a neutral store manager bargains with one
// of the player's soldiers: his live portrait, the price of the business,
// extortion and take-over as pictures, and a way out. The choice goes back
// to the soldier as an order, so the world changes on the lockstep road.
class NPCDialog
{
public:
    enum EAnswer
    {
        ANSWER_LEAVE = 0,
        ANSWER_TAKE_OVER = 1,
        ANSWER_EXTORT = 2,
    };
    enum ETakeOverKind
    {
        TAKE_OVER_REAL_ESTATE = 0,
        TAKE_OVER_ARMS_DEALER = 1,
        TAKE_OVER_PLAIN = 2,
    };
    enum EPicture
    {
        PICTURE_EXTORT,
        PICTURE_ARMS_DEALER_TAKE_OVER,
        PICTURE_TAKE_OVER,
        PICTURE_REAL_ESTATE_TAKE_OVER,
        PICTURE_ALREADY_EXTORTED,
        PICTURE_EXTORT_NOT_POSSIBLE,
        PICTURE_COUNT
    };

    NPCDialog() = default;
    virtual ~NPCDialog();
    NPCDialog(const NPCDialog&) = delete;
    NPCDialog& operator=(const NPCDialog&) = delete;

    // False only when a picture record cannot be made; a missing picture
    // leaves its button untextured.
    bool Init();
    // Fills the dialog; false, changing nothing, while it is open.
    bool Open(int cost, int npcId, bool alreadyExtorted, bool extortPossible, int takeOverKind, int opcode,
              int talkerId);
    void Show(bool show);
    void Destroy();
    bool IsOpen() const { return mOpen; }

    static void OnClick(Button* button, void* userData);
    void Answer(int answer);

    Container* GetRoot() const { return mRoot; }
    CharacterPortraitButton* GetPortrait() const { return mPortrait; }
    MenuButton* GetExtort() const { return mExtort; }
    MenuButton* GetExtortNotPossible() const { return mExtortNotPossible; }
    MenuButton* GetAlreadyExtorted() const { return mAlreadyExtorted; }
    MenuButton* GetTakeOver() const { return mTakeOver; }
    MenuButton* GetTakeOverRealEstate() const { return mTakeOverRealEstate; }
    MenuButton* GetTakeOverArmsDealer() const { return mTakeOverArmsDealer; }
    MenuButton* GetLeave() const { return mLeave; }
    Label* GetCost() const { return mCost; }

private:
    MenuButton* MakePicture(EPicture picture, int x, bool clickable);

    Container* mRoot = nullptr;
    VX::Widget* mBackground = nullptr;
    CharacterPortraitButton* mPortrait = nullptr;
    MenuButton* mExtort = nullptr;
    MenuButton* mExtortNotPossible = nullptr;
    MenuButton* mAlreadyExtorted = nullptr;
    MenuButton* mTakeOver = nullptr;
    MenuButton* mTakeOverRealEstate = nullptr;
    MenuButton* mTakeOverArmsDealer = nullptr;
    MenuButton* mLeave = nullptr;
    Label* mCost = nullptr;
    // The background first, then the six pictures in EPicture order.
    ImageRect* mImages[PICTURE_COUNT + 1] = {};
    int mNpcId = -1;
    int mOpcode = -1;
    int mTalkerId = -1;
    bool mOpen = false;
};

extern NPCDialog gNPCDialog;

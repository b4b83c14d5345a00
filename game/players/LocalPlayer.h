#pragma once

#include <set>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/core/ControlGroup.h"
#include "game/core/LocalSeat.h"
#include "game/core/SeatedPlayer.h"

class BuildingMessageSender;
class Character;
class CharacterMessageSender;
class Family;
class FamilyMessageSender;
class Mafioso;
class MoveToMarker;
class TilePickResult;
class VehicleMessageSender;
struct WorldInputTarget;

// The human player's controller: turns clicks in the game view into orders
// for the family this machine plays. It never changes the world itself:
// every order leaves through the family's message senders and so takes the
// lockstep road like any other. It holds the control groups and shows the
// move-to and rally-point markers, which are this machine's visuals only.
class LocalPlayer : public SeatedPlayer
{
public:
    // The family index while no family is bound.
    static constexpr int kUnbound = 57005;

    LocalPlayer();
    ~LocalPlayer() override;
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    // Binds the controller to the family of the slot this machine plays and
    // to that slot's senders. An index outside 0 to 7 unbinds it.
    void SetFamily(int familyIndex);
    int GetFamilyIndex() const override { return mFamilyIndex; }
    bool IsBound() const override { return mFamily != nullptr; }
    // The family index of this machine's player; -1 while there is none.
    static int GetLocalSlot();
    Family* GetFamily() const { return mFamily; }
    CharacterMessageSender* GetCharacterSender() const { return mCharacterSender; }
    FamilyMessageSender* GetFamilySender() const { return mFamilySender; }
    BuildingMessageSender* GetBuildingSender() const { return mBuildingSender; }
    VehicleMessageSender* GetVehicleSender() const { return mVehicleSender; }

    // A left release in the game view: selects what was clicked. The drag
    // area is that of the rubber band the press began, in pixels of a
    // 1024 x 768 screen: a release above 10 ends a band and selects nothing
    // more.
    void OnLeftClick(int x, int y, bool doubleClick, long long dragArea);
    // A right release in the game view: orders the selected soldiers. The
    // pick is what lies under the click (null for nothing; its ground point is
    // where they go) and the target what the hover decided there.
    void OnOrderClick(const TilePickResult* pick, const WorldInputTarget& target, bool doubleClick);
    // A key press in the game view.
    void OnHotKey(int key);
    // Once a step: sends the talks whose walkers have come within reach of
    // the man they were sent to, and forgets those that stopped short.
    void ServePendingTalks();

    // The next click of either button picks the contract's target.
    void SetPendingContract(bool pending) { mPendingContract = pending; }
    bool IsContractPending() const { return mPendingContract; }

    // The business code calls this when the local family's business gets a
    // new rally point.
    void UpdateRallyPointMarker(bool second);
    MoveToMarker* GetRallyMarker() const { return mRallyMarker; }

    // Whether the soldier's family holds the ammunition of one use of its
    // weapon; a boss-controlled unit, one without a family and one whose
    // weapon takes none always have it.
    static bool SoldierHasAmmo(Mafioso& soldier);

    // Direct control of the selected vehicle, once per world step: it reads
    // this machine's keys and posts urgent orders, nothing else.
    virtual void UpdateDirectControl();
    // What the key bindings ask to tell the shared keys apart.
    bool IsControllingVehicle() const;
    bool HasSelection() const;
    // Shows or hides the in-game interface ("ui.toggleui"), handed to the
    // interface at once: hiding remembers which panels showed, showing brings
    // back exactly those.
    void ToggleInterface();
    bool IsInterfaceVisible() const { return mInterfaceVisible; }
    // Where the minimap marked last, as the interface writes it down; (-1, -1)
    // until it marked. The key to the last action looks there.
    void SetLastMarkerPosition(const VX::Vec2f& position) { mLastMarkerPosition = position; }
    VX::Vec2f GetLastMarkerPosition() const { return mLastMarkerPosition; }
    int GetLastGroupKey() const { return mLastGroupKey; }
    double GetLastGroupKeyTime() const { return mLastGroupKeyTime; }

private:
    static double Now();
    void OnGroupKey(int group);
    void CentreOnGroup(const ControlGroup& group);
    void SelectGroup(const ControlGroup& group);
    void NextAmmoPool();
    void TurnSelected(int direction);
    // Serves a pending contract with this click; true when the click is used up.
    bool ServePendingContract(const TilePickResult* pick);
    void OrderCharacter(Character* character, int index, int mode, float spread, float angle, float targetX,
                        float targetZ, bool doubleClick, const TilePickResult* pick, const WorldInputTarget& target);
    void MoveCharacter(Character* character, int index, int mode, float spread, float angle, float targetX,
                       float targetZ, bool doubleClick);
    // A soldier sent to walk up to a man too far away to talk to: the talk
    // goes as an order once he is near enough.
    struct PendingTalk
    {
        int mSoldierId;
        int mTargetId;
        int mMode;
        int mStepsLeft;
    };
    std::vector<PendingTalk> mPendingTalks;

    bool mPendingContract;
    Family* mFamily;
    int mFamilyIndex;
    CharacterMessageSender* mCharacterSender;
    FamilyMessageSender* mFamilySender;
    BuildingMessageSender* mBuildingSender;
    VehicleMessageSender* mVehicleSender;
    bool mInterfaceVisible;
    MoveToMarker* mRallyMarker;
    int mLastGroupKey;
    double mLastGroupKeyTime;
    VX::Vec2f mLastMarkerPosition = VX::Vec2f(-1.0f, -1.0f);
};

// The local player as the program names it. Setting it seats the player in
// the LocalSeat as well, so what the folders below the players ask there is
// always this player's answer, however the pointer is set.
class LocalPlayerPointer
{
public:
    LocalPlayerPointer& operator=(LocalPlayer* player)
    {
        mPlayer = player;
        LocalSeat::Seat(player);
        return *this;
    }
    operator LocalPlayer*() const { return mPlayer; }
    LocalPlayer* operator->() const { return mPlayer; }
    LocalPlayer& operator*() const { return *mPlayer; }

private:
    LocalPlayer* mPlayer = nullptr;
};

// Made by the game start before the world is set up and deleted by the world
// when the game is torn down; null while no game runs.
extern LocalPlayerPointer gHumanPlayer;

// The character whose stats window is open, -1 for none.
extern int gBossDetailViewId;

#pragma once

#include <string>

#include "game/units/Soldier.h"

class Archive;
class ChiefOfPolice;
class NPCStoreManager;
class Priest;
class Prospect;
class Spouse;

// The units of a family's own household: the boss, its relatives and the
// named characters. Over a soldier it adds the boss's private life (the walk
// to the wife, the hidden phase, the walk to the priest), the capo's own
// collection of business revenue, promotion into the family's posts, the
// place in the capo bar and the notices of a capo's death.
class FamilySoldier : public Soldier
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::FAMILYSOLDIER);
    // The household's own orders: a place in a business of the family, the
    // walk to the wife, the take-over of a safehouse and the answer of a
    // store manager's pop-up; the lawyer's block holds one more it takes.
    static constexpr int ORDER_BUSINESS = kCommandBase + 1;
    static constexpr int ORDER_GO_TO_WIFE = kCommandBase + 2;
    static constexpr int ORDER_TAKE_OVER = kCommandBase + 3;
    static constexpr int ORDER_STORE_MANAGER_ANSWER = kCommandBase + 5;
    static constexpr int ORDER_LAWYER_TALK = CommandBase::Get(CommandBase::LAWYER) + 3;
    // Talks start within this squared distance.
    static constexpr float kTalkRangeSquared = 16.0f;
    // What the right-click queries write for the cursor.
    static constexpr int kCursorWalk = 1;
    static constexpr int kCursorTalk = 2;
    static constexpr int kCursorTakeOver = 5;
    static constexpr int kCursorBusiness = 6;
    static constexpr int kCursorWife = 7;
    static constexpr int kCursorRecruit = 21;
    static constexpr int kCursorWedding = 25;
    static constexpr int kCursorPropose = 26;
    // The first argument of the scripts an allied capo runs: a character id
    // with this bit set.
    static constexpr int kScriptCharacterFlag = 536870912;

    explicit FamilySoldier(ECharacterType type);
    ~FamilySoldier() override;

    bool HandleCommand(Command& command) override;
    void Think() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;
    bool IsFamilySoldier() const override { return true; }

    virtual float GetInfluenceRadius() const;
    bool CanRecruit(Character* prospect) override;
    virtual int GetControlCapacity() const;

    // The talks: true when the talk can start now. When the other qualifies
    // but stands elsewhere, at the outside door or too far, false with
    // outOfReach set when it is given.
    bool CanTalkToPriest(Priest* priest, bool* outOfReach = nullptr);
    bool CanTalkToAlliedBoss(FamilySoldier* other, bool* outOfReach = nullptr);
    bool CanTalkToChiefOfPolice(ChiefOfPolice* chief, bool* outOfReach = nullptr);
    bool CanTalkToStoreManager(NPCStoreManager* manager, bool* outOfReach = nullptr);
    bool CanTalkToProspect(Prospect* prospect, bool* outOfReach = nullptr);
    // A man waiting at a table of a building the family holds or extorts,
    // whom this unit does not yet stand beside: a right click on him walks
    // the unit over, and the hire follows on arrival.
    bool CanHireFromAfar(Character* prospect);
    // The man this unit walks to hire; -1 for none.
    int GetHireProspectID() const { return mHireProspectID; }

    void EndMating();
    int GetMateState() const { return miMateState; }
    void SetMateState(int state) { miMateState = state; }
    int GetWeddingState() const { return mWeddingState; }
    void BeginWedding(int priestId)
    {
        mWeddingPriestID = priestId;
        mWeddingState = 0;
    }
    int GetTaxCollectorID() const { return mTaxCollectorID; }
    void SetTaxCollectorID(int id) { mTaxCollectorID = id; }
    bool IsTakeOverPending() const { return mTakeOverPending; }
    void SetTakeOverPending(bool pending) { mTakeOverPending = pending; }
    // The capo-bar slot is the family's roster number of the unit.
    int GetCapoBarPosition() const { return mRosterNumber; }
    // The script an allied computer boss runs for this capo.
    const std::string& GetAlliedBossScript() const { return mAlliedBossScript; }
    void SetAlliedBossScript(const std::string& name) { mAlliedBossScript = name; }

protected:
    bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command) override;
    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override;

    void UpdateMating();
    void UpdateTakeOver();
    void UpdateHire();
    void UpdateWedding();
    void UpdateTaxCollector();
    void CollectRevenue();

private:
    bool IsCapo() const;
    bool AtOutsideDoor(const Character* character, const Building* building) const;
    // The talk's place: a building under both (or, when allowed, both on no
    // building), this unit and the others away from its outside door, and
    // the talk range.
    bool InTalkReach(Character* other, bool buildingNeeded, const Character* alsoAwayFromDoor) const;
    bool Reach(bool inReach, bool* outOfReach) const;
    bool IsProposableBeauty(Character* target) const;
    bool IsOwnNPCBoss(Character* target) const;
    bool CharacterOrder(Command& command, int opcode, int mode);
    // Each case: true when the order is used up; proceed tells whether the
    // next case is to be tried.
    bool ProposeTo(Character* beauty, bool& proceed);
    bool WalkToWedding(Priest* priest);
    bool GoToWife(Spouse* wife);
    bool TalkToChief(ChiefOfPolice* chief);
    void TalkToOwnBoss(Character* boss);
    void TalkToAlliedBoss(FamilySoldier* ally);
    bool TalkToStoreManager(NPCStoreManager* manager);
    bool TalkToProspect(Prospect* prospect);
    bool Recruit(Command& command, Character* target);
    bool HireProspect(Prospect* prospect);
    void WalkToHire(Character* prospect);
    void GiveUpHire(const char* message);
    bool BuildingOrder(Command& command, int opcode);
    bool StoreManagerAnswer(Command& command);
    bool FallBackToSoldier(Command& command);
    void EndWeddingWalk(Spouse* wife);

    int miMateState;
    VX::Vec2f miPreMatePosition;
    Building* mHomeBuilding;
    int mTalkToNPCBossID;
    int mTalkToNPCBossState;
    int mTaxCollectorID;
    int mReserved;
    int mWeddingState;
    int mWeddingPriestID;
    std::string mAlliedBossScript;
    bool mTakeOverPending;
    int mHireProspectID = -1;
    // Where the unit walks to meet him, and how often it set out again after him.
    VX::Vec2f mHireWalkTarget = VX::Vec2f(0.0f, 0.0f);
    int mHireWalks = 0;
};

// The character when it is a family unit of the household kind, else null.
FamilySoldier* AsFamilySoldier(Character* character);

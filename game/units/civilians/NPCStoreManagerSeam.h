#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/Mafioso.h"

// The part of the NPC store manager that the priest and the bosses' talks
// need while the store manager's own class is not in the game: he takes and
// keeps the store-manager place of the business he stands in, works there,
// refuses every order his abilities do not take, and holds the talk flags a
// boss's talk sets. He calls no hoodlums and manages nothing; the store
// manager's class replaces this one.
class NPCStoreManagerSeam : public Mafioso
{
public:
    ~NPCStoreManagerSeam() override;

    bool HandleCommand(Command& command) override;
    void PostUpdate() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    bool AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition) override;
    bool LeaveWorkPlace() override;

    // A boss begins to talk to him, and the boss's answers: protection for a
    // share of the takings (percent), or the purchase of the business.
    void StartDialog(int bossId);
    void AnswerExtortion(Character* boss, int share);
    void AnswerPurchase(Character* boss);
    bool IsTalking() const { return mTalking; }
    void SetTalking(bool talking) { mTalking = talking; }
    bool IsDisappearing() const { return mDisappearing; }

    // A character of the NPC store manager's type made on this class, else null.
    static NPCStoreManagerSeam* AsStoreManager(Character* character);

protected:
    Business* BusinessUnderHim() const;
    NPCStoreManagerSeam(ECharacterType type, ECharacterType visualType);

    VX::Vec2f mWorkPoint;
    int mDialogStartTime;
    int mDialogSpawnerID;
    bool mDisappearing;
    bool mTalking;
    bool mSeenHoodlum;
    int mLastManageTime;
    int mLastHoodlumTime;
};

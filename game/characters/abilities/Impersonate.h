#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "game/characters/CharacterFunction.h"
#include "game/sim/TypeNames.h"

class Mafioso;

// The infiltrator's disguise: ordered onto an enemy unit of an allowed type,
// he walks up and takes its place. A corpse of the victim's look stays
// behind, the victim's body moves to where the infiltrator stood and obeys
// the infiltrator's family, and the infiltrator leaves the map; his orders go
// to the body, and when the body dies or is lost he leaves the world.
class Impersonate : public CharacterFunction
{

public:
    static constexpr int kImpersonateOrder = 1701;
    static constexpr int kCursorImpersonate = 14;
    static constexpr int kSpeechTakeIdentity = 48;

    Impersonate() = default;
    explicit Impersonate(Character* owner) : CharacterFunction(owner) {}
    // Lets the body go as at its loss, but the infiltrator stays.
    ~Impersonate() override;

    bool HandleCommand(Command& command) override;
    bool QueryCharacterCommand(Character* target, int command, int* cursor) override;
    void Update() override;
    bool PostUpdate() override;

    void AddAllowedType(ECharacterType type) { mAllowedTypes.push_back(static_cast<int>(type)); }
    // A body to take back at once after loading a game.
    void SetPendingIdentity(int type, int familyIndex)
    {
        mPendingType = type;
        mPendingFamily = familyIndex;
    }
    // False when no corpse can come into play: then nothing is taken.
    bool TakeIdentity(Character* victim);

    int GetControlledID() const { return mControlledID; }
    int GetTargetID() const { return mTargetID; }
    int GetStep() const { return mStep; }
    const std::vector<int>& GetAllowedTypes() const { return mAllowedTypes; }

private:
    void UpdateTaking();
    // Lets the body go: its control, the family's note of it, the link.
    void Release(Character* body);
    bool IsControlledByOwnFamily(Character* victim) const;

    std::vector<int> mAllowedTypes;
    int mControlledID = -1;
    int mStep = 0;
    int mTargetID = -1;
    int mRemoveOwner = 0;
    int mReserved = 0;
    VX::Vec2f mTargetPos{0.0f, 0.0f};
    int mStartTime = 0;
    int mPendingType = -1;
    int mPendingFamily = -1;
};

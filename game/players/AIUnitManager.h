#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/TypeNames.h"
#include "game/players/AIUnitHolder.h"

class AIPlayer;
class Character;

// The arbiter of a computer family's fighting units: it keeps a record per
// available soldier and lends units to holders by priority. Requests it could
// not fill become recruit needs per unit type.
class AIUnitManager
{
public:
    AIUnitManager() = default;
    ~AIUnitManager();
    AIUnitManager(const AIUnitManager&) = delete;
    AIUnitManager& operator=(const AIUnitManager&) = delete;

    void SetOwner(AIPlayer& owner);
    void LoadSettings();
    void Update();

    // Starts the holder afresh (its units released, a new holder id) and
    // assigns units; the number assigned.
    int RequestUnits(AIUnitHolder* holder, const VX::Vec2f& position, int minCount, int maxCount, float priority,
                     float distanceWeight, float spareWeight, const char* label);
    // Adds units to those the holder has; 0 when fewer than minCount
    // candidates exist. The spare weight is not used.
    int AssignUnits(AIUnitHolder* holder, const VX::Vec2f& position, int minCount, int maxCount, float priority,
                    float distanceWeight, float spareWeight, const char* label);
    // The strength AssignUnits would consider for the holder at the priority.
    float GetAvailableStrength(AIUnitHolder* holder, const VX::Vec2f& position, float priority);
    void ReleaseAll(AIUnitHolder* holder);
    void ReleaseUnit(AIUnitRecord& record);

    float GetRecruitNeed(int characterType) const;
    int GetUnitCount() const { return static_cast<int>(mRecords.size()); }
    float GetRecruitUrge() const { return mRecruitUrge; }
    // The record of a character, or null.
    AIUnitRecord* FindRecord(int characterId) const;
    const std::map<int, AIUnitRecord*>& GetRecords() const { return mRecords; }

    // 0 for a missing unit or one without a weapon, else by its visual type.
    static float GetUnitStrength(const AIUnitRecord& record);
    static float GetCharacterStrength(const Character* character);
    static float GetTypeStrength(int visualType);

private:
    struct Candidate
    {
        AIUnitRecord* mRecord;
        float mScore;
    };
    void SearchNewUnits(int now);
    void CollectGarbage(int now);
    void CheckRecords();
    void UpdateRecruitNeeds(int now);
    void FindCandidates(AIUnitHolder* holder, const VX::Vec2f& position, float priority, float distanceWeight,
                        std::vector<Candidate>& out);
    void Free(AIUnitRecord& record) const;
    bool IsRegistered(int holderId) const { return mHolders.count(holderId) != 0; }
    void TellHolders(const std::set<int>& holderIds);
    bool TakesUnit(const Character* character) const;

    // Ordered by character and holder id, so that every walk over them has
    // the same order wherever the game is hosted.
    std::map<int, AIUnitRecord*> mRecords;
    std::vector<std::unique_ptr<AIUnitRecord>> mRetiredRecords;
    std::map<int, AIUnitHolder*> mHolders;
    int mNextHolderId = 0;
    int mLastScanTime = -1;
    int mLastCollectionTime = 0;
    float mRecruitUrge = 0.0f;
    int mLastNeedTime = -10000;
    float mRecruitNeed[CHARACTER_TYPE_COUNT] = {};
    AIPlayer* mOwner = nullptr;
    float mHenchmanNeed = 1.0f;
    float mGunmanNeed = 1.0f;
    float mStreetGirlNeed = 1.0f;
    float mBouncerNeed = 1.0f;
    float mStoreManagerNeed = 1.0f;
};

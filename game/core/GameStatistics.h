#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/core/GameStatisticsWorld.h"

class Archive;
class Character;

// The running game's statistics: per character its kills and skill count, per
// player slot and category a counter or a peak, the game time of each boss's
// death, and per category the character holding the game's highscore. The
// events come from inside the world step, so everything here is lockstep state:
// the same events give the same values on every machine. The category numbers
// are those of the highscore files and the hall-of-fame ranking.
class GameStatistics
{
public:
    static constexpr int kNumCategories = 51;
    static constexpr int kNumSlots = 10;
    // The bytes Serialize writes: per category the two record players, then
    // per slot the boss death time and per category two values.
    static constexpr int kStoredBytes = 4 * (kNumCategories * 2 + kNumSlots * (1 + kNumCategories * 2));

    // Category kinds.
    static constexpr int KIND_SKILL = 0;
    static constexpr int KIND_KILLS = 1;
    static constexpr int KIND_NONE = 2;

    // Categories the events feed.
    static constexpr int CAT_POLICE_KILLS = 6;
    static constexpr int CAT_RECRUITED = 7;
    static constexpr int CAT_BOSSES_KILLED = 8;
    static constexpr int CAT_UNDERBOSSES_KILLED = 9;
    static constexpr int CAT_SEDUCTRESS = 16;
    static constexpr int CAT_MONEY_EARNED = 24;
    static constexpr int CAT_BUSINESSES_OWNED_PEAK = 25;
    static constexpr int CAT_CONTRACTS_COMPLETED = 26;
    static constexpr int CAT_CONNECTIONS_COMPLETED = 27;
    static constexpr int CAT_CIVILIANS_KILLED = 28;
    static constexpr int CAT_RESIGNED_GAMES = 31;
    static constexpr int CAT_KILLED_BY_POLICE = 32;
    static constexpr int CAT_KILLED_BY_OWN_FAMILY = 33;
    static constexpr int CAT_MAFIOSI_LOST = 34;
    static constexpr int CAT_BUSINESSES_LOST = 35;

    // The speech event of a new highscore.
    static constexpr int kHighscoreSpeech = 45;

    GameStatistics();
    GameStatistics(const GameStatistics&) = delete;
    GameStatistics& operator=(const GameStatistics&) = delete;

    // Where the facts about characters, families and players come from; null
    // goes back to the running game.
    void SetWorld(GameStatisticsWorld* world);

    // Queries.
    // The skill value (skill categories) or the kill value (the others) of the
    // slot; -1 for a category without a kind or a slot outside 0..9.
    int GetStat(int slot, int category) const;
    // Game time in ms at which the slot's boss died; 0 while alive or outside 0..9.
    int GetBossDeathTime(int slot) const;
    bool IsHighscoreHolder(int characterId, int characterType) const;
    // (kind, value) of a living character whose type has a category, else (-1, -1).
    std::pair<int, int> GetCharacterScore(Character* character);
    // Appends (character type, the slot's value) for every category whose holder
    // is a family unit of the slot.
    void GetHighscoreHolders(int slot, std::vector<std::pair<int, int>>& holders);
    static int GetCategoryOfType(int characterType);
    static int GetTypeOfCategory(int category);
    static int GetCategoryKind(int category);
    const std::string& GetGameSection() const { return mGameSection; }

    // Events.
    void ReportKill(int victimId, int killerId);
    void AddSkillCount(int characterId);
    void AddMoneyEarned(int slot, int amount);
    void SetBusinessesOwned(int slot, int count);
    void RecordBuildingsOwned(int slot, int count) { SetBusinessesOwned(slot, count); }
    void AddContractCompleted(int slot);
    // A collected bounty is a completed contract.
    void AddBountyCollected(int slot) { AddContractCompleted(slot); }
    void AddConnectionCompleted(int slot);
    void AddCompletedOffer(int slot) { AddConnectionCompleted(slot); }
    void AddBusinessLost(int slot);
    void AddBuildingLost(int slot) { AddBusinessLost(slot); }
    void AddRecruit(int slot);
    void CountRecruit(int familyIndex) { AddRecruit(familyIndex); }
    void AddResignedGame(int slot);
    // The game the local player left before its end.
    void CountFinishedGame(int familyIndex) { AddResignedGame(familyIndex); }
    void RemoveCharacter(int characterId);
    void ForgetCharacter(int characterId) { RemoveCharacter(characterId); }
    void SetCharacterScore(int characterId, int kind, int value);
    void SetRecordHolder(int characterId, int characterType);
    // Makes the character the holder of its type's category; returns the
    // category, -1 when the type has none.
    int SetHighscoreHolder(Character* character, int characterType);

    // Life cycle.
    void Reset();
    void StartGame(const std::string& gameSection);
    void Serialize(Archive& archive) const;
    // False (state unchanged) when the archive holds less than the whole table.
    bool Deserialize(Archive& archive);

private:
    struct CharacterRecord
    {
        int mKills = 0;
        int mSkillCount = 0;
    };
    struct Cell
    {
        int mKills = 0;
        int mSkill = 0;
    };

    static bool IsSlot(int slot) { return slot >= 0 && slot < kNumSlots; }
    static bool IsCategory(int category) { return category >= 0 && category < kNumCategories; }
    CharacterRecord& Record(int characterId) { return mCharacters[characterId]; }
    // Adds to the cell of the category's kind.
    void AddToCounter(int slot, int category, int amount);
    // A new record of the category for the character, when it beats the
    // all-time best, the current holder's value and is not already held.
    bool BeatsRecord(int category, int kind, int value, const int recordPlayer[], int characterId) const;
    void AnnounceHighscore(int characterId, int characterType, int slot);
    void AnnounceBossDeath(const GameStatisticsWorld::Facts& victim, bool hasKiller,
                           const GameStatisticsWorld::Facts& killer);
    void Post(const std::string& key);
    void Post(const std::string& key, const std::string& first);
    void Post(const std::string& key, const std::string& first, const std::string& second);

    GameStatisticsWorld* mWorld;
    std::string mGameSection;
    // Ordered: every machine walks and erases the records alike.
    std::map<int, CharacterRecord> mCharacters;
    int mAllTimeBest[kNumCategories];
    int mSkillRecordPlayer[kNumCategories];
    int mKillRecordPlayer[kNumCategories];
    int mRecordHolder[kNumCategories];
    Cell mCells[kNumSlots][kNumCategories];
    int mBossDeathTime[kNumSlots];
};

extern GameStatistics gGameStatistics;

#pragma once

#include <string>
#include <vector>

#include "game/sim/TypeNames.h"

class PROFILE;
namespace VX
{
class IniFile;
}

// The campaign's progress, kept in the current profile's ini file: one section
// per level and difficulty ("level_<level>_<difficulty - 1>") with the hero's
// experience, the units lost, the children born and their experience, the
// spouse, the super units unlocked and the unlock and completion flags. Missing
// values read as 0, missing types as "?" (none).
class SinglePlayerProfile
{
public:
    enum { CHILD_COUNT = 3 };

    struct ChildRecord
    {
        int mExperience = 0;
        bool mKilled = false;
        ECharacterType mType = static_cast<ECharacterType>(-1);
    };
    struct SpouseRecord
    {
        bool mKilled = false;
        ECharacterType mType = static_cast<ECharacterType>(-1);
        // A spouse always joins a later level without the boost it once had.
        float mExperienceBoost = 0.0f;
    };
    // What a level's end knows of one of family 0's characters.
    struct UnitResult
    {
        bool mExists = false;
        bool mHasHitPoints = false;
        float mExperience = 0.0f;
    };
    // Family 0 at the end of a level, as the world hands it over.
    struct LevelResults
    {
        bool mHasCapo = false;
        float mCapoExperience = 0.0f;
        int mBossMode = 0; // 0: "noboss"
        ECharacterType mCapoChildType = static_cast<ECharacterType>(-1); // first of the capo's children
        UnitResult mLieutenants[CHILD_COUNT];
        bool mHasSpouse = false;
        ECharacterType mSpouseType = static_cast<ECharacterType>(-1); // the spouse's second type
        float mSpouseBoost = 0.0f;
        int mDeadUnits = 0; // units lost by player slot 0
    };
    // The family a level starts with, worked out from the earlier levels.
    struct FamilyPlan
    {
        int mHeroExperience = 0;
        std::vector<ChildRecord> mChildren; // in slot order
        ECharacterType mSpouseType = static_cast<ECharacterType>(-1); // -1: no living spouse
        int mBlockedSlots = 0;
    };

    // Reads the campaign's last LevelID from "data/maps/singleplayer.ini".
    explicit SinglePlayerProfile(PROFILE* owner);
    SinglePlayerProfile(const SinglePlayerProfile&) = delete;
    SinglePlayerProfile& operator=(const SinglePlayerProfile&) = delete;

    // Sums over levels 0 to n - 1.
    int GetHeroXPSum(long n);
    int GetDeadUnitsSum(long n);
    bool IsLevelUnlocked(long level);
    bool IsLevelCompleted(long level);
    // The same readings from another profile's file (opened signed for the call).
    static bool IsLevelCompletedInFile(const std::string& profileFile, long level);
    static int GetHeroXPSumInFile(const std::string& profileFile, long n);

    void UnlockLevel(long level);
    void AddUnlockedSuperUnit(long level, ECharacterType type);
    // Every unlocked super unit of the current difficulty, in the file's order.
    std::vector<ECharacterType> GetUnlockedSuperUnits();

    // The child index (0 to 2) that takes family slot `slot`: children take the
    // slots in the order of their births before `level`. -1 when none.
    int GetChildSlot(long level, int slot);
    // The child's record over levels 0 to `level`.
    ChildRecord GetChild(long level, int index);
    SpouseRecord GetSpouse(long level);
    // Records a birth (type -1 clears it) and forgets what later levels recorded
    // of that child, since replaying a level invalidates them.
    void SetChildBorn(long level, int index, ECharacterType type);
    void SetChildEarnedXP(long level, int index, const UnitResult& child);
    void SetSpouseAquired(long level, ECharacterType type, float boost);

    // The profile's side of world.familysetup: what family 0 starts the level with.
    FamilyPlan PlanFamilySetup(long level);
    // A challenge level's hero experience: raised or lowered from `experience`
    // until unitsFor(experience) is the wanted number (at least 2). The search
    // gives up, keeping the experience reached, when the step falls below 2 or
    // after a bounded number of steps when the number cannot be reached.
    static int FindChallengeExperience(int experience, int wantedUnits, int (*unitsFor)(int experience, void* user),
                                       void* user);
    // Builds the hero's family in the world at the position for the level.
    // A boss the level's start already gave family 0 is taken as the hero.
    bool FamilySetup(float x, float z, long level, bool challenge, int controllableUnits);
    // Commits a level's results (unless skipped) and marks it completed. True when
    // the level was completed for the first time (the campaign screen shows it).
    bool EndOfLevel(long level, bool skipResults, const LevelResults& results);

    // A child's grown-up type: BOYENFORCER, GIRLSEDUCTRESS and BOYLAWYER grow up
    // to FAMILYHENCHMAN, SEDUCTRESS and LAWYER; those stay; anything else is -1.
    static ECharacterType ConvertChildType(ECharacterType type);

    long GetLastLevelID() const { return mLastLevelID; }
    void ReadLastLevelID();

private:
    VX::IniFile* GetIni() const;
    std::string GetFileName() const;
    int GetLevelInt(long level, const std::string& key);
    std::string GetLevelText(long level, const std::string& key);
    bool SetLevelValue(long level, const std::string& key, const std::string& value);

    PROFILE* mOwner;
    long mLastLevelID = -1;
};

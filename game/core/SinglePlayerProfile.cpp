/*
 * Keeps the campaign's progress in a player's profile, with one ini section per level and
 * difficulty, and works out the family from it. A section holds what its own level added, so a
 * total such as the hero's experience comes from walking the levels upwards from 0. EndOfLevel()
 * writes a finished level's section from the results, and PlanFamilySetup() reads the sections
 * before a level to tell what the family starts it with. Both rest on the same walks over children
 * and spouse. Replaying a level overwrites its earnings, so they are not counted twice.
 */
#include "game/core/SinglePlayerProfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/core/Profile.h"

namespace
{

const char* const kCampaignList = "data/maps/singleplayer.ini";
const char* const kNoType = "?";

// The challenge search moves the experience by at least 1 per step while its
// step is 1 or more; this many steps cover experience far beyond any level's,
// so a reachable number of units is found exactly as before.
const int kMaxChallengeSteps = 100000;

int GetDifficulty(VX::IniFile* ini)
{
    return ini ? ini->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
}

// Each difficulty has its own sections, numbered one below the stored setting: level 3 at the
// default difficulty of 2 is "level_3_1". Changing the setting in the profile therefore switches
// to another set of progress.
std::string LevelSection(VX::IniFile* ini, long level)
{
    char section[64];
    std::snprintf(section, sizeof section, "level_%ld_%d", level, GetDifficulty(ini) - 1);
    return section;
}

// The format must take exactly one long: "child_type_%ld" with 2 gives "child_type_2".
std::string IndexedKey(const char* format, long index)
{
    char key[64];
    std::snprintf(key, sizeof key, format, index);
    return key;
}

std::string ChildTypeKey(long index) { return IndexedKey("child_type_%ld", index); }
std::string ChildXPKey(long index) { return IndexedKey("child_xp_%ld", index); }
std::string ChildKilledKey(long index) { return IndexedKey("child_killed_%ld", index); }

// Profiles are edited by hand and exchanged: sums stay within int.
int SumOverLevels(VX::IniFile* ini, const char* key, long n)
{
    // The level n itself is left out: n = 3 adds levels 0, 1 and 2. Callers rely on this to get
    // the total a level began with.
    int64_t sum = 0;
    if (ini)
        for (long level = 0; level < n; ++level)
            sum += ini->GetIntValue(LevelSection(ini, level), key, 0);
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool IsFlagSet(VX::IniFile* ini, long level, const char* key)
{
    // Only the value 1 counts as set; a missing key, another number or a missing profile reads as
    // not set.
    return ini && ini->GetIntValue(LevelSection(ini, level), key, 0) == 1;
}

int TruncatedExperience(double experience)
{
    // The clamp must come before the cast, because converting a double outside int's range is
    // undefined in C++. The fraction is dropped: 1234.9 becomes 1234.
    return static_cast<int>(std::clamp<double>(experience, INT32_MIN, INT32_MAX));
}

ECharacterType NoType()
{
    return static_cast<ECharacterType>(-1);
}

} // namespace

SinglePlayerProfile::SinglePlayerProfile(PROFILE* owner) : mOwner(owner)
{
    ReadLastLevelID();
}

void SinglePlayerProfile::ReadLastLevelID()
{
    // With no readable list this stays -1, and the loops that run up to mLastLevelID then do
    // nothing.
    mLastLevelID = -1;
    VX::IniFile* list = VX::IniFile::Open(kCampaignList, false);
    if (!list)
        return;
    list->SetupSectionIteration();
    // The highest id wins, so the order of the sections in the list does not matter.
    for (std::string section = list->NextSection(); !section.empty(); section = list->NextSection())
        mLastLevelID = std::max<long>(mLastLevelID, list->GetIntValue(section, "LevelID", -1));
    VX::IniFile::Close(list);
}

VX::IniFile* SinglePlayerProfile::GetIni() const
{
    // The owner is asked on every call and no pointer is kept. Without a profile the level readers
    // fall back to 0 or "?", and SetLevelValue() returns false.
    return mOwner ? mOwner->GetIniFile() : nullptr;
}

std::string SinglePlayerProfile::GetFileName() const
{
    VX::IniFile* ini = GetIni();
    return ini ? ini->GetFileName() : std::string();
}

int SinglePlayerProfile::GetLevelInt(long level, const std::string& key)
{
    VX::IniFile* ini = GetIni();
    return ini ? ini->GetIntValue(LevelSection(ini, level), key, 0) : 0;
}

std::string SinglePlayerProfile::GetLevelText(long level, const std::string& key)
{
    VX::IniFile* ini = GetIni();
    // A missing key and a stored "?" read the same, so writing "?" is how an entry is taken back.
    return ini ? ini->GetValue(LevelSection(ini, level), key, kNoType) : std::string(kNoType);
}

bool SinglePlayerProfile::SetLevelValue(long level, const std::string& key, const std::string& value)
{
    VX::IniFile* ini = GetIni();
    return ini && ini->SetValue(LevelSection(ini, level), key, value);
}

int SinglePlayerProfile::GetHeroXPSum(long n)
{
    return SumOverLevels(GetIni(), "hero_xp", n);
}

int SinglePlayerProfile::GetDeadUnitsSum(long n)
{
    return SumOverLevels(GetIni(), "dead_units", n);
}

bool SinglePlayerProfile::IsLevelUnlocked(long level)
{
    return IsFlagSet(GetIni(), level, "level_is_unlocked");
}

bool SinglePlayerProfile::IsLevelCompleted(long level)
{
    return IsFlagSet(GetIni(), level, "level_is_completed");
}

bool SinglePlayerProfile::IsLevelCompletedInFile(const std::string& profileFile, long level)
{
    // The difficulty is taken from the opened file too, so the answer is for the setting of that
    // profile and not for this player's own.
    VX::IniFile* ini = VX::IniFile::Open(profileFile, true);
    bool completed = IsFlagSet(ini, level, "level_is_completed");
    VX::IniFile::Close(ini);
    return completed;
}

int SinglePlayerProfile::GetHeroXPSumInFile(const std::string& profileFile, long n)
{
    VX::IniFile* ini = VX::IniFile::Open(profileFile, true);
    int sum = SumOverLevels(ini, "hero_xp", n);
    VX::IniFile::Close(ini);
    return sum;
}

void SinglePlayerProfile::UnlockLevel(long level)
{
    if (!SetLevelValue(level, "level_is_unlocked", "1"))
        VX::System::CPrint("SinglePlayerProfile::UnlockLevel(): Error: Could not commit level unlock flag to profile '%s'.",
                           GetFileName().c_str());
}

void SinglePlayerProfile::AddUnlockedSuperUnit(long level, ECharacterType type)
{
    std::string name = GetCharacterTypeName(type);
    if (!SetLevelValue(level, "usu_" + name, "1"))
        VX::System::CPrint("SinglePlayerProfile::AddUnlockedSuperUnit(): Error: Could not commit superunit (%s) to profile '%s'.",
                           name.c_str(), GetFileName().c_str());
}

std::vector<ECharacterType> SinglePlayerProfile::GetUnlockedSuperUnits()
{
    std::vector<ECharacterType> units;
    VX::IniFile* ini = GetIni();
    if (!ini)
        return units;
    const std::string suffix = std::to_string(GetDifficulty(ini) - 1);
    // The section names are gathered first, so that the iteration over properties below never runs
    // inside the one over sections.
    std::vector<std::string> sections;
    ini->SetupSectionIteration();
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
        sections.push_back(section);
    for (const std::string& section : sections)
    {
        // The size test stands before the suffix comparison, so the subtraction cannot wrap below
        // zero and the prefix and the suffix cannot share characters.
        bool isLevel = section.compare(0, 6, "level_") == 0 && section.size() >= 6 + suffix.size() &&
                       section.compare(section.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!isLevel)
            continue;
        ini->SetupPropertyIteration(section);
        for (std::string key = ini->NextProperty(); !key.empty(); key = ini->NextProperty())
        {
            if (key.compare(0, 4, "usu_") != 0)
                continue;
            // The key's name alone decides, its value is not read. A type unlocked in two levels
            // is returned twice.
            ECharacterType type = GetCharacterType(key.substr(4));
            if (type != NoType())
                units.push_back(type);
        }
    }
    return units;
}

int SinglePlayerProfile::GetChildSlot(long level, int slot)
{
    // Slots number the children in order of birth, while an index is the fixed number in their
    // keys. If child_type_2 appears in level 1 and child_type_0 in level 3, slot 0 is index 2 and
    // slot 1 is index 0. Each index counts once, at its first level.
    bool counted[CHILD_COUNT] = {false, false, false};
    int found = 0;
    // The given level is left out, so a child born in it has no slot yet; GetChild() includes its
    // level, which is why callers pair this with level - 1 there.
    for (long walk = 0; walk < level; ++walk)
    {
        for (int index = 0; index < CHILD_COUNT; ++index)
        {
            if (counted[index] || GetLevelText(walk, ChildTypeKey(index)) == kNoType)
                continue;
            counted[index] = true;
            if (found++ == slot)
                return index;
        }
    }
    return -1;
}

SinglePlayerProfile::ChildRecord SinglePlayerProfile::GetChild(long level, int index)
{
    ChildRecord child;
    bool known = false;
    for (long walk = 0; walk <= level; ++walk)
    {
        if (!known)
        {
            // The first level that names a type is the birth; types in later levels are not looked
            // at. The experience stored there is the starting value, and that level's killed flag
            // is ignored.
            std::string type = GetLevelText(walk, ChildTypeKey(index));
            if (type == kNoType)
                continue;
            known = true;
            child.mType = GetCharacterType(type);
            child.mExperience = GetLevelInt(walk, ChildXPKey(index));
            continue;
        }
        // A death ends the walk before that level's experience is added: a child with 300 up to
        // level 2 that is killed in level 3 gives 300 with mKilled set.
        if (GetLevelInt(walk, ChildKilledKey(index)) == 1)
        {
            child.mKilled = true;
            break;
        }
        int64_t sum = int64_t(child.mExperience) + GetLevelInt(walk, ChildXPKey(index));
        child.mExperience = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    return child;
}

SinglePlayerProfile::SpouseRecord SinglePlayerProfile::GetSpouse(long level)
{
    // Works like GetChild(): the first type found counts, and a killed flag matters only in levels
    // after it. A killed spouse keeps its type, so callers must test mKilled as well.
    SpouseRecord spouse;
    bool known = false;
    for (long walk = 0; walk <= level; ++walk)
    {
        if (!known)
        {
            std::string type = GetLevelText(walk, "spouse_type");
            if (type == kNoType)
                continue;
            known = true;
            spouse.mType = GetCharacterType(type);
            continue;
        }
        if (GetLevelInt(walk, "spouse_killed") == 1)
        {
            spouse.mKilled = true;
            break;
        }
    }
    return spouse;
}

void SinglePlayerProfile::SetChildBorn(long level, int index, ECharacterType type)
{
    // A type without a name would read back as a child of no type: store none.
    std::string name = GetCharacterTypeName(type);
    if (name.empty())
        name = kNoType;
    bool written = SetLevelValue(level, ChildTypeKey(index), name);
    for (long later = level + 1; later < mLastLevelID; ++later)
    {
        // The write stands left of && so that it is still tried after an earlier one has failed.
        // Clearing the later levels keeps entries of a previous play from adding experience or a
        // death to the new child.
        written = SetLevelValue(later, ChildTypeKey(index), kNoType) && written;
        written = SetLevelValue(later, ChildXPKey(index), "0") && written;
        written = SetLevelValue(later, ChildKilledKey(index), "0") && written;
    }
    // The child-status lines keep the historic name SetChildKilled() on purpose.
    if (!written)
        VX::System::CPrint("SinglePlayerProfile::SetChildKilled(): Error: Could not commit child(%ld) born status to profile '%s'.",
                           static_cast<long>(index), GetFileName().c_str());
}

void SinglePlayerProfile::SetChildEarnedXP(long level, int index, const UnitResult& child)
{
    // True when the child was born before this level; level 0 has no level before it to look at.
    bool known = level != 0 && GetChild(level - 1, index).mType != NoType();
    if (child.mExists && child.mHasHitPoints)
    {
        if (known)
        {
            // Only the gain is stored: a child that had 300 before the level and now has 450 gets
            // 150. The total before it comes from levels up to level - 1, so a replay replaces the
            // old gain.
            int64_t earned = int64_t(TruncatedExperience(child.mExperience)) - GetChild(level - 1, index).mExperience;
            int value = static_cast<int>(std::clamp<int64_t>(earned, INT32_MIN, INT32_MAX));
            if (!SetLevelValue(level, ChildXPKey(index), std::to_string(value)))
                VX::System::CPrint("SinglePlayerProfile::SetChildEarnedXP(): Error: Could not commit child(%ld) xp to profile '%s'.",
                                   static_cast<long>(index), GetFileName().c_str());
        }
        // The child-status lines keep the historic name SetChildKilled() on purpose.
        if (!SetLevelValue(level, ChildKilledKey(index), "0"))
            VX::System::CPrint("SinglePlayerProfile::SetChildKilled(): Error: Could not commit child(%ld) status to profile '%s'.",
                               static_cast<long>(index), GetFileName().c_str());
        return;
    }
    // A child not born before this level gets no killed flag, as there is no earlier record for it
    // to end.
    if (known && !SetLevelValue(level, ChildKilledKey(index), "1"))
        VX::System::CPrint("SinglePlayerProfile::SetChildKilled(): Error: Could not commit child(%ld) status to profile '%s'.",
                           static_cast<long>(index), GetFileName().c_str());
}

void SinglePlayerProfile::SetSpouseAquired(long level, ECharacterType type, float boost)
{
    std::string name = GetCharacterTypeName(type);
    if (name.empty())
        name = kNoType;
    if (!SetLevelValue(level, "spouse_type", name))
        VX::System::CPrint("SinglePlayerProfile::SetSpouseAquired(): Error: Could not commit spouse type to profile '%s'.",
                           GetFileName().c_str());
    char text[512];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(boost));
    if (!SetLevelValue(level, "spouse_xpboost", text))
        VX::System::CPrint("SinglePlayerProfile::SetSpouseAquired(): Error: Could not commit spouse xpboost to profile '%s'.",
                           GetFileName().c_str());
}

SinglePlayerProfile::FamilyPlan SinglePlayerProfile::PlanFamilySetup(long level)
{
    FamilyPlan plan;
    // The first level has no history, so it gets the plan's defaults.
    if (level <= 0)
        return plan;
    plan.mHeroExperience = GetHeroXPSum(level);
    for (int slot = 0; slot < CHILD_COUNT; ++slot)
    {
        int index = GetChildSlot(level, slot);
        if (index < 0)
            continue;
        // GetChild() includes its level, so level - 1 covers the same levels as the slot search
        // above. Killed children are added too, with mKilled set; a killed spouse, in contrast, is
        // left out below.
        ChildRecord child = GetChild(level - 1, index);
        if (child.mType != NoType())
            plan.mChildren.push_back(child);
    }
    SpouseRecord spouse = GetSpouse(level - 1);
    if (spouse.mType != NoType() && !spouse.mKilled)
        plan.mSpouseType = spouse.mType;
    // Ten units lost over the earlier levels block one slot: 27 give 2. The lower bound keeps a
    // negative count in an edited profile from giving a negative number.
    plan.mBlockedSlots = std::max(0, GetDeadUnitsSum(level) / 10);
    return plan;
}

int SinglePlayerProfile::FindChallengeExperience(int experience, int wantedUnits,
                                                 int (*unitsFor)(int experience, void* user), void* user)
{
    if (!unitsFor)
        return experience;
    // Fewer than 2 units are never searched for.
    const int wanted = std::max(2, wantedUnits);
    int64_t reached = experience;
    int step = 1000;
    int count = unitsFor(experience, user);
    // The step shrinks 1000, 500, 250, 125, 62, 31, 15, 7, 3, 1, so nine changes of the count end
    // the search even if the wanted number never comes up. The result is then only close to a
    // change.
    for (int steps = 0; count != wanted && step >= 2 && steps < kMaxChallengeSteps; ++steps)
    {
        // Suppose there are 4 units below an experience of 2500, 6 from there on, and 5 are
        // wanted. From 0 the search goes to 1000, 2000 and 3000, turns back by 500 to 2500 and
        // 2000, then climbs by 250.
        int64_t next = count < wanted ? reached + step : reached - step;
        if (next < INT32_MIN || next > INT32_MAX)
            break;
        reached = next;
        int newCount = unitsFor(static_cast<int>(reached), user);
        if (newCount != count)
            step /= 2;
        count = newCount;
    }
    return static_cast<int>(reached);
}

bool SinglePlayerProfile::EndOfLevel(long level, bool skipResults, const LevelResults& results)
{
    if (!skipResults)
    {
        // The hero's experience earned in this level: what it has now less what
        // it started the level with (the sum over the levels before this one).
        if (results.mHasCapo)
        {
            // GetHeroXPSum() leaves this level out, so the value from an earlier play of it does
            // not reduce the new one.
            int64_t earned = int64_t(TruncatedExperience(results.mCapoExperience)) - GetHeroXPSum(level);
            int value = static_cast<int>(std::clamp<int64_t>(earned, INT32_MIN, INT32_MAX));
            // The end-of-level lines keep the historic names of the steps they
            // report (SetEarnedXP, SetSpouseAquired, SetBlockedSlot, UnlockLevel)
            // on purpose.
            if (!SetLevelValue(level, "hero_xp", std::to_string(value)))
                VX::System::CPrint("SinglePlayerProfile::SetEarnedXP(): Error: Could not commit hero xp to profile '%s'.",
                                   GetFileName().c_str());
        }
        else
        {
            VX::System::CPrint("SinglePlayerProfile::EndOfLevel(): Error: Could not commit hero combat XP to profile '%s'.",
                               GetFileName().c_str());
        }

        // The children, while the family has no boss of its own: a child born
        // in this level takes the first free place, and every child that took
        // part keeps the experience it earned.
        if (results.mBossMode == 0)
        {
            for (int index = 0; index < CHILD_COUNT; ++index)
            {
                // A birth recorded by an earlier play of this level is taken back first; otherwise
                // it would hold a place in the search below.
                if (GetLevelText(level, ChildTypeKey(index)) != kNoType)
                {
                    SetChildBorn(level, index, NoType());
                    break;
                }
            }
            if (results.mCapoChildType != NoType())
            {
                ECharacterType type = ConvertChildType(results.mCapoChildType);
                bool taken[CHILD_COUNT] = {false, false, false};
                for (int slot = 0; slot < CHILD_COUNT; ++slot)
                {
                    // A lieutenant that does not exist leaves its index free for the newborn.
                    if (!results.mLieutenants[slot].mExists)
                        continue;
                    int index = GetChildSlot(mLastLevelID, slot);
                    if (index >= 0)
                        taken[index] = true;
                }
                int freeIndex = -1;
                for (int index = 0; index < CHILD_COUNT && freeIndex < 0; ++index)
                    if (!taken[index])
                        freeIndex = index;
                // With all three places taken, the newborn gets the index of the third child born
                // before this level, or is not recorded if there is none.
                if (freeIndex < 0)
                    freeIndex = GetChildSlot(level, 2);
                if (freeIndex >= 0)
                    SetChildBorn(level, freeIndex, type);
            }
            for (int slot = 0; slot < CHILD_COUNT; ++slot)
            {
                if (!results.mLieutenants[slot].mExists)
                    continue;
                // Only levels before this one are searched, so the newborn recorded above is not
                // given a lieutenant's experience.
                int index = GetChildSlot(level, slot);
                if (index >= 0)
                    SetChildEarnedXP(level, index, results.mLieutenants[slot]);
            }
        }

        // A spouse lost in this level is marked killed; one gained is recorded.
        bool hadSpouse = level != 0 && GetSpouse(level - 1).mType != NoType();
        // A spouse killed in an earlier level still counts as had. The flag is then written again
        // here, which changes nothing, because GetSpouse() stops at the first one.
        if (!results.mHasSpouse && hadSpouse)
        {
            if (!SetLevelValue(level, "spouse_killed", "1"))
                VX::System::CPrint("SinglePlayerProfile::SetSpouseAquired(): Error: Could not commit spouse killed status to profile '%s'.",
                                   GetFileName().c_str());
        }
        else if (results.mHasSpouse && (level == 0 || !hadSpouse))
        {
            SetSpouseAquired(level, results.mSpouseType, results.mSpouseBoost);
        }

        // The units lost, which block slots in later levels.
        if (!SetLevelValue(level, "dead_units", std::to_string(results.mDeadUnits)))
            VX::System::CPrint("SinglePlayerProfile::SetBlockedSlot(): Error: Could not commit dead unit count to profile '%s'.",
                               GetFileName().c_str());
    }

    // This must be read before the flag is written, or no completion would ever count as the
    // first.
    bool firstCompletion = !IsLevelCompleted(level);
    if (!SetLevelValue(level, "level_is_completed", "1"))
        VX::System::CPrint("SinglePlayerProfile::UnlockLevel(): Error: Could not commit level complete flag to profile '%s'.",
                           GetFileName().c_str());
    ReadLastLevelID();
    // Skipped results still mark the level completed. Opening the next level is left to the
    // caller, through UnlockLevel().
    return firstCompletion;
}

ECharacterType SinglePlayerProfile::ConvertChildType(ECharacterType type)
{
    // Grown types map to themselves, so a type that is already converted passes through unchanged.
    switch (type)
    {
    case BOYENFORCER:
    case FAMILYHENCHMAN:
        return FAMILYHENCHMAN;
    case GIRLSEDUCTRESS:
    case SEDUCTRESS:
        return SEDUCTRESS;
    case BOYLAWYER:
    case LAWYER:
        return LAWYER;
    default:
        VX::System::CPrint("SinglePlayerProfile::ConvertChildType(): Error: Input type '%s' is not valid!",
                           GetCharacterTypeName(type));
        // EndOfLevel() hands this on to SetChildBorn(), so an unexpected type is not stored as a
        // child's.
        return NoType();
    }
}

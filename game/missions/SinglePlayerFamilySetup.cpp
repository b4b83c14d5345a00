// How a campaign level's script sets up the player's family from the
// profile: the hero, the children and the spouse brought into play beside
// him. It brings characters into the world, so it is defined with the
// missions that call it rather than with the profile's records.

#include "game/core/SinglePlayerProfile.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/ControllableUnits.h"
#include "game/units/Mafioso.h"
#include "game/units/family/Spouse.h"

namespace
{
int TruncatedExperience(double experience)
{
    return static_cast<int>(std::clamp<double>(experience, INT32_MIN, INT32_MAX));
}

ECharacterType NoType()
{
    return static_cast<ECharacterType>(-1);
}
} // namespace

namespace
{
const float kChildDamage = 10000.0f;
const int kExperiencePortion = 1000;
const int kSearchPavementAndRoad = 3;
const float kArrivalRadius = 1.0f;

// Experience arrives as play hands it out, a portion at a time, so that
// whatever a unit does on each gain happens as it would in play.
void GiveExperience(Character& character, int experience)
{
    while (experience > kExperiencePortion)
    {
        character.AddCombatXP(static_cast<float>(kExperiencePortion));
        experience -= kExperiencePortion;
    }
    character.AddCombatXP(static_cast<float>(experience));
}

void JoinHeroFamily(Character& character, Family& family)
{
    if (character.GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso&>(character).SetFamily(&family);
}

// A newcomer steps off from the hero's side: up to 0.75 either way, x first.
void WalkNearby(Character& character, float x, float z)
{
    const float dx = gRandomGeneral.NextFloat() * 1.5f - 0.75f;
    const float dz = gRandomGeneral.NextFloat() * 1.5f - 0.75f;
    character.MoveTo(x + dx, z + dz, false, false, kSearchPavementAndRoad, kArrivalRadius, false);
}

int UnitsAtExperience(int experience, void* user)
{
    Character* hero = static_cast<Character*>(user);
    const float kept = hero->GetCombatXP();
    hero->SetCombatXP(static_cast<float>(experience));
    const int units = GetMaxControllableUnits(*hero);
    hero->SetCombatXP(kept);
    return units;
}
} // namespace

bool SinglePlayerProfile::FamilySetup(float x, float z, long level, bool challenge, int controllableUnits)
{
    if (g_pWorld == nullptr)
    {
        VX::System::CPrint("SinglePlayerProfile::FamilySetup(): Error: no world to set up family 0 of level %ld in.",
                           level);
        return false;
    }
    Family& family = gFamilies[0];
    // The level's start may already have made the family's boss where the
    // hero belongs: he is the hero then, and a second one would split the
    // family's command.
    Character* hero = family.GetCapo();
    if (hero == nullptr)
    {
        hero = g_pWorld->ActivateCharacter(PELNO, nullptr, true, NoType(), -1);
        if (hero == nullptr)
        {
            VX::System::CPrint("SinglePlayerProfile::FamilySetup(): Error: the hero of level %ld could not come into play.",
                               level);
            return false;
        }
        family.SetCapo(hero);
        JoinHeroFamily(*hero, family);
        hero->SetPos(x, z);
    }
    VX::IniFile* ini = GetIni();
    if (ini != nullptr)
        hero->SetName(ini->GetValue("Profile", "Name", ""));

    if (challenge)
    {
        const int start = TruncatedExperience(hero->GetCombatXP());
        const int experience = FindChallengeExperience(start, controllableUnits, &UnitsAtExperience, hero);
        hero->SetCombatXP(0.0f);
        GiveExperience(*hero, experience);
        return true;
    }
    if (level <= 0)
        return true;

    const FamilyPlan plan = PlanFamilySetup(level);
    GiveExperience(*hero, plan.mHeroExperience);
    for (size_t slot = 0; slot < plan.mChildren.size(); ++slot)
    {
        const ChildRecord& record = plan.mChildren[slot];
        Character* child = g_pWorld->ActivateCharacter(record.mType, nullptr, true, NoType(), -1);
        if (child == nullptr)
            continue;
        JoinHeroFamily(*child, family);
        if (record.mKilled)
        {
            // The child's death is played out once, so that the family and
            // the statistics learn of it as of any other, out of everyone's way.
            child->AddDamage(static_cast<int>(kChildDamage));
            child->SetPos(x + 0.5f, z);
            child->Update();
            child->SetPos(-1.0f, -1.0f);
            continue;
        }
        GiveExperience(*child, record.mExperience);
        // The grown child takes the lieutenant's post the profile keeps it
        // under, where the level's end looks for its experience.
        family.SetCapoSotto(static_cast<int>(slot), child);
        child->SetPos(x + 0.5f, z);
        WalkNearby(*child, x, z);
    }
    if (plan.mSpouseType != NoType())
    {
        Character* spouse = g_pWorld->ActivateCharacter(SPOUSE, nullptr, true, plan.mSpouseType, -1);
        if (spouse != nullptr)
        {
            if (Spouse* wife = Spouse::AsSpouse(spouse))
                wife->SetXPBoost(GetSpouse(level - 1).mExperienceBoost);
            family.SetSpouse(spouse);
            JoinHeroFamily(*spouse, family);
            spouse->SetPos(x, z);
            WalkNearby(*spouse, x, z);
        }
    }
    // A blocked slot holds no unit: the family leads that many fewer.
    for (int blocked = 0; blocked < plan.mBlockedSlots; ++blocked)
        family.mMemberIds.push_back(-1);
    return true;
}

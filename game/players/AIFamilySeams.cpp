/*
 * Answers questions about a family from its record alone, without changing it: recruits are
 * gathered building by building, places for a child are counted, and every recruit type is
 * accepted.
 */
#include "game/players/AIFamilySeams.h"

#include <algorithm>

#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"

std::vector<Character*> AIFamilySeams::GetBusinessCharacters(const Family& family)
{
    std::vector<Character*> out;
    auto add = [&out](const Building* building) {
        const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr)
            return;
        for (bool back : {false, true})
        {
            // Recruits listed under false come before those listed under true, which fixes the
            // order within one business.
            for (int id : business->GetTableRecruits(back))
            {
                Character* character = Character::FromID(id);
                // A building may stand in both lists, so the search keeps only the first find of
                // each character.
                if (character != nullptr && std::find(out.begin(), out.end(), character) == out.end())
                    out.push_back(character);
            }
        }
    };
    for (const Building* building : family.mOwnedBuildings)
        add(building);
    for (const Building* building : family.mExtortedBuildings)
        add(building);
    return out;
}

bool AIFamilySeams::CanRecruitType(const Family&, int)
{
    return true;
}

bool AIFamilySeams::CanHaveChild(const Family& family)
{
    if (!family.mChildren.empty())
        return false;
    int filled = family.GetSpouse() != nullptr ? 1 : 0;
    for (int slot = 0; slot < 3; ++slot)
        filled += family.GetCapoSotto(slot) != nullptr ? 1 : 0;
    // A spouse and one lieutenant make 2, so true; a second lieutenant makes 3, so false.
    return filled < 3;
}

/*
 * Carries out what buildings and businesses ask of characters whose class is found out at run
 * time. Several calls try a cast to the unit class that has its own handling and otherwise fall
 * back on plain Character calls, often a walk through WalkTo. Mafiosi are recognised by their
 * class tag before a static_cast. The state kept here is the set of bound ids, which IsBound and
 * SetBound use for characters that are no Prospect; IsRecruitableFor and JoinFamily go through
 * those two.
 */
#include "game/families/BusinessUnitSeams.h"

#include <set>

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/units/BusinessWorker.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/family/NamedBoss.h"
#include "game/units/soldiers/Hoodlum.h"

namespace
{
// Ordered by id, so nothing depends on addresses.
std::set<int>& Bound()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::set<int> bound;
    return bound;
}

// Goes by the map element the character is on; null for a null character, for one on no element
// and for an element without a building.
Building* StandingIn(const Character* character)
{
    const MapElement* element = character != nullptr ? character->GetCurrentElement() : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}
} // namespace

void BusinessUnitSeams::WalkTo(Character* character, const VX::Vec2f& point, int mode, bool run)
{
    if (character == nullptr)
        return;
    character->MoveTo(point.x, point.y, run, false, mode, 1.0f, false);
}

void BusinessUnitSeams::WalkToBusinessDoor(Character* civilian)
{
    if (Civilian* visitor = dynamic_cast<Civilian*>(civilian))
    {
        visitor->SetSitting(false);
        visitor->WalkToBusinessDoor();
        return;
    }
    Building* building = StandingIn(civilian);
    // A null civilian ends here too, since both the cast and StandingIn give null for it.
    if (building == nullptr)
        return;
    civilian->SetSitting(false);
    VX::Vec2f door;
    building->GetDoorPosition(door);
    WalkTo(civilian, door, 4, false);
}

void BusinessUnitSeams::StopVisit(Character* visitor)
{
    if (visitor != nullptr)
        visitor->SetSitting(false);
    // Standing up applies to any character, but just a Civilian has a visit to cancel. Casting a
    // null visitor gives null, so no further test is needed.
    if (Civilian* civilian = dynamic_cast<Civilian*>(visitor))
        civilian->CancelVisit();
}

void BusinessUnitSeams::HoodlumLeaveBusiness(Character* hoodlum, Business* business)
{
    if (hoodlum == nullptr || business == nullptr)
        return;
    // A Hoodlum handles its whole departure itself, so the revenue and hold are dealt with below
    // for other characters alone.
    if (Hoodlum* thug = dynamic_cast<Hoodlum*>(hoodlum))
    {
        thug->LeaveBuilding();
        return;
    }
    business->TakeRevenue();
    // The hold is cleared just when it is this character's, so a business held by another hoodlum
    // keeps that one.
    if (business->GetHoodlumId() == hoodlum->GetID())
    {
        VX::Vec2f unused;
        business->SetHoodlum(nullptr, unused);
    }
    if (business->GetBuilding() != nullptr)
    {
        VX::Vec2f door;
        business->GetBuilding()->GetDoorPosition(door);
        WalkTo(hoodlum, door, 4, false);
    }
}

void BusinessUnitSeams::LeaveWork(Character* worker, Building* building)
{
    if (worker == nullptr || building == nullptr)
        return;
    if (BusinessWorker* staff = dynamic_cast<BusinessWorker*>(worker))
    {
        staff->LeaveBusiness(false);
        return;
    }
    // The point is given in the building's own frame and has to be converted, as WalkTo takes
    // world coordinates.
    WalkTo(worker, building->LocalToWorld(VX::Vec2f(5.0f, 1.0f)), 4, false);
}

void BusinessUnitSeams::StopFortifying(Character* soldier, Business* business)
{
    // IsSoldier is false for null as well, so this one test covers both the null case and the
    // static_cast below.
    if (!IsSoldier(soldier))
        return;
    // The soldier gives his spot back himself; a business that is not his
    // fortify business keeps its spots.
    Soldier* unit = static_cast<Soldier*>(soldier);
    // A null business means whichever one he is fortifying.
    if (business == nullptr || unit->GetFortifyBusiness() == business)
        unit->StopFortifying();
}

void BusinessUnitSeams::CancelFavor(Character* prospect)
{
    if (Prospect* asking = dynamic_cast<Prospect*>(prospect))
        asking->CancelFavor();
}

bool BusinessUnitSeams::IsBound(int id)
{
    // When the id belongs to no character, or to one that is no Prospect, the set answers instead,
    // so an id that was not added counts as unbound.
    if (const Prospect* prospect = dynamic_cast<const Prospect*>(Character::FromID(id)))
        return prospect->IsBeingAdRecruited();
    return Bound().count(id) != 0;
}

// Makes the same choice between Prospect and set as IsBound, and the two must stay alike, or a tie
// would be written in one place and read in the other. Repeating a call leaves the set unchanged.
void BusinessUnitSeams::SetBound(int id, bool bound)
{
    if (Prospect* prospect = dynamic_cast<Prospect*>(Character::FromID(id)))
    {
        prospect->SetBeingAdRecruited(bound);
        return;
    }
    if (bound)
        Bound().insert(id);
    else
        Bound().erase(id);
}

void BusinessUnitSeams::ClearBindings()
{
    // Empties the set alone; the flag a Prospect carries itself is not reset.
    Bound().clear();
}

// A Prospect joins through its own class, and business and back then play no part. Any other
// character is replaced: RecruitCharacter supplies the recruit and the old character is
// deactivated, so callers must go on with the returned pointer, not with prospect.
Character* BusinessUnitSeams::JoinFamily(Character* prospect, Family* family, bool pay, Business* business, bool back)
{
    if (prospect == nullptr || family == nullptr || g_pWorld == nullptr)
        return nullptr;
    if (Prospect* joining = dynamic_cast<Prospect*>(prospect))
    {
        joining->SetBeingAdRecruited(false);
        return joining->JoinFamily(family, pay);
    }
    const ECharacterType type = prospect->GetVisualType();
    // Payment comes before recruiting, so a family that cannot pay leaves the character and its
    // tie as they were. A type without properties costs 0.
    if (pay)
    {
        const CharacterProperties* properties = GetCharacterProperties(type);
        const int cost = properties != nullptr ? properties->mRecruitCost : 0;
        if (!family->UseMoney(cost, false))
            return nullptr;
    }
    Character* recruit = g_pWorld->RecruitCharacter(type, business, family, back);
    if (recruit == nullptr)
        return nullptr;
    // Reached just when a recruit exists. The id leaves the set along with the character, so that
    // it does not remain bound afterwards.
    SetBound(prospect->GetID(), false);
    g_pWorld->DeActivateCharacter(prospect->GetID(), false);
    return recruit;
}

bool BusinessUnitSeams::IsRecruitableFor(Character* prospect, Family* family)
{
    if (prospect == nullptr || family == nullptr || IsBound(prospect->GetID()))
        return false;
    // A Prospect is judged by its nearness to a family member alone; the building tests below are
    // for other characters.
    if (Prospect* waiting = dynamic_cast<Prospect*>(prospect))
        return waiting->IsNearFamilyMember(family, 0);
    Building* building = StandingIn(prospect);
    if (building == nullptr || building->GetBusiness() == nullptr)
        return false;
    if (building->GetOwner() != family && building->GetExtortioner() != family)
        return false;
    // The back rows are the first ones of the building's own frame.
    VX::Vec2i front(0, 0);
    VX::Vec2i backSize(0, 0);
    building->GetSizes(front, backSize);
    const VX::Vec2f local = building->WorldToLocal(prospect->GetPos());
    // A row is 5 units deep in local coordinates: with a backSize.y of 2, a y of 9.9 is in the
    // back and 10.0 in the front.
    const bool back = local.y < 5.0f * static_cast<float>(backSize.y);
    return building->GetBusiness()->CanRecruit(prospect->GetVisualType(), back);
}

// A factor of 1.0 stands for a null family, a missing capo and a capo who is no named boss.
// IsNamedBoss takes null, so capo needs no test of its own.
float BusinessUnitSeams::GetRevenueFactor(const Family* family)
{
    const Character* capo = family != nullptr ? family->GetCapo() : nullptr;
    const NamedBoss* boss = IsNamedBoss(capo) ? dynamic_cast<const NamedBoss*>(capo) : nullptr;
    return boss != nullptr ? boss->GetIncomeFactor() : 1.0f;
}

void BusinessUnitSeams::LeaveHook(Character* character)
{
    if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso*>(character)->LeaveBusiness(false);
}

bool BusinessUnitSeams::IsSoldier(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    // The class tag covers more kinds than soldiers, so the kind is asked as well; the tag has to
    // be checked first for the cast to hold.
    return static_cast<const Mafioso*>(character)->GetMafiosoType() == Mafioso::kSoldier;
}

bool BusinessUnitSeams::IsNamedBoss(const Character* character)
{
    // Narrows step by step from the soldier kind to the Soldier class, and both of its own answers
    // must then be true.
    const Soldier* soldier = IsSoldier(character) ? dynamic_cast<const Soldier*>(character) : nullptr;
    return soldier != nullptr && soldier->IsFamilySoldier() && soldier->IsNamedBoss();
}

Family* BusinessUnitSeams::GetFamily(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    const Mafioso* mafioso = static_cast<const Mafioso*>(character);
    if (mafioso->GetFamily() != nullptr)
        return mafioso->GetFamily();
    // A unit placed with its slot alone belongs to that slot's family.
    const int index = mafioso->GetFamilyIndex();
    // The bounds keep an index outside the array from being used: -1 and kNumFamilies both give
    // null.
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

void BusinessUnitSeams::SetFamily(Character* character, Family* family)
{
    if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso*>(character)->SetFamily(family);
}

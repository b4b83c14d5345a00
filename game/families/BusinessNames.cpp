/*
 * Turns a business or building into the words shown to the player. BuildingHelpText first asks
 * BusinessShownName for the kind, which comes from the type's level 0 record in
 * BusinessProperties, so a type without such a record gives an empty text. It then adds who holds
 * the building, translated through LocaleTable, with other families named from the world's player
 * setups.
 */
#include "game/families/BusinessNames.h"

#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/sim/World.h"

namespace
{
const int kHelpTexts = 4;
const int kBuildingTypeNames = 18;

// The name the session gives the family's player; a family without one is
// named by its number, counted from one as the lobby shows the seats.
std::string FamilyShownName(const Family& family)
{
    // An index without a setup falls through to the numbered name, as does an empty name: index 2
    // then gives "Family 3".
    if (g_pWorld != nullptr && family.mIndex >= 0 &&
        family.mIndex < static_cast<int>(g_pWorld->GetPlayerSetups().size()))
    {
        const std::string& name = g_pWorld->GetPlayerSetups()[static_cast<size_t>(family.mIndex)].mName;
        if (!name.empty())
            return name;
    }
    return LocaleTable::Format(LocaleTable::Get().GetText("Family %d", kHelpTexts), family.mIndex + 1);
}

// The city's own buildings (the police station, the church) are no one's to take.
bool IsCityBuilding(const Business* business)
{
    // Level 0 answers for the whole type; a null business or a type without a record counts as not
    // the city's.
    const BusinessLevelProperties* properties =
        business != nullptr ? BusinessProperties::Find(business->GetFrontType(), 0) : nullptr;
    return properties != nullptr && properties->mNPCBuilding;
}
} // namespace

std::string BusinessShownName(const Business* business)
{
    if (business == nullptr)
        return std::string();
    const BusinessLevelProperties* properties = BusinessProperties::Find(business->GetFrontType(), 0);
    if (properties == nullptr || properties->mName.empty())
        return std::string();
    return LocaleTable::Get().GetText(properties->mName, kBuildingTypeNames);
}

std::string BuildingHelpText(const Building* building, const Family* viewer)
{
    const std::string name = building != nullptr ? BusinessShownName(building->GetBusiness()) : std::string();
    // An empty name also covers a null building, so building is known to be set from here on.
    if (name.empty())
        return std::string();
    LocaleTable& texts = LocaleTable::Get();
    const Family* owner = building->GetOwner();
    const Family* extortioner = building->GetExtortioner();
    std::string holder;
    // The null tests come before the comparisons so that a null viewer does not match a building
    // without an owner and read "yours". Ownership is tested before extortion, so with both set
    // the line names the owner.
    if (owner != nullptr && owner == viewer)
        holder = texts.GetText("yours", kHelpTexts);
    else if (owner != nullptr)
        holder = LocaleTable::Format(texts.GetText("owned by %s", kHelpTexts), FamilyShownName(*owner));
    else if (extortioner != nullptr && extortioner == viewer)
        holder = texts.GetText("pays you protection", kHelpTexts);
    else if (extortioner != nullptr)
        holder = LocaleTable::Format(texts.GetText("pays %s protection", kHelpTexts), FamilyShownName(*extortioner));
    else if (IsCityBuilding(building->GetBusiness()))
        return name;
    else
        holder = texts.GetText("free to take", kHelpTexts);
    return name + " - " + holder;
}

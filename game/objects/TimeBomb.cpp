/*
 * Carries a planted bomb from its ticking through the blast to the clearing of the ruin. The
 * constructor lays a TimeBombItem into the world, and bomb and item point at each other until
 * RemoveItem or the item's destructor parts them. Until it has detonated, Update watches for the
 * building falling by other means. Detonate removes the item and starts a BuildingExplosion, but
 * the bomb lives on unseen so that ClearInterior can empty the building later. Only then, or when
 * ended early, does mFinished let it go.
 */
#include "game/objects/TimeBomb.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/core/GameStatistics.h"
#include "game/core/HeadlineAccess.h"
#include "game/sim/GameTime.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/BuildingExplosion.h"
#include "game/objects/TimeBombItem.h"

namespace
{
const float kOwnerExperience = 150.0f;
const float kClearAfter = 3.0f;
const int kHeadline = 76;
const int kHeadlinePriority = 1;
const int kHeadlineFor = 10000;
const int kRankCapo = 2;
const int kRankLieutenant = 4;

Building* BuildingUnder(const VX::Vec3f& position)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(position.x, position.z)) : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// The bodies of a family's capo and lieutenants stay in the ruin for the
// family to mourn; everyone else's are taken away.
bool BodyStays(const Character* character)
{
    // Soldiers under a computer-controlled boss are never left lying, whatever their rank.
    if (!character->IsFamilySoldierUnit() || character->IsNPCBossControlled())
        return false;
    return character->GetRank() == kRankCapo || character->GetRank() == kRankLieutenant;
}

// Those who work in a blown-up business leave with the bodies.
bool LeavesRuin(ECharacterType type)
{
    return type == BOYLAWYER || type == GIRLSEDUCTRESS || type == BOYENFORCER;
}

bool StandsInRuin(const VX::Vec3f& position)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(position.x, position.z)) : nullptr;
    // Needs both a building and the demolished kind; open ground or a point off the map is no
    // ruin.
    return element != nullptr && element->mBuilding != nullptr &&
           BuildingAccess::Get().GetBusinessKind(element->mBuilding) == EBusinessKind::DEMOLISHED;
}
} // namespace

TimeBomb::TimeBomb() : Ballistic(), mItem(nullptr), mFinished(false), mInteriorCleared(false)
{
    mDamageDelay = 0.5f;
}

TimeBomb::TimeBomb(const Character* owner, const VX::Vec2f& groundPosition, float fuseSeconds)
    : Ballistic(), mItem(nullptr), mFinished(false), mInteriorCleared(false)
{
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mPosition = VX::Vec3f(groundPosition.x, 0.0f, groundPosition.y);
    mFuseTime = fuseSeconds;
    // The bomb deals no damage of its own: Detonate leaves the destruction to the
    // BuildingExplosion.
    mDamage = 0.0f;
    mRadius = 0.0f;
    mDamageDelay = 0.5f;
    if (BuildingExplosion::sTickSound != nullptr)
        PostSoundCue(BuildingExplosion::sTickSound, CUE_COMBAT, mPosition, false, true);
    if (g_pWorld != nullptr)
    {
        // The item gets this bomb's pointer, so whichever of the two goes first has to clear the
        // other's.
        mItem = new TimeBombItem(this, groundPosition);
        g_pWorld->AddItem(mItem);
    }
}

TimeBomb::~TimeBomb()
{
    RemoveItem();
}

void TimeBomb::RemoveItem()
{
    if (mItem == nullptr)
        return;
    // The world's items go before its dynamics when a game ends: only an item
    // the world still holds is touched.
    if (g_pWorld != nullptr)
    {
        // The search compares pointers without following them, so it works even when mItem has
        // already been deleted.
        const std::vector<Item*>& items = g_pWorld->GetItems();
        if (std::find(items.begin(), items.end(), mItem) != items.end())
        {
            // The link is cut before the removal, so the item's destructor will not reach back
            // into a bomb that may be gone by then.
            mItem->SetBomb(nullptr);
            g_pWorld->RemoveItem(mItem);
        }
    }
    // Makes a second call do nothing: Detonate removes the item first, and the destructor calls
    // this again.
    mItem = nullptr;
}

void TimeBomb::Update()
{
    if (!mDetonated)
    {
        // Looked at only before the blast; afterwards the bomb has to stay for its clearing even
        // though it may stand in a ruin.
        if (StandsInRuin(mPosition))
            mFinished = true;
    }
    else if (!mInteriorCleared && static_cast<float>(gGameTime.GetTime()) * 0.001f - mDetonationTime > kClearAfter)
    {
        // The game clock is in milliseconds and mDetonationTime in seconds, hence the factor: a
        // blast at 12.0 is cleared once the clock has passed 15000.
        ClearInterior();
    }
    Ballistic::Update();
}

void TimeBomb::ClearInterior()
{
    // Set first, so the clearing runs once. With no building under the bomb there is nothing to
    // clear and it simply finishes.
    mInteriorCleared = true;
    Building* building = BuildingUnder(mPosition);
    if (building != nullptr && g_pWorld != nullptr && gMap != nullptr)
    {
        VX::Vec2i footprint;
        BuildingAccess::Get().GetFootprint(building, footprint);
        // Goes through the footprint in the building's own tiles and turns each into a map tile: 3
        // by 2 visits six cells.
        for (int i = 0; i < footprint.x; ++i)
        {
            for (int j = 0; j < footprint.y; ++j)
            {
                VX::Vec2i cell;
                BuildingAccess::Get().LocalTileToWorldTile(building, cell, VX::Vec2i(i, j));
                MapElement* element = gMap->GetElementTilePos(cell);
                if (element == nullptr)
                    continue;
                // Taking a character out of the world takes it out of the cell.
                const std::vector<Character*> characters(element->mCharacters.begin(), element->mCharacters.end());
                // Works on the copy, because the removals below change the cell's own list.
                for (Character* character : characters)
                {
                    // The owner is forgotten when found inside, also when the body is one that
                    // stays.
                    if (character->GetID() == mOwnerID)
                        mOwnerID = -1;
                    const bool alive = character->GetHitPoints() > 0;
                    // The living go if their type works here, the dead unless their rank keeps
                    // them; any other living character is left alone.
                    if (alive ? LeavesRuin(character->GetType()) : !BodyStays(character))
                        g_pWorld->DeActivateCharacter(character->GetID(), true);
                }
            }
        }
    }
    mFinished = true;
}

// Leaves mFinished alone, because Update still has to count the seconds to the clearing.
void TimeBomb::Detonate()
{
    // A ruin has nothing left to blow up.
    if (StandsInRuin(mPosition))
        return;
    // The bomb leaves the world and its owner earns the experience.
    RemoveItem();
    // The owner may have left the world since planting. The building still goes up then, but
    // nobody gets the experience or the count.
    Character* owner = mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr;
    if (owner != nullptr)
        owner->AddCombatXP(kOwnerExperience);
    // The building goes.
    Building* building = BuildingUnder(mPosition);
    // Without a building under the bomb there is no explosion object, yet the headline and the
    // bang still come.
    if (building != nullptr && g_pWorld != nullptr)
        g_pWorld->AddDeterministicDynamic(new BuildingExplosion(mPosition, building, owner));
    // The headline, the bang and the owner's share of the blame.
    HeadlineAccess::Get().AddHeadline(kHeadline, kHeadlinePriority, kHeadlineFor);
    if (BuildingExplosion::sExplosionSound != nullptr)
        PostSoundCue(BuildingExplosion::sExplosionSound, CUE_COMBAT, mPosition, false, true);
    if (owner != nullptr)
        gGameStatistics.AddSkillCount(owner->GetID());
}

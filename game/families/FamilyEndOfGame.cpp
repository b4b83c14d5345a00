// A family's game ends once, won or lost; a losing family is dissolved and
// from then on watches the whole city.
#include <utility>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/FamilyRules.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"

using namespace FamilyRules;

namespace
{
const int kCertainDeath = 1000000;

bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() >= 1;
}

Character* FirstSoldierOfRank(const std::list<Character*>& soldiers, int rank)
{
    for (Character* soldier : soldiers)
    {
        const Mafioso* mafioso = AsMafioso(soldier);
        if (mafioso != nullptr && mafioso->GetRank() == rank)
            return soldier;
    }
    return nullptr;
}
} // namespace

void Family::EndGame(bool won, const std::string& text)
{
    // A family is decided once; the time is kept.
    if (mResult != 0)
        return;
    mResult = won ? 2 : 1;
    mResultTime = gGameTime.GetTime();
    mResultText = text;
    // Every machine knows whether the game is single-player: there is only
    // one machine then.
    const bool singlePlayer = g_pWorld != nullptr && g_pWorld->IsSinglePlayerHost();
    if (!won && !(singlePlayer && !IsComputerSlot(mIndex)))
    {
        Dissolve();
        SetVisibilityMode(1);
    }
    // A countdown for a lost safehouse ends with the game.
    if (mSafehouseLostTime != -1)
    {
        if (IsLocalFamily())
            PostStepEvent(StepEvent::COUNTDOWN_STOP);
        mSafehouseLostTime = -1;
    }
    // Only this machine's player sees the end; it changes nothing in the world.
    if (IsLocalFamily())
        PostStepEvent(StepEvent::LOCAL_GAME_ENDED, text, won ? 1 : 0);
}

void Family::Dissolve()
{
    // The family is gone and can be hurt again.
    mDissolved = true;
    mInvincible = false;
    // The family's cars stand free for anyone.
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE || vehicle->GetFamily() != this)
            continue;
        StepEvent out;
        out.mKind = StepEvent::VEHICLE_FAMILY_OUT;
        out.mEffectObjectId = vehicle->GetID();
        PostStepEvent(std::move(out));
        static_cast<DrivableVehicle*>(vehicle)->EjectPassengers();
        vehicle->SetFamily(nullptr);
    }
    // What another family owns or extorts only leaves the lists.
    while (!mOwnedBuildings.empty())
    {
        Building* building = mOwnedBuildings.front();
        if (building != nullptr && building->GetOwner() == this)
            building->ClearOwner(false);
        // ClearOwner calls back RemoveBuilding; a building that did not is
        // taken off here, so that the loop ends.
        if (!mOwnedBuildings.empty() && mOwnedBuildings.front() == building)
            RemoveBuilding(building);
        if (!mOwnedBuildings.empty() && mOwnedBuildings.front() == building)
            mOwnedBuildings.pop_front();
    }
    while (!mExtortedBuildings.empty())
    {
        Building* building = mExtortedBuildings.front();
        if (building != nullptr && building->GetExtortioner() == this)
            building->StopExtortion(true);
        if (!mExtortedBuildings.empty() && mExtortedBuildings.front() == building)
            RemoveExtortedBuilding(building);
        if (!mExtortedBuildings.empty() && mExtortedBuildings.front() == building)
            mExtortedBuildings.pop_front();
    }
    // The leaders and the children die, in this order; picked first, since
    // a death changes the roles.
    std::vector<Character*> doomed = {mCapo, mConsigliere, mSpouse};
    doomed.insert(doomed.end(), mChildren.begin(), mChildren.end());
    doomed.insert(doomed.end(), mCapoSottos, mCapoSottos + kNumCapoSottos);
    std::vector<int> ids;
    for (Character* character : doomed)
    {
        if (IsLiving(character))
            ids.push_back(character->GetID());
    }
    for (int id : ids)
    {
        Character* character = Character::FromID(id);
        if (IsLiving(character))
            character->AddDamage(kCertainDeath);
    }
    // The soldiers go back to the street. A soldier always leaves the list,
    // also when taking it out of play did not, so that the loop ends.
    for (Character* soldier = FirstSoldierOfRank(mSoldiers, kRankSoldier); soldier != nullptr;
         soldier = FirstSoldierOfRank(mSoldiers, kRankSoldier))
    {
        mSoldiers.remove(soldier);
        TurnIntoProspect(soldier);
    }
    // The children go last.
    while (!mChildren.empty())
    {
        Character* child = mChildren.front();
        mChildren.remove(child);
        if (g_pWorld != nullptr && child != nullptr)
            g_pWorld->DeActivateCharacter(child->GetID(), false);
    }
}

void Family::SetVisibilityMode(int mode)
{
    ChangeViewers(mVisibilityMode, true);
    mVisibilityMode = mode;
    ChangeViewers(mode, false);
    PostStepEvent(StepEvent::MINIMAP_CHANGED);
}

void Family::ChangeViewers(int mode, bool remove)
{
    if ((mode != 1 && mode != 2) || gMap == nullptr || mIndex < 0 || mIndex >= kNumFamilies)
        return;
    for (int y = 0; y < gMap->GetHeight(); ++y)
    {
        for (int x = 0; x < gMap->GetWidth(); ++x)
        {
            MapElement* cell = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (cell == nullptr)
                continue;
            // Mode 1 leaves out what full-map vision never shows.
            if (mode == 1 && cell->mTile != nullptr && cell->mTile->mReserved == kTileLeftOutOfFullVision)
                continue;
            if (remove)
                cell->RemoveViewer(mIndex);
            else
                cell->AddViewer(mIndex);
        }
    }
}

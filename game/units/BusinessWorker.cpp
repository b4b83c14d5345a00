/*
 * Takes a worker through its time at a business. GoToWork stores the place and starts the walk,
 * UpdateWork reports the arrival once the worker stands idle, and LeaveWorkPlace gives the place
 * up again, as a new order, death and destruction also do. Think runs the work first, then the
 * enemy watch, then the base class. The watch draws from gRandomCharacters, so changing the number
 * or order of its draws shifts what later users of that generator get.
 */
#include "game/units/BusinessWorker.h"

#include <list>

#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/units/Soldier.h"

namespace
{
// The search modes of the walks: to a place inside, out respecting access.
const int kSearchInside = 4;
const int kSearchOut = 3;
// The click on one's own building with the work cursor gives the work order.
const int kDefaultWork = 5;
const int kCommandWork = 29;
const int kKindOwnBuilding = 2;
} // namespace

BusinessWorker::BusinessWorker(ECharacterType type) : Mafioso(type, EMafiosoType::Worker) {}

BusinessWorker::~BusinessWorker()
{
    // Must happen here: once ~Mafioso runs, its own call reaches only Mafioso::LeaveWorkPlace,
    // which does nothing, and the business would keep a pointer to a destroyed worker.
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
}

bool BusinessWorker::GoToWork(Business* business, const VX::Vec2f& position, int workDirection)
{
    if (business == nullptr)
        return false;
    WorkBusiness = business;
    mWorkDir = workDirection;
    WorkPlaceType = WORKPLACE_WORK;
    mWorkPlace = position;
    MoveTo(position.x, position.y, mbRunWhileExecutingCommand, false, kSearchInside, 1.0f, true);
    mForceMoveTo = true;
    return true;
}

void BusinessWorker::LeaveBusiness(bool run)
{
    if (WorkBusiness == nullptr)
        return;
    // From now on TakeHit does no damage to the worker, and PostUpdate takes it out of the world
    // when it is idle.
    mbWorkRunAway = true;
    // Fetched before LeaveWorkPlace, which clears WorkBusiness.
    Building* building = WorkBusiness->GetBuilding();
    if (building != nullptr)
    {
        const VX::Vec2f out = building->LocalToWorld(VX::Vec2f(5.0f, 1.0f));
        MoveTo(out.x, out.y, run, false, kSearchOut, 1.0f, false);
    }
    LeaveWorkPlace();
}

bool BusinessWorker::LeaveWorkPlace()
{
    // When the business refuses the removal, the worker keeps both its business and its working
    // flag.
    if (WorkBusiness == nullptr || !WorkBusiness->RemoveWorker(this))
        return false;
    WorkBusiness = nullptr;
    mbWorking = false;
    return true;
}

bool BusinessWorker::HandleCommand(Command& command)
{
    // Any order takes the worker off its place first.
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
    mInformerID = -1;
    DataPacker& payload = command.mPayload;
    payload.ReadInt();
    // The second word is the mode, and its lowest bit means running: 3 runs, 2 does not.
    const int mode = payload.ReadInt();
    mbRunWhileExecutingCommand = (mode & 1) != 0;
    // Mafioso::HandleCommand reads the opcode from the current position, so the payload has to be
    // back at its start.
    payload.SetReadPos(0);
    return Mafioso::HandleCommand(command);
}

bool BusinessWorker::ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command)
{
    if (defaultCommand != kDefaultWork)
        return false;
    if (command != nullptr)
        *command = kCommandWork;
    // The order has already been written to command here, so callers must go by the return value,
    // not by the number.
    return kind == kKindOwnBuilding && business != nullptr && business->GetBuilding() != nullptr &&
           mpFamily != nullptr && business->GetBuilding()->GetOwner() == mpFamily;
}

void BusinessWorker::Think()
{
    // On the step the work starts, UpdateWork sets NextState, and the enemy watch then returns at
    // its first test.
    UpdateWork();
    WatchForEnemies();
    Mafioso::Think();
    if (State == ECharacterState::IDLING)
    {
        NextState = ECharacterState::WORKING;
        SetDirectionIndex(mWorkDir, false);
    }
}

void BusinessWorker::UpdateWork()
{
    if (WorkBusiness == nullptr)
        return;
    if (State == ECharacterState::DYING && mbWorking)
        LeaveWorkPlace();
    // WorkBusiness is tested again because the line above may just have cleared it. mbWorking lets
    // the arrival be reported once per stay.
    if (WorkBusiness == nullptr || mbWorking || State != ECharacterState::IDLING || !mLocomotion->IsStopped())
        return;
    SetDirectionIndex(mWorkDir, false);
    NextState = ECharacterState::WORKING;
    WorkBusiness->SetGoonArrived(this, WorkPlaceType);
    mbWorking = true;
    mLastRevenueTime = gGameTime.GetTime();
}

void BusinessWorker::WatchForEnemies()
{
    if (NextState != ECharacterState::NONE || mpFamily == nullptr)
        return;
    if (!mNPCBossControlled && !mpFamily->mAutoAttack)
        return;
    if (!mWillAutoAttack || (State != ECharacterState::IDLING && State != ECharacterState::WORKING))
        return;
    if (mActionKind != ACTION_NONE || gGameTime.GetStep() <= mNextEnemyWatchStep)
        return;
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return;
    // The draw adds 0 to 3. At step 100 a draw of 2 stores 108, and since the test above needs a
    // later step, the next look comes at step 109 at the earliest.
    mNextEnemyWatchStep = gGameTime.GetStep() + 6 + static_cast<int>(gRandomCharacters.NextInt() & 3u);
    const int range = static_cast<int>(GetWeaponRange());
    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    const bool inBuilding = mCurrentElement != nullptr && mCurrentElement->mBuilding != nullptr;
    // The reach is a fifth of the range, rounded up: 10 gives 2, 12 gives 3. The exact distance is
    // tested further down.
    gVisibilityMap->BeginQuery(tile.x, tile.y, GetDirectionIndex(), (range + 4) / 5, inBuilding, false);
    while (gVisibilityMap->HasNext())
    {
        const MapElement* element = gMap->GetElementTilePos(gVisibilityMap->Next());
        if (element == nullptr)
            continue;
        // An attack may change the lists; a copy keeps the walk whole.
        const std::vector<Character*> characters = element->mCharacters;
        for (Character* character : characters)
        {
            Mafioso* unit = AsMafiosoOf(character);
            if (unit == nullptr || unit == this || !unit->CanBeAttackedBy(this) ||
                unit->GetMafiosoType() != kSoldier || unit->GetHitPoints() <= 0 ||
                unit->GetOrderFamily() == mOrderFamily || mpFamily->IsAllied(unit->GetFamilyIndex()))
                continue;
            // A soldier in stealth is noticed on half the looks; once noticed
            // it is out of stealth, whether in reach or not.
            Soldier* soldier = dynamic_cast<Soldier*>(unit);
            if (soldier != nullptr && soldier->IsInStealth())
            {
                // Drawn only for a stealthy soldier who passed all the tests above, so moving a
                // test behind this line would change how many numbers are used.
                if (gRandomCharacters.NextFloat() >= 0.5f)
                    continue;
                soldier->LeaveStealth();
            }
            if (mPos.Dist(unit->GetPos()) < static_cast<float>(range))
            {
                AttackCharacter(unit->GetID());
                // The first fitting soldier in the order of the query is taken, not the nearest.
                return;
            }
        }
    }
}

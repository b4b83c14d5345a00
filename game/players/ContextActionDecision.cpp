/*
 * Works out what the mouse pointer offers the current selection and what a click then tells each
 * soldier to do. Decide asks the selected characters about the things under the pointer, keeps the
 * action of highest priority and stores it with the ids of its target. ClickRefusal gives the
 * message for a click that cannot be carried out as meant. OrderFor takes the stored target and
 * asks one soldier again, because the action speaks for the group and not for each member.
 */
#include "game/players/ContextActionDecision.h"

#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/helpers/TilePickResult.h"
#include "game/objects/Item.h"
#include "game/objects/Vehicle.h"
#include "game/players/ContextActionTable.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
// The class is tested before the cast, and a null character belongs to no family.
bool IsMafiosoOf(const Character* character, int family)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO &&
           static_cast<const Mafioso*>(character)->GetFamilyIndex() == family;
}

// A candidate row replaces the current one only with a strictly higher priority.
void Offer(int& action, int candidate)
{
    // On equal priority the row offered first stays, so the order in which the soldiers are asked
    // settles ties.
    if (GetContextActionPriority(candidate) > GetContextActionPriority(action))
        action = candidate;
}

// An item's id is its position in the World's list, found by a linear search; -1 stands for no
// item, and ItemById turns the id back into the pointer.
int ItemIndex(const Item* item)
{
    if (g_pWorld == nullptr || item == nullptr)
        return -1;
    const std::vector<Item*>& items = g_pWorld->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

Item* ItemById(int id)
{
    // The id may have been stored earlier, so it is checked against the list as it is now; -1 and
    // positions past the end give null.
    if (g_pWorld == nullptr || id < 0 || id >= static_cast<int>(g_pWorld->GetItems().size()))
        return nullptr;
    return g_pWorld->GetItems()[static_cast<size_t>(id)];
}

// An unset id of -1 gives null, which lets OrderFor run through all its entrances and skip the
// empty ones.
Building* BuildingById(int id)
{
    if (id < 0 || id >= static_cast<int>(gBuildings.size()))
        return nullptr;
    return gBuildings[static_cast<size_t>(id)];
}

// The front part's entry when there is one, else the back part's.
const TilePickEntry& Nearer(const TilePickEntry& front, const TilePickEntry& back)
{
    return front.mBusiness != nullptr ? front : back;
}

} // namespace

ContextActionDecision::Hover ContextActionDecision::Decide(const TilePickResult* pick, const Selection& selection)
{
    Hover hover;
    WorldInputTarget& target = hover.mTarget;
    int action = -1;
    Character* hovered = pick != nullptr ? pick->mCharacter : nullptr;
    hover.mHovered = hovered;
    // Gives the reference below something that outlives the call, so a missing selection is
    // handled like an empty one.
    static const std::vector<Character*> kNobody;
    const std::vector<Character*>& selectedNow = selection.mCharacters != nullptr ? *selection.mCharacters : kNobody;

    // A pending contract names a living rival without one.
    if (selection.mContractPending && hovered != nullptr && hovered->GetHitPoints() > 0 &&
        hovered->GetContractMode() != 1 && hovered->GetContractMode() != 2 &&
        !IsMafiosoOf(hovered, selection.mLocalFamily))
        action = ContextActionTable::PUT_OUT_CONTRACT;

    // While the mouse drags, or with neither characters nor a vehicle selected, nobody is asked
    // and only the contract action can remain. Otherwise that action is the starting value, which
    // the answers below replace only with a higher priority.
    if (!selection.mDragging && pick != nullptr && (!selectedNow.empty() || selection.mVehicle != nullptr))
    {
        if (selection.mVehicle != nullptr)
        {
            // The passengers shoot out of the doors of their seats.
            const VX::Vec2f ground(pick->mSurfacePoint.x, pick->mSurfacePoint.z);
            // With a vehicle selected, attacking is the only action on offer, and the door test
            // uses the ground plane, x and z of the picked point.
            if (selection.mVehicle->IsAtPassengerDoor(ground))
                action = ContextActionTable::ATTACK;
        }
        else
        {
            // What the selected soldiers answer, the character and the car
            // under the mouse first; an item, an entrance or the ground only
            // when neither was a target.
            const bool ctrl = selection.mCtrl;
            bool found = false;
            // The loops walk a copy, so a query that altered the selection could not invalidate
            // them.
            const std::vector<Character*> selected = selectedNow;
            if (hovered != nullptr)
            {
                for (Character* s : selected)
                {
                    if (s == nullptr || s == hovered)
                        continue;
                    int command = -1;
                    // Attacking is tested before other commands, and Ctrl shuts those others out:
                    // with it held, a soldier who cannot target the character offers nothing.
                    if (s->CanTargetCharacter(hovered, OPCODE_CHARACTER, ctrl))
                    {
                        found = true;
                        Offer(action, ContextActionTable::ATTACK);
                    }
                    else if (!ctrl && s->QueryCharacterCommand(hovered, OPCODE_CHARACTER, &command))
                        Offer(action, command);
                }
                // The two hint actions may show on the cursor, but they name no target: the
                // character is neither stored nor highlighted for them.
                if (action != -1 && action != ContextActionTable::FORCE_ATTACK_HINT &&
                    action != ContextActionTable::UNABLE_TO_ATTACK)
                {
                    target.mHoveredCharacterId = hovered->GetID();
                    found = true;
                    hover.mHighlighted = true;
                }
            }
            // Asked even when the character already gave an action, so the higher priority of the
            // two wins; on a tie the character's stays.
            if (pick->mVehicle != nullptr)
            {
                for (Character* s : selected)
                {
                    if (s == nullptr)
                        continue;
                    int command = -1;
                    if (s->CanTargetVehicle(pick->mVehicle, OPCODE_VEHICLE, ctrl))
                    {
                        found = true;
                        Offer(action, ContextActionTable::ATTACK);
                    }
                    else if (!ctrl && s->QueryVehicleCommand(pick->mVehicle, OPCODE_VEHICLE, &command))
                        Offer(action, command);
                }
            }
            // A living man under the pointer stands before the building
            // behind him (one hidden by its walls is not picked): a click on
            // him is not an order to the shop or the church at his back.
            if (!found && (hovered == nullptr || hovered->GetHitPoints() <= 0))
            {
                bool done = false;
                // An item.
                if (pick->mItem != nullptr)
                {
                    for (Character* s : selected)
                    {
                        int command = -1;
                        if (s != nullptr && s->QueryItemCommand(pick->mItem, OPCODE_ITEM, &command))
                            Offer(action, command);
                    }
                    if (action != -1)
                    {
                        target.mHoveredItemId = ItemIndex(pick->mItem);
                        done = true;
                    }
                }
                // The entrances: the door, then the third, then the second.
                const struct
                {
                    // A row ties an entrance to the query kind, the opcode and the target field
                    // that receives the building id, so the loop below needs no case for each
                    // entrance.
                    const TilePickEntry* mEntry;
                    int mKind;
                    int mOpcode;
                    int* mBuildingId;
                } entrances[] = {
                    {&Nearer(pick->mBuildingFront, pick->mBuildingBack), QUERY_DOOR, OPCODE_DOOR,
                     &target.mDoorBuildingId},
                    {&Nearer(pick->mOperateFront, pick->mOperateBack), QUERY_THIRD, OPCODE_ENTRANCE_THIRD,
                     &target.mThirdBuildingId},
                    {&Nearer(pick->mWorkZoneFront, pick->mWorkZoneBack), QUERY_SECOND, OPCODE_ENTRANCE_SECOND,
                     &target.mSecondBuildingId},
                };
                int entranceIndex = -1;
                for (const auto& entrance : entrances)
                {
                    // Counted before the skips, so that mLitEntrance is the row in the table: 0
                    // for the door, 1 for the third and 2 for the second entrance.
                    ++entranceIndex;
                    if (done)
                        break;
                    Business* business = entrance.mEntry->mBusiness;
                    if (business == nullptr || business->GetBuilding() == nullptr)
                        continue;
                    for (Character* s : selected)
                    {
                        int command = -1;
                        if (s != nullptr && s->QueryBusinessCommand(entrance.mKind, business, entrance.mOpcode, &command))
                            Offer(action, command);
                    }
                    // The first entrance after which an action stands ends the search, so at most
                    // one of the three building ids is filled.
                    if (action != -1)
                    {
                        *entrance.mBuildingId = business->GetBuilding()->GetId();
                        hover.mLitBuilding = *entrance.mBuildingId;
                        hover.mLitEntrance = entranceIndex;
                        done = true;
                    }
                }
                // The ground, with Ctrl, for a soldier that can blast it.
                if (!done && ctrl)
                {
                    const VX::Vec2f ground(pick->mSurfacePoint.x, pick->mSurfacePoint.z);
                    for (Character* s : selected)
                    {
                        if (s == nullptr || s->GetCharacterClass() != Character::CLASS_MAFIOSO)
                            continue;
                        // One soldier with an explosive weapon, bullets and the point strictly
                        // within range is enough for the attack cursor. OrderFor repeats the test
                        // for each soldier, so the others do not fire along.
                        if (s->HasExplosiveWeapon() && s->GetPos().Dist(ground) < s->GetWeaponRange() &&
                            LocalPlayer::SoldierHasAmmo(*static_cast<Mafioso*>(s)))
                        {
                            Offer(action, ContextActionTable::ATTACK);
                            break;
                        }
                    }
                }
            }
        }
    }

    // Remains -1 when nothing under the pointer drew an answer.
    target.mCursorAction = action;
    return hover;
}

// An empty string means that the click is not refused.
std::string ContextActionDecision::ClickRefusal(const std::vector<Character*>& selected, int action)
{
    if (action == ContextActionTable::OUT_OF_RANGE_TO_TALK)
        return "Too far away to talk! Walking closer.";
    if (action != ContextActionTable::ATTACK)
        return std::string();
    bool anyone = false;
    for (Character* s : selected)
    {
        // The dead and characters of other classes have no say; if nobody else is selected, anyone
        // stays false and no message appears.
        if (s == nullptr || s->GetCharacterClass() != Character::CLASS_MAFIOSO || s->GetHitPoints() <= 0)
            continue;
        // One living soldier with bullets lets the attack through: of three men, two may be out of
        // ammunition without a message.
        if (LocalPlayer::SoldierHasAmmo(*static_cast<Mafioso*>(s)))
            return std::string();
        anyone = true;
    }
    return anyone ? "No bullets! Buy them at an arms dealer you own." : std::string();
}

// Tries item, character, vehicle, entrance and ground in that order and returns at the first that
// fits this soldier. An order that matches nothing and does not fall back to walking is returned
// as constructed.
ContextActionDecision::Order ContextActionDecision::OrderFor(Mafioso& soldier, const WorldInputTarget& target,
                                                             const TilePickResult* pick, const VX::Vec2f& ground,
                                                             bool ctrl)
{
    Order order;
    const int action = target.mCursorAction;

    // An out of range action skips all targets and goes straight to the walk order at the end.
    if (!IsOutOfRangeAction(action))
    {
        // An item.
        if (target.mHoveredItemId >= 0)
        {
            Item* item = ItemById(target.mHoveredItemId);
            int command = -1;
            // The lookup can come back null if the list has become shorter since the id was
            // stored; the search then moves on to the other targets.
            if (item != nullptr && soldier.QueryItemCommand(item, OPCODE_ITEM, &command))
            {
                order.mKind = Order::TARGET;
                order.mOpcode = OPCODE_ITEM;
                order.mTargetId = target.mHoveredItemId;
                return order;
            }
        }

        // Another character.
        Character* other = Character::FromID(target.mHoveredCharacterId);
        // A soldier under the pointer may be part of the selection, and he gets no order aimed at
        // himself.
        if (target.mHoveredCharacterId >= 0 && other != nullptr && other != &soldier)
        {
            int command = -1;
            // The soldier's own answer must equal the action on the cursor. If the cursor shows
            // ATTACK because of a comrade and this man would answer with another command, he gets
            // this target only if he can attack it himself. With Ctrl the answer does not count
            // and only the attack test remains.
            const bool queried = soldier.QueryCharacterCommand(other, OPCODE_CHARACTER, &command) &&
                                 command == action && !ctrl;
            if (queried ||
                (soldier.CanTargetCharacter(other, OPCODE_CHARACTER, ctrl) && action == ContextActionTable::ATTACK))
            {
                order.mKind = Order::TARGET;
                order.mOpcode = OPCODE_CHARACTER;
                order.mTargetId = other->GetID();
                return order;
            }
        }

        // A vehicle.
        Vehicle* vehicle = pick != nullptr ? pick->mVehicle : nullptr;
        // Decide stores no vehicle id in the target, so the vehicle comes from the pick; without a
        // pick this step is skipped.
        if (vehicle != nullptr)
        {
            int command = -1;
            const bool queried =
                soldier.QueryVehicleCommand(vehicle, OPCODE_VEHICLE, &command) && command == action && !ctrl;
            if (queried ||
                (soldier.CanTargetVehicle(vehicle, OPCODE_VEHICLE, ctrl) && action == ContextActionTable::ATTACK))
            {
                order.mKind = Order::TARGET;
                order.mOpcode = OPCODE_VEHICLE;
                order.mTargetId = vehicle->GetID();
                return order;
            }
        }

        // An entrance: the door first, then the second and the third.
        const struct
        {
            int mBuildingId;
            int mKind;
            int mOpcode;
        } entrances[] = {{target.mDoorBuildingId, QUERY_DOOR, OPCODE_DOOR},
                         {target.mSecondBuildingId, QUERY_SECOND, OPCODE_ENTRANCE_SECOND},
                         {target.mThirdBuildingId, QUERY_THIRD, OPCODE_ENTRANCE_THIRD}};
        for (const auto& entrance : entrances)
        {
            Building* building = BuildingById(entrance.mBuildingId);
            if (building == nullptr)
                continue;
            int command = -1;
            // A building id is stored for the whole group, so this soldier is asked again and left
            // out if his command differs from the action.
            if (soldier.QueryBusinessCommand(entrance.mKind, building->GetBusiness(), entrance.mOpcode, &command) &&
                command == action)
            {
                order.mKind = Order::ENTRANCE;
                order.mOpcode = entrance.mOpcode;
                order.mTargetId = building->GetId();
                return order;
            }
        }

        // The ground itself, with an explosive weapon in range.
        const bool noTarget = (pick == nullptr || (pick->mCharacter == nullptr && pick->mVehicle == nullptr)) &&
                              target.mDoorBuildingId < 0 && target.mSecondBuildingId < 0 &&
                              target.mThirdBuildingId < 0;
        // Reached only when no character, vehicle or entrance is involved; a missing pick counts
        // as none. The range is measured from this soldier, so in a mixed group those standing too
        // far away drop through to the fallback.
        if (noTarget && soldier.HasExplosiveWeapon() && soldier.GetPos().Dist(ground) < soldier.GetWeaponRange() &&
            LocalPlayer::SoldierHasAmmo(soldier) && action == ContextActionTable::ATTACK)
        {
            order.mKind = Order::GROUND;
            return order;
        }
    }

    // Soldiers for whom no target fitted walk if the action allows it, so part of a group can move
    // while the rest act on the target.
    if (ContextActionFallsBackToMove(action) || IsOutOfRangeAction(action))
        order.mKind = Order::WALK;
    return order;
}

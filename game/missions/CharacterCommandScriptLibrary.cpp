/*
 * Builds the "charactercmd" library in two forms. The deterministic table holds setters that
 * change a character on the spot, a few queries, and orders carried out at once; the local table
 * holds the orders alone, queued. An order is a template whose Queued flag picks the Send or the
 * Execute call of the same sender. ReadOrderArguments takes the family and the character first,
 * then the order reads its own arguments and SenderOf finds the player record to speak for. Orders
 * return no values, and one for a family without a player ends silently.
 */
#include "game/missions/CharacterCommandScriptLibrary.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/ScriptApi.h"
#include "engine/core/VXMath.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/CharacterScriptLibrary.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

using namespace ScriptArguments;
using CharacterScriptQueries::MafiosoOf;
using CharacterScriptQueries::SoldierKindOf;

namespace
{
const char* const kNumberMismatch = "Type mismatch. Parameter must be a number.";
const char* const kBooleanMismatch = "Type mismatch. Parameter must be a boolean.";
const char* const kMafiosoOnly = "This function can only be used on characters of the Mafioso class.";

// Opcodes for the character sender. They serve as template arguments below, so they must stay
// compile-time constants.
const int kOrderHeal = 20;
const int kOrderReload = 21;
const int kOrderEnterStealth = 23;
const int kOrderSitDown = 24;
const int kOrderStandUp = 25;
const int kOrderPatrol = 26;
const int kOrderPrimaryWeapon = 28;
const int kOrderSecondaryWeapon = 29;
const int kOrderToggleAutoAttack = 30;
const int kOrderMove = 0;
const int kOrderInOffice = 7;
const int kClickModeForced = 2;
const int kClickModePlain = 0;

// ---------------------------------------------------------------------------
// Direct changes (deterministic engine only)

int SetNPCBossControlled(lua_State* state)
{
    Character* character = CharacterAt(state, 1);
    // A character that is no kind of soldier is passed over without an error.
    if (Mafioso* soldier = SoldierKindOf(character))
        soldier->SetNPCBossControlled(ScriptApi::ToBoolean(state, 2));
    return 0;
}

int SetName(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (name).");
    character->SetName(ScriptApi::ToString(state, 2, nullptr));
    return 0;
}

int SetPosition(lua_State* state)
{
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    // Both coordinates are read before the character is moved, so no move happens with only x
    // known.
    const float x = CoordinateNumberAt(state, 2, kNumberMismatch);
    const float y = CoordinateNumberAt(state, 3, kNumberMismatch);
    character->SetPos(x, y);
    return 0;
}

int SetWeapon(lua_State* state)
{
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    const int weapon = TruncatedInt(NumberAt(state, 2, kNumberMismatch));
    if (weapon < 0)
        return ScriptApi::ArgError(state, 2, "Weapon type cannot be negative.");
    // Scripts name a weapon by its type, while the character is set by the weapon's place in this
    // list. With 4, 9 and 12 available, asking for 9 sets place 1.
    const std::vector<int>& available = character->GetProperties()->mAvailableWeapons;
    // A character with no weapons at all gets its own message, apart from the one for a weapon
    // missing from the list.
    if (available.empty())
        return ScriptApi::Error(state, "The specified character cannot equip any weapons.");
    for (size_t i = 0; i < available.size(); ++i)
    {
        if (available[i] == weapon)
        {
            character->SetCurrentWeapon(static_cast<int>(i));
            return 0;
        }
    }
    return ScriptApi::Error(state, "The specified character cannot equip this weapon.");
}

// The bound holds in both directions, so a script may take experience away as well as add it. Both
// ends are allowed.
const double kMostScriptExperience = 1.0e9;

int AddCombatXP(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    const double amount = NumberAt(state, 2, "Type mismatch. Parameter must be a number (XP amount).");
    // Experience is kept and saved as a float and compared with the levels'
    // thresholds: an amount no float holds (1e308, NaN) is refused.
    if (!(amount >= -kMostScriptExperience && amount <= kMostScriptExperience))
        return ScriptApi::ArgError(state, 2, "Number out of range. An XP amount lies within 1e9.");
    // The character must be a soldier kind and also a family soldier; failing either blames
    // argument 1, after the amount has been checked.
    const Mafioso* soldier = SoldierKindOf(character);
    if (soldier == nullptr || !soldier->IsFamilySoldier())
        return ScriptApi::ArgError(state, 1,
                                   "Type mismatch. Parameter must be a character of class FamilySoldier or a derived class.");
    // The range test above keeps this narrowing to float within bounds.
    character->AddCombatXP(static_cast<float>(amount));
    return 0;
}

int IsContractFilled(lua_State* state)
{
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    // Of the modes seen here, 0 is no contract, 1 and 2 are set by SetContract, and 3 means
    // filled.
    ScriptApi::PushBoolean(state, character->GetContractMode() == 3);
    return 1;
}

int SetContract(lua_State* state)
{
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    // Any mode but 0 blocks a new contract, a filled one included; RemoveContract has to come
    // first.
    if (character->GetContractMode() != 0)
        return ScriptApi::ArgError(state, 1, "Character already have a contract!");
    const bool onlyForFamily = BooleanAt(state, 2, kBooleanMismatch);
    const int cost = TruncatedInt(NumberAt(state, 3, kNumberMismatch));
    // The family may be left out, and the contract then carries none.
    Family* family = ScriptApi::IsAbsent(state, 4) ? nullptr : FamilyAt(state, 4);
    character->SetContractFamily(family);
    character->SetContractCost(cost);
    // The mode goes last, so the family and the cost are in place by the time the character counts
    // as having a contract. True gives 2, false gives 1.
    character->SetContractMode(onlyForFamily ? 2 : 1);
    return 0;
}

int RemoveContract(lua_State* state)
{
    // Mode 0 is what lets SetContract accept the character again.
    if (Character* character = CharacterAt(state, 1))
        character->SetContractMode(0);
    return 0;
}

int Damage(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    const int amount = TruncatedInt(NumberAt(state, 2, "Type mismatch. Parameter 2 must be a number (damage)."));
    character->AddDamage(amount);
    return 0;
}

int SetAvailableToUnitManager(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    // Reads the id first and looks the character up itself. A negative id never reaches FromID and
    // ends the call without an error.
    const int id = CharacterSlotAt(state, 1);
    Mafioso* soldier = id >= 0 ? SoldierKindOf(Character::FromID(id)) : nullptr;
    if (soldier != nullptr)
        soldier->SetAvailableToUnitManager(ScriptApi::ToBoolean(state, 2));
    return 0;
}

int SetTaskForceIndex(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    Mafioso* mafioso = MafiosoOf(character);
    // No character at all ends quietly above; a character of the wrong class is an argument error.
    if (mafioso == nullptr)
        return ScriptApi::ArgError(state, 1, kMafiosoOnly);
    mafioso->SetTaskForceIndex(TruncatedInt(NumberAt(state, 2, kNumberMismatch)));
    return 0;
}

// ---------------------------------------------------------------------------
// Orders (both engines): family, character, then the order's own arguments.
// The deterministic engine carries them out at once, on every machine in the
// same step; the local engine queues them for the lockstep.

struct OrderArguments
{
    // Both are set whenever ReadOrderArguments returns true, so the orders use them without
    // further checks.
    Family* family = nullptr;
    Character* character = nullptr;
};

bool ReadOrderArguments(lua_State* state, int required, OrderArguments& out)
{
    // The required count includes the family and the character: an order with one argument of its
    // own passes 3.
    if (!CheckRequiredParams(state, required))
        return false;
    out.family = FamilyAt(state, 1);
    // Stops before the character is read, so a bad family is not followed by a second complaint.
    if (out.family == nullptr)
        return false;
    out.character = CharacterAt(state, 2);
    return out.character != nullptr;
}

// The sender of the family's player record; null for a family nobody plays.
CharacterMessageSender* SenderOf(const Family& family)
{
    // The result points into the player record and is not owned by the caller; the orders use it
    // at once and don't keep it.
    Player* player = g_pWorld != nullptr ? g_pWorld->GetPlayer(family.mIndex) : nullptr;
    return player != nullptr ? &player->GetCharacterSender() : nullptr;
}

// Serves the orders that need nothing beyond family and character. Each pair of opcode and flag
// makes a function of its own, which fits the script table. The heal entry of the local table, for
// example, becomes SendOrder with opcode 20, then -1 and 0.
template <int Opcode, bool Queued>
int PlainOrder(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 2, order))
        return 0;
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendOrder(order.character->GetID(), Opcode, -1, 0);
        else
            sender->ExecuteOrder(order.character->GetID(), Opcode, -1, 0);
    }
    return 0;
}

template <bool Queued>
int Talk(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 3, order))
        return 0;
    const int event = TruncatedInt(NumberAt(state, 3, "Type mismatch: eventnum must be a number!"));
    // The listener is optional. Left out, or not a valid character, it stays -1 and the talk still
    // goes out.
    int listener = -1;
    if (!ScriptApi::IsAbsent(state, 4))
    {
        Character* other = CharacterAt(state, 4);
        listener = other != nullptr ? other->GetID() : -1;
    }
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendTalk(order.character->GetID(), event, listener);
        else
            sender->ExecuteTalk(order.character->GetID(), event, listener);
    }
    return 0;
}

template <int Opcode, bool Queued>
int PositionOrder(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 5, order))
        return 0;
    const float x = CoordinateNumberAt(state, 3, kNumberMismatch);
    const float y = CoordinateNumberAt(state, 4, kNumberMismatch);
    // The sender takes a whole number here, so the fifth argument travels as 1 for true and 0 for
    // false.
    const int value = BooleanAt(state, 5, kBooleanMismatch) ? 1 : 0;
    // Arguments are read before the sender is looked up, so a wrong type is reported even for a
    // family nobody plays.
    const VX::Vec2f position(x, y);
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendPositionOrder(order.character->GetID(), Opcode, position, value);
        else
            sender->ExecutePositionOrder(order.character->GetID(), Opcode, position, value);
    }
    return 0;
}

template <bool Queued>
int CharacterClick(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 4, order))
        return 0;
    Character* target = CharacterAt(state, 3);
    if (target == nullptr)
        return 0;
    // The fourth argument chooses the click: true sends mode 2, false sends mode 0.
    const int mode = BooleanAt(state, 4, kBooleanMismatch) ? kClickModeForced : kClickModePlain;
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendCharacterClick(order.character->GetID(), target->GetID(), mode);
        else
            sender->ExecuteCharacterClick(order.character->GetID(), target->GetID(), mode);
    }
    return 0;
}

template <int Opcode, bool Queued>
int BuildingOrder(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 3, order))
        return 0;
    Building* building = BuildingAt(state, 3);
    if (building == nullptr)
        return 0;
    // Compares family pointers. A building without an owner fails as well, since the order's
    // family is never null at this point.
    if (building->GetOwner() != order.family)
        return ScriptApi::ArgError(state, 3, "Parameter error. Specified building must be owned by the family.");
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendOrderEx(order.character->GetID(), Opcode, building->GetId(), 1, 0);
        else
            sender->ExecuteOrderEx(order.character->GetID(), Opcode, building->GetId(), 1, 0);
    }
    return 0;
}

// The facing orders by their compass names. The error names the words an
// older version of the game took; scripts are written against its text.
template <bool Queued>
int SetDirection(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 3, order))
        return 0;
    // The one place that ties a word to a facing opcode; a new direction needs only a row here.
    // The names match exactly, so "west" in small letters is refused.
    static const struct
    {
        const char* name;
        int opcode;
    } kDirections[] = {
        {"WEST", Character::ORDER_FACE_180},
        {"EAST", Character::ORDER_FACE_0},
        {"NORTH", Character::ORDER_FACE_270},
        {"SOUTH", Character::ORDER_FACE_90},
    };
    // Anything but a string leaves the text null. It then matches no row and ends in the same
    // error as an unknown word.
    const char* text = ScriptApi::IsString(state, 3) ? ScriptApi::ToString(state, 3, nullptr) : nullptr;
    int opcode = -1;
    for (const auto& direction : kDirections)
    {
        if (text != nullptr && std::strcmp(text, direction.name) == 0)
            opcode = direction.opcode;
    }
    // Here -1 means that no row matched, which works only while the facing opcodes are not
    // negative.
    if (opcode < 0)
        return ScriptApi::ArgError(state, 3,
                                   "Parameter error. Specified direction has to be \"LEFT\",\"RIGHT\",\"UP\" or \"DOWN\".");
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendOrderWithOwnId(order.character->GetID(), opcode, 0);
        else
            sender->ExecuteOrderWithOwnId(order.character->GetID(), opcode, 0);
    }
    return 0;
}

// The doubled name below is regular: Execute is the immediate way of delivery, as Send is the
// queued one, and ExecuteCommand is the order itself.
template <bool Queued>
int ExecuteCommand(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 2, order))
        return 0;
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendExecuteCommand(order.character->GetID(), 0);
        else
            sender->ExecuteExecuteCommand(order.character->GetID(), 0);
    }
    return 0;
}

template <bool Queued>
int BuyWeapon(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 3, order))
        return 0;
    // The weapon goes to the sender as the script gave it, as a whole number. Unlike SetWeapon,
    // nothing here compares it with the character's available weapons.
    const int weapon = TruncatedInt(NumberAt(state, 3, kNumberMismatch));
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendBuyWeapon(order.character->GetID(), weapon);
        else
            sender->ExecuteBuyWeapon(order.character->GetID(), weapon);
    }
    return 0;
}

template <bool Queued>
int TakeOverBuilding(lua_State* state)
{
    OrderArguments order;
    if (!ReadOrderArguments(state, 3, order))
        return 0;
    // The third argument is a character, not a building; the sender gets the two character ids and
    // the flag.
    Character* target = CharacterAt(state, 3);
    if (target == nullptr)
        return 0;
    const bool flag = BooleanAt(state, 4, kBooleanMismatch);
    if (CharacterMessageSender* sender = SenderOf(*order.family))
    {
        if (Queued)
            sender->SendTakeOverBuilding(order.character->GetID(), target->GetID(), flag);
        else
            sender->ExecuteTakeOverBuilding(order.character->GetID(), target->GetID(), flag);
    }
    return 0;
}

// Direct setters come first, mixed with three queries shared from CharacterScriptQueries, then the
// orders with Queued false. The null pair ends the table and must stay last.
const ScriptFunctionEntry kDeterministicTable[] = {
    {"setnpcbosscontrolled", SetNPCBossControlled},
    {"setname", SetName},
    {"setposition", SetPosition},
    {"setweapon", SetWeapon},
    {"addcombatxp", AddCombatXP},
    {"hascontract", CharacterScriptQueries::HasContract},
    {"iscontractfilled", IsContractFilled},
    {"setcontract", SetContract},
    {"removecontract", RemoveContract},
    {"isactive", CharacterScriptQueries::IsActive},
    {"damage", Damage},
    {"setavailabletounitmanager", SetAvailableToUnitManager},
    {"settaskforceindex", SetTaskForceIndex},
    {"issuperunit", CharacterScriptQueries::IsSuperUnit},
    {"talk", Talk<false>},
    {"heal", PlainOrder<kOrderHeal, false>},
    {"reload", PlainOrder<kOrderReload, false>},
    {"sitdown", PlainOrder<kOrderSitDown, false>},
    {"toggleautoattack", PlainOrder<kOrderToggleAutoAttack, false>},
    {"useprimaryweapon", PlainOrder<kOrderPrimaryWeapon, false>},
    {"usesecondaryweapon", PlainOrder<kOrderSecondaryWeapon, false>},
    {"standup", PlainOrder<kOrderStandUp, false>},
    {"enterstealth", PlainOrder<kOrderEnterStealth, false>},
    {"positionclick", PositionOrder<kOrderMove, false>},
    {"patrolclick", PositionOrder<kOrderPatrol, false>},
    {"characterclick", CharacterClick<false>},
    {"fortify", BuildingOrder<Soldier::ORDER_FORTIFY_OWN, false>},
    {"inoffice", BuildingOrder<kOrderInOffice, false>},
    {"setdirection", SetDirection<false>},
    {"executecommand", ExecuteCommand<false>},
    {"buyweapon", BuyWeapon<false>},
    {"takeoverbuilding", TakeOverBuilding<false>},
    {nullptr, nullptr},
};

// Repeats the order names of the table above with Queued true. A new order needs a row in both, or
// scripts of one engine won't find it. Setters such as setposition are left out, because they
// would change this machine alone.
const ScriptFunctionEntry kLocalTable[] = {
    {"heal", PlainOrder<kOrderHeal, true>},
    {"reload", PlainOrder<kOrderReload, true>},
    {"sitdown", PlainOrder<kOrderSitDown, true>},
    {"toggleautoattack", PlainOrder<kOrderToggleAutoAttack, true>},
    {"useprimaryweapon", PlainOrder<kOrderPrimaryWeapon, true>},
    {"usesecondaryweapon", PlainOrder<kOrderSecondaryWeapon, true>},
    {"standup", PlainOrder<kOrderStandUp, true>},
    {"enterstealth", PlainOrder<kOrderEnterStealth, true>},
    {"talk", Talk<true>},
    {"positionclick", PositionOrder<kOrderMove, true>},
    {"patrolclick", PositionOrder<kOrderPatrol, true>},
    {"characterclick", CharacterClick<true>},
    {"fortify", BuildingOrder<Soldier::ORDER_FORTIFY_OWN, true>},
    {"inoffice", BuildingOrder<kOrderInOffice, true>},
    {"setdirection", SetDirection<true>},
    {"executecommand", ExecuteCommand<true>},
    {"buyweapon", BuyWeapon<true>},
    {"takeoverbuilding", TakeOverBuilding<true>},
    {nullptr, nullptr},
};
} // namespace

void RegisterCharacterCommandScriptLibrary(lua_State* state, bool deterministic)
{
    // One library name for both engines, so an order call reads the same in either script. The
    // flag must match the engine behind this state: it decides whether orders run now or wait for
    // the lockstep.
    ScriptApi::RegisterLibrary(state, "charactercmd", deterministic ? kDeterministicTable : kLocalTable);
}

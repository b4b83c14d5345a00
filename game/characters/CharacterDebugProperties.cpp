// The character's entries in the debug property list; they name the family a
// contract is open for by its head.
#include "game/characters/Character.h"

#include <locale>
#include <sstream>
#include <string>

#include "game/core/FamilyAccess.h"

namespace
{
// Uses the stream's default of six significant digits, so 2.50 reads as 2.5 and 1234567 as
// 1.23457e+06.
std::string FloatText(float value)
{
    // The debug list reads the same on every machine, whatever the user's locale.
    std::ostringstream out;
    // Has to be set before the value is written. Under a global locale with a decimal comma 2.5
    // would read 2,5, which could not be told from the comma PointText puts between its two
    // numbers.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

// Gives text such as < 1.5, 2 >. For a character's position the second number is the world's z.
std::string PointText(const VX::Vec2f& point)
{
    return "< " + FloatText(point.x) + ", " + FloatText(point.y) + " >";
}

std::string TypeText(ECharacterType type)
{
    return GetCharacterTypeName(type);
}

std::string StateText(ECharacterState state)
{
    return GetCharacterStateName(state);
}
} // namespace

// Only appends, so whatever the list already holds stays in front. A group opens with a "{" entry
// and closes with a "}" entry of the same name, and the three inner groups nest inside Character;
// a new property belongs between the pair of its group, and a new group needs both entries.
void Character::GetDebugProperties(DebugPropertyList& list)
{
    list.emplace_back("{", "Character");

    list.emplace_back("{", "Character/Static");
    list.emplace_back("Type", TypeText(Type));
    list.emplace_back("VisualType", TypeText(VisualType));
    list.emplace_back("Name", mName);
    list.emplace_back("WalkSpeed", std::to_string(mWalkSpeed));
    list.emplace_back("WalkDeterioratedSpeed", std::to_string(mWalkDeterioratedSpeed));
    list.emplace_back("RunSpeed", std::to_string(mRunSpeed));
    list.emplace_back("WalkingDeteriorated", YesNo(mWalkingDeteriorated));
    list.emplace_back("}", "Character/Static");

    list.emplace_back("{", "Character/General");
    list.emplace_back("Damage", std::to_string(mDamage));
    list.emplace_back("Level", std::to_string(mLevel));
    list.emplace_back("iCombatXP", FloatText(miCombatXP));
    list.emplace_back("iAttackerID", std::to_string(miAttackerID));
    list.emplace_back("ID", std::to_string(mID));
    list.emplace_back("bActive", YesNo(mbActive));
    list.emplace_back("Pos", PointText(mPos));
    list.emplace_back("Speed", PointText(mSpeed));
    list.emplace_back("Angle", FloatText(mAngle));
    list.emplace_back("State", StateText(State));
    list.emplace_back("NextState", StateText(NextState));
    list.emplace_back("ArmorModifier", FloatText(mArmorModifier));
    list.emplace_back("AmmoModifier", FloatText(mAmmoModifier));
    list.emplace_back("ArmorModificationEndTime", std::to_string(mArmorModificationEndTime));
    // These three ids show the kind of target by which of them is not -1: after AttackVehicle only
    // the vehicle's is set, and after SetAttackTarget all three read -1.
    list.emplace_back("CharacterActionID", std::to_string(mCharacterActionID));
    list.emplace_back("VehicleActionID", std::to_string(mVehicleActionID));
    list.emplace_back("ActionFamilyID", std::to_string(mActionFamilyID));
    list.emplace_back("HasSack", YesNo(mHasSack));
    list.emplace_back("IsDeployed", YesNo(mIsDeployed));
    list.emplace_back("CurrentWeaponIndex", std::to_string(mCurrentWeaponIndex));
    list.emplace_back("}", "Character/General");

    list.emplace_back("{", "Character/Misc");
    list.emplace_back("ContractMode", std::to_string(mContractMode));
    // The family is tested before its head is asked for, as there may be no contract family; the
    // head can be null as well, and both cases read None.
    const Character* capo = ContractFamily != nullptr ? FamilyAccess::Get().GetCapo(ContractFamily) : nullptr;
    list.emplace_back("ContractFamily", capo != nullptr ? capo->GetName() : "None");
    list.emplace_back("ContractCost", std::to_string(mContractCost));
    list.emplace_back("ForceMoveTo", YesNo(mForceMoveTo));
    // This is a point in game time, not a duration, and it keeps its old value after the paralysis
    // has ended. The entry after it is a duration: how long the state had run when the paralysis
    // began.
    list.emplace_back("iParalyzeUntilTime", std::to_string(miParalyzeUntilTime));
    list.emplace_back("iParalyzeStateTime", std::to_string(miParalyzeStateTime));
    list.emplace_back("iLastAttackNum", std::to_string(miLastAttackNum));
    list.emplace_back("iStateStartTime", std::to_string(miStateStartTime));
    // The raw fields, without the lower limit of 0 that GetMagazine applies; a weapon without a
    // magazine shows 10000 here.
    list.emplace_back("NumBullets", std::to_string(mNumBullets));
    list.emplace_back("RemainingBullets", std::to_string(mRemainingBullets));
    list.emplace_back("StateBeforeReload", StateText(StateBeforeReload));
    list.emplace_back("Fortified", YesNo(mFortified));
    list.emplace_back("iStateChangeTime", std::to_string(miStateChangeTime));
    list.emplace_back("Sitting", YesNo(mSitting));
    list.emplace_back("Speaking", YesNo(mSpeaking));
    list.emplace_back("}", "Character/Misc");

    list.emplace_back("}", "Character");
}

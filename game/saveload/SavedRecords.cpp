/*
 * Fixes the order, type and version of the values stored for buildings, vehicles, units, families
 * and ground items. Each layout function builds its list on the first call and hands out that same
 * object from then on, so RecordLayout's Write and Read walk identical fields. Both decide field
 * by field whether a record holds it, from the version and from values already set, so whatever a
 * test looks at must be in place before its field comes up. Kinds and LargestRecord turn the same
 * lists into descriptions and sizes that can be held against the fixed sections.
 */
#include "game/saveload/SavedRecords.h"

const char* SavedTypeName(SavedType type)
{
    switch (type)
    {
    case SavedType::INT32:
        return "int32";
    case SavedType::UINT32:
        return "uint32";
    case SavedType::FLOAT:
        return "float";
    case SavedType::FLAG:
        return "flag";
    case SavedType::CHAR:
        return "char";
    case SavedType::TEXT:
        return "text";
    }
    // Reached only by a value outside the enum, for instance one cast from a number.
    return "?";
}

// These are bytes in the file, not in memory: a text counts 4 here whatever sizeof(std::string)
// is, and the caller adds its characters itself.
int SavedTypeSize(SavedType type)
{
    return type == SavedType::FLAG || type == SavedType::CHAR ? 1 : 4;
}

namespace SavedRecords
{
namespace
{
// The layout does not store this flag, so a read cannot fill it: it has to be set in the Unit
// beforehand. With the wrong value a row is skipped or taken by mistake and every later field is
// read from the wrong place. The same goes for the infiltrator, spouse and henchman flags.
bool IsSoldierKind(const Unit& unit)
{
    return unit.mIsSoldierKind;
}
bool IsInfiltrator(const Unit& unit)
{
    return unit.mIsInfiltrator;
}
// The disguise type is a field that UnitLayout puts ahead of those under this test, so on a read
// it has just come from the file. An infiltrator with type -1 stores those 4 bytes alone; with
// type 3, another 12 follow for the family, x and z.
bool IsDisguised(const Unit& unit)
{
    return unit.mIsInfiltrator && unit.mDisguiseType != -1;
}
bool IsSpouse(const Unit& unit)
{
    return unit.mIsSpouse;
}
bool IsHenchman(const Unit& unit)
{
    return unit.mIsHenchman;
}
// Without a boss not even the name's length word is stored, and the wanted level follows the
// allied values directly.
bool HasCapo(const Family& family)
{
    return family.mHasCapo;
}
} // namespace

const RecordLayout<Building>& BuildingLayout()
{
    static const RecordLayout<Building> layout = [] {
        RecordLayout<Building> record("buildings");
        // The chain order is the byte order, so moving or retyping a line shifts the later values
        // of existing files. A new field needs the version that first holds it. The record takes
        // 29 bytes before kBusinessTimers and 38 from then on, out of a section of 60.
        record.Add("owner", &Building::mOwner)
            .Add("extortioner", &Building::mExtortioner)
            .Add("extortion share", &Building::mExtortionShare)
            .Add("back built", &Building::mBackBuilt)
            .Add("revenue", &Building::mRevenue)
            .Add("demolished", &Building::mDemolished)
            .Add("workers", &Building::mWorkers)
            .Add("collector", &Building::mCollector)
            .Add("hoodlums wanted", &Building::mHoodlumsWanted)
            .Add("door closed", &Building::mDoorClosed)
            .Add("officers lost", &Building::mOfficersLost)
            .Add("next delivery in", &Building::mDeliveryIn, SaveVersion::kBusinessTimers)
            .Add("since last production", &Building::mSinceProduction, SaveVersion::kBusinessTimers)
            .Add("liquor served", &Building::mLiquor, SaveVersion::kBusinessTimers);
        return record;
    }();
    return layout;
}

const RecordLayout<Vehicle>& VehicleLayout()
{
    static const RecordLayout<Vehicle> layout = [] {
        RecordLayout<Vehicle> record("vehicles");
        // When and ToSectionEnd act on the field added last, so each has to stay right behind its
        // Add. Given 24 bytes, a 1.1 read takes the four leading ints and two route values, leaves
        // the other three route values at 0 and still ends WHOLE. In full the record is 36 bytes
        // in 1.1 and 81 with the motion fields.
        record.Add("damage", &Vehicle::mDamage)
            .Add("damage limit", &Vehicle::mDamageLimit)
            .Add("owner", &Vehicle::mOwner)
            .Add("control groups", &Vehicle::mControlGroups)
            .Add("route tag", &Vehicle::mRouteTag)
            .ToSectionEnd()
            .Add("route state and ways", &Vehicle::mRoutePacked)
            .ToSectionEnd()
            .Add("route next tile x", &Vehicle::mRouteNextX)
            .ToSectionEnd()
            .Add("route next tile z", &Vehicle::mRouteNextY)
            .ToSectionEnd()
            .Add("route blocked ms", &Vehicle::mRouteBlockedMs)
            .ToSectionEnd()
            .Add("engine speed", &Vehicle::mEngineSpeed, SaveVersion::kVehicleMotion)
            .Add("steering angle", &Vehicle::mSteerAngle, SaveVersion::kVehicleMotion)
            .Add("velocity x", &Vehicle::mVelocityX, SaveVersion::kVehicleMotion)
            .Add("velocity z", &Vehicle::mVelocityZ, SaveVersion::kVehicleMotion)
            .Add("spin", &Vehicle::mSpin, SaveVersion::kVehicleMotion)
            .Add("height", &Vehicle::mHeight, SaveVersion::kVehicleMotion)
            .Add("vertical speed", &Vehicle::mVerticalSpeed, SaveVersion::kVehicleMotion)
            .Add("step distance", &Vehicle::mStepDistance, SaveVersion::kVehicleMotion)
            .Add("previous x", &Vehicle::mPreviousX, SaveVersion::kVehicleMotion)
            .Add("previous z", &Vehicle::mPreviousZ, SaveVersion::kVehicleMotion)
            .Add("previous heading", &Vehicle::mPreviousHeading, SaveVersion::kVehicleMotion)
            .Add("collided", &Vehicle::mCollided, SaveVersion::kVehicleMotion);
        return record;
    }();
    return layout;
}

const RecordLayout<Unit>& UnitLayout()
{
    static const RecordLayout<Unit> layout = [] {
        RecordLayout<Unit> record("family units");
        // The first 42 bytes are common to all units. The control groups come after the
        // conditional rows, so their offset depends on the unit: 42 with no such row, 48 for one
        // that is only a spouse.
        record.Add("family", &Unit::mFamily)
            .Add("flags", &Unit::mFlags)
            .Add("position x", &Unit::mX)
            .Add("position z", &Unit::mY)
            .Add("facing", &Unit::mAngle)
            .Add("boss controlled", &Unit::mNPCBossControlled)
            .Add("damage", &Unit::mDamage)
            .Add("experience", &Unit::mExperience)
            .Add("score kind", &Unit::mScoreKind)
            .Add("score count", &Unit::mScoreCount)
            .Add("highscore holder", &Unit::mHighscoreHolder)
            .Add("weapon", &Unit::mWeapon)
            .Add("available to unit manager", &Unit::mAvailableToUnitManager)
            .When(&IsSoldierKind)
            .Add("disguise type", &Unit::mDisguiseType)
            .When(&IsInfiltrator)
            .Add("disguise family", &Unit::mDisguiseFamily)
            .When(&IsDisguised)
            .Add("disguise x", &Unit::mDisguiseX)
            .When(&IsDisguised)
            .Add("disguise z", &Unit::mDisguiseY)
            .When(&IsDisguised)
            .Add("married", &Unit::mMarried)
            .When(&IsSpouse)
            .Add("experience boost", &Unit::mXPBoost)
            .When(&IsSpouse)
            .Add("hidden", &Unit::mHidden)
            .When(&IsSpouse)
            .Add("control groups", &Unit::mControlGroups)
            .Add("motivating", &Unit::mMotivating, SaveVersion::kBusinessTimers)
            .When(&IsHenchman)
            .Add("since motivation", &Unit::mSinceMotivation, SaveVersion::kBusinessTimers)
            .When(&IsHenchman);
        return record;
    }();
    return layout;
}

const RecordLayout<Family>& FamilyLayout()
{
    static const RecordLayout<Family> layout = [] {
        RecordLayout<Family> record("families");
        // The name shares the section with the numbers behind it. Of 200 bytes, 100 go before it
        // and 4 to its length, and the six fields after it need 24, so a read accepts up to 72
        // characters. The kills are not reserved for: above 68 characters they no longer fit and
        // keep their default.
        record.Add("ammunition", &Family::mAmmo)
            .Add("money", &Family::mMoney)
            .Add("goods", &Family::mResources)
            .Add("boss mode", &Family::mBossMode)
            .Add("allied", &Family::mAllied)
            .Add("boss's name", &Family::mCapoName)
            .When(&HasCapo)
            .Add("wanted level", &Family::mWantedLevel)
            .Add("respect", &Family::mRespect)
            .Add("boss's experience limit", &Family::mCapoXPLimit)
            .Add("main safehouse", &Family::mSafehouse)
            .Add("ammunition grade", &Family::mAmmoGrade)
            .Add("armour factor", &Family::mArmorFactor)
            .Add("kills", &Family::mKills)
            .ToSectionEnd();
        return record;
    }();
    return layout;
}

const RecordLayout<GroundItem>& GroundItemLayout()
{
    static const RecordLayout<GroundItem> layout = [] {
        RecordLayout<GroundItem> record("items on the ground");
        // Every field carries this version, so reading an earlier one takes no bytes, ends WHOLE
        // and leaves the kind at -1. The 44 bytes fill kItemRecord exactly, so another field needs
        // a larger constant.
        const uint32_t since = SaveVersion::kBusinessTimers;
        record.Add("kind", &GroundItem::mKind, since)
            .Add("position x", &GroundItem::mX, since)
            .Add("position z", &GroundItem::mZ, since)
            .Add("amount", &GroundItem::mAmount, since)
            .Add("time", &GroundItem::mTime, since)
            .Add("contents", &GroundItem::mContents, since);
        return record;
    }();
    return layout;
}

std::vector<Kind> Kinds()
{
    // The descriptions are copied afresh on each call, so a caller that needs them often should
    // keep the result.
    return {
        {BuildingLayout().GetKind(), BuildingLayout().Describe(), kBuildingSection},
        {VehicleLayout().GetKind(), VehicleLayout().Describe(), kVehicleSection},
        // The look and the variant come first in a unit's section.
        {UnitLayout().GetKind(), UnitLayout().Describe(), kUnitSection - 8},
        {FamilyLayout().GetKind(), FamilyLayout().Describe(), kFamilySection},
        {GroundItemLayout().GetKind(), GroundItemLayout().Describe(), kItemRecord},
    };
}

// Conditional fields are counted whether or not one record can hold them all, which makes this an
// upper bound: 74 bytes for a unit in the current version.
int LargestRecord(const std::vector<SavedFieldInfo>& fields, uint32_t version, int longestText)
{
    int bytes = 0;
    for (const SavedFieldInfo& field : fields)
    {
        if (!field.Holds(version))
            continue;
        bytes += SavedTypeSize(field.type) * field.count;
        if (field.type == SavedType::TEXT)
            bytes += longestText;
    }
    return bytes;
}
} // namespace SavedRecords

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/saveload/RecordLayout.h"

// The records of the kinds a savegame stores one by one: the buildings, the
// vehicles, the family units and the families. Each kind's values are a plain
// struct here and its layout the one description that both its writer and its
// reader run from, so a field is added (or dropped) in one place, with the
// version that holds it, and a reader of today reads the files of every
// earlier version by the same description.
namespace SavedRecords
{
// Counts the family record is made of; the families check them against their own.
constexpr int kFamilies = 8;
constexpr int kAmmoPools = 6;
// The goods of types 1 to 9, in type order.
constexpr int kResources = 9;
// The fixed sections the records sit in, in bytes; a unit's section also
// holds its look and variant before the record.
constexpr int kBuildingSection = 60;
constexpr int kVehicleSectionBeforeMotion = 40;
constexpr int kVehicleSection = 88;
// The vehicle's section in a file of the version.
constexpr int VehicleSection(uint32_t version)
{
    return version >= SaveVersion::kVehicleMotion ? kVehicleSection : kVehicleSectionBeforeMotion;
}
constexpr int kUnitSection = 100;
constexpr int kFamilySection = 200;
// An item on the ground's record takes every field for every kind.
constexpr int kItemRecord = 44;

// A building's record: who owns or extorts it and what its business does.
struct Building
{
    int32_t mOwner = -1;
    int32_t mExtortioner = -1;
    float mExtortionShare = 0.0f;
    bool mBackBuilt = false;
    int32_t mRevenue = 0;
    bool mDemolished = false;
    int32_t mWorkers = 0;
    bool mCollector = false;
    bool mHoodlumsWanted = false;
    bool mDoorClosed = false;
    // A police station's lost officers, -1 for any other building.
    int32_t mOfficersLost = -1;
    // What its business was waiting for, in ms of game time from the save:
    // an arms dealer's next delivery (how long until it), a factory's last
    // production (how long since it); 0 for any other business, and what a
    // file from before they were kept gives, where both fell due on the load.
    int32_t mDeliveryIn = 0;
    int32_t mSinceProduction = 0;
    // A restaurant's back serves liquor.
    bool mLiquor = false;
};

// A vehicle's record (its type, heading and place come before it).
struct Vehicle
{
    int32_t mDamage = 0;
    int32_t mDamageLimit = 1;
    // The owning family's slot, -1 for none.
    int32_t mOwner = -1;
    // Bit i: the local player's vehicle control group i holds it.
    int32_t mControlGroups = 0;
    // A city car's traffic route, in the section's spare bytes: the tag (0
    // where the car had none), the state and the two ways packed in one, the
    // next tile and how long it has been blocked, ms.
    int32_t mRouteTag = 0;
    int32_t mRoutePacked = 0;
    int32_t mRouteNextX = 0;
    int32_t mRouteNextY = 0;
    int32_t mRouteBlockedMs = 0;
    // How it moves: the engine's speed, the steering angle, the velocity on
    // the ground, the spin, the height above it and how fast that changes,
    // the distance of its last step, where it stood and how it faced before
    // that step, and whether a knock after it makes it slide.
    float mEngineSpeed = 0.0f;
    float mSteerAngle = 0.0f;
    float mVelocityX = 0.0f;
    float mVelocityZ = 0.0f;
    float mSpin = 0.0f;
    float mHeight = 0.0f;
    float mVerticalSpeed = 0.0f;
    float mStepDistance = 0.0f;
    float mPreviousX = 0.0f;
    float mPreviousZ = 0.0f;
    float mPreviousHeading = 0.0f;
    bool mCollided = false;
};

// A family unit's record (its type, look and variant come before it).
struct Unit
{
    // What the reader knows from the type stored before the record, and the
    // writer from the unit: which of the kind's rows the record holds.
    bool mIsSoldierKind = false;
    bool mIsInfiltrator = false;
    bool mIsSpouse = false;
    bool mIsHenchman = false;

    int32_t mFamily = -1;
    uint32_t mFlags = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    float mAngle = 0.0f;
    bool mNPCBossControlled = false;
    int32_t mDamage = 0;
    float mExperience = 0.0f;
    int32_t mScoreKind = -1;
    int32_t mScoreCount = -1;
    char mHighscoreHolder = 0;
    int32_t mWeapon = 0;
    bool mAvailableToUnitManager = true;
    int32_t mDisguiseType = -1;
    int32_t mDisguiseFamily = -1;
    float mDisguiseX = 0.0f;
    float mDisguiseY = 0.0f;
    bool mMarried = false;
    float mXPBoost = 0.0f;
    bool mHidden = false;
    int32_t mControlGroups = 0;
    // A henchman's motivation: whether it runs, and how long ago (ms of game
    // time) the last one started.
    bool mMotivating = false;
    int32_t mSinceMotivation = 0;
};

// A family's record.
struct Family
{
    // What the reader knows before the record: the family has a boss, whose
    // name the record then holds.
    bool mHasCapo = false;

    int32_t mAmmo[kAmmoPools] = {};
    int32_t mMoney = 0;
    int32_t mResources[kResources] = {};
    int32_t mBossMode = 0;
    // 1 for each family it is allied with.
    int32_t mAllied[kFamilies] = {};
    std::string mCapoName;
    int32_t mWantedLevel = 0;
    int32_t mRespect = 0;
    float mCapoXPLimit = 0.0f;
    // The main safehouse's building id, -1 for none.
    int32_t mSafehouse = -1;
    int32_t mAmmoGrade = 0;
    float mArmorFactor = 0.0f;
    // The family's kills, in what was the section's padding: files written
    // before they were kept hold zeros there.
    int32_t mKills = 0;
};

// An item on the ground: a money bag or a crate of supplies.
struct GroundItem
{
    int32_t mKind = -1;
    float mX = 0.0f;
    float mZ = 0.0f;
    // A bag's money.
    int32_t mAmount = 0;
    // A bag's age, in ms of game time; a crate's time until it vanishes, -1
    // for one that lies until it is taken.
    int32_t mTime = 0;
    // A crate's supplies, for the family's pools 0 to 5.
    int32_t mContents[kAmmoPools] = {};
};

const RecordLayout<Building>& BuildingLayout();
const RecordLayout<Vehicle>& VehicleLayout();
const RecordLayout<Unit>& UnitLayout();
const RecordLayout<Family>& FamilyLayout();
const RecordLayout<GroundItem>& GroundItemLayout();

// Every saved kind's description, in the file's order of their sections.
struct Kind
{
    const char* name;
    std::vector<SavedFieldInfo> fields;
    // The fixed section a record of the kind sits in, in bytes.
    int section;
};
std::vector<Kind> Kinds();
// The most bytes a record of the kind takes in a file of the version (a
// text counted at the longest the kind writes).
int LargestRecord(const std::vector<SavedFieldInfo>& fields, uint32_t version, int longestText);
} // namespace SavedRecords

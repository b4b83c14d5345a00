#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/sim/TypeNames.h"

class World;

namespace VX
{
class IniFile;
}

// One level of one business type as its properties file describes it.
struct BusinessLevelProperties
{
    std::string mName = "NoName";
    std::string mTextureName = "NoName";
    std::string mBuildingMapFile = "data/maps/buildings/noaccess_2x2_standard_building.cst";
    std::string mWalkMapFile = "data/maps/buildings/noaccess_2x2_standard_walk.wmap";
    int mCost = 0;
    int mLevel = 0;
    int mLiquorUsage = 0;
    // What the business produces; all 0 when the file names no production.
    int mProductionType = 0;
    int mProductionBase = 0;
    int mProductionWorker = 0;
    bool mProductionCivilianDependent = false;
    // Business type to the level it must have before this one can be built.
    std::map<EBusinessType, int> mBuildRequirements;
    // Such a business is the city's own and cannot be bought.
    bool mNPCBuilding = false;
    int mMaxHoodlums = 0;
    int mTableRecruitSize = 0;
    int mTileIDStandard = -1;
    int mTileIDLeftCorner = -1;
    int mTileIDRightCorner = -1;
    int mCivilianEnterProbability = 0;
    int mCivilianStayProbability = 0;
    int mCivilianBaseRevenue = 0;
    ECharacterType mStoreManagerType = static_cast<ECharacterType>(-1);
    ECharacterType mHoodlumType = static_cast<ECharacterType>(-1);
};

// A character type a business can recruit, and how strongly it draws them.
struct RecruitEntry
{
    ECharacterType mType = static_cast<ECharacterType>(-1);
    int mUnused = 0;
    int mAttraction = 1;
};

struct BusinessTypeEntry
{
    std::vector<BusinessLevelProperties*> mLevels;
    std::vector<RecruitEntry> mRecruits;
    // Read from the front's file and kept for the editor's sake; the back's
    // entry holds empty names.
    std::string mDefaultBackBuildingMapFile;
    std::string mDefaultBackWalkMapFile;
    bool mMatchDefaultBackFilesToFrontLevel = false;
};

// The registry of the business types' tuning, read at start-up from every file
// under data/text/businessproperties/. Each file names one front business type
// and optionally the back type that belongs to it; the first file naming a
// type wins.
class BusinessProperties
{
public:
    static const char* const kFolder;

    // False (with a console line) when a file names an unknown business type:
    // the start-up fails with it.
    static bool Load(World* world);
    static bool LoadFolder(const std::string& folder);
    static void Clear();
    static bool IsLoaded() { return sLoaded; }

    // The type's record of that level; null when there is none.
    static const BusinessLevelProperties* Find(EBusinessType type, int level);
    static const std::vector<RecruitEntry>* GetRecruitList(EBusinessType type);
    // False, and the outputs unchanged, when the type or level is missing.
    static bool GetMapFiles(EBusinessType type, int level, std::string& buildingMap, std::string& walkMap);
    // Corner type 0 the standard tile object, 1 the right corner, 2 the left
    // corner; -1 for anything else or a missing type or level.
    static int GetTileID(EBusinessType type, int cornerType, int level);
    static bool HasCornerVariant(EBusinessType type);
    // The first type, in type order, with a record naming the tile object;
    // false for a negative id or when none does.
    static bool FindByTileID(int tileObjectId, int& level, EBusinessType& type);
    // Puts a record into the registry as the type's level record, replacing
    // one of the same level; for set-ups that have no files.
    static void Add(EBusinessType type, int level, const BusinessLevelProperties& properties);

private:
    static void ReadLevel(VX::IniFile& file, const std::string& section, BusinessLevelProperties& level);
    static void ReadRecruits(VX::IniFile& file, const std::string& section, std::vector<RecruitEntry>& recruits);
    static bool Insert(EBusinessType type, BusinessTypeEntry& entry);
    static void FreeEntry(BusinessTypeEntry& entry);

    static bool sLoaded;
    static std::map<EBusinessType, BusinessTypeEntry> sRegistry;
};

/*
 * Fills a static registry of business tuning from ini files and answers lookups in it. LoadFolder
 * empties the registry, reads the files in sorted order and hands their front and back entries to
 * Insert, which keeps the first of a type. The registry owns its level records through raw
 * pointers: Clear frees them, and pointers returned by Find or GetRecruitList end with it. Records
 * read from files have level 0; other levels come from Add. Lookups made before a load or an Add
 * find nothing.
 */
#include "game/families/BusinessProperties.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/core/ResourceManager.h"

const char* const BusinessProperties::kFolder = "data/text/businessproperties/";
bool BusinessProperties::sLoaded = false;
std::map<EBusinessType, BusinessTypeEntry> BusinessProperties::sRegistry;

namespace
{
const char* const kNoAccessBuilding = "data/maps/buildings/noaccess_2x2_standard_building.cst";
const char* const kNoAccessWalk = "data/maps/buildings/noaccess_2x2_standard_walk.wmap";
const EBusinessType kNoBusinessType = static_cast<EBusinessType>(-1);

// Reading stops at the first character that does not belong to the number: "12x" gives 12, and
// text that starts with no number gives 0 instead of an error.
int Decimal(const std::string& text)
{
    return std::atoi(text.c_str());
}

// The keys Name1, Name2, ... up to the first one without a value.
std::string NumberedKey(const char* name, int number)
{
    return std::string(name) + std::to_string(number);
}
} // namespace

bool BusinessProperties::Load(World*)
{
    return LoadFolder(kFolder);
}

bool BusinessProperties::LoadFolder(const std::string& folder)
{
    // Starting from nothing lets a second load replace the first instead of losing to it in
    // Insert. This also sets sLoaded to false, and it turns true after the last file, so a load
    // that stops early counts as not loaded.
    Clear();
    std::vector<std::string> files;
    FileManager::GetFileList(folder, files, false);
    // The first file naming a type wins, so the order must not depend on the
    // file system.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files)
    {
        VX::IniFile* file = VX::IniFile::Open(name);
        // A file that does not open is passed over, whereas an unknown type name ends the whole
        // load.
        if (file == nullptr)
            continue;
        const EBusinessType front = GetBusinessType(file->GetValue("FRONT", "BusinessType", ""));
        if (front == kNoBusinessType)
        {
            VX::System::CPrint("BusinessProperties: BusinessType not found");
            VX::IniFile::Close(file);
            return false;
        }
        BusinessTypeEntry frontEntry;
        ReadRecruits(*file, "FRONT", frontEntry.mRecruits);
        frontEntry.mDefaultBackBuildingMapFile = file->GetValue("FRONT", "DefaultBackBuildingMapFile", kNoAccessBuilding);
        frontEntry.mDefaultBackWalkMapFile = file->GetValue("FRONT", "DefaultBackWalkMapFile", kNoAccessWalk);
        frontEntry.mMatchDefaultBackFilesToFrontLevel =
            file->GetIntValue("FRONT", "MatchDefaultBackFilesToFrontLevel", 0) != 0;

        // This value stays when the BACK section names no type, and later keeps the back entry out
        // of the registry.
        EBusinessType back = kNoBusinessType;
        BusinessTypeEntry backEntry;
        const std::string backName = file->GetValue("BACK", "BusinessType", "");
        if (!backName.empty())
        {
            // Both type names are checked before a level record is allocated, so the early returns
            // have just the file to close.
            back = GetBusinessType(backName);
            if (back == kNoBusinessType)
            {
                VX::System::CPrint("BusinessProperties: BusinessType not found");
                VX::IniFile::Close(file);
                return false;
            }
            ReadRecruits(*file, "BACK", backEntry.mRecruits);
        }

        // The back record is read even without a back type, so that its
        // defaults are recorded like every other file's.
        BusinessLevelProperties* frontLevel = new BusinessLevelProperties();
        ReadLevel(*file, "FRONT", *frontLevel);
        BusinessLevelProperties* backLevel = new BusinessLevelProperties();
        ReadLevel(*file, "BACK", *backLevel);
        // Insert empties an entry it accepts, so each record ends up either owned by the registry
        // or freed here. Front and back are decided separately: a front whose type is already
        // taken is dropped while its back can still go in.
        frontEntry.mLevels.push_back(frontLevel);
        if (!Insert(front, frontEntry))
            FreeEntry(frontEntry);
        backEntry.mLevels.push_back(backLevel);
        // The test for a missing back type comes first, so Insert is not called with
        // kNoBusinessType as a key. A file naming the same type as front and back keeps the front,
        // which went in before.
        if (back == kNoBusinessType || !Insert(back, backEntry))
            FreeEntry(backEntry);
        VX::IniFile::Close(file);
    }
    sLoaded = true;
    return true;
}

// Fills the record from one section, with a default for each absent key. The level is not read, so
// mLevel keeps the 0 it was built with.
void BusinessProperties::ReadLevel(VX::IniFile& file, const std::string& section, BusinessLevelProperties& level)
{
    level.mName = file.GetValue(section, "Name", "NoName");
    level.mTextureName = file.GetValue(section, "TextureName", "NoName");
    level.mCost = file.GetIntValue(section, "Cost", 0);
    level.mLiquorUsage = file.GetIntValue(section, "LiquorUsage", 0);
    level.mTableRecruitSize = file.GetIntValue(section, "TableRecruitSize", 0);
    level.mBuildingMapFile = file.GetValue(section, "BuildingMapFile", kNoAccessBuilding);
    level.mWalkMapFile = file.GetValue(section, "WalkMapFile", kNoAccessWalk);
    // A tile id of -1 means unset; HasCornerVariant and FindByTileID both depend on that value.
    level.mTileIDStandard = file.GetIntValue(section, "TileIDStandard", -1);
    level.mTileIDLeftCorner = file.GetIntValue(section, "TileIDLeftCorner", -1);
    level.mTileIDRightCorner = file.GetIntValue(section, "TileIDRightCorner", -1);
    level.mMaxHoodlums = file.GetIntValue(section, "MaxHoodlums", 0);
    // Just the value 1 sets this flag, so 2 leaves it false; for MatchDefaultBackFilesToFrontLevel
    // any value but 0 counts.
    level.mNPCBuilding = file.GetIntValue(section, "NPCBuilding", 0) == 1;
    // Without a Production value the four fields keep the zeros and false they were built with.
    if (!file.GetValue(section, "Production", "").empty())
    {
        level.mProductionType = GetResourceType(file.GetSubValue(section, "Production", "Type", "0"));
        level.mProductionBase = Decimal(file.GetSubValue(section, "Production", "Base", "0"));
        level.mProductionWorker = Decimal(file.GetSubValue(section, "Production", "Worker", "0"));
        level.mProductionCivilianDependent = file.GetSubValue(section, "Production", "CivDependent", "0") == "1";
    }
    // The numbers must run from 1 without a gap: with BuildRequirement1 and BuildRequirement3
    // given, the latter is not reached. An entry without a Level is passed over but does not end
    // the loop, and a type listed twice keeps the later level, as the map holds one per type.
    for (int number = 1;; ++number)
    {
        const std::string key = NumberedKey("BuildRequirement", number);
        if (file.GetValue(section, key, "").empty())
            break;
        const std::string type = file.GetSubValue(section, key, "Type", "");
        const std::string required = file.GetSubValue(section, key, "Level", "");
        if (!required.empty())
            level.mBuildRequirements[GetBusinessType(type)] = Decimal(required);
    }
    level.mCivilianEnterProbability = file.GetIntValue(section, "CivilianEnterProbability", 0);
    level.mCivilianStayProbability = file.GetIntValue(section, "CivilianStayProbability", 0);
    level.mCivilianBaseRevenue = file.GetIntValue(section, "CivilianBaseRevenue", 0);
    level.mStoreManagerType = GetCharacterType(file.GetValue(section, "StoreManagerType", "none"));
    level.mHoodlumType = GetCharacterType(file.GetValue(section, "HoodlumType", "none"));
}

// Appends Recruit1, Recruit2 and so on in number order, ending at the first gap. A type named
// twice stays in the list twice.
void BusinessProperties::ReadRecruits(VX::IniFile& file, const std::string& section,
                                      std::vector<RecruitEntry>& recruits)
{
    for (int number = 1;; ++number)
    {
        const std::string key = NumberedKey("Recruit", number);
        if (file.GetValue(section, key, "").empty())
            break;
        const std::string type = file.GetSubValue(section, key, "Type", "");
        const std::string attraction = file.GetSubValue(section, key, "Attraction", "");
        // An entry that has text but no Type is left out, and the count goes on to the next
        // number.
        if (type.empty())
            continue;
        RecruitEntry entry;
        entry.mType = GetCharacterType(type);
        // A missing Attraction counts as 1, but one whose text holds no number becomes 0 through
        // Decimal.
        entry.mAttraction = attraction.empty() ? 1 : Decimal(attraction);
        recruits.push_back(entry);
    }
}

// Hands the entry over to the registry, or refuses it when the type is already there. The
// assignment copies the raw level pointers, so the caller's list is emptied to leave a single
// owner. On false the caller still owns the records and has to free them.
bool BusinessProperties::Insert(EBusinessType type, BusinessTypeEntry& entry)
{
    if (sRegistry.count(type) != 0)
        return false;
    sRegistry[type] = entry;
    entry.mLevels.clear();
    return true;
}

// Emptying the list after the deletes leaves no dangling pointers behind, so a second call on the
// same entry does nothing.
void BusinessProperties::FreeEntry(BusinessTypeEntry& entry)
{
    for (BusinessLevelProperties* level : entry.mLevels)
        delete level;
    entry.mLevels.clear();
}

// The records are deleted before the map is cleared, because the map holds plain pointers and
// would not free them itself.
void BusinessProperties::Clear()
{
    for (auto& pair : sRegistry)
        FreeEntry(pair.second);
    sRegistry.clear();
    sLoaded = false;
}

// The level must match exactly, with no fallback to a lower one: a type that has just level 0
// gives null for level 1.
const BusinessLevelProperties* BusinessProperties::Find(EBusinessType type, int level)
{
    auto found = sRegistry.find(type);
    if (found == sRegistry.end())
        return nullptr;
    for (const BusinessLevelProperties* record : found->second.mLevels)
    {
        if (record->mLevel == level)
            return record;
    }
    return nullptr;
}

// Null means the type is not registered, while an empty list means it is registered without
// recruits. The pointer leads into the registry itself, not to a copy.
const std::vector<RecruitEntry>* BusinessProperties::GetRecruitList(EBusinessType type)
{
    auto found = sRegistry.find(type);
    return found != sRegistry.end() ? &found->second.mRecruits : nullptr;
}

bool BusinessProperties::GetMapFiles(EBusinessType type, int level, std::string& buildingMap, std::string& walkMap)
{
    const BusinessLevelProperties* record = Find(type, level);
    if (record == nullptr)
        return false;
    buildingMap = record->mBuildingMapFile;
    walkMap = record->mWalkMapFile;
    return true;
}

int BusinessProperties::GetTileID(EBusinessType type, int cornerType, int level)
{
    const BusinessLevelProperties* record = Find(type, level);
    if (record == nullptr)
        return -1;
    // A tile the record leaves unset comes back as its own -1, which a caller cannot tell from a
    // missing record.
    switch (cornerType)
    {
    case 0:
        return record->mTileIDStandard;
    case 1:
        return record->mTileIDRightCorner;
    case 2:
        return record->mTileIDLeftCorner;
    default:
        return -1;
    }
}

// Judges the type by its level 0 record and the right corner; the left corner plays no part. With
// a standard tile of 10, a right corner of 12 gives true, and 10 or -1 gives false.
bool BusinessProperties::HasCornerVariant(EBusinessType type)
{
    const BusinessLevelProperties* record = Find(type, 0);
    return record != nullptr && record->mTileIDRightCorner != -1 &&
           record->mTileIDRightCorner != record->mTileIDStandard;
}

bool BusinessProperties::FindByTileID(int tileObjectId, int& level, EBusinessType& type)
{
    // Unset tile ids are -1, so without this test a search for -1 would match the first record
    // that leaves one unset.
    if (tileObjectId < 0)
        return false;
    for (const auto& pair : sRegistry)
    {
        for (const BusinessLevelProperties* record : pair.second.mLevels)
        {
            if (record->mTileIDStandard == tileObjectId || record->mTileIDLeftCorner == tileObjectId ||
                record->mTileIDRightCorner == tileObjectId)
            {
                level = record->mLevel;
                type = pair.first;
                return true;
            }
        }
    }
    return false;
}

// Overwrites a record of the same level in place, so pointers Find gave out earlier stay valid and
// show the new values. The level argument wins over the one in properties: a record marked 3 but
// added as level 1 is stored as 1.
void BusinessProperties::Add(EBusinessType type, int level, const BusinessLevelProperties& properties)
{
    // Indexing creates the entry when the type is new, with no recruits and empty default back map
    // names. IsLoaded is not affected.
    BusinessTypeEntry& entry = sRegistry[type];
    for (BusinessLevelProperties*& record : entry.mLevels)
    {
        if (record->mLevel == level)
        {
            *record = properties;
            record->mLevel = level;
            return;
        }
    }
    BusinessLevelProperties* record = new BusinessLevelProperties(properties);
    record->mLevel = level;
    entry.mLevels.push_back(record);
}

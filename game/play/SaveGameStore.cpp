#include "game/core/SaveGameStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/StepEvents.h"
#include "game/core/Profile.h"
#include "game/sim/World.h"
#include "game/missions/BuildingScriptLibrary.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/MissionManager.h"
#include "game/play/Game.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/MoneyBag.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"

SaveGameStore gSaveGameStore;

namespace
{
const char* const kImageFolder = "data/user_interface/SavegameDialog/SaveGameImages/";
const char* const kDefaultImage = "savegame_file_dummy.png";

const int kBuildingsEnd = 0x0FEDEABF;
const int kVehiclesEnd = 0x0FEDEABC;
const int kUnitsEnd = 0x0FEDEABD;
const int kRelativesEnd = 0x0FEDEABA;
const int kFamiliesEnd = 0x04401AB3;
const int kHintsEnd = 0x0FEDEABB;
const int kMissionEnd = 0x0FEDEAB8;
const int kCameraEnd = 0x0FEDEAB9;
const int kStatisticsEnd = 0x0FEDEAB6;
const int kFogEnd = 0x0FEDEAB7;
const int kExploredEnd = 0x0FEDEAB4;
const int kFinalMarker = 0x0FEDEF87;
const int kMarksEnd = 0x0FEDEAB5;
const int kItemsEnd = 0x0FEDEAB2;
// What a bag or a crate can hold; beyond it an item's record is damaged.
const int kMaxItemAmount = 100000000;

const int kSpouseType = 52;
const int kNumChildSlots = 3;

// Stands for the missing-building stop: the rest of the file is not read.
struct StopReading
{
};

// A fixed section on the writing side: the record goes in, the section is
// padded, and a record that ran past its end is remembered, since every later
// record would be read from the wrong place.
struct FixedSection
{
    FixedSection(Archive& archive, int size, bool& overrun) : mBlock(archive, size), mOverrun(overrun) {}
    ~FixedSection()
    {
        if (mBlock.IsOverrun())
            mOverrun = true;
        mBlock.SkipToEnd();
    }
    ArchiveBlock mBlock;
    bool& mOverrun;
};

// What is left must hold at least the bytes asked for; "until -1" loops end
// here at the end of the data, where a read would give 0, a valid type.
void Need(Archive& archive, int bytes, const char* what)
{
    if (archive.GetBytesLeft() < bytes)
        throw Archive::Error(std::string("the data ends inside the ") + what);
}

void SkipBytes(Archive& archive, int bytes)
{
    Need(archive, bytes, "skipped record");
    ArchiveBlock block(archive, bytes);
    block.SkipToEnd();
}

// The character types that the store writes as family units.
bool IsFamilyUnit(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    const int family = static_cast<const Mafioso*>(character)->GetFamilyIndex();
    if (family < 0 || family >= Family::kNumFamilies)
        return false;
    const int type = character->GetType();
    if (type == 4 || type == 63 || character->GetHitPoints() <= 0)
        return false;
    // The hero's wife has a record of her own; another family's wife is one
    // of its units.
    if (character == gFamilies[0].GetSpouse() || (type == kSpouseType && family == 0))
        return false;
    return true;
}

int ProfileIdent()
{
    return gProfile != nullptr ? gProfile->GetIdent() : 0;
}

int ProfileDifficulty()
{
    VX::IniFile* ini = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return ini != nullptr ? ini->GetIntValue("Profile", "SinglePlayerDifficulty", -1) : -1;
}

// A header of our tag; one of another version is taken only when anyVersion,
// with its version given back.
bool ReadHeader(Archive& archive, std::string* name, std::string* image, bool anyVersion = false,
                uint32_t* readVersion = nullptr)
{
    if (archive.GetBytesLeft() < 8)
        return false;
    const uint32_t tag = static_cast<uint32_t>(archive.ReadInt());
    const uint32_t version = static_cast<uint32_t>(archive.ReadInt());
    if (readVersion != nullptr)
        *readVersion = version;
    const bool readable = version >= SaveGameStore::kFirstVersion && version <= SaveGameStore::kVersion;
    if (tag != SaveGameStore::kTag || (!readable && !anyVersion))
        return false;
    std::string readName = archive.ReadString();
    std::string readImage = archive.ReadString();
    if (name != nullptr)
        *name = readName;
    if (image != nullptr)
        *image = readImage;
    return true;
}

bool AutoSaveIntoTheStore(int checkpoint, const std::string& name, const std::string& image)
{
    return gSaveGameStore.AutoSave(checkpoint, name, image);
}

// The scripts' save points save into the program's one store, from its start.
const bool kScriptAutoSaveInstalled = (SetScriptAutoSave(&AutoSaveIntoTheStore), true);

// Reads a slot's bytes for the check, below.
class SlotWalker;
} // namespace

// The sections of a savegame's state, in the file's order: each with the
// marker that ends it, the versions that hold it, and the writer, the reader
// and the check that walks it. Every file the store writes, reads or checks
// runs from this one list.
struct SaveGameSections
{
    struct Section
    {
        const char* name;
        // The value closing the section; 0 for a section that reads its own
        // end (the statistics) or has none (the world-state tags).
        int32_t end;
        // The first version whose files hold the section, and the first that
        // no longer does.
        uint32_t added;
        uint32_t removed;
        void (SaveGameStore::*write)(Archive&);
        void (SaveGameStore::*read)(Archive&);
        void (*walk)(SlotWalker&);

        bool Holds(uint32_t version) const { return version >= added && version < removed; }
    };
    static constexpr int kCount = 15;
    static const Section kSections[kCount];
};

void SaveGameStore::Clear()
{
    mSaveCount = 0;
    mCheckpoints.clear();
}

void SaveGameStore::SetMapPath(const std::string& mapIniPath)
{
    // One map named two ways ("./Custom/x/map.ini", "Custom//x/map.ini") keeps one folder.
    mMapPath = mapIniPath.empty() ? std::string()
                                  : std::filesystem::path(mapIniPath).lexically_normal().generic_string();
}

std::string SaveGameStore::GetSaveFolder() const
{
    std::string level = "levelID_" + std::to_string(mLevelID);
    // Maps without a level id would all share one folder, and each one's
    // first checkpoint would replace the slots another had saved.
    if (mLevelID == -1 && !mMapPath.empty())
    {
        char name[16];
        std::snprintf(name, sizeof(name), "map_%08x",
                      CheckValue(reinterpret_cast<const uint8_t*>(mMapPath.data()), mMapPath.size()));
        level = name;
    }
    return "profiles/" + std::to_string(ProfileIdent()) + "_save/difficulty" + std::to_string(ProfileDifficulty()) +
           "/" + level + "/";
}

std::string SaveGameStore::GetSlotPath(int slot) const
{
    return GetSaveFolder() + std::to_string(slot) + ".dat";
}

std::vector<SaveGameStore::ListedSave> SaveGameStore::ListSaves() const
{
    // A slot cut short or foreign says nothing of the ones after it: each
    // slot is a file of its own, written whole or not at all.
    std::vector<ListedSave> saves;
    for (int slot = 1; slot <= kListedSlots; ++slot)
    {
        Archive archive(GetSlotPath(slot), Archive::MODE_LOAD);
        if (!archive.IsOpen())
            continue;
        ListedSave entry;
        entry.slot = slot;
        try
        {
            if (!ReadHeader(archive, &entry.name, &entry.image, true, &entry.version))
                continue;
        }
        catch (const Archive::Error&)
        {
            continue;
        }
        saves.push_back(entry);
    }
    return saves;
}

void SaveGameStore::SelectSave(int slot) const
{
    if (gGame != nullptr)
        gGame->SetLoadFileName(GetSlotPath(slot));
}

bool SaveGameStore::AutoSave(int checkpoint, const std::string& name, const std::string& image)
{
    if (std::find(mCheckpoints.begin(), mCheckpoints.end(), checkpoint) != mCheckpoints.end())
        return true;
    const std::string imagePath = std::string(kImageFolder) + (image.empty() ? kDefaultImage : image);

    if (static_cast<int>(mCheckpoints.size()) >= kMaxCheckpoints)
    {
        VX::System::CPrint("SaveGameStore::AutoSave(): checkpoint %d was not saved, this play has saved %d already",
                           checkpoint, kMaxCheckpoints);
        HandMessageToInterfaceNow(LocaleTable::Get().GetText("GAME NOT SAVED!", 3));
        return false;
    }

    // Counted and remembered first, as the header carries both; a save that
    // fails takes them back, so that reaching the checkpoint again saves.
    mCheckpoints.push_back(checkpoint);
    ++mSaveCount;
    // Past the last listed slot the newest checkpoint replaces it: no play
    // fills the folder with slots the dialog cannot offer.
    const int written = std::min<int>(mSaveCount, kListedSlots);
    const std::string path = GetSlotPath(written);
    CreateDirectoryPath(path);
    if (!WriteFile(path, true, name, imagePath))
    {
        VX::System::CPrint("SaveGameStore::AutoSave(): checkpoint %d was not saved to %s", checkpoint, path.c_str());
        HandMessageToInterfaceNow(LocaleTable::Get().GetText("GAME NOT SAVED!", 3));
        --mSaveCount;
        mCheckpoints.pop_back();
        return false;
    }

    // An absent later slot is no failure.
    for (int slot = written + 1; slot <= kLastSlot; ++slot)
        std::remove(GetSlotPath(slot).c_str());

    HandMessageToInterfaceNow(LocaleTable::Get().GetText("GAME SAVED!", 3));
    return true;
}

bool SaveGameStore::WriteFile(const std::string& path, bool withHeader, const std::string& name,
                              const std::string& image)
{
    const std::string temporary = path + ".part";
    bool written = false;
    {
        // The records are gathered first, so that the check value that closes
        // the file covers every byte before it: a slot damaged on the disk is
        // then known before a world is started for it.
        Archive records;
        if (withHeader)
            WriteHeader(records, name, image);
        const bool fits = WriteState(records);
        const std::vector<uint8_t>& bytes = records.GetStoredBytes();
        const uint32_t check = CheckValue(bytes.data(), bytes.size());
        Archive archive(temporary, Archive::MODE_STORE);
        if (!archive.IsOpen())
        {
            VX::System::CPrint("SaveGameStore::WriteFile(): cannot create %s", temporary.c_str());
            return false;
        }
        archive.Write(bytes.data(), static_cast<int>(bytes.size()));
        archive << kCheckMarker << check;
        const bool closed = archive.Close();
        written = fits && records.IsGood() && closed;
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        VX::System::CPrint("SaveGameStore::WriteFile(): %s was not written", path.c_str());
        return false;
    }
    return true;
}

void SaveGameStore::SetWriteVersion(uint32_t version)
{
    mWriteVersion = version >= kFirstVersion && version <= kVersion ? version : kVersion;
}

void SaveGameStore::WriteHeader(Archive& archive, const std::string& name, const std::string& image) const
{
    archive << kTag << mWriteVersion << name << image << mSaveCount;
    for (int32_t checkpoint : mCheckpoints)
        archive << checkpoint;
}

void SaveGameStore::WriteBuildings(Archive& archive)
{
    // The buildings' own records come with the buildings and businesses.
    for (Building* building : gBuildings)
    {
        if (building == nullptr)
            continue;
        archive << building->GetRootTile();
        building->Store(archive, mWriteVersion);
    }
    archive << VX::Vec2i(-1, -1);
}

void SaveGameStore::WriteVehicles(Archive& archive)
{
    // A destroyed vehicle is not stored: it would only burn out again.
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle == nullptr || vehicle->IsRemoved() || vehicle->GetDamage() >= vehicle->GetDamageLimit())
            continue;
        archive << static_cast<int>(vehicle->GetType()) << vehicle->GetHeading() << vehicle->GetPosition();
        FixedSection record(archive, SavedRecords::VehicleSection(mWriteVersion), mOverrun);
        vehicle->Save(archive, mWriteVersion);
    }
    archive << -1;
}

void SaveGameStore::WriteUnits(Archive& archive)
{
    // The unit status and the contract manager's list come with their
    // owners; until then the type, the hit points and the relatives decide.
    // The wives come last: one who was hidden with her capo is loaded
    // beside him at the safehouse door, so he must be back by then.
    for (const bool wives : {false, true})
    {
        for (int id : gActiveCharacterIDs)
        {
            Character* character =
                id >= 0 && size_t(id) < gCharacterTable.size() ? gCharacterTable[size_t(id)] : nullptr;
            if (!IsFamilyUnit(character) || (character->GetType() == kSpouseType) != wives)
                continue;
            Mafioso* unit = static_cast<Mafioso*>(character);
            // A unit a telephone offer lent goes back with the offer, which a
            // loaded game does not have.
            const InternationalConnectionsManager* offers =
                g_pWorld != nullptr ? g_pWorld->GetContractManager() : nullptr;
            if (offers != nullptr && offers->IsUnitExcluded(unit->GetFamilyIndex(), id))
                continue;
            archive << static_cast<int>(character->GetType());
            FixedSection record(archive, kUnitSection, mOverrun);
            archive << static_cast<int>(character->GetVisualType()) << character->GetVariantID();
            unit->SaveUnit(archive, mWriteVersion);
        }
    }
    archive << -1;
}

void SaveGameStore::WriteRelatives(Archive& archive)
{
    // The profile's spouse and children count from the second level on;
    // every level is the first until the map selection names it.
    Character* spouse = gFamilies[0].GetSpouse();
    if (spouse != nullptr)
    {
        archive << static_cast<int>(spouse->GetVisualType());
        FixedSection record(archive, kUnitSection, mOverrun);
        if (spouse->GetCharacterClass() == Character::CLASS_MAFIOSO)
            static_cast<Mafioso*>(spouse)->SaveUnit(archive, mWriteVersion);
    }
    else
        archive << -1;
    for (int slot = 0; slot < kNumChildSlots; ++slot)
        archive << -1;
}

void SaveGameStore::WriteFamilies(Archive& archive)
{
    for (const Family& family : gFamilies)
        family.StoreSavegameBlock(archive);
}

void SaveGameStore::WriteHints(Archive& archive)
{
    // No hint lines are kept: the count is 0.
    archive << 0;
}

void SaveGameStore::WriteMissionGraph(Archive& archive)
{
    gMissionManager.WriteSavedPosition(archive);
}

void SaveGameStore::WriteCamera(Archive& archive)
{
    FixedSection record(archive, kCameraSection, mOverrun);
    if (gRtsCamera != nullptr)
    {
        archive << gRtsCamera->GetPosition() << gRtsCamera->GetPointAtHeight(0.0f) << gRtsCamera->mYaw
                << gRtsCamera->mPitch << gRtsCamera->mRoll << gRtsCamera->mZoom;
    }
}

void SaveGameStore::WriteStatistics(Archive& archive)
{
    // The end marker is the section's own: a file from before the statistics
    // were kept has it alone, which the reader and the check tell apart.
    gGameStatistics.Serialize(archive);
    archive << kStatisticsEnd;
}

void SaveGameStore::WriteFog(Archive& archive)
{
    if (gTileEngine != nullptr && gTileEngine->mFog != nullptr)
        gTileEngine->mFog->Store(archive);
    else
        archive << 0;
}

void SaveGameStore::WriteExploration(Archive& archive)
{
    if (gMap != nullptr)
    {
        archive << gMap->GetWidth() * gMap->GetHeight();
        gMap->StoreExploration(archive);
    }
    else
        archive << 0;
}

void SaveGameStore::WriteHour(Archive& archive)
{
    // No meaning is given to the world's flag byte.
    archive << gGameTime.GetHourOfDay() << char(0);
}

void SaveGameStore::WriteWorldTags(Archive& archive)
{
    // The world-state tags that the scripts set, each with the value 1 (a
    // defined tag) that the section's pairs carry.
    archive << static_cast<int>(gWorldScriptTags.size());
    for (const std::string& tag : gWorldScriptTags)
        archive << tag << 1;
}

void SaveGameStore::WriteMarks(Archive& archive)
{
    // The buildings the scripts marked, in the order they marked them, each
    // by its root tile as the buildings' records name them.
    std::vector<std::pair<VX::Vec2i, int>> marks;
    for (const std::pair<int, MarkedBuilding>& entry : gBuildingMarkers)
    {
        const Building* building = entry.first >= 0 && size_t(entry.first) < gBuildings.size()
                                       ? gBuildings[size_t(entry.first)]
                                       : nullptr;
        if (building != nullptr)
            marks.emplace_back(building->GetRootTile(), entry.second.mFamily);
    }
    archive << static_cast<int>(marks.size());
    for (const std::pair<VX::Vec2i, int>& mark : marks)
        archive << mark.first << mark.second;
}

void SaveGameStore::WriteItems(Archive& archive)
{
    // The money bags and crates on the ground, in the world's order, their
    // times from now: a loaded game's clock starts again. A placed bomb's
    // dynamite and a mission's hidden object are not kept.
    std::vector<SavedRecords::GroundItem> items;
    const int now = gGameTime.GetTime();
    for (const Item* item : g_pWorld != nullptr ? g_pWorld->GetItems() : std::vector<Item*>())
    {
        SavedRecords::GroundItem saved;
        if (const MoneyBag* bag = dynamic_cast<const MoneyBag*>(item))
        {
            saved.mAmount = bag->GetAmount();
            saved.mTime = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t(now) - bag->GetCreationTime(), 0, MoneyBag::kLifetime));
        }
        else if (const AmmoCrate* crate = dynamic_cast<const AmmoCrate*>(item))
        {
            saved.mTime = crate->GetExpiryTime() < 0
                              ? -1
                              : static_cast<int32_t>(std::clamp<int64_t>(
                                    int64_t(crate->GetExpiryTime()) - now, 0, std::numeric_limits<int32_t>::max()));
            for (int pool = 0; pool < AmmoCrate::kPoolCount; ++pool)
                saved.mContents[pool] = crate->GetContents()[pool];
        }
        else
            continue;
        saved.mKind = item->mKind;
        saved.mX = item->mPosition.x;
        saved.mZ = item->mPosition.z;
        items.push_back(saved);
    }
    archive << static_cast<int>(items.size());
    for (const SavedRecords::GroundItem& item : items)
        SavedRecords::GroundItemLayout().Write(archive, item, mWriteVersion);
}

bool SaveGameStore::WriteState(Archive& archive)
{
    mOverrun = false;
    for (const SaveGameSections::Section& section : SaveGameSections::kSections)
    {
        if (!section.Holds(mWriteVersion))
            continue;
        (this->*section.write)(archive);
        if (section.end != 0)
            archive << section.end;
    }
    if (mOverrun)
        VX::System::CPrint("SaveGameStore::WriteState(): a record ran past the end of its section");
    return !mOverrun && archive.IsGood();
}

bool SaveGameStore::CanLoad(const std::string& path)
{
    Archive archive(path, Archive::MODE_LOAD);
    if (!archive.IsOpen())
        return false;
    if (path.find("profiles") == std::string::npos)
        return true;
    try
    {
        return ReadHeader(archive, nullptr, nullptr);
    }
    catch (const Archive::Error&)
    {
        return false;
    }
}

uint32_t SaveGameStore::CheckValue(const uint8_t* bytes, size_t count)
{
    // FNV-1a: any changed byte, and most pairs of them, change the value.
    uint32_t value = 2166136261u;
    for (size_t i = 0; i < count; ++i)
    {
        value ^= bytes[i];
        value *= 16777619u;
    }
    return value;
}

namespace
{
// The limits of what a game writes: a count or value past them is damage,
// not a game to play.
const int kMaxCheckpoints = SaveGameStore::kMaxCheckpoints;
const int kMaxRecords = 4096;
const int kMaxText = 4096;
const int kMaxCells = 1 << 22;
const float kMaxCoordinate = ReadLimits::kCoordinate;
const float kMaxAngle = ReadLimits::kAngle;
// The world units of one tile, as the map's ground is measured.
const float kTileSize = 5.0f;

// Reads a file's bytes in order; a read past the end, or a value the game
// never writes, is a refusal naming the record it was in.
class SlotWalker
{
public:
    struct Refusal
    {
        std::string why;
        bool tooManyUnits = false;
    };

    SlotWalker(const std::vector<uint8_t>& bytes, size_t end) : mBytes(bytes), mEnd(end) {}

    // The version of the file walked, whose sections and records it holds.
    void SetVersion(uint32_t version) { mVersion = version; }
    uint32_t Version() const { return mVersion; }

    void Need(size_t count, const char* what)
    {
        if (count > mEnd - mPos)
            Refuse(std::string("the data ends inside the ") + what);
    }
    int32_t Int(const char* what)
    {
        Need(4, what);
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(mBytes[mPos + size_t(i)]) << (8 * i);
        mPos += 4;
        return static_cast<int32_t>(value);
    }
    uint8_t Byte(const char* what)
    {
        Need(1, what);
        return mBytes[mPos++];
    }
    float Float(const char* what, float limit)
    {
        const uint32_t bits = static_cast<uint32_t>(Int(what));
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        if (!ReadLimits::Within(value, limit))
            Refuse(ReadLimits::Refusal(what, value));
        return value;
    }
    int Count(const char* what, int limit)
    {
        const int32_t count = Int(what);
        if (count < 0 || count > limit)
            Refuse(ReadLimits::Refusal(std::string(what) + " count", count));
        return count;
    }
    void Text(const char* what)
    {
        const int length = Count(what, kMaxText);
        Skip(size_t(length), what);
    }
    void Skip(size_t count, const char* what)
    {
        Need(count, what);
        mPos += count;
    }
    void Marker(int32_t expected, const char* what)
    {
        if (Int(what) != expected)
            Refuse(std::string("the end of the ") + what + " is not where it belongs");
    }
    int Type(const char* what, int count)
    {
        const int32_t type = Int(what);
        if (type != -1 && (type < 0 || type >= count))
            Refuse(std::string("a ") + what + " type " + std::to_string(type) + " is unknown");
        return type;
    }
    size_t Left() const { return mEnd - mPos; }

    [[noreturn]] static void Refuse(const std::string& why) { throw Refusal{why}; }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mEnd;
    size_t mPos = 0;
    uint32_t mVersion = SaveGameStore::kVersion;
};

// The start of a unit record, the same for every unit: its family, its role
// flags, where it stands and where it faces. The rest is the unit's own to
// refuse, which needs the unit.
// A place off the ground is refused as its first axis off it.
void WalkPlace(float x, float z, bool unit, const char* what)
{
    if (SaveGameStore::IsPlaceHeld(x, z, unit))
        return;
    SlotWalker::Refuse(ReadLimits::OnGround(x, 0.0) ? ReadLimits::Refusal(std::string(what) + " z", z)
                                                    : ReadLimits::Refusal(std::string(what) + " x", x));
}

void WalkUnitRecordStart(SlotWalker& in)
{
    const int32_t family = in.Int("family units");
    if (family < -1 || family >= Family::kNumFamilies)
        SlotWalker::Refuse("a unit's family " + std::to_string(family) + " is out of range");
    in.Int("family units");
    const float x = in.Float("unit positions", kMaxCoordinate);
    const float z = in.Float("unit positions", kMaxCoordinate);
    WalkPlace(x, z, true, "unit position");
    in.Float("unit facings", kMaxAngle);
}

const int kUnitRecordStart = 5 * 4;

void WalkBuildings(SlotWalker& in)
{
    for (int count = 0;; ++count)
    {
        const int32_t x = in.Int("buildings");
        const int32_t y = in.Int("buildings");
        if (x == -1 && y == -1)
            break;
        if (x < 0 || y < 0 || x > 65535 || y > 65535 || count >= kMaxRecords)
            SlotWalker::Refuse("a building's position is out of range");
        // A building stands on one of the map's tiles.
        float width = 0.0f;
        float depth = 0.0f;
        if (ReadLimits::GetGround(width, depth) && (float(x) * kTileSize >= width || float(y) * kTileSize >= depth))
            SlotWalker::Refuse(ReadLimits::Refusal(float(x) * kTileSize >= width ? "building tile x" : "building tile z",
                                                   float(x) * kTileSize >= width ? x : y));
        in.Skip(SaveGameStore::kBuildingSection, "buildings");
    }
}

void WalkVehicles(SlotWalker& in)
{
    for (int count = 0; in.Type("vehicle", VEHICLE_TYPE_COUNT) != -1; ++count)
    {
        if (count >= kMaxRecords)
            SlotWalker::Refuse("the vehicles are more than a game has");
        in.Float("vehicles", kMaxAngle);
        const float x = in.Float("vehicles", kMaxCoordinate);
        const float z = in.Float("vehicles", kMaxCoordinate);
        WalkPlace(x, z, false, "vehicle position");
        in.Skip(size_t(SavedRecords::VehicleSection(in.Version())), "vehicles");
    }
}

void WalkUnits(SlotWalker& in)
{
    for (int count = 0; in.Type("family unit", CHARACTER_TYPE_COUNT) != -1; ++count)
    {
        // Every unit takes an id of the character table, and a load that ran
        // out of ids would play on with part of the families.
        if (count >= World::kCharacterTableSize)
            throw SlotWalker::Refusal{"the family units are more than the " +
                                          std::to_string(World::kCharacterTableSize) + " characters a game holds",
                                      true};
        in.Need(SaveGameStore::kUnitSection, "family units");
        in.Type("family unit", CHARACTER_TYPE_COUNT);
        in.Int("family units");
        WalkUnitRecordStart(in);
        in.Skip(SaveGameStore::kUnitSection - 8 - kUnitRecordStart, "family units");
    }
}

void WalkRelatives(SlotWalker& in)
{
    if (in.Type("spouse", CHARACTER_TYPE_COUNT) != -1)
    {
        in.Need(SaveGameStore::kUnitSection, "spouse record");
        WalkUnitRecordStart(in);
        in.Skip(SaveGameStore::kUnitSection - kUnitRecordStart, "spouse record");
    }
    for (int slot = 0; slot < kNumChildSlots; ++slot)
    {
        if (in.Type("child", CHARACTER_TYPE_COUNT) != -1)
        {
            in.Int("child records");
            in.Need(SaveGameStore::kUnitSection, "child records");
            WalkUnitRecordStart(in);
            in.Skip(SaveGameStore::kUnitSection - kUnitRecordStart, "child records");
        }
    }
}

void WalkFamilies(SlotWalker& in)
{
    in.Skip(size_t(Family::kNumFamilies) * SaveGameStore::kFamilySection, "families");
}

void WalkHints(SlotWalker& in)
{
    const int hints = in.Count("hint lines", kMaxRecords);
    for (int i = 0; i < hints; ++i)
        in.Text("hint lines");
}

void WalkMissionGraph(SlotWalker& in)
{
    const uint8_t mission = in.Byte("mission graph");
    if (mission > 1)
        SlotWalker::Refuse("the mission graph's flag is out of range");
    if (mission == 1)
    {
        in.Text("mission graph");
        const int entries = in.Count("mission graph", kMaxRecords);
        for (int i = 0; i < entries; ++i)
        {
            in.Text("mission graph");
            in.Int("mission graph");
        }
    }
}

void WalkCamera(SlotWalker& in)
{
    for (int i = 0; i < 10; ++i)
        in.Float("camera", kMaxCoordinate);
    in.Skip(SaveGameStore::kCameraSection - 40, "camera");
}

void WalkStatistics(SlotWalker& in)
{
    // A file from before the statistics were kept has their end marker alone.
    if (in.Int("statistics") != kStatisticsEnd)
    {
        in.Skip(GameStatistics::kStoredBytes - 4, "statistics");
        in.Marker(kStatisticsEnd, "statistics");
    }
}

void WalkFog(SlotWalker& in)
{
    const int fog = in.Count("fog of war", kMaxCells);
    in.Skip(size_t(fog) * 4, "fog of war");
}

void WalkExploration(SlotWalker& in)
{
    const int cells = in.Count("explored cells", kMaxCells);
    in.Skip(size_t(cells) * MapElement::kNumSlots, "explored cells");
}

void WalkHour(SlotWalker& in)
{
    const float hour = in.Float("hour of day", 24.0f);
    if (hour < 0.0f)
        SlotWalker::Refuse("the hour of day is out of range");
    in.Byte("hour of day");
}

void WalkWorldTags(SlotWalker& in)
{
    // A file from before the tags had their section ends at the final marker.
    if (in.Left() == 0)
        return;
    const int tags = in.Count("world-state tags", kMaxRecords);
    for (int i = 0; i < tags; ++i)
    {
        in.Text("world-state tags");
        in.Int("world-state tags");
    }
}

void WalkItems(SlotWalker& in)
{
    const int items = in.Count("items on the ground", kMaxRecords);
    for (int i = 0; i < items; ++i)
    {
        in.Need(SavedRecords::kItemRecord, "items on the ground");
        in.Int("items on the ground");
        const float x = in.Float("item positions", kMaxCoordinate);
        const float z = in.Float("item positions", kMaxCoordinate);
        WalkPlace(x, z, false, "item position");
        in.Skip(SavedRecords::kItemRecord - 12, "items on the ground");
    }
}

void WalkMarks(SlotWalker& in)
{
    const int marks = in.Count("building marks", kMaxRecords);
    for (int i = 0; i < marks; ++i)
    {
        const int32_t x = in.Int("building marks");
        const int32_t y = in.Int("building marks");
        if (x < 0 || y < 0 || x > 65535 || y > 65535)
            SlotWalker::Refuse("a marked building's position is out of range");
        const int32_t family = in.Int("building marks");
        if (family < 0 || family >= Family::kNumFamilies)
            SlotWalker::Refuse("a building mark's family " + std::to_string(family) + " is out of range");
    }
}
} // namespace

namespace
{
const uint32_t kFirst = SaveGameStore::kFirstVersion;
const uint32_t kNever = 0xFFFFFFFFu;
} // namespace

const SaveGameSections::Section SaveGameSections::kSections[SaveGameSections::kCount] = {
    {"buildings", kBuildingsEnd, kFirst, kNever, &SaveGameStore::WriteBuildings, &SaveGameStore::ReadBuildings,
     &WalkBuildings},
    {"vehicles", kVehiclesEnd, kFirst, kNever, &SaveGameStore::WriteVehicles, &SaveGameStore::ReadVehicles,
     &WalkVehicles},
    {"family units", kUnitsEnd, kFirst, kNever, &SaveGameStore::WriteUnits, &SaveGameStore::ReadUnits, &WalkUnits},
    {"relatives", kRelativesEnd, kFirst, kNever, &SaveGameStore::WriteRelatives, &SaveGameStore::ReadRelatives,
     &WalkRelatives},
    {"families", kFamiliesEnd, kFirst, kNever, &SaveGameStore::WriteFamilies, &SaveGameStore::ReadFamilies,
     &WalkFamilies},
    {"hint lines", kHintsEnd, kFirst, kNever, &SaveGameStore::WriteHints, &SaveGameStore::ReadHints, &WalkHints},
    {"mission graph", kMissionEnd, kFirst, kNever, &SaveGameStore::WriteMissionGraph,
     &SaveGameStore::ReadMissionGraph, &WalkMissionGraph},
    {"camera", kCameraEnd, kFirst, kNever, &SaveGameStore::WriteCamera, &SaveGameStore::ReadCamera, &WalkCamera},
    {"statistics", 0, kFirst, kNever, &SaveGameStore::WriteStatistics, &SaveGameStore::ReadStatistics,
     &WalkStatistics},
    {"fog of war", kFogEnd, kFirst, kNever, &SaveGameStore::WriteFog, &SaveGameStore::ReadFog, &WalkFog},
    {"explored cells", kExploredEnd, kFirst, kNever, &SaveGameStore::WriteExploration,
     &SaveGameStore::ReadExploration, &WalkExploration},
    {"hour of day", kFinalMarker, kFirst, kNever, &SaveGameStore::WriteHour, &SaveGameStore::ReadHour, &WalkHour},
    {"world-state tags", 0, kFirst, kNever, &SaveGameStore::WriteWorldTags, &SaveGameStore::ReadWorldTags,
     &WalkWorldTags},
    {"building marks", kMarksEnd, SaveVersion::kBusinessTimers, kNever, &SaveGameStore::WriteMarks,
     &SaveGameStore::ReadMarks, &WalkMarks},
    {"items on the ground", kItemsEnd, SaveVersion::kBusinessTimers, kNever, &SaveGameStore::WriteItems,
     &SaveGameStore::ReadItems, &WalkItems},
};

namespace
{
void WalkRecords(SlotWalker& in, uint32_t version)
{
    in.SetVersion(version);
    for (const SaveGameSections::Section& section : SaveGameSections::kSections)
    {
        if (!section.Holds(version))
            continue;
        section.walk(in);
        if (section.end != 0)
            in.Marker(section.end, section.name);
    }
    if (in.Left() != 0)
        SlotWalker::Refuse("bytes follow the last record");
}
} // namespace

std::unique_ptr<ReadLimits::Ground> SaveGameStore::MapGround()
{
    int width = 0;
    int height = 0;
    if (gMap != nullptr && gMap->GetWidth() > 0 && gMap->GetHeight() > 0)
    {
        width = gMap->GetWidth();
        height = gMap->GetHeight();
    }
    // Before the level is built (a slot chosen in the menus), the chosen
    // map's tile map tells its size.
    else if (gMapIniFile == nullptr ||
             !TileEngine::ReadSize(gMapIniFile->GetValue("Maps", "TileMap", ""), width, height))
        return nullptr;
    return std::unique_ptr<ReadLimits::Ground>(new ReadLimits::Ground(
        static_cast<float>(width) * kTileSize, static_cast<float>(height) * kTileSize, kTileSize));
}

std::string SaveGameStore::VersionText(uint32_t version)
{
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFFu);
}

std::string SaveGameStore::ScreenText(const Refusal& refusal)
{
    LocaleTable& texts = LocaleTable::Get();
    const int frontEnd = 7;
    switch (refusal.kind)
    {
    case Refusal::TOO_MANY_UNITS:
        return texts.GetText("This savegame holds more units than a game can play.", frontEnd);
    case Refusal::OTHER_VERSION:
    {
        const std::string format =
            texts.GetText("This savegame is of version %s; this game reads savegames of version %s.", frontEnd);
        const std::string theirs = VersionText(refusal.version);
        const std::string ours = VersionText(kVersion);
        // The translation is a file of ours, but only two texts go in, each in its place.
        const size_t first = format.find("%s");
        const size_t second = first == std::string::npos ? std::string::npos : format.find("%s", first + 2);
        if (second == std::string::npos)
            return format + " (" + theirs + ", " + ours + ")";
        return format.substr(0, first) + theirs + format.substr(first + 2, second - first - 2) + ours +
               format.substr(second + 2);
    }
    case Refusal::DAMAGED:
    default:
        return texts.GetText("This savegame is damaged and cannot be loaded.", frontEnd);
    }
}

bool SaveGameStore::Check(const std::string& path, std::string& reason)
{
    Refusal refusal;
    const bool read = Check(path, refusal);
    reason = refusal.reason;
    return read;
}

bool SaveGameStore::Check(const std::string& path, Refusal& result)
{
    result = Refusal();
    std::string& reason = result.reason;
    std::vector<uint8_t> bytes;
    {
        Archive archive(path, Archive::MODE_LOAD);
        if (!archive.IsOpen())
        {
            reason = "the file cannot be opened";
            return false;
        }
        const int size = archive.GetBytesLeft();
        if (size < 0 || size > (64 << 20))
        {
            reason = "the file is larger than a savegame";
            return false;
        }
        bytes.resize(static_cast<size_t>(size));
        if (size > 0 && archive.Read(bytes.data(), size) != size)
        {
            reason = "the file cannot be read";
            return false;
        }
    }
    // Files written before the check value was kept end at their records.
    size_t end = bytes.size();
    if (end >= 8)
    {
        uint32_t marker = 0;
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i)
        {
            marker |= uint32_t(bytes[end - 8 + size_t(i)]) << (8 * i);
            stored |= uint32_t(bytes[end - 4 + size_t(i)]) << (8 * i);
        }
        if (marker == static_cast<uint32_t>(kCheckMarker))
        {
            end -= 8;
            if (CheckValue(bytes.data(), end) != stored)
            {
                reason = "the file is damaged (its check value does not match)";
                return false;
            }
        }
    }
    SlotWalker in(bytes, end);
    // A state file without the header is of this version.
    uint32_t fileVersion = kVersion;
    try
    {
        if (path.find("profiles") != std::string::npos)
        {
            if (in.Int("header") != static_cast<int32_t>(kTag))
                SlotWalker::Refuse("it is no savegame");
            const uint32_t version = static_cast<uint32_t>(in.Int("header"));
            fileVersion = version;
            if (version < kFirstVersion || version > kVersion)
            {
                result.kind = Refusal::OTHER_VERSION;
                result.version = version;
                SlotWalker::Refuse("it is a savegame of version " + VersionText(version) +
                                   ", this game reads version " + VersionText(kVersion));
            }
            in.Text("header");
            in.Text("header");
            const int checkpoints = in.Count("checkpoint", kMaxCheckpoints);
            in.Skip(size_t(checkpoints) * 4, "checkpoints");
        }
        WalkRecords(in, fileVersion);
    }
    catch (const SlotWalker::Refusal& refusal)
    {
        reason = refusal.why;
        if (refusal.tooManyUnits)
            result.kind = Refusal::TOO_MANY_UNITS;
        return false;
    }
    return true;
}

bool SaveGameStore::Load(const std::string& path)
{
    Archive archive(path, Archive::MODE_LOAD);
    std::string refusal;
    uint32_t version = kVersion;
    if (!archive.IsOpen())
        refusal = "cannot open " + path;
    else
    {
        try
        {
            if (!ReadHeader(archive, nullptr, nullptr, false, &version))
                refusal = path + " is no savegame of this version";
            else
            {
                // An eleventh save holds eleven identifiers: the bytes left bound k.
                const int count = archive.ReadCount(4);
                std::vector<int32_t> checkpoints;
                for (int i = 0; i < count; ++i)
                    checkpoints.push_back(archive.ReadInt());
                mSaveCount = count;
                mCheckpoints = checkpoints;
            }
        }
        catch (const Archive::Error& error)
        {
            refusal = path + ": " + error.what();
        }
    }
    if (refusal.empty())
    {
        const ReadLimits::Source source(path);
        return ReadState(archive, version);
    }
    // The game start refuses such a file before it prepares a loaded game;
    // a world prepared all the same still gets its civilians.
    VX::System::CPrint("SaveGameStore::Load(): %s", refusal.c_str());
    World::StartUpdating();
    FinishReading();
    return false;
}

void SaveGameStore::FinishReading()
{
    if (g_pWorld != nullptr)
        g_pWorld->SpawnNPCs();
    World::StopUpdating();
}

bool SaveGameStore::ReadState(Archive& archive, uint32_t version)
{
    // What was saved stands on the map the level has just built, as the
    // check before the start required.
    const std::unique_ptr<ReadLimits::Ground> ground = MapGround();
    World::StartUpdating();
    bool complete = false;
    try
    {
        ReadRecords(archive, version);
        complete = true;
    }
    catch (const StopReading&)
    {
        VX::System::CPrint("SaveGameStore::ReadState(): a saved building is not on this map; the rest is not read");
    }
    catch (const Archive::Error& error)
    {
        VX::System::CPrint("SaveGameStore::ReadState(): %s", error.what());
    }
    // Also after a stop: the level plays on as the map started it plus
    // what was read.
    FinishReading();
    return complete;
}

void SaveGameStore::ReadRecords(Archive& archive, uint32_t version)
{
    mReadVersion = version;
    for (const SaveGameSections::Section& section : SaveGameSections::kSections)
    {
        if (!section.Holds(version))
            continue;
        (this->*section.read)(archive);
        if (section.end != 0)
        {
            Need(archive, 4, section.name);
            archive.ReadInt();
        }
    }
}

void SaveGameStore::ReadFamilies(Archive& archive)
{
    for (Family& family : gFamilies)
    {
        if (!family.LoadSavegameBlock(archive, mReadVersion))
            throw Archive::Error("a family's section holds bad data");
    }
}

void SaveGameStore::ReadHints(Archive& archive)
{
    // The pause menu's hint lines come with the in-game interface.
    const int hints = archive.ReadCount(4);
    for (int i = 0; i < hints; ++i)
        archive.ReadString();
}

void SaveGameStore::ReadFog(Archive& archive)
{
    Need(archive, 4, "fog of war");
    if (gTileEngine != nullptr && gTileEngine->mFog != nullptr)
        gTileEngine->mFog->Load(archive);
    else
    {
        const int states = archive.ReadCount(4);
        SkipBytes(archive, states * 4);
    }
}

void SaveGameStore::ReadHour(Archive& archive)
{
    Need(archive, 4 + 1, "hour of day");
    gGameTime.SetHourOfDay(archive.ReadFloat());
    archive.ReadFlag();
}

void SaveGameStore::ReadBuildings(Archive& archive)
{
    for (;;)
    {
        Need(archive, 8, "buildings");
        const int x = archive.ReadInt();
        const int y = archive.ReadInt();
        if (x < 0 || y < 0)
            return;
        const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(VX::Vec2i(x, y)) : nullptr;
        if (element == nullptr || element->mBuilding == nullptr)
            throw StopReading();
        Need(archive, kBuildingSection, "buildings");
        element->mBuilding->Load(archive, mReadVersion);
    }
}

void SaveGameStore::ReadVehicles(Archive& archive)
{
    for (;;)
    {
        Need(archive, 4, "vehicles");
        const int type = archive.ReadInt();
        if (type == -1)
            return;
        Need(archive, 12, "vehicles");
        const float heading = archive.ReadFloat();
        VX::Vec2f position;
        position.x = archive.ReadFloat();
        position.y = archive.ReadFloat();
        Vehicle* vehicle = nullptr;
        if (type < 0 || type >= VEHICLE_TYPE_COUNT)
            VX::System::CPrint("SaveGameStore::ReadState(): vehicle type %d is unknown, its record is skipped", type);
        else if (!IsPlaceHeld(position.x, position.y, false))
            VX::System::CPrint("SaveGameStore::ReadState(): %s; its record is skipped",
                               ReadLimits::OnGround(position.x, 0.0)
                                   ? ReadLimits::Refusal("vehicle position z", position.y).c_str()
                                   : ReadLimits::Refusal("vehicle position x", position.x).c_str());
        else if (g_pWorld == nullptr ||
                 (vehicle = g_pWorld->ActivateVehicle(static_cast<EVehicleType>(type), heading, position)) == nullptr)
            VX::System::CPrint("SaveGameStore::ReadState(): no vehicle of type %d at (%g, %g), its record is skipped",
                               type, position.x, position.y);
        const int section = SavedRecords::VehicleSection(mReadVersion);
        Need(archive, section, "vehicles");
        if (vehicle != nullptr)
            vehicle->Load(archive, mReadVersion);
        else
            SkipBytes(archive, section);
    }
}

void SaveGameStore::ReadUnits(Archive& archive)
{
    for (;;)
    {
        Need(archive, 4, "family units");
        const int type = archive.ReadInt();
        if (type == -1)
            return;
        Need(archive, kUnitSection, "family units");
        ArchiveBlock section(archive, kUnitSection);
        const int visualType = archive.ReadInt();
        const int value = archive.ReadInt();
        if (type < 0 || type >= CHARACTER_TYPE_COUNT || visualType < -1 || visualType >= CHARACTER_TYPE_COUNT)
            VX::System::CPrint("SaveGameStore::ReadState(): unit type %d (%d) is unknown, its record is skipped", type,
                               visualType);
        else if (g_pWorld != nullptr)
        {
            Character* character = g_pWorld->ActivateCharacter(static_cast<ECharacterType>(type), nullptr, false,
                                                               static_cast<ECharacterType>(visualType), value);
            // With every character id in use the unit cannot come into play:
            // the console says which record was not kept and why.
            if (character == nullptr)
                VX::System::CPrint("SaveGameStore::ReadState(): a family unit of type %d could not come into play "
                                   "(%d characters in play), its record is skipped",
                                   type, static_cast<int>(gActiveCharacterIDs.size()));
            // A type that gives no mafioso is no family unit: it leaves again.
            else if (character->GetCharacterClass() != Character::CLASS_MAFIOSO)
            {
                VX::System::CPrint("SaveGameStore::ReadState(): unit type %d is no mafioso, its record is skipped",
                                   type);
                g_pWorld->DeActivateCharacter(character->GetID(), false);
            }
            else if (character != nullptr && !static_cast<Mafioso*>(character)->LoadUnit(archive, 0, 0.0f, mReadVersion))
            {
                g_pWorld->DeActivateCharacter(character->GetID(), false);
                throw Archive::Error("a family unit's record holds bad data");
            }
        }
        section.SkipToEnd();
    }
}

void SaveGameStore::ReadRelatives(Archive& archive)
{
    // The profile's spouse counts from the second level on; every level is
    // the first until the map selection names it, so the saved type decides.
    Need(archive, 4, "spouse record");
    const int spouseType = archive.ReadInt();
    if (spouseType != -1)
    {
        Need(archive, kUnitSection, "spouse record");
        if (spouseType >= 0 && spouseType < CHARACTER_TYPE_COUNT && g_pWorld != nullptr)
        {
            ArchiveBlock section(archive, kUnitSection);
            Character* spouse = g_pWorld->ActivateCharacter(static_cast<ECharacterType>(kSpouseType), nullptr, false,
                                                            static_cast<ECharacterType>(spouseType), -1);
            if (spouse != nullptr)
                gFamilies[0].SetSpouse(spouse);
            if (spouse != nullptr && spouse->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                !static_cast<Mafioso*>(spouse)->LoadUnit(archive, 0, 0.0f, mReadVersion))
            {
                gFamilies[0].SetSpouse(nullptr);
                g_pWorld->DeActivateCharacter(spouse->GetID(), false);
                throw Archive::Error("the spouse's record holds bad data");
            }
            section.SkipToEnd();
        }
        else
            SkipBytes(archive, kUnitSection);
    }
    // A child is created only from the profile, which has none on the first level.
    for (int slot = 0; slot < kNumChildSlots; ++slot)
    {
        Need(archive, 4, "child records");
        if (archive.ReadInt() == -1)
            continue;
        Need(archive, 4 + kUnitSection, "child records");
        archive.ReadInt();
        SkipBytes(archive, kUnitSection);
    }
}

void SaveGameStore::ReadMissionGraph(Archive& archive)
{
    // The graphs of the new world are loaded by now: family 0's goes back to
    // where it stood.
    gMissionManager.ReadSavedPosition(archive);
}

void SaveGameStore::ReadCamera(Archive& archive)
{
    Need(archive, kCameraSection, "camera");
    ArchiveBlock section(archive, kCameraSection);
    float values[10];
    for (float& value : values)
        value = archive.ReadFloat();
    if (gRtsCamera != nullptr)
    {
        gRtsCamera->Set(VX::Vec3f(values[0], values[1], values[2]), values[6], values[7], values[8], values[9]);
        gRtsCamera->LookAt(VX::Vec3f(values[3], values[4], values[5]));
    }
    section.SkipToEnd();
}

void SaveGameStore::ReadStatistics(Archive& archive)
{
    // A file written before the statistics were kept has their end marker
    // right here. No table starts with it: its first value is a player slot
    // or -1.
    Need(archive, 4, "statistics");
    const int first = archive.ReadInt();
    if (first == kStatisticsEnd)
    {
        VX::System::CPrint("SaveGameStore::ReadState(): the file keeps no game statistics");
        return;
    }
    const int bytes = GameStatistics::kStoredBytes;
    // The rest of the table and its end marker.
    Need(archive, bytes, "statistics");
    std::vector<uint8_t> table(static_cast<size_t>(bytes));
    const uint32_t value = static_cast<uint32_t>(first);
    for (int i = 0; i < 4; ++i)
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    archive.Read(table.data() + 4, bytes - 4);
    Archive stored(table.data(), bytes);
    gGameStatistics.Deserialize(stored);
    archive.ReadInt();
}

void SaveGameStore::ReadExploration(Archive& archive)
{
    Need(archive, 4, "explored flags");
    const int cells = archive.ReadCount(MapElement::kNumSlots);
    const int expected = gMap != nullptr ? gMap->GetWidth() * gMap->GetHeight() : 0;
    if (gMap == nullptr || cells != expected)
    {
        VX::System::CPrint("SaveGameStore::ReadState(): %d explored cells stored, the map has %d; they are skipped",
                           cells, expected);
        SkipBytes(archive, cells * MapElement::kNumSlots);
        return;
    }
    gMap->LoadExploration(archive);
}

void SaveGameStore::ReadMarks(Archive& archive)
{
    // A tile and a family a mark.
    const int marks = archive.ReadCount(12);
    for (int i = 0; i < marks; ++i)
    {
        const int x = archive.ReadInt();
        const int y = archive.ReadInt();
        const int family = archive.ReadInt();
        const MapElement* element =
            gMap != nullptr && x >= 0 && y >= 0 ? gMap->GetElementTilePos(VX::Vec2i(x, y)) : nullptr;
        const Building* building = element != nullptr ? element->mBuilding : nullptr;
        if (building == nullptr || family < 0 || family >= Family::kNumFamilies)
        {
            VX::System::CPrint("SaveGameStore::ReadState(): a marked building at (%d, %d) for family %d is not on "
                               "this map; its mark is skipped",
                               x, y, family);
            continue;
        }
        const int id = building->GetId();
        const bool known = std::any_of(gBuildingMarkers.begin(), gBuildingMarkers.end(),
                                       [id](const std::pair<int, MarkedBuilding>& entry) { return entry.first == id; });
        // One mark a building, as the scripts make them.
        if (known)
            continue;
        MarkedBuilding mark;
        mark.mFamily = family;
        gBuildingMarkers.emplace_back(id, mark);
        PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, kScriptMarksOwner, id, family);
    }
}

namespace
{
// Why an item's record cannot be laid on this map; empty when it can.
std::string ItemRefusal(const SavedRecords::GroundItem& item)
{
    if (item.mKind != MONEYBAG && item.mKind != AMMOCRATE)
        return "item kind " + std::to_string(item.mKind) + " is not one a save keeps";
    if (!SaveGameStore::IsPlaceHeld(item.mX, item.mZ, false))
        return ReadLimits::OnGround(item.mX, 0.0) ? ReadLimits::Refusal("item position z", item.mZ)
                                                  : ReadLimits::Refusal("item position x", item.mX);
    if (item.mAmount < 0 || item.mAmount > kMaxItemAmount)
        return ReadLimits::Refusal("money bag amount", item.mAmount);
    if (item.mKind == MONEYBAG ? item.mTime < 0 || item.mTime > MoneyBag::kLifetime : item.mTime < -1)
        return ReadLimits::Refusal("item time", item.mTime);
    for (int32_t contents : item.mContents)
        if (contents < 0 || contents > kMaxItemAmount)
            return ReadLimits::Refusal("crate contents", contents);
    return std::string();
}
} // namespace

void SaveGameStore::ReadItems(Archive& archive)
{
    const int items = archive.ReadCount(SavedRecords::kItemRecord);
    const int now = gGameTime.GetTime();
    for (int i = 0; i < items; ++i)
    {
        SavedRecords::GroundItem saved;
        if (!SavedRecords::GroundItemLayout().Read(archive, saved, mReadVersion).IsWhole())
            throw Archive::Error("the data ends inside the items on the ground");
        const std::string refusal = ItemRefusal(saved);
        if (!refusal.empty())
        {
            VX::System::CPrint("SaveGameStore::ReadState(): %s; the item is skipped", refusal.c_str());
            continue;
        }
        if (g_pWorld == nullptr)
            continue;
        const VX::Vec2f at(saved.mX, saved.mZ);
        if (saved.mKind == MONEYBAG)
        {
            MoneyBag* bag = new MoneyBag(saved.mAmount, at);
            bag->SetCreationTime(now - saved.mTime);
            g_pWorld->AddItem(bag);
        }
        else
        {
            // No crate lies longer than the game's clock can count.
            AmmoCrate* crate = new AmmoCrate(at, std::min(saved.mTime, 1 << 30));
            const int32_t* c = saved.mContents;
            crate->SetContents(c[0], c[1], c[2], c[3], c[4], c[5]);
            g_pWorld->AddItem(crate);
        }
    }
}

void SaveGameStore::ReadWorldTags(Archive& archive)
{
    // A file from before the tags had their section ends at the final marker.
    if (archive.GetBytesLeft() == 0)
        return;
    // Each tag is at least an empty name and a value.
    const int tags = archive.ReadCount(8);
    for (int i = 0; i < tags; ++i)
    {
        std::string tag = archive.ReadString();
        Need(archive, 4, "world-state tags");
        archive.ReadInt();
        if (std::find(gWorldScriptTags.begin(), gWorldScriptTags.end(), tag) == gWorldScriptTags.end())
            gWorldScriptTags.push_back(tag);
    }
}

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ReadLimits.h"
#include "game/saveload/SavedRecords.h"

class Archive;

// The campaign's checkpoint saves. A level's script reaches a checkpoint, the
// store writes the next slot of the level's folder; the savegame dialog lists
// the slots and picks one for the next game start to load. A savegame is not a
// snapshot: the level starts from its map and the records then restore what
// they hold.
class SaveGameStore
{
public:
    static constexpr uint32_t kTag = 0x00BADA55u;
    // The version this game writes, and the oldest it reads: the sections
    // a version holds are listed with the versions that added and removed
    // them, so a file of any version from the first on reads by that list.
    // Each kind's record lists its fields with the versions that hold them
    // (game/saveload), so a file of an older version reads by its own fields.
    static constexpr uint32_t kVersion = SaveVersion::kCurrent;
    static constexpr uint32_t kFirstVersion = SaveVersion::kFirst;
    // Slots shown by the list, and the most a play writes: past the last,
    // each new checkpoint replaces the last slot, so that the newest progress
    // is always offered. Slot 11 of older plays is removed with the later slots.
    static constexpr int kListedSlots = 10;
    static constexpr int kLastSlot = 11;
    // The checkpoints one play can remember; a save past them is refused.
    static constexpr int kMaxCheckpoints = 1000;

    // The fixed sections; a record longer than its section fails the save.
    static constexpr int kBuildingSection = SavedRecords::kBuildingSection;
    static constexpr int kVehicleSection = SavedRecords::kVehicleSection;
    static constexpr int kUnitSection = SavedRecords::kUnitSection;
    static constexpr int kFamilySection = SavedRecords::kFamilySection;
    static constexpr int kCameraSection = 60;

    SaveGameStore() = default;
    virtual ~SaveGameStore() = default;

    // Forgets the checkpoints of the previous play.
    void Clear();

    // "profiles/<ident>_save/difficulty<d>/levelID_<level>/"; a map without a
    // level id (-1) has a folder of its own, named by its map ini's path:
    // ".../map_<8 hex digits>/".
    std::string GetSaveFolder() const;
    std::string GetSlotPath(int slot) const;
    // A listed slot: its number, the name and the image path its header holds.
    struct ListedSave
    {
        int slot = 0;
        std::string name;
        std::string image;
        uint32_t version = 0;
    };
    // Every slot of 1 to 10 that starts with our tag, in slot order: a
    // missing, cut or foreign file is left out and hides none after it. A
    // slot of another version is listed; its choice says which it is.
    std::vector<ListedSave> ListSaves() const;
    // The slot becomes the file the next game start loads.
    void SelectSave(int slot) const;

    // Saves at a checkpoint the first time it is reached in this play. False
    // when the save could not be written (every slot then stays as it was).
    bool AutoSave(int checkpoint, const std::string& name, const std::string& image);

    // Writes the state records to a temporary file beside the target and
    // renames it over the target only when every byte is written; the header
    // comes first when withHeader. False, with a console line, on any failure.
    bool WriteFile(const std::string& path, bool withHeader, const std::string& name, const std::string& image);
    // The version the files are written in: this game's unless an older one
    // from kFirstVersion on is named, whose records are then written as that
    // version wrote them.
    void SetWriteVersion(uint32_t version);
    uint32_t GetWriteVersion() const { return mWriteVersion; }

    // Reads a savegame: header, then state. False (the load ended early, with
    // a console line) when the file does not open, its header is refused or
    // its state is cut short.
    bool Load(const std::string& path);
    // True when the file opens and, for a savegame slot, its tag and version
    // are ours: a game start can prepare a loaded game for it.
    static bool CanLoad(const std::string& path);
    // Walks the whole file without touching the world: true when every record
    // reads back whole (counts, types and values within what the game plays,
    // each section's end where it belongs, the check value of a file that has
    // one matching). Otherwise false, with why in reason. A slot (a path under
    // "profiles") starts with the savegame header. While a ReadLimits::Ground
    // lives, the buildings, vehicles and units must stand on that ground.
    static bool Check(const std::string& path, std::string& reason);
    // Why a slot was refused, for the screen: damage, more family units than
    // the game's character table holds, or a savegame of another version.
    struct Refusal
    {
        enum Kind
        {
            DAMAGED,
            TOO_MANY_UNITS,
            OTHER_VERSION
        };
        Kind kind = DAMAGED;
        std::string reason;
        // The version the file names, for OTHER_VERSION.
        uint32_t version = 0;
    };
    static bool Check(const std::string& path, Refusal& refusal);
    // The text a player is shown for a refusal, in the game's language.
    static std::string ScreenText(const Refusal& refusal);
    // A version as the player reads it: 0x00010001 is "1.1".
    static std::string VersionText(uint32_t version);
    // Where the game keeps a unit that is out of everyone's way (with its
    // mate, carried as a body, inside a disguise, between two families):
    // beyond the map's corner, farther out than the ground's margin.
    static constexpr float kHiddenSpot = -10.0f;
    // A saved place the game can hold: on the ground of the map being read
    // (ReadLimits::OnGround), or, for a unit, its hidden spot.
    static bool IsPlaceHeld(float x, float z, bool unit);
    // The ground of the map the level has built (gMap), else of the chosen
    // map's tile map (gMapIniFile), a tile of margin round it, for the check
    // and the reading; null while neither is known.
    static std::unique_ptr<ReadLimits::Ground> MapGround();
    // The check value closing every file the store writes, after the records.
    static constexpr int32_t kCheckMarker = 0x0FEDEAC5;
    static uint32_t CheckValue(const uint8_t* bytes, size_t count);

    // The state records alone. Write: false when a record overran its section.
    bool WriteState(Archive& archive);
    // Read: false when the reading stopped early; the world then plays on as
    // the map started it plus what was read, and its civilians are spawned.
    // version: the file's, whose sections are read.
    bool ReadState(Archive& archive, uint32_t version = kVersion);

    // The level whose folder the saves go to, as the map selection names the
    // chosen map: -1 for a map outside the campaign's and the lobby's lists.
    void SetLevelID(int levelID) { mLevelID = levelID; }
    int GetLevelID() const { return mLevelID; }
    // The chosen map's ini path, which names the folder of a map without a
    // level id; empty keeps "levelID_-1".
    void SetMapPath(const std::string& mapIniPath);
    const std::string& GetMapPath() const { return mMapPath; }

    int GetSaveCount() const { return mSaveCount; }
    const std::vector<int32_t>& GetCheckpoints() const { return mCheckpoints; }

private:
    // The list of the state's sections, with their writers and readers.
    friend struct SaveGameSections;

    void WriteHeader(Archive& archive, const std::string& name, const std::string& image) const;
    void WriteBuildings(Archive& archive);
    void WriteVehicles(Archive& archive);
    void WriteUnits(Archive& archive);
    void WriteRelatives(Archive& archive);
    void WriteFamilies(Archive& archive);
    void WriteHints(Archive& archive);
    void WriteMissionGraph(Archive& archive);
    void WriteCamera(Archive& archive);
    void WriteStatistics(Archive& archive);
    void WriteFog(Archive& archive);
    void WriteExploration(Archive& archive);
    void WriteHour(Archive& archive);
    void WriteWorldTags(Archive& archive);
    void WriteMarks(Archive& archive);
    void WriteItems(Archive& archive);
    // Spawns the map's civilians and clears the updating mark.
    void FinishReading();
    // The records of a file of the version, in order; throws Archive::Error
    // on refused data.
    void ReadRecords(Archive& archive, uint32_t version);
    void ReadFamilies(Archive& archive);
    void ReadHints(Archive& archive);
    void ReadFog(Archive& archive);
    void ReadHour(Archive& archive);
    void ReadBuildings(Archive& archive);
    void ReadVehicles(Archive& archive);
    void ReadUnits(Archive& archive);
    void ReadRelatives(Archive& archive);
    void ReadMissionGraph(Archive& archive);
    void ReadCamera(Archive& archive);
    void ReadStatistics(Archive& archive);
    void ReadExploration(Archive& archive);
    void ReadWorldTags(Archive& archive);
    void ReadMarks(Archive& archive);
    void ReadItems(Archive& archive);

    int32_t mSaveCount = 0;
    int mLevelID = -1;
    std::string mMapPath;
    std::vector<int32_t> mCheckpoints;
    // Set while the records were written: one of them overran its section.
    bool mOverrun = false;
    // The version of the file being read, whose fields each record holds.
    uint32_t mReadVersion = kVersion;
    uint32_t mWriteVersion = kVersion;
};

extern SaveGameStore gSaveGameStore;

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorMapCell.h"

class Archive;
class HelperManager;

// The editor's own map file (.kvl) and the two files the game reads that are
// exported with it (.rkm, .vis). A load reads and checks the whole file before
// anything of the open map is replaced, so a damaged file leaves the map as it
// was; a save writes beside the target and replaces it only once every byte is
// out, so a failed write never destroys the last good file.
class EditorMapFile
{
public:
    enum
    {
        MAX_MAP_SIZE = 100,
        // A map ini name longer than this is no name a file dialog gives.
        MAX_NAME_LENGTH = 4096
    };

    // What a load takes out of a file, checked, before it is put into the map.
    struct Contents
    {
        Contents();
        ~Contents();
        Contents(const Contents&) = delete;
        Contents& operator=(const Contents&) = delete;

        std::string mMapIniName;
        int mWidth = 0;
        int mHeight = 0;
        std::vector<int8_t> mKinds;
        std::vector<EditorMapCell> mCells;
        std::unique_ptr<HelperManager> mHelpers;
    };

    // The current grid and helper layers in the .kvl layout.
    static void Write(Archive& ar, const std::string& mapIniName);
    // Write into a file beside fileName that replaces it once it is complete.
    static bool WriteFile(const std::string& fileName, const std::string& mapIniName);
    // The tile map and the visibility file beside the .kvl. False when either
    // could not be written; failed names the first such file.
    static bool Export(const std::string& kvlName, bool keepTimeStamp, std::string& failed);
    // The map seen from above, as the skirmish screen shows a map before it is
    // played: 256 x 128, buildings in brick, roads dark, water blue, pavement light,
    // inside a brass frame. Written beside the tile map under its name with
    // "_lobby.png", as the shipped maps have theirs.
    static bool WriteLobbyPicture(const std::string& pictureName);

    // The whole .kvl checked into contents. statusMessage is what the map maker
    // is shown when it fails.
    static bool Read(const std::string& fileName, Contents& contents, std::string& statusMessage);
    // The same from an archive open for loading; fileName places the map ini.
    static bool Read(Archive& ar, const std::string& fileName, Contents& contents, std::string& statusMessage);
    // Older builds let a building be placed or turned so that its own footprint
    // reached past the map's edge, where the game has no tiles. Such a building
    // is dropped to pavement whole, its main cell and the parts that point to
    // it, with one console line each. The footprints come from the catalogue,
    // so this runs once the map's own catalogue is loaded.
    static void DropBuildingsPastTheEdge(Contents& contents, const std::string& fileName);

    // The stored map ini name moved into the folder of the .kvl ('/' and '\' both
    // separate folders: older files carry '\'). A .kvl without a folder keeps a
    // relative stored name that stays inside the game folder, else takes the bare
    // name.
    static std::string RebaseMapIni(const std::string& stored, const std::string& kvlName);
    // A map ini path inside the game folder relative to it, with '/'.
    static std::string StoredMapIniName(const std::string& mapIniName);
    // The .kvl name with its extension replaced, as the recover name is formed.
    static std::string ExportName(const std::string& kvlName, const char* extension);
    // The last four bytes of an old tile map as its time stamp.
    static bool ReadTimeStamp(const std::string& tileMapName, uint32_t& stamp);
    // Replaces target by the completed temporary file.
    static bool ReplaceFile(const std::string& temporary, const std::string& target);
};

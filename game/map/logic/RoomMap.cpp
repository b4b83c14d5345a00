/*
 * Provides the map's rooms and the paths between pairs of rooms, read from a file when its
 * timestamp matches the tile map and worked out otherwise. LoadOrGenerate drives this: it
 * prepares, tries to load, and on failure partitions the map, computes the paths and may store the
 * result. Room numbers live in the cost patches of gPathGrid, while the paths stay in mPairs under
 * their two room numbers. Before the first such run has finished, GetRoomPath answers with an
 * empty path.
 */
#include "game/map/logic/RoomMap.h"

#include <memory>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/TileEngine.h"

RoomMap* gRoomMap = nullptr;

namespace
{
const RoomPath kEmptyRoomPath;

uint32_t TileMapTimestamp()
{
    return gTileEngine != nullptr ? static_cast<uint32_t>(gTileEngine->mTileMapTimestamp) : 0u;
}

struct FileRoom
{
    int mNumber = 0;
    std::vector<VX::Vec2i> mTiles;
};

struct FilePair
{
    int mA = 0;
    int mB = 0;
    float mDistance = 0.0f;
    std::vector<int> mRooms;
};

// Reads the rooms and pairs after the timestamp; false when a count promises
// more than the bytes left.
bool ParseRoomFile(VX::File& file, std::vector<FileRoom>& rooms, std::vector<FilePair>& pairs)
{
    auto left = [&file]() { return static_cast<long long>(file.GetSize()) - file.Tell(); };
    if (left() < 4)
        return false;
    const uint32_t roomCount = file.ReadInt();
    // A room takes at least 6 bytes, a 2-byte number and a 4-byte tile count, so 60 bytes left
    // allow at most 10 rooms. Checking before the resize keeps a corrupt count from asking for
    // huge memory, and the wide type keeps the product from wrapping.
    if (static_cast<long long>(roomCount) * 6 > left())
        return false;
    rooms.resize(roomCount);
    for (FileRoom& room : rooms)
    {
        if (left() < 6)
            return false;
        room.mNumber = file.ReadShort();
        const uint32_t tileCount = file.ReadInt();
        if (static_cast<long long>(tileCount) * 4 > left())
            return false;
        room.mTiles.resize(tileCount);
        for (VX::Vec2i& tile : room.mTiles)
        {
            tile.x = file.ReadShort();
            tile.y = file.ReadShort();
        }
    }
    if (left() < 4)
        return false;
    const uint32_t pairCount = file.ReadInt();
    if (static_cast<long long>(pairCount) * 12 > left())
        return false;
    pairs.resize(pairCount);
    for (FilePair& pair : pairs)
    {
        if (left() < 12)
            return false;
        pair.mA = file.ReadShort();
        pair.mB = file.ReadShort();
        pair.mDistance = file.ReadFloat();
        const uint32_t count = file.ReadInt();
        if (static_cast<long long>(count) * 2 > left())
            return false;
        pair.mRooms.resize(count);
        for (int& room : pair.mRooms)
            room = file.ReadShort();
    }
    return true;
}
} // namespace

// The smallest int is written as a subtraction because 2147483648 does not fit an int.
RoomMap::RoomMap()
    : mWidth(0), mHeight(0), mReady(false), mBase(-2147483647 - 1), mMaxOutdoorRooms(2147483647), mIsolated(false),
      mRequestCount(0)
{
}

RoomMap::~RoomMap() = default;

// Has to run before Load, which drops tiles beyond these sizes and appends to pair records that
// already exist.
void RoomMap::Prepare()
{
    mBase = -2147483647 - 1;
    mWidth = gMap != nullptr ? gMap->GetWidth() : 0;
    mHeight = gMap != nullptr ? gMap->GetHeight() : 0;
    mPairs.clear();
}

void RoomMap::PumpFrame() const
{
    if (VX::gSystem != nullptr)
        VX::gSystem->Update();
}

void RoomMap::LoadOrGenerate(const std::string& fileName, bool store)
{
    Prepare();
    if (!Load(fileName))
    {
        VX::System::CPrint("Failed to load room map: '%s'", fileName.c_str());
        VX::System::CPrint("Generating room map...");
        PumpFrame();
        VX::IniFile* ini = VX::IniFile::Open("config/rk.ini");
        if (ini != nullptr)
        {
            mMaxOutdoorRooms = ini->GetIntValue("Startup", "MaxOutdoorRooms", mMaxOutdoorRooms);
            VX::IniFile::Close(ini);
        }
        Partition();
        ShiftRooms();
        PumpFrame();
        ComputeRoomPaths();
        UnshiftRooms();
        // Store reads the rooms from the patches and the paths from mPairs, so it comes after the
        // steps above.
        if (store)
            Store(fileName);
        else
            VX::System::CPrint("RoomMap::LoadOrGenerate(): the rooms are kept in memory, not written to '%s'",
                               fileName.c_str());
        VX::System::CPrint("Done.");
    }
    mReady = true;
}

const RoomPath& RoomMap::GetRoomPath(int a, int b) const
{
    if (!mReady || a < 0 || b < 0)
        return kEmptyRoomPath;
    // Looked up with the smaller room first, so (7, 3) and (3, 7) find the same record; its rooms
    // are not reversed for the caller.
    auto it = mPairs.find(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    return it != mPairs.end() ? it->second : kEmptyRoomPath;
}

int RoomMap::GetRoom(const VX::Vec2i& tile) const
{
    // The two misses differ: a tile outside the map gives the largest int, one inside without a
    // patch gives -1. Before Prepare both sizes are 0, so every tile is outside.
    if (tile.x < 0 || tile.y < 0 || tile.x >= mWidth || tile.y >= mHeight)
        return 2147483647;
    const CostPatch* patch = gPathGrid.GetTilePatch(tile);
    return patch != nullptr ? patch->GetRoom() : -1;
}

void RoomMap::SetRoom(const VX::Vec2i& tile, int room)
{
    CostPatch* patch = gPathGrid.GetTilePatch(tile);
    if (patch != nullptr)
    {
        // The grid has to be told before the patch is written, not after.
        gPathGrid.NoteRoomChange();
        patch->SetRoom(room);
    }
}

bool RoomMap::IsBlockedTile(const VX::Vec2i& tile) const
{
    return gMap == nullptr || !gMap->IsAccesible(tile, AMS_ANY);
}

bool RoomMap::Load(const std::string& fileName)
{
    if (fileName.empty())
        return false;
    std::unique_ptr<VX::File> file(VX::OpenFile(fileName));
    if (!file)
        return false;
    // A file made for another tile map timestamp is refused, which makes LoadOrGenerate work the
    // rooms out anew.
    if (file->GetSize() < 4 || file->ReadInt() != TileMapTimestamp())
        return false;
    std::vector<FileRoom> rooms;
    std::vector<FilePair> pairs;
    if (!ParseRoomFile(*file, rooms, pairs))
    {
        VX::System::CPrint("RoomMap::Load(): %s is cut short or corrupt", fileName.c_str());
        return false;
    }
    // Nothing is written before the whole file has been read, so a bad file
    // leaves no rooms and no pairs behind.
    for (const FileRoom& room : rooms)
    {
        for (const VX::Vec2i& tile : room.mTiles)
        {
            if (tile.x < mWidth && tile.y < mHeight)
                SetRoom(tile, room.mNumber);
        }
    }
    for (const FilePair& pair : pairs)
    {
        // A pair listed twice shares one record: the later distance wins and the rooms are
        // appended.
        RoomPath& record = mPairs[std::make_pair(pair.mA, pair.mB)];
        record.mDistance = pair.mDistance;
        record.mRooms.insert(record.mRooms.end(), pair.mRooms.begin(), pair.mRooms.end());
    }
    // Nodes keep the room they were made with; a loading machine must search
    // the same graph as a generating one.
    gPathGrid.ResetNodes();
    return true;
}

void RoomMap::Store(const std::string& fileName) const
{
    // The map sorts the rooms by number and the scan orders their tiles by x, then y, so equal
    // rooms are written in equal order. Blocked tiles are left out.
    std::map<int, std::vector<VX::Vec2i>> byRoom;
    for (int x = 0; x < mWidth; ++x)
    {
        for (int y = 0; y < mHeight; ++y)
        {
            const VX::Vec2i tile(x, y);
            if (!IsBlockedTile(tile))
                byRoom[GetRoom(tile)].push_back(tile);
        }
    }
    const std::string name = fileName.empty() ? std::string("test_map.txt") : fileName;
    CreateDirectoryPath(name);
    Archive ar(name, Archive::MODE_STORE);
    // The order of the fields from here on must match what Load and ParseRoomFile read.
    ar << static_cast<unsigned int>(TileMapTimestamp());
    ar << static_cast<unsigned int>(byRoom.size());
    for (const auto& entry : byRoom)
    {
        // Numbers take two bytes here, so only the low 16 bits are kept: -1 is written as 65535.
        ar << static_cast<unsigned short>(entry.first & 0xFFFF);
        ar << static_cast<unsigned int>(entry.second.size());
        for (const VX::Vec2i& tile : entry.second)
        {
            ar << static_cast<unsigned short>(tile.x & 0xFFFF);
            ar << static_cast<unsigned short>(tile.y & 0xFFFF);
        }
    }
    ar << static_cast<unsigned int>(mPairs.size());
    for (const auto& entry : mPairs)
    {
        ar << static_cast<unsigned short>(entry.first.first & 0xFFFF);
        ar << static_cast<unsigned short>(entry.first.second & 0xFFFF);
        ar << entry.second.mDistance;
        ar << static_cast<unsigned int>(entry.second.mRooms.size());
        for (int room : entry.second.mRooms)
            ar << static_cast<unsigned short>(room & 0xFFFF);
    }
    ar.Close();
}

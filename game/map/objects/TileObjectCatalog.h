#pragma once

#include <deque>
#include <string>
#include <vector>

namespace VX
{
class IniFile;
class VXO;
}
class TileObject;
struct TileObjectDef;

// One id's object: built on first use, shared by every tile that uses the id.
struct TileObjectSlot
{
    bool mLoaded = false;
    int mUseCount = 0;
    TileObject* mObject = nullptr; // owned while loaded
};

// Maps object ids to catalog entries and builds, shares and counts the tile
// objects of those ids. Ids 0 to 7999 come from eight catalog files of 1000 ids
// each; ids from 8000 on are objects that other code registers.
class TileObjectCatalog
{
public:
    enum
    {
        NUM_DEFINITIONS = 8000,
        RANGE_SIZE = 1000
    };

    TileObjectCatalog();
    ~TileObjectCatalog();
    TileObjectCatalog(const TileObjectCatalog&) = delete;
    TileObjectCatalog& operator=(const TileObjectCatalog&) = delete;

    void ReadCatalogFile(const std::string& fileName, int first, int end);
    // The four files of the map ini's TileObjects section, in the ranges 3000,
    // 4000, 6000 and 7000; a name equal to the last one loaded leaves its range.
    void LoadMapCatalogs(const std::string& streetAccessoriesArea, const std::string& streetAccessoriesMap,
                         const std::string& groundArea, const std::string& groundMap);

    TileObjectDef* GetDefinition(int id) const;
    TileObject* GetObject(int id) const;
    bool AcquireObject(int id);
    void ReleaseObject(int id);
    // A tile that changes which object it shows: lets the old one go and takes
    // the new one (ids below 0 mean none).
    static void ChangeReference(int oldId, int newId);
    // The program catalogue's object and definition of an id; null when there is
    // no catalogue or no such entry.
    static TileObject* FindObject(int id);
    static TileObjectDef* FindDefinition(int id);
    int AddObject(TileObject* object);
    void ReloadObject(int id);
    TileObject* CreateObject(int id);

    // Keeps every loaded object of ids 0 to 7999 alive across a map change until
    // ReleaseQueued, so objects that both maps use are not built twice.
    void QueueReleaseAll();
    void ReleaseQueued();
    void Free();

    // Negates x of every position and normal and swaps the second and third index
    // of every face, so the faces keep their winding.
    static void MirrorModel(VX::VXO& model);

    int GetNumSlots() const { return int(mSlots.size()); }
    const TileObjectSlot* GetSlot(int id) const;
    const std::deque<int>& GetPendingReleases() const { return mPendingRelease; }
    const std::string& GetMapFileName(int range) const { return mMapFileNames[range]; }

private:
    TileObject* CreatePlainObject(VX::VXO& model, const TileObjectDef& definition);
    void ReadSection(VX::IniFile& file, const std::string& section, TileObjectDef& definition, int first);
    void ClearRange(int first, int end);

    std::vector<TileObjectSlot> mSlots;
    std::deque<int> mPendingRelease;
    std::vector<TileObjectDef*> mDefinitions;
    std::string mMapFileNames[4];
};

extern TileObjectCatalog* gTileObjectCatalog;

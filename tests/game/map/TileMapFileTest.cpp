/*
 * Pins the byte layout of a saved map and checks what the engine and the helper layers do when
 * such a file is read back, whole or damaged. Expected bytes are built by hand and compared with
 * those of the real save. A map is one stream of tiles, then helpers, then a timestamp, and has to
 * be read in that order. Tests that load into a second engine point the global engine pointer at
 * it first and set it back before that engine is destroyed.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/TileMapTestSupport.h"

using namespace TileMapTest;

namespace
{
// Little-endian bytes written by hand, to pin the layout independently of Archive.
struct Bytes
{
    std::string b;
    // Low byte first. The cast to unsigned makes -1 come out as four 0xFF bytes.
    Bytes& I(int v)
    {
        for (int k = 0; k < 4; ++k)
            b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    // Writes the float's bit pattern. A plain conversion to int would cut off the fraction
    // instead.
    Bytes& F(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return I(static_cast<int>(v));
    }
    // A length prefix, then the characters without a terminator, so an empty string takes four
    // zero bytes.
    Bytes& S(const std::string& s)
    {
        I(static_cast<int>(s.size()));
        b += s;
        return *this;
    }
    Bytes& H(short v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    // Ten values of four bytes when there are no foreign objects, and twelve bytes more for each
    // one. The centre follows from the position: column 2 gives 2 * 5 + 2.5 = 12.5. The street or
    // building part comes after the closing -1.
    Bytes& TileRecord(int x, int y, int rotation, float height, VX::Vec2i owner,
                      const std::vector<TileForeignObject>& foreign = {})
    {
        I(x).I(y).I(rotation).F(x * 5.0f + 2.5f).F(y * 5.0f + 2.5f).F(height).I(owner.x).I(owner.y);
        I(static_cast<int>(foreign.size()));
        for (const TileForeignObject& f : foreign)
            I(f.mSource.x).I(f.mSource.y).I(f.mSlot);
        return I(-1);
    }
    // Takes 570 bytes: 14 values, six pieces of 21 values and five shorts. The shorts make the
    // length no multiple of four, so what follows a single building is shifted by two bytes.
    Bytes& Building(int floors, int ground, float cx, float cz)
    {
        I(floors).I(0).I(-1).I(0).F(0.0f).I(ground);
        I(-1).I(-1).I(-1).I(-1).I(-1).I(0).I(-1);
        I(6);
        for (int piece = 0; piece < 6; ++piece)
        {
            I(-1).F(0).F(0).F(0).F(0);
            // The placement is derived: centre, tile turn, offsets, piece turn.
            VX::Matrix m(true);
            m.Translate(cx, 0.0f, cz).RotateY(0.0f).Translate(0.0f, 0.0f, 0.0f).RotateY(3.14159265f);
            for (int k = 0; k < 16; ++k)
                F(m.m[k]);
        }
        for (int k = 0; k < 5; ++k)
            H(0);
        return *this;
    }
};

std::string Stored(const Archive& ar)
{
    const std::vector<uint8_t>& bytes = ar.GetStoredBytes();
    return std::string(bytes.begin(), bytes.end());
}

class TileMapFileTest : public TileMapFixture
{
protected:
    void SetUp() override
    {
        TileMapFixture::SetUp();
        TestSupport::WriteFile(HelperManager::kHelperLayersFile,
                               "[StartingPosition]\nHelperID=0\n[VehicleGraph]\nHelperID=0 1 2\n");
        TestSupport::WriteFile(HelperManager::kHelperObjectsFile, "[a]\nFilename=models/block.vxo\n");
    }
    void TearDown() override
    {
        // The pointer may still hold a manager local to the test body, which is gone by now, so it
        // is cleared before the base fixture cleans up.
        gHelperManager = nullptr;
        TileMapFixture::TearDown();
    }

    // Row 0: street, a building of 3 floors, a street with a lamp that reaches
    // into the row below; row 1: street, a tile of that building, street.
    void BuildSmallCity(TileEngine& engine)
    {
        engine.AllocateGrid(3, 2);
        // Indices run row by row over a width of 3: 5 becomes (5 % 3, 5 / 3) = (2, 1). The two
        // left out, 1 and 4, are the building tiles.
        for (int index : {0, 2, 3, 5})
        {
            Street* street = engine.CreateStreetTile(VX::Vec2i(index % 3, index / 3));
            street->SetAccessory(0, GROUND, 0.0f, 0.0f, 0.0f);
        }
        static_cast<Street*>(engine.GetTile(VX::Vec2i(2, 0)))->SetAccessory(1, LAMP, 0.0f, 0.0f, 0.0f);
        BuildingTile* root = engine.CreateBuildingTile(VX::Vec2i(1, 0));
        root->SetTilePos(1, 0);
        root->SetPosition(VX::Vec2f(7.5f, 2.5f));
        root->mHeightInFloors = 3;
        BuildingTile* part = engine.CreateBuildingTile(VX::Vec2i(1, 1));
        part->SetTilePos(1, 1);
        part->SetPosition(VX::Vec2f(7.5f, 7.5f));
        part->SetOwner(root);
    }

    void FillHelpers(HelperManager& helpers)
    {
        HelperObject start;
        start.mPosition = VX::Vec3f(2.5f, 0.0f, 7.5f);
        helpers.FindLayer("StartingPosition")->AddObject(start);
        VehicleGraph* graph = static_cast<VehicleGraph*>(helpers.FindLayer("VehicleGraph"));
        HelperObject indicator(1);
        indicator.mRotation = 5.0f; // direction 3, towards +x
        indicator.mPosition = VX::Vec3f(2.5f, 0.0f, 2.5f);
        graph->AddIndicator(indicator);
        indicator.mPosition = VX::Vec3f(2.5f, 0.0f, 7.5f);
        graph->AddIndicator(indicator);
        VX::Vec2i first, last;
        graph->Calculate(first, last);
    }

    std::string Golden()
    {
        Bytes g;
        // Height comes before width: 2 rows, then 3 columns, followed by one kind per tile, 0 for
        // a street and 1 for a building.
        g.S("RKMP").S("").I(2).I(3);
        for (int kind : {0, 1, 0, 0, 1, 0})
            g.I(kind);
        // Street part: the number of accessories, then for each its id, two offsets and a turn,
        // which are all zero in this map.
        auto street = [&](int count, std::vector<int> ids) {
            g.I(count);
            for (int id : ids)
                g.I(id).F(0).F(0).F(0);
        };
        g.TileRecord(0, 0, 0, 0.0f, {-1, -1});
        street(1, {GROUND});
        g.TileRecord(1, 0, 0, 0.0f, {-1, -1}).Building(3, -1, 7.5f, 2.5f);
        g.TileRecord(2, 0, 0, 0.0f, {-1, -1});
        street(2, {GROUND, LAMP});
        g.TileRecord(0, 1, 0, 0.0f, {-1, -1});
        street(1, {GROUND});
        g.TileRecord(1, 1, 0, 0.0f, {1, 0}).Building(0, -1, 7.5f, 7.5f);
        // The lamp in slot 1 of (2, 0) reaches this tile, so Save has added a foreign record
        // naming its source and slot.
        g.TileRecord(2, 1, 0, 0.0f, {-1, -1}, {TileForeignObject{VX::Vec2i(2, 0), 1}});
        street(1, {GROUND});
        // Helper block: the start position, then the vehicle graph; each layer
        // ends with its ordinal as a balance marker.
        g.I(2);
        g.S("StartingPosition").I(1).S("").I(1).F(2.5f).F(0).F(7.5f).F(0).I(0).I(0).I(0);
        g.S("VehicleGraph").I(0).S("").I(6);
        // One slot per tile, indexed by x + y * 3: the indicators on (0, 0) and (0, 1) land in
        // slots 0 and 3.
        for (int slot = 0; slot < 6; ++slot)
        {
            if (slot == 0 || slot == 3)
                g.I(1).F(2.5f).F(0).F(slot == 0 ? 2.5f : 7.5f).F(5.0f).I(0).I(1);
            else
                g.I(-1);
        }
        // Waypoints 999 on tile (0, 0) and 998 on (0, 1), both facing +x: each
        // connects to the other (down is a side of 999, up a side of 998).
        g.I(1000);
        for (int slot = 0; slot < 1000; ++slot)
        {
            if (slot == 999)
                g.I(1).F(2.5f).F(0).F(2.5f).F(5.0f).I(2).I(0).I(3).I(999).I(1).I(998).I(1).I(999);
            else if (slot == 998)
                g.I(1).F(2.5f).F(0).F(7.5f).F(5.0f).I(2).I(0).I(3).I(998).I(1).I(999).I(1).I(998);
            else
                g.I(-1);
        }
        // Ids still free. The two waypoints took the highest ones, which leaves 0 to 997 in rising
        // order.
        g.I(998);
        for (int id = 0; id < 998; ++id)
            g.I(id);
        // The connections use the same scheme of 1000 slots and a free list: slot 999 runs from
        // waypoint 999 to 998, and slot 998 runs back.
        g.I(1000);
        for (int slot = 0; slot < 1000; ++slot)
        {
            if (slot == 999 || slot == 998)
            {
                int from = slot, to = slot == 999 ? 998 : 999;
                g.I(1).F(-1).F(-1).F(-1).F(0).I(1).I(0).I(from).I(to).I(slot).F(0).F(0).F(0).F(0).F(0).F(0);
            }
            else
                g.I(-1);
        }
        g.I(998);
        for (int id = 0; id < 998; ++id)
            g.I(id);
        g.I(1);
        g.I(1234); // the timestamp
        return g.b;
    }

    // Save of engine and helpers with a timestamp, as the map maker writes a map.
    std::string SaveMap(TileEngine& engine, HelperManager& helpers, unsigned int timestamp = 1234u)
    {
        // The order matters, as LoadMap reads on through a single archive. EXPECT is used because
        // ASSERT only compiles in functions that return void.
        Archive ar;
        EXPECT_TRUE(engine.Save(ar));
        helpers.Store(ar);
        ar << timestamp;
        return Stored(ar);
    }

    // The helpers are read from where the engine stopped, and not at all if the engine refused the
    // file. The timestamp is left unread.
    bool LoadMap(const std::string& bytes, TileEngine& engine, HelperManager& helpers)
    {
        Archive ar(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        return engine.Load(ar) && helpers.Load(ar);
    }
};
} // namespace

TEST_F(TileMapFileTest, ASmallCityIsStoredByteForByteAndSurvivesARoundTrip)
{
    BuildSmallCity(mEngine);
    HelperManager helpers;
    gHelperManager = &helpers;
    FillHelpers(helpers);
    std::string saved = SaveMap(mEngine, helpers);

    const std::string golden = Golden();
    ASSERT_EQ(saved.size(), golden.size());
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(saved[i], golden[i]) << "byte " << i;

    TileEngine loaded;
    HelperManager loadedHelpers;
    gHelperManager = &loadedHelpers;
    gTileEngine = &loaded;
    ASSERT_TRUE(LoadMap(saved, loaded, loadedHelpers));
    EXPECT_EQ(loaded.mWidth, 3);
    EXPECT_EQ(loaded.mHeight, 2);
    EXPECT_EQ(loaded.GetTile(VX::Vec2i(1, 1))->GetOwner(), loaded.GetTile(VX::Vec2i(1, 0)));
    EXPECT_FLOAT_EQ(loaded.mLowestTileHeight, 0.0f);
    EXPECT_GE(loaded.mCoverObjectId, 8000);
    // Tile (2, 1) has just a ground piece in its own slots; the lamp on (2, 0) is known here
    // through the foreign record.
    EXPECT_FLOAT_EQ(static_cast<Street*>(loaded.GetTile(VX::Vec2i(2, 1)))->mTallestAccessory, 12.0f);
    EXPECT_EQ(SaveMap(loaded, loadedHelpers), saved) << "save, load, save is byte-identical";
    gTileEngine = &mEngine;
}

TEST_F(TileMapFileTest, SavingRecordsOverlapsAndCoveredStreetsLoseTheirGround)
{
    mEngine.AllocateGrid(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            MakeStreet(x, y);
    MakeBuilding(1, 0, 0, -1);
    // A 9-long ground piece on (1, 1), turned a quarter: it covers (0, 1) and (2, 1).
    Street* centre = static_cast<Street*>(mEngine.GetTile(VX::Vec2i(1, 1)));
    // The centre is at x 7.5 and half the length is 4.5, so the turned piece spans 3 to 12 and
    // enters the columns 0 to 5 and 10 to 15.
    centre->SetAccessory(0, LAMP, 0.0f, 0.0f, 1.5707964f);
    // A lamp on (1, 2) reaching up into the building tile and down off the map.
    static_cast<Street*>(mEngine.GetTile(VX::Vec2i(1, 2)))->SetAccessory(1, LAMP, 0.0f, 0.0f, 0.0f);
    // A block well inside its tile reaches nobody.
    static_cast<Street*>(mEngine.GetTile(VX::Vec2i(0, 0)))->SetAccessory(2, BLOCK, 1.5f, 0.0f, 0.0f);
    Archive ar;
    // Save does the overlap pass itself, so it changes the tiles as well as writing them. The
    // checks below look at the engine that was saved, not at a loaded copy.
    ASSERT_TRUE(mEngine.Save(ar));
    Street* left = static_cast<Street*>(mEngine.GetTile(VX::Vec2i(0, 1)));
    Street* right = static_cast<Street*>(mEngine.GetTile(VX::Vec2i(2, 1)));
    ASSERT_EQ(left->mForeignObjects.size(), 1u);
    EXPECT_EQ(left->mForeignObjects[0].mSource, VX::Vec2i(1, 1));
    EXPECT_EQ(left->mForeignObjects[0].mSlot, 0);
    EXPECT_EQ(left->mAccessories[0].mId, -1) << "covered by the neighbour's ground";
    EXPECT_EQ(right->mAccessories[0].mId, -1);
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(1, 0))->mForeignObjects.size(), 0u) << "buildings receive nothing";
    EXPECT_EQ(centre->mForeignObjects.size(), 1u) << "the lamp below reaches the centre";
    for (VX::Vec2i p : {VX::Vec2i(0, 0), VX::Vec2i(2, 0), VX::Vec2i(0, 2), VX::Vec2i(2, 2)})
        EXPECT_TRUE(mEngine.GetTile(p)->mForeignObjects.empty()) << p.x << ", " << p.y;
    // A second save rebuilds the lists instead of adding to them.
    Archive again;
    mEngine.Save(again);
    EXPECT_EQ(left->mForeignObjects.size(), 1u);
}

TEST_F(TileMapFileTest, AWrongMagicOrAMissingFileLeavesTheEngineAlone)
{
    BuildSmallCity(mEngine);
    Tile* before = mEngine.GetTile(VX::Vec2i(0, 0));
    Bytes wrong;
    // The same header as a 1 by 1 map with one street, apart from the last letter of the magic.
    wrong.S("RKMQ").S("").I(1).I(1).I(0);
    Archive ar(reinterpret_cast<const uint8_t*>(wrong.b.data()), static_cast<int>(wrong.b.size()));
    EXPECT_FALSE(mEngine.Load(ar));
    // The old tile is still in place, so the magic is checked before the grid is cleared.
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(0, 0)), before);
    Archive missing("no/such/file.rkm", Archive::MODE_LOAD);
    EXPECT_FALSE(mEngine.Load(missing));
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(0, 0)), before);
}

TEST_F(TileMapFileTest, LoadingClearsTheOldMapAndTakesTheLowestHeight)
{
    BuildSmallCity(mEngine);
    for (Tile* tile : mEngine.mTiles)
        tile->SetHeight(1000.0f);
    HelperManager helpers;
    gHelperManager = &helpers;
    std::string high = SaveMap(mEngine, helpers);
    // Changed after the first save, so only the second file holds the negative height.
    mEngine.GetTile(VX::Vec2i(2, 1))->SetHeight(-4.0f);
    std::string low = SaveMap(mEngine, helpers);
    TileEngine loaded;
    gTileEngine = &loaded;
    HelperManager loadedHelpers;
    gHelperManager = &loadedHelpers;
    ASSERT_TRUE(LoadMap(high, loaded, loadedHelpers));
    // With all tiles at 1000 the result is 999, the cap on this value. A lower tile, like the one
    // at -4 in the second file, replaces it.
    EXPECT_FLOAT_EQ(loaded.mLowestTileHeight, 999.0f);
    ASSERT_TRUE(LoadMap(low, loaded, loadedHelpers)) << "a filled engine loads again";
    EXPECT_FLOAT_EQ(loaded.mLowestTileHeight, -4.0f);
    EXPECT_EQ(loaded.mTiles.size(), 6u);
    gTileEngine = &mEngine;
}

// Each mutation of a good file, and whether the load must still succeed.
TEST_F(TileMapFileTest, BrokenFilesAreRefusedWithoutAHalfBuiltGrid)
{
    BuildSmallCity(mEngine);
    HelperManager helpers;
    gHelperManager = &helpers;
    const std::string good = SaveMap(mEngine, helpers);
    // The magic is a length and four letters, the name just its length, so the height is at byte
    // 12 and the width at 16. The header ends at 20 and the first record begins at 44.
    const size_t header = 4 + 4 + 4 + 8;       // magic, empty name, extents
    const size_t records = header + 6 * 4;      // after the kinds
    const size_t tileRecord = 10 * 4;           // a tile record without foreign objects
    // Overwrites four bytes in place, low byte first, so the offsets of all other fields stay
    // valid.
    auto put = [](std::string& s, size_t at, int v) {
        for (int k = 0; k < 4; ++k)
            s[at + k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> mutate;
        bool loads;
    };
    // Offsets count from the record of tile (0, 0): rotation at 8, centre at 12, owner at 24,
    // foreign count at 32, and the street's accessory count right after the 40 bytes. Two extents
    // of 1 << 20 have a product of 2^40, which is 0 in 32 bits, so a check on such a product alone
    // would let them through. The cut at records + 20 stops after five of ten values. A bad owner
    // or centre is not fatal: the tile ends up without an owner, and the centre is worked out
    // again from the position.
    const Case cases[] = {
        {"the good file", [](std::string&) {}, true},
        {"height 0", [&](std::string& s) { put(s, 12, 0); }, false},
        {"width 129", [&](std::string& s) { put(s, 16, 129); }, false},
        {"huge extents", [&](std::string& s) { put(s, 12, 1 << 20); put(s, 16, 1 << 20); }, false},
        {"huge name", [&](std::string& s) { put(s, 8, 1 << 30); }, false},
        {"cut in the kinds", [&](std::string& s) { s.resize(records - 2); }, false},
        {"cut in a record", [&](std::string& s) { s.resize(records + 20); }, false},
        {"rotation 4", [&](std::string& s) { put(s, records + 8, 4); }, false},
        {"rotation -1", [&](std::string& s) { put(s, records + 8, -1); }, false},
        {"a record of another cell", [&](std::string& s) { put(s, records, 2); }, false},
        {"a stored centre is recomputed", [&](std::string& s) { put(s, records + 12, 12345); }, true},
        {"an owner outside the grid", [&](std::string& s) { put(s, records + 24, 50); }, true},
        {"foreign count past the end", [&](std::string& s) { put(s, records + 32, 1 << 28); }, false},
        {"accessory count 11", [&](std::string& s) { put(s, records + tileRecord, 11); }, false},
        {"accessory count past the end", [&](std::string& s) { put(s, records + tileRecord, -5); }, false},
    };
    for (const Case& c : cases)
    {
        std::string bytes = good;
        c.mutate(bytes);
        TileEngine loaded;
        gTileEngine = &loaded;
        HelperManager loadedHelpers;
        gHelperManager = &loadedHelpers;
        Archive ar(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_EQ(loaded.Load(ar), c.loads) << c.name;
        if (c.loads)
        {
            EXPECT_FLOAT_EQ(loaded.GetTile(VX::Vec2i(0, 0))->mPosition.x, 2.5f) << c.name;
            EXPECT_EQ(loaded.GetTile(VX::Vec2i(0, 0))->mOwner, nullptr) << c.name;
        }
        else
        {
            // A refused load must leave no tiles behind, even when it failed in the middle of the
            // records.
            EXPECT_TRUE(loaded.mTiles.empty()) << c.name;
            EXPECT_EQ(loaded.GetTile(VX::Vec2i(0, 0)), nullptr) << c.name;
        }
        gTileEngine = &mEngine;
    }
}

TEST_F(TileMapFileTest, OwnersAreLinkedAfterTheGridAndOnlyToRootBuildings)
{
    // An owner must itself have no owner. In the loop each of the two tiles names the other, so
    // neither is a root and both links are dropped. A position of (-1, -1) stands for no owner.
    struct Case
    {
        const char* name;
        VX::Vec2i ownerOf00, ownerOf10;
        bool linked00, linked10;
    };
    // Tile (0, 0) is a building, (1, 0) a building, (2, 0) a street.
    const Case cases[] = {
        {"an owner later in the grid", {1, 0}, {-1, -1}, true, false},
        {"a self-link", {0, 0}, {-1, -1}, false, false},
        {"a street as owner", {2, 0}, {-1, -1}, false, false},
        {"a loop of two", {1, 0}, {0, 0}, false, false},
    };
    for (const Case& c : cases)
    {
        TileEngine engine;
        gTileEngine = &engine;
        engine.AllocateGrid(3, 1);
        BuildingTile* a = engine.CreateBuildingTile(VX::Vec2i(0, 0));
        a->SetTilePos(0, 0);
        a->SetPosition(VX::Vec2f(2.5f, 2.5f));
        BuildingTile* b = engine.CreateBuildingTile(VX::Vec2i(1, 0));
        b->SetTilePos(1, 0);
        b->SetPosition(VX::Vec2f(7.5f, 2.5f));
        engine.CreateStreetTile(VX::Vec2i(2, 0));
        a->SetOwner(engine.GetTile(c.ownerOf00));
        b->SetOwner(engine.GetTile(c.ownerOf10));
        Archive ar;
        engine.Save(ar);
        TileEngine loaded;
        gTileEngine = &loaded;
        Archive in(ar.GetStoredBytes().data(), static_cast<int>(ar.GetStoredBytes().size()));
        ASSERT_TRUE(loaded.Load(in)) << c.name;
        EXPECT_EQ(loaded.GetTile(VX::Vec2i(0, 0))->mOwner != nullptr, c.linked00) << c.name;
        EXPECT_EQ(loaded.GetTile(VX::Vec2i(1, 0))->mOwner != nullptr, c.linked10) << c.name;
        // Heights and segment tests end even for the refused links.
        EXPECT_TRUE(std::isfinite(loaded.GetTile(VX::Vec2i(0, 0))->GetHeightAt(VX::Vec3f(1, 0, 1)))) << c.name;
        gTileEngine = &mEngine;
    }
}

TEST_F(TileMapFileTest, ForeignRecordsFromOtherStreetsOnlyAndTurnsBroughtIntoRange)
{
    mEngine.AllocateGrid(3, 1);
    Street* a = MakeStreet(0, 0);
    MakeBuilding(1, 0, 0, -1);
    Street* c = MakeStreet(2, 0);
    // The block spans 12 to 13 in x, far from tile (0, 0), so the overlap pass of a normal Save
    // would drop the record that names it.
    c->SetAccessory(1, BLOCK, 0.0f, 0.0f, 0.0f);
    // Foreign records and a turn as a damaged file would carry them on (0, 0).
    a->mForeignObjects = {TileForeignObject{VX::Vec2i(1, 0), 1}, TileForeignObject{VX::Vec2i(2, 0), 1},
                          TileForeignObject{VX::Vec2i(2, 0), 12}, TileForeignObject{VX::Vec2i(9, 9), 0}};
    a->mAccessories[0].mTurn = -1.5707964f;
    Archive out;
    // The tiles stored without the overlap pass, which would rebuild the records.
    out << std::string("RKMP") << std::string("") << 1 << 3 << 0 << 1 << 0;
    for (Tile* tile : mEngine.mTiles)
        tile->Store(out);
    TileEngine loaded;
    gTileEngine = &loaded;
    Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
    ASSERT_TRUE(loaded.Load(in));
    Street* loadedA = static_cast<Street*>(loaded.GetTile(VX::Vec2i(0, 0)));
    ASSERT_EQ(loadedA->mForeignObjects.size(), 1u) << "building source, bad slot and off-grid source skipped";
    EXPECT_EQ(loadedA->mForeignObjects[0].mSource, VX::Vec2i(2, 0));
    // The stored turn of -90 degrees comes back as 270, the same direction.
    EXPECT_NEAR(loadedA->mAccessories[0].mTurn, 3.0f * 1.5707964f, 1e-5f);
    gTileEngine = &mEngine;
}

TEST_F(TileMapFileTest, TheSampleCityLoadsWithItsBuildingsLampAndHelpers)
{
    const std::string path = std::string(TARNWICK_GAME_DIR) + "/data/maps/samplecity/samplecity.rkm";
    const std::string bytes = TestSupport::ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    // Replaces the two-layer file from SetUp before the manager is built, since this map also has
    // layers which that file does not list.
    TestSupport::WriteFile(HelperManager::kHelperLayersFile,
                           TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) +
                                                 "/content/maps/editor/editor_helperlayers.ini"));
    TileEngine city;
    gTileEngine = &city;
    HelperManager helpers;
    gHelperManager = &helpers;
    Archive ar(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    ASSERT_TRUE(city.Load(ar));
    ASSERT_TRUE(helpers.Load(ar));
    ASSERT_EQ(ar.GetBytesLeft(), 4) << "the timestamp closes the file";
    EXPECT_EQ(city.mWidth, 24);
    EXPECT_EQ(city.mHeight, 20);
    int buildings = 0, turned = 0;
    for (Tile* tile : city.mTiles)
    {
        buildings += tile->mKind == 1 ? 1 : 0;
        // Counts only turned roots, that is building tiles without an owner: ten buildings with
        // two roots each give 20.
        turned += tile->mKind == 1 && tile->mOwner == nullptr && tile->mRotation != 0 ? 1 : 0;
    }
    // Fifteen buildings, each a front and a back part of four tiles, the
    // police station's of six; ten of them turned, each with two roots.
    EXPECT_EQ(buildings, 14 * 8 + 12) << "building tiles";
    EXPECT_EQ(turned, 20);
    const std::vector<TileForeignObject>& foreign = city.GetTile(VX::Vec2i(11, 5))->mForeignObjects;
    ASSERT_EQ(foreign.size(), 1u) << "the lamp reaches over the border";
    EXPECT_EQ(foreign[0].mSource, VX::Vec2i(10, 5));
    EXPECT_EQ(helpers.FindLayer("StartingPosition")->GetObjects().size(), 4u);
    EXPECT_EQ(helpers.FindLayer("NewspaperboyPositions")->GetObjects().size(), 1u);
    EXPECT_EQ(helpers.FindLayer("ChiefOfPolice")->GetObjects().size(), 3u);
    VehicleGraph* graph = static_cast<VehicleGraph*>(helpers.FindLayer("VehicleGraph"));
    EXPECT_EQ(graph->mFreeWaypointIds.size(), 1000u - 43u) << "one waypoint per road tile";
    gTileEngine = &mEngine;
}

// The loop holds no expectations: the test passes by getting through loading, querying and saving
// without a crash.
TEST_F(TileMapFileTest, MutatedMapsNeverCrashOrLeak)
{
    BuildSmallCity(mEngine);
    HelperManager helpers;
    gHelperManager = &helpers;
    FillHelpers(helpers);
    const std::string good = SaveMap(mEngine, helpers);
    // A fixed generator: the same mutations on every run.
    uint32_t state = 12345u;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits, which the language defines. The low bits of such a
        // generator repeat after a few steps, so the result drops the lowest eight.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Values at the edges of what the format uses: -1 for none, 999 and 1000 on both sides of the
    // end of the 1000 waypoint slots, and numbers far too large for a count.
    const int32_t values[] = {-1, 0, 1, 6, 9, 10, 999, 1000, 1 << 30, -(1 << 30), 0x7F800000, 0x7FC00000};
    for (int round = 0; round < 150; ++round)
    {
        std::string bytes = good;
        int edits = 1 + static_cast<int>(next() % 3);
        for (int e = 0; e < edits; ++e)
        {
            // A multiple of four with four whole bytes from there on, as the integer division
            // leaves out a short tail. With 10 bytes, at is 0 or 4.
            size_t at = (next() % (bytes.size() / 4)) * 4;
            int32_t v = values[next() % (sizeof(values) / sizeof(values[0]))];
            for (int k = 0; k < 4; ++k)
                bytes[at + k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        }
        // Roughly one file in four is also cut. The remainder is below the old size, so the file
        // gets shorter, possibly down to nothing.
        if (next() % 4 == 0)
            bytes.resize(next() % bytes.size());
        TileEngine loaded;
        gTileEngine = &loaded;
        HelperManager loadedHelpers;
        gHelperManager = &loadedHelpers;
        Archive ar(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        if (loaded.Load(ar))
        {
            loadedHelpers.Load(ar);
            for (Tile* tile : loaded.mTiles)
            {
                float t = 0.0f;
                tile->GetHeightAt(VX::Vec3f(tile->mPosition.x, 0.0f, tile->mPosition.y));
                tile->IntersectSegment(VX::Vec3f(tile->mPosition.x, 9.0f, tile->mPosition.y),
                                       VX::Vec3f(0.0f, -1.0f, 0.0f), &t, 1000000000 + round, 0x40, 0.0f, 50.0f);
            }
            // Saving runs the overlap pass over whatever the damaged file left in the tiles.
            Archive out;
            loaded.Save(out);
            loadedHelpers.Store(out);
        }
        gTileEngine = &mEngine;
    }
}

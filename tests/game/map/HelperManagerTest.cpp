/*
 * Exercises helper layers from their text definitions through editing to binary storage and
 * reading back. A manager builds its layers from the definition file while it is being
 * constructed, so each test that needs layers writes that file first and then creates the manager.
 * The storage tests turn one manager into a byte block and read the block into another, sometimes
 * with changed definitions, patched bytes or out-of-range helpers in between. Before storing or
 * loading, they point gHelperManager at the manager in use.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ReadLimits.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/HelperObjectLayer.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace
{
class HelperManagerTest : public ::testing::Test
{
protected:
    // Affects only managers constructed afterwards. One that already exists keeps the layers it
    // has, which lets a test hold a stored and a loaded manager with different definitions side by
    // side.
    void WriteLayers(const std::string& text) { TestSupport::WriteFile(HelperManager::kHelperLayersFile, text); }
    HelperObject At(float x, float y, float z, float rotation = 0.0f, int variant = 0)
    {
        HelperObject helper(variant);
        helper.mPosition = VX::Vec3f(x, y, z);
        helper.mRotation = rotation;
        return helper;
    }
    // Returns a copy of the stored bytes, because the archive that holds them ends with this call.
    // Tests can then patch or shorten the block freely before giving it to LoadBlock.
    std::string Block(HelperManager& manager)
    {
        Archive ar;
        manager.Store(ar);
        return std::string(ar.GetStoredBytes().begin(), ar.GetStoredBytes().end());
    }
    bool LoadBlock(HelperManager& manager, const std::string& bytes)
    {
        Archive ar(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        return manager.Load(ar);
    }
    // The managers are locals of the test bodies and are already destroyed here, so the global
    // must be cleared or it would dangle into the next test.
    void TearDown() override { gHelperManager = nullptr; }

    TestSupport::TempFolder mFolder{"helpers"};
};
} // namespace

TEST_F(HelperManagerTest, LayersAreMadeByTheirDefinitionNamesInFileOrder)
{
    WriteLayers("[StartingPosition]\nHelperID=3 abc 5\n[TilesBlocked]\nHelperID=1 2\n[MyTriggerZone]\n"
                "[VehicleGraph]\nHelperID=0 1 2\n[NewspaperboyPositions]\n");
    HelperManager manager;
    ASSERT_EQ(manager.GetLayerCount(), 5);
    // A word that is not a number becomes 0 and keeps its place, so 5 stays variant 2 instead of
    // sliding down to variant 1.
    EXPECT_EQ(manager.GetLayerInfo(0)->mVariants, (std::vector<int>{3, 0, 5}));
    EXPECT_TRUE(manager.GetLayerInfo(2)->mVariants.empty());
    // Kind 0 is the graph's kind and 1 the object layers'. The stored block carries the same
    // values, and the broken-block test swaps them.
    EXPECT_EQ(manager.GetLayer(3)->GetKind(), 0);
    // Constructing the manager also publishes the graph layer through gVehicleGraph.
    EXPECT_EQ(gVehicleGraph, manager.GetLayer(3));
    EXPECT_FALSE(static_cast<HelperObjectLayer*>(manager.GetLayer(1))->mShowNumbers);
    EXPECT_TRUE(static_cast<HelperObjectLayer*>(manager.GetLayer(0))->mShowNumbers);
    // Five layers make 0 to 4 the valid indexes. One past the end and a negative index both give
    // null instead of reading outside the list.
    EXPECT_EQ(manager.GetLayer(5), nullptr);
    EXPECT_EQ(manager.GetLayer(-1), nullptr);
    EXPECT_EQ(manager.GetLayerInfo(5), nullptr);
    // The arguments are layer, then variant: variant 2 of "3 abc 5" is 5. A variant past the list
    // or a layer that does not exist gives -1.
    EXPECT_EQ(manager.GetHelperDefinitionIndex(0, 2), 5);
    EXPECT_EQ(manager.GetHelperDefinitionIndex(0, 3), -1);
    EXPECT_EQ(manager.GetHelperDefinitionIndex(7, 0), -1);
    EXPECT_EQ(manager.GetHelperModel(0), nullptr) << "models are built on the first visible render";
}

TEST_F(HelperManagerTest, FindLayerTakesTheFirstWhoseDefinitionOrOwnNameContainsTheName)
{
    WriteLayers("[Alpha]\n[PoliceTriggerZone]\n[TriggerEnd]\n[Beta]\n");
    HelperManager manager;
    // Gives the last layer an own name that also contains "Trigger". A search for "Trigger" must
    // still stop at layer 1, whose definition name matches earlier, while "my Trig" can only be
    // found through this own name.
    manager.GetLayer(3)->mName = "my Trigger";
    manager.GetLayer(0)->mName = "";
    struct Case
    {
        const char* name;
        int layer; // -1: none
    };
    // The match is a case-sensitive substring test in layer order. "TriggerEnd" passes over
    // PoliceTriggerZone, which contains only "Trigger", and "trigger" finds nothing.
    const Case cases[] = {{"", -1},        {"Trigger", 1}, {"TriggerEnd", 2}, {"my Trig", 3},
                          {"trigger", -1}, {"Alpha", 0},   {"Gamma", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(manager.FindLayer(c.name), c.layer < 0 ? nullptr : manager.GetLayer(c.layer)) << c.name;
    // Definition indexes search definition names only, passing over short lists.
    WriteLayers("[VehicleGraphOld]\nHelperID=4\n[VehicleGraph]\nHelperID=0 1 2\n");
    HelperManager graphs;
    EXPECT_EQ(graphs.FindHelperDefinitionIndex("VehicleGraph", 0), 4);
    // VehicleGraphOld matches first but lists only one variant, so the search moves on to
    // VehicleGraph and takes its entry 2. Variant 0 above is answered by the first match and gives
    // 4.
    EXPECT_EQ(graphs.FindHelperDefinitionIndex("VehicleGraph", 2), 2);
    EXPECT_EQ(graphs.FindHelperDefinitionIndex("VehicleGraph", 3), -1);
    EXPECT_EQ(graphs.FindHelperDefinitionIndex("", 0), -1);
    EXPECT_EQ(graphs.FindHelperDefinitionIndex("VehicleGraph", -1), -1);
}

TEST_F(HelperManagerTest, ObjectLayerEditsFollowTheirDistanceAndTileRules)
{
    // AddObject compares squared distances: 0.8 apart gives 0.64 and replaces the old helper, 0.9
    // apart gives 0.81 and adds a new one, so the limit lies between the two.
    HelperObjectLayer layer(0, true);
    layer.AddObject(At(0.0f, 0.0f, 0.0f));
    layer.AddObject(At(0.8f, 0.0f, 0.0f, 1.0f)); // 0.64: replaces
    ASSERT_EQ(layer.mHelpers.size(), 1u);
    EXPECT_FLOAT_EQ(layer.mHelpers[0]->mRotation, 1.0f);
    layer.AddObject(At(1.7f, 0.0f, 0.0f)); // 0.81 from the last: kept
    EXPECT_EQ(layer.mHelpers.size(), 2u);

    // The helpers are pushed straight into the list, past AddObject and its replacement rule. Crop
    // includes both borders, so 10.0 and 0.0 stay while 10.01 and a z of -0.01 go. Height plays no
    // part: the helper at 99 is kept.
    HelperObjectLayer crop(0, true);
    for (const HelperObject& h : {At(10.0f, 99.0f, 10.0f), At(10.01f, 0.0f, 5.0f), At(0.0f, 0.0f, 0.0f),
                                  At(5.0f, 0.0f, -0.01f)})
        crop.mHelpers.push_back(new HelperObject(h));
    crop.Crop(VX::Vec2f(0.0f, 0.0f), VX::Vec2f(10.0f, 10.0f));
    ASSERT_EQ(crop.mHelpers.size(), 2u);
    EXPECT_FLOAT_EQ(crop.mHelpers[0]->mPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(crop.mHelpers[1]->mPosition.x, 0.0f);

    // Tiles are 5 units wide, so x 9.9 falls in tile 1 and x 10.0 in tile 2. The helper at -1e30
    // lies beyond what an int tile index can hold and must not be taken for one inside the range.
    HelperObjectLayer tiles(0, true);
    for (const HelperObject& h : {At(9.9f, 0.0f, 5.0f), At(10.0f, 0.0f, 5.0f), At(-1e30f, 0.0f, 5.0f)})
        tiles.mHelpers.push_back(new HelperObject(h));
    // Both corner tiles belong to the range, so equal corners clear exactly one tile.
    tiles.RemoveInTiles(VX::Vec2i(1, 1), VX::Vec2i(1, 1));
    ASSERT_EQ(tiles.mHelpers.size(), 2u);
    EXPECT_FLOAT_EQ(tiles.mHelpers[0]->mPosition.x, 10.0f);
    // The second component of the offset moves z, not height: 5 + 2 gives 7.
    tiles.Offset(VX::Vec2f(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(tiles.mHelpers[0]->mPosition.x, 11.0f);
    EXPECT_FLOAT_EQ(tiles.mHelpers[0]->mPosition.z, 7.0f);
    // Removal goes by address, so a helper that is not in the layer changes nothing.
    HelperObject stranger;
    tiles.RemoveObject(&stranger);
    EXPECT_EQ(tiles.mHelpers.size(), 2u);
    tiles.RemoveObject(tiles.mHelpers[0]);
    EXPECT_EQ(tiles.mHelpers.size(), 1u);
}

TEST_F(HelperManagerTest, CycleVariantWrapsBothWays)
{
    WriteLayers("[A]\nHelperID=7 8 9\n");
    HelperManager manager;
    struct Case
    {
        int from;
        bool forward;
        int variant, definition;
    };
    const Case cases[] = {{0, false, 2, 9}, {2, true, 0, 7}, {1, true, 2, 9}, {1, false, 0, 7}};
    for (const Case& c : cases)
    {
        int variant = c.from;
        // The variant is passed by reference and stepped first; the result is the definition at
        // the new position. From 0 backwards it becomes 2, which is definition 9.
        EXPECT_EQ(manager.CycleVariant(variant, c.forward), c.definition);
        EXPECT_EQ(variant, c.variant);
    }
}

TEST_F(HelperManagerTest, StoredLayersComeBackByDefinitionNameInAnyOrder)
{
    WriteLayers("[StartingPosition]\nHelperID=0\n[NewspaperboyPositions]\nHelperID=1\n[Gone]\n");
    HelperManager stored;
    gHelperManager = &stored;
    stored.FindLayer("StartingPosition")->AddObject(At(1, 0, 2));
    stored.FindLayer("StartingPosition")->AddObject(At(11, 0, 12));
    stored.FindLayer("NewspaperboyPositions")->AddObject(At(5, 0, 5, 0.5f));
    stored.FindLayer("Gone")->AddObject(At(3, 0, 3));
    // An own name is stored with its layer and must come back on the layer with the same
    // definition name, although that layer moves from index 1 to index 0.
    stored.GetLayer(1)->mName = "posts";
    std::string block = Block(stored);

    // Another order, a layer dropped, a name that carries a defined name with a
    // digit after it: everything defined is matched by name.
    WriteLayers("[NewspaperboyPositions]\nHelperID=4 5\n[Extra]\n[StartingPosition]\nHelperID=6\n");
    HelperManager loaded;
    gHelperManager = &loaded;
    ASSERT_TRUE(LoadBlock(loaded, block));
    HelperLayer* starts = loaded.FindLayer("StartingPosition");
    ASSERT_EQ(starts->GetObjects().size(), 2u);
    EXPECT_FLOAT_EQ(starts->GetObjects()[1]->mPosition.z, 12.0f);
    // The definition is looked up again in the loading manager's list: variant 0 meant 0 when
    // stored and means 6 here.
    EXPECT_EQ(starts->GetObjects()[0]->mDefinition, 6);
    HelperLayer* posts = loaded.FindLayer("NewspaperboyPositions");
    ASSERT_EQ(posts->GetObjects().size(), 1u);
    EXPECT_EQ(posts->mName, "posts");
    EXPECT_FLOAT_EQ(posts->GetObjects()[0]->mRotation, 0.5f);
    EXPECT_EQ(posts->GetObjects()[0]->mDefinition, 4);
    EXPECT_TRUE(loaded.FindLayer("Extra")->GetObjects().empty());

    // On loading, the stored name has to contain the defined one, the reverse of FindLayer, where
    // the layer's name contains the searched text. The stored layers that match nothing are passed
    // over and the load still succeeds.
    WriteLayers("[Starting]\n");
    HelperManager partial;
    gHelperManager = &partial;
    ASSERT_TRUE(LoadBlock(partial, block));
    EXPECT_EQ(partial.FindLayer("Starting")->GetObjects().size(), 2u) << "StartingPosition contains Starting";
}

TEST_F(HelperManagerTest, BrokenBlocksAreRefusedAndNeverMisread)
{
    TileEngine engine;
    gTileEngine = &engine;
    engine.AllocateGrid(2, 2);
    WriteLayers("[StartingPosition]\n[VehicleGraph]\nHelperID=0 1 2\n");
    HelperManager stored;
    gHelperManager = &stored;
    stored.FindLayer("StartingPosition")->AddObject(At(1, 0, 2));
    const std::string good = Block(stored);
    // Writes an int low byte first, as the block stores it. The unsigned cast gives negative
    // values a defined bit pattern, so -1 becomes four 0xFF bytes.
    auto put = [](std::string& s, size_t at, int v) {
        for (int k = 0; k < 4; ++k)
            s[at + k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    // The layer count, the name length and the 16 characters of "StartingPosition" come first,
    // which puts the kind at byte 24.
    const size_t firstKind = 4 + 4 + 16;
    const size_t helperCount = firstKind + 4 + 4;
    // One stored helper takes 24 bytes. With the helper count at byte 32, the second layer's kind
    // lands at byte 80, right after the 12 characters of "VehicleGraph".
    const size_t secondKind = helperCount + 4 + 24 + 4 + 4 + 12;
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> mutate;
        int loads; // 1 true, 0 false, -1 either, as long as nothing is misread
        // Helpers expected in StartingPosition after the load, whether it succeeds or not. A
        // failed load does not undo finished layers, so the block cut short still leaves 1.
        size_t starts;
    };
    // The huge helper count is more than a large number: 2^29 helpers of 24 bytes are 3 times 2^32
    // bytes, which wraps to 0 in 32 bits, so a size check multiplying in 32 bits would let it
    // pass.
    const Case cases[] = {
        {"good", [](std::string&) {}, 1, 1},
        {"huge layer count", [&](std::string& s) { put(s, 0, 1 << 30); }, 0, 0},
        {"unknown kind", [&](std::string& s) { put(s, firstKind, 7); }, 0, 0},
        {"huge helper count", [&](std::string& s) { put(s, helperCount, 1 << 29); }, 0, 0},
        {"negative helper count", [&](std::string& s) { put(s, helperCount, -1); }, 0, 0},
        // A stored kind that differs from the defined layer's is read by a
        // temporary layer of the stored kind, never by the defined layer.
        {"object data of the graph's kind", [&](std::string& s) { put(s, firstKind, 0); }, -1, 0},
        {"graph data of the object kind", [&](std::string& s) { put(s, secondKind, 1); }, -1, 1},
        {"cut short", [&](std::string& s) { s.resize(s.size() - 10); }, 0, 1},
    };
    // Proves the offsets before any case patches bytes with them. If the stored layout changes,
    // the test stops here instead of damaging the wrong fields.
    ASSERT_EQ(good.substr(secondKind - 12, 12), "VehicleGraph");
    for (const Case& c : cases)
    {
        std::string bytes = good;
        c.mutate(bytes);
        // Each case gets a fresh manager, since a refused block may already have filled some
        // layers.
        HelperManager loaded;
        gHelperManager = &loaded;
        bool result = LoadBlock(loaded, bytes);
        if (c.loads >= 0)
        {
            EXPECT_EQ(result, c.loads == 1) << c.name;
        }
        EXPECT_EQ(loaded.FindLayer("StartingPosition")->GetObjects().size(), c.starts) << c.name;
        VehicleGraph* graph = static_cast<VehicleGraph*>(loaded.FindLayer("VehicleGraph"));
        // The graph must keep its full arrays in every case, also when its data is refused or is
        // of the wrong kind.
        EXPECT_EQ(graph->mWaypoints.size(), 1000u) << c.name;
        EXPECT_EQ(graph->mIndicators.size(), 4u) << c.name;
    }
    // The engine is a local and TearDown resets only gHelperManager, so this pointer has to be
    // cleared here.
    gTileEngine = nullptr;
}

TEST_F(HelperManagerTest, AHelperNoMapCanHoldIsLeftOutAndNamedWithItsFileAndField)
{
    WriteLayers("[StartingPosition]\n[NewspaperboyPositions]\n");
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        HelperObject bad;
        const char* line;
    };
    const Case cases[] = {
        {"x far away", At(huge, 0, 5), "town.rkm: NewspaperboyPositions helper 1 x 1e+30 is out of range"},
        {"z no number", At(5, 0, nan), "town.rkm: NewspaperboyPositions helper 1 z nan is out of range"},
        {"height infinite", At(5, -inf, 5), "town.rkm: NewspaperboyPositions helper 1 height -inf is out of range"},
        {"facing 1e30", At(5, 0, 5, huge), "town.rkm: NewspaperboyPositions helper 1 rotation 1e+30 is out of range"},
    };
    for (const Case& c : cases)
    {
        HelperManager stored;
        gHelperManager = &stored;
        // The expected lines say NewspaperboyPositions, so a refusal names the layer by its
        // definition and not by this own name.
        stored.GetLayer(1)->mName = "posts";
        stored.FindLayer("NewspaperboyPositions")->AddObject(At(1, 0, 1, 0.5f));
        // Added between two valid helpers, so it is helper 1 in the message, and the one after it
        // shows that reading goes on at the right byte.
        stored.FindLayer("NewspaperboyPositions")->AddObject(c.bad);
        stored.FindLayer("NewspaperboyPositions")->AddObject(At(3, 0, 3, -2.0f));
        stored.FindLayer("StartingPosition")->AddObject(At(7, 0, 7));
        const std::string block = Block(stored);

        HelperManager loaded;
        gHelperManager = &loaded;
        testing::internal::CaptureStdout();
        bool result = false;
        {
            // Names the file for refusals only while it is in scope. The message carries
            // "town.rkm" without the folder, and the check after the loop relies on the name being
            // gone again.
            const ReadLimits::Source source("maps/town.rkm");
            result = LoadBlock(loaded, block);
        }
        const std::string lines = testing::internal::GetCapturedStdout();
        // Leaving out a single helper is not a failed load, unlike a bad count or kind.
        EXPECT_TRUE(result) << c.name;
        EXPECT_NE(lines.find(c.line), std::string::npos) << c.name << ":\n" << lines;
        // The helpers either side and the next layer are read as they were.
        const std::vector<HelperObject*>& posts = loaded.FindLayer("NewspaperboyPositions")->GetObjects();
        ASSERT_EQ(posts.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(posts[0]->mRotation, 0.5f) << c.name;
        EXPECT_FLOAT_EQ(posts[1]->mPosition.x, 3.0f) << c.name;
        EXPECT_FLOAT_EQ(posts[1]->mRotation, -2.0f) << c.name;
        ASSERT_EQ(loaded.FindLayer("StartingPosition")->GetObjects().size(), 1u) << c.name;
    }
    // Outside a file's reading the line names only the field.
    EXPECT_EQ(ReadLimits::Refusal("posts helper 1 x", 1e30), "posts helper 1 x 1e+30 is out of range");
}

TEST_F(HelperManagerTest, WhereTheMapIsKnownAHelperOffItsGroundIsLeftOut)
{
    // A 40 by 20 tile map is 200 by 100 world units; a tile of margin keeps
    // what a map maker set on the very edge.
    WriteLayers("[StartingPosition]\n[NewspaperboyPositions]\n");
    struct Case
    {
        const char* name;
        float x, z;
        const char* line; // nullptr: kept
    };
    const Case cases[] = {
        {"on the far corner", 200.0f, 100.0f, nullptr},
        {"on the margin", -5.0f, 105.0f, nullptr},
        {"past the east edge", 205.5f, 50.0f, "town.rkm: NewspaperboyPositions helper 1 x 205.5 is out of range"},
        {"past the north edge", 50.0f, 120.0f, "town.rkm: NewspaperboyPositions helper 1 z 120 is out of range"},
        {"west of the map", -6.0f, 50.0f, "town.rkm: NewspaperboyPositions helper 1 x -6 is out of range"},
        // Within the far limit that holds where the map is not known.
        {"a city away", 9000.0f, 50.0f, "town.rkm: NewspaperboyPositions helper 1 x 9000 is out of range"},
    };
    for (const Case& c : cases)
    {
        HelperManager stored;
        gHelperManager = &stored;
        // Takes place 0, so that the helper under test is the "helper 1" of the expected lines.
        stored.FindLayer("NewspaperboyPositions")->AddObject(At(1, 0, 1));
        stored.FindLayer("NewspaperboyPositions")->AddObject(At(c.x, 0, c.z));
        const std::string block = Block(stored);

        HelperManager loaded;
        gHelperManager = &loaded;
        testing::internal::CaptureStdout();
        {
            const ReadLimits::Source source("maps/town.rkm");
            // With the margin of 5, x may run from -5 to 205 and z from -5 to 105. Hence -5 and
            // 105 are kept, while 205.5, -6 and 120 are refused. The limits must be in place
            // before the load starts.
            const ReadLimits::Ground ground(200.0f, 100.0f, 5.0f);
            EXPECT_TRUE(LoadBlock(loaded, block)) << c.name;
        }
        const std::string lines = testing::internal::GetCapturedStdout();
        const size_t kept = loaded.FindLayer("NewspaperboyPositions")->GetObjects().size();
        if (c.line == nullptr)
        {
            EXPECT_EQ(kept, 2u) << c.name << ":\n" << lines;
            // A kept helper must also pass silently; the count alone would not show a stray
            // refusal.
            EXPECT_EQ(lines.find("out of range"), std::string::npos) << c.name << ":\n" << lines;
        }
        else
        {
            EXPECT_EQ(kept, 1u) << c.name;
            EXPECT_NE(lines.find(c.line), std::string::npos) << c.name << ":\n" << lines;
        }
    }
    // Outside the map's reading the far limit holds again.
    EXPECT_TRUE(ReadLimits::CheckPlace("test", "helper", 9000.0f, 0.0f, 50.0f, 0.0f));
}

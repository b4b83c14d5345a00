/*
 * Checks which map cells a family sees and has explored, and how that reaches the fog of war, the
 * minimap and savegames. A MapElement counts viewers per family slot and tells the family about
 * units on the cell. For the local player's slot it also leaves events in the world's list. The
 * fixture's TakeRedraws plays the part of the presentation: it empties that list, lifts the fog
 * and counts redraws, so nothing shows in the fog until it is called. Families, player, engine and
 * world are globals, which the fixture replaces and restores around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Vehicle.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/LocalPlayer.h"
#include "game/play/FogReveal.h"

namespace
{
// What the world asked of this machine's minimap since the last look.
struct Redraws
{
    int mFog = 0;
    int mBuildings = 0;
    bool operator==(const Redraws& other) const { return mFog == other.mFog && mBuildings == other.mBuildings; }
};

// Lets a failed comparison print the counts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Redraws& redraws)
{
    return out << "fog " << redraws.mFog << ", buildings " << redraws.mBuildings;
}

// A local player bound to slot 2, an 8 x 8 tile engine with a fog of war and
// a world whose event list carries the minimap's redraws.
class ExplorationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The families are a global array, so each one starts empty with its index set before a
        // test uses it.
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].mIndex = i;
            gFamilies[i].Init();
        }
        mSavedLocal = gHumanPlayer;
        mSavedEngine = gTileEngine;
        gHumanPlayer = &mLocal;
        // Slot 2 becomes the local slot, and exploration by any other slot must leave the minimap
        // and fog alone.
        mLocal.SetFamily(kLocal);
        gTileEngine = &mEngine;
        mEngine.AllocateGrid(8, 8);
        mEngine.mFog = new FogOfWarRenderObject();
        ASSERT_EQ(mEngine.mFog->Init(8, 8), 0);
        mSavedWorld = g_pWorld;
        g_pWorld = &mWorld;
    }

    void TearDown() override
    {
        // The fixture's own world, engine and player are about to be destroyed, so the globals
        // must stop pointing at them first.
        g_pWorld = mSavedWorld;
        gTileEngine = mSavedEngine;
        gHumanPlayer = mSavedLocal;
        for (Family& family : gFamilies)
            family.Init();
    }

    static const int kLocal = 2;
    static const int kOther = 5;
    LocalPlayer mLocal;
    TileEngine mEngine;
    // 0 is a tile still under fog, 1 a revealed one.
    int FogState(int x, int y) const { return mEngine.mFog->GetTileState(x, y); }
    // What the world's presentation does with what it was left: the fog lifts
    // off the revealed tiles, and the minimap's redraws are counted.
    Redraws TakeRedraws()
    {
        Redraws redraws;
        // Take empties the list, so each call reports only what happened since the last one.
        for (const StepEvent& event : mWorld.GetStepEvents().Take())
        {
            if (event.mKind == StepEvent::FOG_TILE_REVEALED)
                RevealFogTile(event);
            redraws.mFog += event.mKind == StepEvent::MINIMAP_FOG_CHANGED ? 1 : 0;
            redraws.mBuildings += event.mKind == StepEvent::MINIMAP_CHANGED ? 1 : 0;
        }
        return redraws;
    }
    static Redraws None() { return Redraws(); }
    static Redraws Fog() { return Redraws{1, 0}; }
    static Redraws Buildings() { return Redraws{0, 1}; }
    static Redraws Both() { return Redraws{1, 1}; }
    World mWorld;
    LocalPlayer* mSavedLocal = nullptr;
    TileEngine* mSavedEngine = nullptr;
    World* mSavedWorld = nullptr;
};

// Test macros bind their arguments by reference, which needs these constants to have storage. The
// values given inside the class are not enough for that.
const int ExplorationTest::kLocal;
const int ExplorationTest::kOther;

// Returns the bytes as a savegame would hold them, so tests can check the stored form directly.
std::vector<uint8_t> StoredFlags(const MapElement& element)
{
    Archive archive;
    element.StoreExplored(archive);
    return archive.GetStoredBytes();
}
} // namespace

// Follows one cell with a character and a vehicle through two viewers of the same family.
// AddViewer returns the new count. When the last viewer leaves, the character is forgotten, while
// the vehicle and the explored flag remain.
TEST_F(ExplorationTest, FamilyKeepsSeeingACellUntilItsLastViewerLeaves)
{
    MapElement element;
    Character gunman(GUNMAN);
    gunman.SetID(17);
    DrivableVehicle car(TOWNCAR, 4);
    element.AddCharacter(&gunman);
    element.AddVehicle(&car);
    Family& family = gFamilies[kOther];

    EXPECT_EQ(element.AddViewer(kOther), 1);
    EXPECT_TRUE(family.IsCharacterVisible(17));
    EXPECT_TRUE(family.HasVehicle(4));
    EXPECT_TRUE(element.IsExplored(kOther));

    // The second viewer does not report again: the record holds the character once.
    family.RemoveVisibleCharacter(&gunman);
    EXPECT_EQ(element.AddViewer(kOther), 2);
    EXPECT_FALSE(family.IsCharacterVisible(17));
    family.AddVisibleCharacter(&gunman);

    element.RemoveViewer(kOther);
    EXPECT_TRUE(element.IsVisibleTo(kOther));
    EXPECT_TRUE(family.IsCharacterVisible(17));

    element.RemoveViewer(kOther);
    EXPECT_FALSE(element.IsVisibleTo(kOther));
    EXPECT_FALSE(family.IsCharacterVisible(17));
    EXPECT_TRUE(family.HasVehicle(4));
    EXPECT_TRUE(element.IsExplored(kOther));
    EXPECT_EQ(element.mViewers[kOther], 0);
}

// The viewers are there first and the units come and go. Both watching families learn of an
// arrival and forget the unit when it leaves, and the others never hear of it. A vehicle driving
// off is forgotten, unlike one whose last viewer leaves.
TEST_F(ExplorationTest, UnitsCrossingAWatchedCellAreToldToEveryWatchingFamily)
{
    MapElement element;
    element.AddViewer(1);
    element.AddViewer(kOther);
    Character gunman(GUNMAN);
    gunman.SetID(40);
    DrivableVehicle car(TOWNCAR, 9);

    element.AddCharacter(&gunman);
    element.AddVehicle(&car);
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
    {
        bool watching = slot == 1 || slot == kOther;
        EXPECT_EQ(gFamilies[slot].IsCharacterVisible(40), watching) << slot;
        EXPECT_EQ(gFamilies[slot].HasVehicle(9), watching) << slot;
    }

    element.RemoveCharacter(&gunman);
    element.RemoveVehicle(&car);
    EXPECT_TRUE(element.mCharacters.empty());
    EXPECT_TRUE(element.mVehicles.empty());
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
    {
        EXPECT_FALSE(gFamilies[slot].IsCharacterVisible(40)) << slot;
        EXPECT_FALSE(gFamilies[slot].HasVehicle(9)) << slot;
    }
}

// The slots run from 0 to 7, so 8 is the first one past the end. Each call must do nothing for
// these values, and the counters and stored flags afterwards show that no neighbouring slot was
// touched.
TEST_F(ExplorationTest, SlotsOutsideTheFamiliesChangeNothing)
{
    MapElement element;
    Character gunman(GUNMAN);
    element.AddCharacter(&gunman);
    for (int slot : {-1, 8, 1000, -1000})
    {
        element.SetExplored(slot);
        EXPECT_EQ(element.AddViewer(slot), 0) << slot;
        element.RemoveViewer(slot);
        EXPECT_FALSE(element.IsExplored(slot)) << slot;
        EXPECT_FALSE(element.IsVisibleTo(slot)) << slot;
    }
    EXPECT_EQ(StoredFlags(element), std::vector<uint8_t>(8, 0));
    for (int slot = 0; slot < MapElement::kNumSlots; ++slot)
        EXPECT_EQ(element.mViewers[slot], 0);
    EXPECT_EQ(TakeRedraws(), None());
}

// The count must stop at 0. If it fell to -1, the next viewer would only raise it to 0 and the
// cell would stay unseen.
TEST_F(ExplorationTest, AnUnpairedRemovalDoesNotBlindTheNextViewer)
{
    MapElement element;
    Character gunman(GUNMAN);
    gunman.SetID(3);
    element.AddCharacter(&gunman);
    element.RemoveViewer(kOther);
    EXPECT_EQ(element.mViewers[kOther], 0);
    EXPECT_EQ(element.AddViewer(kOther), 1);
    EXPECT_TRUE(element.IsVisibleTo(kOther));
    EXPECT_TRUE(gFamilies[kOther].IsCharacterVisible(3));
}

TEST_F(ExplorationTest, OnlyTheLocalSlotRevealsFogAndFlagsTheMinimap)
{
    Tile tile;
    // Tiles are 5 units wide, so this is the centre of tile (3, 7), the tile whose fog is checked
    // below.
    tile.SetPosition(VX::Vec2f(3 * 5.0f + 2.5f, 7 * 5.0f + 2.5f));
    // Seeing a cell with a building also asks for a building redraw. The building is released by
    // DeleteAll at the end of the test.
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(3, 7));
    MapElement element;
    element.mTile = &tile;
    element.mBuilding = building;

    element.AddViewer(kOther);
    element.RemoveViewer(kOther);
    EXPECT_EQ(TakeRedraws(), None());
    EXPECT_EQ(FogState(3, 7), 0);

    // The fog lifts after the step, not inside it.
    element.AddViewer(kLocal);
    EXPECT_EQ(FogState(3, 7), 0);
    EXPECT_EQ(TakeRedraws(), Both());
    EXPECT_EQ(FogState(3, 7), 1);

    // Explored already: a second exploration reveals nothing more.
    element.AddViewer(kLocal);
    // The fog is put back by hand, so a second reveal of this tile would be visible.
    mEngine.mFog->SetTileState(VX::Vec2i(3, 7), 0);
    element.SetExplored(kLocal);
    EXPECT_EQ(TakeRedraws(), None());
    EXPECT_EQ(FogState(3, 7), 0);

    // Two local viewers are on the cell. Losing the first changes nothing, and losing the second
    // asks for a building redraw but not a fog redraw, as the cell stays explored.
    element.RemoveViewer(kLocal);
    EXPECT_EQ(TakeRedraws(), None());
    element.RemoveViewer(kLocal);
    EXPECT_EQ(TakeRedraws(), Buildings());
    Building::DeleteAll();
}

TEST_F(ExplorationTest, WithoutAFogExplorationStillFlagsTheMinimap)
{
    delete mEngine.mFog;
    // Cleared after the delete, so that the engine does not keep a pointer to freed memory.
    mEngine.mFog = nullptr;
    Tile tile;
    MapElement element;
    element.mTile = &tile;
    element.SetExplored(kLocal);
    EXPECT_TRUE(element.IsExplored(kLocal));
    // The cell has no building, so only the fog part of the minimap is asked to redraw.
    EXPECT_EQ(TakeRedraws(), Fog());
}

TEST_F(ExplorationTest, RefreshRevealsWhatTheLocalSlotExplored)
{
    Map map(3, 1);
    Tile tiles[3];
    for (int x = 0; x < 3; ++x)
    {
        tiles[x].SetPosition(VX::Vec2f(x * 5.0f + 2.5f, 2.5f));
        map.GetElementTilePos(VX::Vec2i(x, 0))->mTile = &tiles[x];
    }
    map.GetElementTilePos(VX::Vec2i(0, 0))->SetExplored(kOther);
    map.GetElementTilePos(VX::Vec2i(2, 0))->SetExplored(kLocal);
    // A fresh fog, as after loading a savegame: the refresh brings the reveal back.
    mEngine.mFog->Init(8, 8);
    // Takes the events left by the two SetExplored calls, so the redraw counted below comes from
    // the refresh.
    TakeRedraws();

    map.RefreshExploration();
    EXPECT_EQ(TakeRedraws(), Fog());
    EXPECT_EQ(FogState(2, 0), 1);
    EXPECT_EQ(FogState(0, 0), 0);
}

// The redraw is a mark, not a count: a step that explores a street asks once,
// and the next exploration after the interface took it asks again.
TEST_F(ExplorationTest, ExploringManyCellsAsksTheMinimapForOneRedraw)
{
    Map map(3, 1);
    Tile tiles[3];
    for (int x = 0; x < 3; ++x)
    {
        tiles[x].SetPosition(VX::Vec2f(x * 5.0f + 2.5f, 2.5f));
        map.GetElementTilePos(VX::Vec2i(x, 0))->mTile = &tiles[x];
    }
    // Two cells are explored before the events are taken. Both tiles are revealed, but only one
    // redraw is counted.
    map.GetElementTilePos(VX::Vec2i(0, 0))->SetExplored(kLocal);
    map.GetElementTilePos(VX::Vec2i(1, 0))->SetExplored(kLocal);
    EXPECT_EQ(TakeRedraws(), Fog());
    EXPECT_EQ(FogState(0, 0), 1);
    EXPECT_EQ(FogState(1, 0), 1);
    map.GetElementTilePos(VX::Vec2i(2, 0))->SetExplored(kLocal);
    EXPECT_EQ(TakeRedraws(), Fog());
}

// The flags of the first slot are added to those of the second. The second keeps what it had
// explored itself, at (1, 1), and nothing is copied back.
TEST_F(ExplorationTest, SpyExplorationCopiesOneSlotsFlagsToAnother)
{
    Map map(2, 2);
    map.GetElementTilePos(VX::Vec2i(1, 0))->SetExplored(kOther);
    map.GetElementTilePos(VX::Vec2i(0, 1))->SetExplored(kOther);
    map.GetElementTilePos(VX::Vec2i(1, 1))->SetExplored(1);
    map.UpdateSpyExploration(kOther, 1);
    EXPECT_FALSE(map.GetElementTilePos(VX::Vec2i(0, 0))->IsExplored(1));
    EXPECT_TRUE(map.GetElementTilePos(VX::Vec2i(1, 0))->IsExplored(1));
    EXPECT_TRUE(map.GetElementTilePos(VX::Vec2i(0, 1))->IsExplored(1));
    EXPECT_TRUE(map.GetElementTilePos(VX::Vec2i(1, 1))->IsExplored(1));
    EXPECT_FALSE(map.GetElementTilePos(VX::Vec2i(1, 1))->IsExplored(kOther));
    // A slot out of range on either side has to be ignored, and here it is enough that the calls
    // return.
    map.UpdateSpyExploration(-1, 1);
    map.UpdateSpyExploration(kOther, 9);
}

TEST_F(ExplorationTest, SavedFlagsAreOneBytePerSlotAndPositiveBytesLoadAsExplored)
{
    MapElement element;
    element.SetExplored(0);
    element.SetExplored(6);
    EXPECT_EQ(StoredFlags(element), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 1, 0}));

    // A byte counts as explored when it is positive as a signed value: 0x7F is 127 and does, while
    // 0xFF is -1 and 0x80 is -128, so neither does.
    const uint8_t bytes[] = {2, 0xFF, 0, 1, 0x7F, 0x80, 1, 0};
    MapElement loaded;
    // Slots 1 and 2 are set beforehand to show that loading replaces the old flags and does not
    // merely add to them.
    loaded.SetExplored(1);
    loaded.SetExplored(2);
    Archive archive(bytes, sizeof(bytes));
    loaded.LoadExplored(archive);
    const bool expected[] = {true, false, false, true, true, false, true, false};
    for (int slot = 0; slot < MapElement::kNumSlots; ++slot)
        EXPECT_EQ(loaded.IsExplored(slot), expected[slot]) << slot;
}

// An element's flags cut short end the load as any owner's cut record does,
// with the archive's console line. The element keeps the flags it had.
TEST_F(ExplorationTest, ACutElementRecordFailsTheArchive)
{
    // A full record has eight bytes. These are all 1, so a load that wrote flags before noticing
    // the end would be visible in slots other than 4.
    const uint8_t bytes[] = {1, 1, 1, 1, 1, 1, 1};
    for (int length : {0, 1, 7})
    {
        SCOPED_TRACE(length);
        MapElement element;
        element.SetExplored(4);
        Archive archive(bytes, length);
        testing::internal::CaptureStdout();
        EXPECT_THROW(element.LoadExplored(archive), Archive::Error);
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find("(): the record ends early"), std::string::npos) << lines;
        for (int slot = 0; slot < MapElement::kNumSlots; ++slot)
            EXPECT_EQ(element.IsExplored(slot), slot == 4) << slot;
    }
}

TEST_F(ExplorationTest, MapExplorationRoundTripsAndRefusesACutRecord)
{
    Map map(2, 1);
    map.GetElementTilePos(VX::Vec2i(1, 0))->SetExplored(3);
    Archive store;
    map.StoreExploration(store);
    const std::vector<uint8_t>& bytes = store.GetStoredBytes();
    // Two cells with eight slots each give 16 bytes. The cut record below has 12, so it ends in
    // the middle of the second cell.
    ASSERT_EQ(bytes.size(), 16u);

    Map loaded(2, 1);
    Archive whole(bytes.data(), static_cast<int>(bytes.size()));
    loaded.LoadExploration(whole);
    EXPECT_TRUE(loaded.GetElementTilePos(VX::Vec2i(1, 0))->IsExplored(3));
    EXPECT_FALSE(loaded.GetElementTilePos(VX::Vec2i(0, 0))->IsExplored(3));

    Map cut(2, 1);
    Archive shortRecord(bytes.data(), 12);
    EXPECT_THROW(cut.LoadExploration(shortRecord), Archive::Error);
}

// MoveCharacter must leave the family's records exactly as a removal followed by an addition
// would. Each case runs both ways from the same starting state, and the results are compared with
// each other, not with fixed values.
TEST_F(ExplorationTest, AUnitWalkingToTheNextCellIsSeenAsIfItLeftOneAndEnteredTheOther)
{
    const int savedStep = gGameTime.GetStep();
    // The current step is 10, so a last drawn step of 9 is recent and 0 is long ago.
    gGameTime.SetStep(10);
    struct Case
    {
        const char* what;
        bool watchedBefore, watchedAfter, seen, remembered;
        int lastDrawn;
    };
    const Case cases[] = {
        {"both cells watched, seen since step 3, drawn lately", true, true, true, false, 9},
        {"both cells watched, seen, not drawn for long", true, true, true, false, 0},
        {"both cells watched, but not in the record", true, true, false, true, 0},
        {"only the cell it leaves watched", true, false, true, false, 0},
        {"only the cell it enters watched", false, true, false, true, 0},
        {"neither watched", false, false, false, true, 0},
    };
    struct State
    {
        std::map<int, int> visible;
        std::set<int> remembered;
        int firstSeen;
        std::vector<Character*> from, to;
    };
    Family& family = gFamilies[kOther];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto run = [&](bool together) {
            // Both runs use the same family and the same character id, so the records of the first
            // run are wiped before the second.
            family.mVisibleCharacterIds.clear();
            family.mRememberedCharacterIds.clear();
            Family::ResetCharacterMark(17);
            MapElement from, to;
            if (c.watchedBefore)
                from.AddViewer(kOther);
            if (c.watchedAfter)
                to.AddViewer(kOther);
            Character gunman(GUNMAN), bystander(GUNMAN);
            gunman.SetID(17);
            bystander.SetID(18);
            // The bystander is on the target cell first, so the position of the newcomer in the
            // list can be checked.
            to.AddCharacter(&bystander);
            from.AddCharacter(&gunman);
            // Adding the gunman to a watched cell has already recorded him. That record is
            // replaced by the state the case describes, with 3 as the step he was first seen.
            family.mVisibleCharacterIds.erase(17);
            if (c.seen)
                family.mVisibleCharacterIds[17] = 3;
            if (c.remembered)
                family.mRememberedCharacterIds.insert(17);
            gunman.SetLastDrawnStep(c.lastDrawn);
            if (together)
            {
                from.MoveCharacter(&gunman, to);
            }
            else
            {
                from.RemoveCharacter(&gunman);
                to.AddCharacter(&gunman);
            }
            // The characters die with this lambda and the copied lists keep their addresses.
            // Afterwards the caller only asks whether a list is empty and does not follow the
            // pointers.
            State state{family.mVisibleCharacterIds, family.mRememberedCharacterIds, Family::GetFirstSeenStep(17),
                        from.mCharacters, to.mCharacters};
            EXPECT_EQ(state.to.size(), 2u);
            if (!state.to.empty())
            {
                EXPECT_EQ(state.to.back(), &gunman) << "the newcomer comes last";
            }
            return state;
        };
        const State apart = run(false);
        const State together = run(true);
        EXPECT_EQ(together.visible, apart.visible);
        EXPECT_EQ(together.remembered, apart.remembered);
        EXPECT_EQ(together.firstSeen, apart.firstSeen);
        EXPECT_TRUE(together.from.empty());
    }
    // The step counter is global, so it gets its earlier value back.
    gGameTime.SetStep(savedStep);
}

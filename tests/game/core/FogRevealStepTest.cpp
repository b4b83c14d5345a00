#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Vec2i.h"
#include "game/core/LocalSeat.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
// What a character explores from inside its step: a cell for a seat, or every
// cell one seat explored for another (a spy's report).
struct Exploration
{
    int x;
    int y;
    int slot;
    int spiedSlot; // when not -1, the slot whose cells the spy hands to slot
};

std::vector<Exploration> gExplorations;

class ExploringCharacter : public Mafioso
{
public:
    ExploringCharacter() : Mafioso(GUNMAN) {}
    void Update() override
    {
        for (const Exploration& e : gExplorations)
        {
            if (e.spiedSlot >= 0)
                gMap->UpdateSpyExploration(e.spiedSlot, e.slot);
            else
                gMap->GetElementTilePos(VX::Vec2i(e.x, e.y))->SetExplored(e.slot);
        }
    }
};

// A world of two families, this machine's player in the first, over a 4 x 4 map of its own, whose tiles stand in
// a tile engine with this machine's fog of war.
class FogRevealStepTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        UseMap(PlainMap());
        AddSetup("P0", -1, 0);
        AddSetup("P1", -1, 1);
        mWorld->Init(true, false);
        Insert(new ExploringCharacter());
        mSavedLocal = gHumanPlayer;
        gHumanPlayer = &mLocal;
        mLocal.SetFamily(kLocal);
        mSavedMap = gMap;
        mSavedEngine = gTileEngine;
        mEngine.AllocateGrid(kSize, kSize);
        mEngine.mFog = new FogOfWarRenderObject();
        ASSERT_EQ(mEngine.mFog->Init(kSize, kSize), 0);
        gTileEngine = &mEngine;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                mTiles[y][x].SetPosition(VX::Vec2f(x * 5.0f + 2.5f, y * 5.0f + 2.5f));
        UseFreshMap();
    }
    // A map nobody explored, over a fog that hides every tile.
    void UseFreshMap()
    {
        delete mMap;
        mMap = new Map(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                mMap->GetElementTilePos(VX::Vec2i(x, y))->mTile = &mTiles[y][x];
        gMap = mMap;
        ASSERT_EQ(mEngine.mFog->Init(kSize, kSize), 0);
    }
    void TearDown() override
    {
        gExplorations.clear();
        gMap = mSavedMap;
        gTileEngine = mSavedEngine;
        gHumanPlayer = mSavedLocal;
        delete mMap;
        WorldFixture::TearDown();
    }

    // The tiles whose fog is lifted, row by row.
    std::vector<VX::Vec2i> Revealed() const
    {
        std::vector<VX::Vec2i> revealed;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (mEngine.mFog->GetTileState(x, y) == FogOfWarRenderObject::E_EXPLORED)
                    revealed.push_back(VX::Vec2i(x, y));
        return revealed;
    }

    static const int kSize = 4;
    static const int kLocal = 0;
    LocalPlayer mLocal;
    LocalPlayer* mSavedLocal = nullptr;
    TileEngine mEngine;
    Map* mMap = nullptr;
    Tile mTiles[kSize][kSize];
    Map* mSavedMap = nullptr;
    TileEngine* mSavedEngine = nullptr;
};

const int FogRevealStepTest::kSize;
const int FogRevealStepTest::kLocal;
} // namespace

// This machine's fog lifts after the step, off the tiles its own seat explored
// in it, once; a world stepped without its presentation lifts none, and what
// the other seats explore stays under the fog.
TEST_F(FogRevealStepTest, ACellTheLocalSeatExploresRevealsItsTileAfterTheStep)
{
    ASSERT_EQ(LocalSeat::GetBoundFamilyIndex(), kLocal);
    const int local = kLocal;
    const int other = 1;
    struct Case
    {
        const char* what;
        std::vector<Exploration> explorations;
        bool presentation;
        std::vector<VX::Vec2i> revealed;
    };
    const Case cases[] = {
        {"the local seat explores two cells", {{1, 2, local, -1}, {3, 0, local, -1}}, true, {{3, 0}, {1, 2}}},
        {"without presentation", {{1, 2, local, -1}}, false, {}},
        {"another seat explores", {{1, 2, other, -1}}, true, {}},
        {"a spy hands another seat's cells to the local one",
         {{2, 1, other, -1}, {0, 3, other, -1}, {0, 0, local, other}},
         true,
         {{2, 1}, {0, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseFreshMap();
        mWorld->GetStepEvents().Clear();
        gExplorations = c.explorations;
        ASSERT_TRUE(StepWithHostPacket());
        gExplorations.clear();
        EXPECT_TRUE(Revealed().empty()) << "nothing lifts inside the step";
        if (c.presentation)
            mWorld->UpdatePresentation();
        EXPECT_EQ(Revealed(), c.revealed);

        // Once: a tile hidden again after its reveal stays hidden through the
        // next step and presentation.
        for (const VX::Vec2i& tile : c.revealed)
            mEngine.mFog->SetTileState(tile, FogOfWarRenderObject::E_UNEXPLORED);
        ASSERT_TRUE(StepWithHostPacket());
        if (c.presentation)
            mWorld->UpdatePresentation();
        EXPECT_TRUE(Revealed().empty());
    }
}

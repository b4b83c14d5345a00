// The per-frame cut-away: which buildings near the camera's focus lose their
// tops and which of them show a ceiling, with and without a fog of war.

#include <memory>

#include <gtest/gtest.h>

#include "game/core/GameConsoleCommands.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TopGenerator.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/game/map/TileObjectFixture.h"
#include "tests/support/CharacterTableReset.h"
#include "tests/support/TempFolder.h"

namespace
{

const int kSize = 10;

class TopCutawayTest : public TileObjectFixtures::TileObjectFixture
{
protected:
    void SetUp() override
    {
        TileObjectFixture::SetUp();
        // 0: a 2 x 2 building without a back part (the tile behind it opens
        // with it); 2: a front whose back part 3 is one tile deep.
        TestSupport::WriteFile("buildings.ini", "[0]\nShopSize=2 2\n[2]\nShopSize=2 2\nBackID=3\n[3]\nShopSize=2 1\n");
        mCatalog->ReadCatalogFile("buildings.ini", 0, 1000);
        mEngine.AllocateGrid(kSize, kSize);
        // No tables: the generator only has to exist.
        mEngine.mTopGenerator = new TopGenerator();
        mSavedMap = gMap;
        mSavedPlayer = gHumanPlayer;
        gMap = &mMap;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                mMap.GetElementTilePos(VX::Vec2i(x, y))->mViewers[0] = 0;
        gHumanPlayer = &mPlayer;
        mPlayer.SetFamily(0);
        gTopsStayUp = false;
    }
    void TearDown() override
    {
        // The cases of a table start over on the same engine.
        delete mEngine.mTopGenerator;
        mEngine.mTopGenerator = nullptr;
        gTopsStayUp = false;
        gMap = mSavedMap;
        gHumanPlayer = mSavedPlayer;
        TileObjectFixture::TearDown();
    }

    // A w x h building of ground object id whose root is (x, y), rotation 0.
    BuildingTile* Place(int x, int y, int id, int w = 2, int h = 2)
    {
        BuildingTile* root = nullptr;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                BuildingTile* tile = mEngine.CreateBuildingTile(VX::Vec2i(x + i, y + j));
                tile->SetTilePos(x + i, y + j);
                tile->SetPosition(VX::Vec2f((x + i) * 5.0f + 2.5f, (y + j) * 5.0f + 2.5f));
                if (root == nullptr)
                {
                    root = tile;
                    root->mLevelObjects[0] = id;
                    root->mLevelCount = 1;
                }
                else
                {
                    tile->SetOwner(root);
                }
            }
        return root;
    }
    void WithFog(int state)
    {
        mEngine.mFog = new FogOfWarRenderObject();
        ASSERT_EQ(mEngine.mFog->Init(kSize, kSize), 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                mEngine.mFog->SetTileState(VX::Vec2i(x, y), state);
    }
    void See(int x, int y)
    {
        mMap.GetElementTilePos(VX::Vec2i(x, y))->mViewers[0] = 1;
    }
    // The camera 10 units (in x and z) from its ground point, looking toward +z.
    void Cut(const VX::Vec2i& rectMin = VX::Vec2i(0, 0), const VX::Vec2i& rectMax = VX::Vec2i(kSize - 1, kSize - 1))
    {
        mEngine.UpdateTopCutaway(rectMin, rectMax, VX::Vec3f(25.0f, 30.0f, -2.0f), VX::Vec3f(25.0f, 1.0f, 8.0f));
    }

    Map mMap{kSize, kSize};
    LocalPlayer mPlayer;
    Map* mSavedMap = nullptr;
    LocalPlayer* mSavedPlayer = nullptr;
};

TEST_F(TopCutawayTest, WithoutFogEveryBuildingInRangeOpensAndShowsItsInside)
{
    BuildingTile* near = Place(4, 1, 0);
    BuildingTile* far = Place(4, 6, 0);
    near->mCeilingShown = far->mCeilingShown = true;
    Cut();
    EXPECT_TRUE(near->mOpened);
    EXPECT_FALSE(near->mCeilingShown);
    EXPECT_TRUE(far->mOpened);
    EXPECT_FALSE(far->mCeilingShown);
    // The owners answer for their root.
    EXPECT_TRUE(static_cast<BuildingTile*>(mEngine.GetTile(VX::Vec2i(5, 2)))->IsOpened());
}

TEST_F(TopCutawayTest, UnseenBuildingsOpenOnlyOnTheCamerasSideOfTheFocus)
{
    WithFog(FogOfWarRenderObject::E_EXPLORED);
    // The camera stands 10 units from its ground point (z 8): the focus lies 14
    // units out, at z 12, beyond the ground point. The near building's centre
    // is at z 10, the far one's at z 35.
    BuildingTile* near = Place(4, 1, 0);
    BuildingTile* far = Place(4, 6, 0);
    Cut();
    EXPECT_TRUE(near->mOpened);
    EXPECT_TRUE(near->mCeilingShown);
    EXPECT_FALSE(far->mOpened);
    EXPECT_TRUE(far->mCeilingShown);
    // A building without a back part opens the tile behind it too.
    EXPECT_TRUE(static_cast<BuildingTile*>(mEngine.GetTile(VX::Vec2i(4, 3))) == nullptr ||
                static_cast<BuildingTile*>(mEngine.GetTile(VX::Vec2i(4, 3)))->mOpened);
}

TEST_F(TopCutawayTest, SeenAndUnexploredBuildingsOpenWhereverTheyStand)
{
    struct Case
    {
        const char* name;
        int fog;
        bool seeRoot, seeSide;
        bool opened, ceiling;
    } cases[] = {
        {"seen at its root and beside it", FogOfWarRenderObject::E_EXPLORED, true, true, true, false},
        {"seen at its root only", FogOfWarRenderObject::E_EXPLORED, true, false, false, true},
        {"unexplored", FogOfWarRenderObject::E_UNEXPLORED, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WithFog(c.fog);
        BuildingTile* far = Place(4, 6, 0);
        if (c.seeRoot)
            See(4, 6);
        if (c.seeSide)
            See(5, 6);
        Cut();
        EXPECT_EQ(far->mOpened, c.opened);
        EXPECT_EQ(far->mCeilingShown, c.ceiling);
    }
}

TEST_F(TopCutawayTest, ABuildingAtTheMapsEdgeIsNotSeenBeyondIt)
{
    WithFog(FogOfWarRenderObject::E_EXPLORED);
    // Its side element (1, 0) lies outside the map: not seen, so behind the
    // focus it keeps its top.
    BuildingTile* edge = Place(kSize - 1, 6, 0, 1, 2);
    See(kSize - 1, 6);
    Cut();
    EXPECT_FALSE(edge->mOpened);
    EXPECT_TRUE(edge->mCeilingShown);
}

TEST_F(TopCutawayTest, ARootWithoutAGroundDefinitionIsSkipped)
{
    BuildingTile* unknown = Place(4, 1, 500);
    unknown->mCeilingShown = true;
    Cut();
    EXPECT_FALSE(unknown->mOpened);
    EXPECT_TRUE(unknown->mCeilingShown);
}

TEST_F(TopCutawayTest, ABackPartOpensWithItsFront)
{
    // The front at row 3, its one-tile-deep back part at row 2 (behind it).
    BuildingTile* front = Place(4, 3, 2);
    BuildingTile* back = Place(4, 2, 3, 2, 1);
    Cut(VX::Vec2i(0, 3), VX::Vec2i(kSize - 1, kSize - 1));
    EXPECT_TRUE(front->mOpened);
    EXPECT_TRUE(back->mOpened);
}

TEST_F(TopCutawayTest, TopsStayUpInsideTheViewButNotInTheMargin)
{
    gTopsStayUp = true;
    BuildingTile* margin = Place(4, 1, 0);
    BuildingTile* inside = Place(4, 5, 0);
    Cut(VX::Vec2i(0, 3), VX::Vec2i(kSize - 1, kSize - 1));
    EXPECT_TRUE(margin->mOpened);
    EXPECT_FALSE(inside->mOpened);
    EXPECT_FALSE(inside->mCeilingShown);
}

TEST_F(TopCutawayTest, TheRangeIsUneven)
{
    // View rectangle rows 4 to 5, columns 4 to 5: rows 2 to 6 and columns 3
    // to 7 are handled, so a building rooted at row 1 or column 8 is not.
    struct Case
    {
        int x, y;
        bool handled;
    } cases[] = {{4, 2, true}, {4, 1, false}, {4, 6, true}, {4, 7, false}, {3, 4, true}, {2, 4, false},
                 {7, 4, true}, {8, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        TearDown();
        SetUp();
        BuildingTile* tile = Place(c.x, c.y, 0, 1, 1);
        Cut(VX::Vec2i(4, 4), VX::Vec2i(5, 5));
        EXPECT_EQ(tile->mOpened, c.handled);
    }
}

TEST_F(TopCutawayTest, NothingHappensWithoutAGenerator)
{
    BuildingTile* near = Place(4, 1, 0);
    delete mEngine.mTopGenerator;
    mEngine.mTopGenerator = nullptr;
    Cut();
    EXPECT_FALSE(near->mOpened);
}

// A business of the kind the case asks for, whatever its building says.
class BusinessOfKind : public Business
{
public:
    explicit BusinessOfKind(EBusinessKind kind) : Business(EBusinessType::GARAGE, EBusinessType::GARAGE_BACK), mKind(kind)
    {
    }
    EBusinessKind GetBusinessKind() const override { return mKind; }

private:
    EBusinessKind mKind;
};

// What stands in and beside a building behind the focus (so unseen it keeps
// its top): a man inside, the business beside it, the business in it.
TEST_F(TopCutawayTest, WhoStandsInsideAndWhatBusinessesHoldDecideASeenBuilding)
{
    const EBusinessKind kNone = EBusinessKind::DEMOLISHED;
    struct Case
    {
        const char* name;
        bool seeRoot, seeSide;
        // The man inside: his family (-1 nobody) and whether he is dead.
        int manFamily;
        bool manDead;
        // The business beside the root and the one in the building (kNone for
        // none), whether the building has no back part and its inside is shown.
        EBusinessKind side, own;
        bool noBack, insideShown;
        bool opened, ceiling;
    } cases[] = {
        {"unseen, nobody inside", false, false, -1, false, kNone, kNone, false, false, false, true},
        {"unseen, one of ours inside", false, false, 0, false, kNone, kNone, false, false, true, false},
        {"unseen, a rival inside", false, false, 5, false, kNone, kNone, false, false, false, true},
        {"unseen, one of ours dead inside", false, false, 0, true, kNone, kNone, false, false, false, true},
        {"seen, a shop beside it whose front is unseen", true, true, -1, false, EBusinessKind::GENERAL, kNone, false,
         false, false, true},
        {"seen, a police station beside it", true, true, -1, false, EBusinessKind::POLICESTATION, kNone, false, false,
         true, false},
        {"seen, no back, a shop shown inside", true, true, -1, false, kNone, EBusinessKind::GENERAL, true, true, true,
         false},
        {"seen, no back, a home shown inside", true, true, -1, false, kNone, EBusinessKind::RESIDENTIAL, true, true,
         true, true},
        {"seen, no back, a shop whose inside is hidden", true, true, -1, false, kNone, EBusinessKind::GENERAL, true,
         false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WithFog(FogOfWarRenderObject::E_EXPLORED);
        std::vector<std::unique_ptr<Building>> buildings;
        auto put = [&](int x, int y, EBusinessKind kind, bool shown) {
            buildings.emplace_back(new Building(EBuildingType::NONE, VX::Vec2i(x, y)));
            Building* building = buildings.back().get();
            building->SetBusiness(kind != kNone ? new BusinessOfKind(kind) : nullptr);
            building->UpdateInteriorFlags(shown, false);
            mMap.GetElementTilePos(VX::Vec2i(x, y))->mBuilding = building;
        };
        put(4, 6, c.own, c.insideShown);
        if (c.side != kNone)
            put(5, 6, c.side, false);
        // The tiles after the buildings, which take their sizes from the engine.
        BuildingTile* far = Place(4, 6, 0);
        far->mNoBack = c.noBack;
        if (c.seeRoot)
            See(4, 6);
        if (c.seeSide)
            See(5, 6);
        std::unique_ptr<Mafioso> man;
        TestSupport::ResetCharacterTable(1);
        if (c.manFamily >= 0)
        {
            man.reset(new Mafioso(GUNMAN, Mafioso::kSoldier));
            man->SetFamily(&gFamilies[c.manFamily]);
            gCharacterTable[0] = man.get();
            man->SetID(0);
            gActiveCharacterIDs.push_back(0);
            man->SetPos(22.5f, 32.5f);
            ASSERT_EQ(man->GetCurrentElement(), mMap.GetElementTilePos(VX::Vec2i(4, 6)));
            if (c.manDead)
                man->SetDamage(man->GetMaxHitPoints());
        }
        Cut();
        EXPECT_EQ(far->mOpened, c.opened);
        EXPECT_EQ(far->mCeilingShown, c.ceiling);
        man.reset();
        TestSupport::ResetCharacterTable();
        for (const auto& building : buildings)
        {
            mMap.GetElementTilePos(building->GetRootTile())->mBuilding = nullptr;
            gBuildings.erase(std::find(gBuildings.begin(), gBuildings.end(), building.get()));
        }
    }
}

} // namespace

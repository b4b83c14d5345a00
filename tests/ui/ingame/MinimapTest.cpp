#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/StepEvents.h"
#include "game/families/Building.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/missions/ScriptRequests.h"
#include "game/core/UnitNotices.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/minimap/MinimapAlertIcons.h"
#include "ui/ingame/minimap/MinimapInput.h"
#include "ui/ingame/minimap/MinimapLayer.h"
#include "ui/ingame/minimap/MinimapMarker.h"

namespace
{
using InGameUiTesting::Clock;

const uint32_t kGrey = 0xFF9B9B9Bu;
const uint32_t kNoImage = 0x7F7F7FFFu;
const int kLocalColour = 0x2040C0;
const int kRivalColour = 0xC02020;

// An RGBA picture of width x height whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
template <typename Colour> void WritePng(const std::string& path, int width, int height, Colour colour)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            row[size_t(x) * 4 + 0] = png_byte(c >> 16);
            row[size_t(x) * 4 + 1] = png_byte(c >> 8);
            row[size_t(x) * 4 + 2] = png_byte(c);
            row[size_t(x) * 4 + 3] = png_byte(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The tile images' cell colour: column c, row r.
uint32_t CellColour(int column, int row)
{
    return 0xFF000000u | uint32_t(40 + 50 * column) << 16 | uint32_t(30 + 60 * row) << 8 | 0x11u;
}

// Sums of float weights may lose the last bit before the truncation.
bool NearColour(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

// The HUD's minimap over a small city of our own: street tiles whose ground
// objects are catalogued in a test file, a building of 2 x 1 tiles, the local
// family in slot 0 and a rival in slot 1.
class MinimapTest : public InGameUiTesting::InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        gFamilies[0].mColor = kLocalColour;
        gFamilies[1].mColor = kRivalColour;
        gHumanPlayer->SetFamily(0);
        std::filesystem::create_directories("data/user_interface/minimap");
        // Two columns of cells, four rows of turns.
        WritePng("data/user_interface/minimap/tiles.png", 16, 32,
                 [](int x, int y) { return CellColour(x / 8, y / 8); });
        std::ofstream catalog("objects.ini");
        catalog << "[0]\nMiniMapID=0\n[1]\nMiniMapID=1\n[2]\nMiniMapID=7\n[10]\nType=building\nShopSize=2 1\n";
        catalog.close();
        mCatalog.reset(new TileObjectCatalog());
        mCatalog->ReadCatalogFile("objects.ini", 0, 1000);
        gTileObjectCatalog = mCatalog.get();
        gGameTime.SetStepLength(100);
        gGameTime.SetStep(10);
        Minimap::sLastTick = -2000;
    }

    void TearDown() override
    {
        gMiniMap.Destroy();
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        gMap = nullptr;
        mMap.reset();
        gTileEngine = nullptr;
        mEngine.reset();
        gTileObjectCatalog = nullptr;
        mCatalog.reset();
        gGameTime.SetStep(0);
        InGameUiTest::TearDown();
    }

    // Every tile a street of ground object 0, except those the test sets.
    void BuildCity(int width, int height)
    {
        mMap.reset(new Map(width, height));
        gMap = mMap.get();
        mEngine.reset(new TileEngine());
        mEngine->AllocateGrid(width, height);
        gTileEngine = mEngine.get();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetStreet(x, y, 0, 0.0f);
    }

    Street* SetStreet(int x, int y, int id, float turn)
    {
        Tile* tile = mEngine->GetTile(VX::Vec2i(x, y));
        Street* street = tile != nullptr && tile->mKind == 0 ? static_cast<Street*>(tile)
                                                             : mEngine->CreateStreetTile(VX::Vec2i(x, y));
        street->mAccessories[0].mId = id;
        street->mAccessories[0].mTurn = turn;
        gMap->GetElementTilePos(VX::Vec2i(x, y))->mTile = street;
        return street;
    }

    // A 2 x 1 building with its root tile at (x, y).
    Building* AddBuilding(int x, int y)
    {
        std::vector<BuildingTile*> tiles;
        for (int i = 0; i < 2; ++i)
        {
            tiles.push_back(mEngine->CreateBuildingTile(VX::Vec2i(x + i, y)));
            gMap->GetElementTilePos(VX::Vec2i(x + i, y))->mTile = tiles.back();
        }
        Building* building = new Building(EBuildingType::RESIDENTIAL_TRASHY, VX::Vec2i(x, y));
        building->SetSizes(VX::Vec2i(2, 1), VX::Vec2i(0, 0));
        // Making the building sets its tiles up afresh: the catalogue's
        // building piece goes in afterwards.
        for (BuildingTile* tile : tiles)
            tile->mLevelObjects[0] = 10;
        return building;
    }

    void ExploreAll(int slot)
    {
        for (int y = 0; y < gMap->GetHeight(); ++y)
            for (int x = 0; x < gMap->GetWidth(); ++x)
                gMap->GetElementTilePos(VX::Vec2i(x, y))->SetExplored(slot);
    }

    void Init() { gMiniMap.Init(-249, 0, 256, 256, 7); }

    uint32_t BuildingPixel(int x, int y) const
    {
        return gMiniMap.GetBuildingPixels()[size_t(y) * size_t(Minimap::sTextureSize) + size_t(x)];
    }
    uint32_t CharacterPixel(int x, int y) const
    {
        return gMiniMap.GetCharacterPixels()[size_t(y) * size_t(Minimap::sTextureSize) + size_t(x)];
    }
    int FogPixel(int x, int y) const
    {
        return gMiniMap.GetFogPixels()[size_t(y) * size_t(Minimap::sTextureSize) + size_t(x)];
    }
    // Every pixel of a tile's 5 x 5 block but the image's cleared frame.
    void ExpectBlock(int tx, int ty, uint32_t colour)
    {
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
            {
                if (tx * 5 + i > 0 && ty * 5 + j > 0)
                {
                    EXPECT_EQ(BuildingPixel(tx * 5 + i, ty * 5 + j), colour) << "tile " << tx << "," << ty;
                }
            }
    }

    // A family member of another kind than soldier.
    Mafioso* AddMember(int family, float x, float z, int kind)
    {
        Mafioso* member = new Mafioso(GUNMAN, kind);
        member->SetFamily(&gFamilies[family]);
        member->SetPos(x, z);
        const int id = static_cast<int>(mCharacters.size());
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = member;
        member->SetID(id);
        mCharacters.push_back(member);
        return member;
    }

    std::unique_ptr<Map> mMap;
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<TileObjectCatalog> mCatalog;
};

TEST(MinimapSizeTest, ImagesAreFivePixelsATileRaisedToAPowerOfTwo)
{
    struct Case
    {
        int width, height, size;
    };
    const Case cases[] = {{100, 60, 512}, {128, 20, 1024}, {64, 64, 512}, {1, 1, 8}, {4, 3, 32}, {128, 128, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(Minimap::TextureSizeFor(c.width, c.height), c.size) << c.width << " x " << c.height;
}

TEST(MinimapSizeTest, EveryBossShowsWhereTheMapSaysUnlessASinglePlayerPlaysHardest)
{
    struct Case
    {
        bool mapSays, singlePlayer;
        int difficulty;
        bool shown;
    };
    const Case cases[] = {{false, false, 2, false}, {true, false, 3, true}, {true, true, 2, true},
                          {true, true, 3, false}, {false, true, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Minimap::ShowsAllPlayers(c.mapSays, c.singlePlayer, c.difficulty), c.shown)
            << c.mapSays << c.singlePlayer << c.difficulty;
}

TEST(MinimapSizeTest, ASmallerWindowGetsASmallerMinimapInTheSameShare)
{
    // The share of the window the full size takes at 1024 x 768, never more
    // than the full size: the narrower way of the window decides.
    struct Case
    {
        int width, height, side;
    };
    const Case cases[] = {{1024, 768, 256}, {1280, 1024, 256}, {1920, 1200, 256}, {1280, 720, 240},
                          {800, 600, 200},  {640, 480, 160},   {1024, 600, 200},  {700, 768, 174}};
    for (const Case& c : cases)
        EXPECT_EQ(Minimap::SideForScreen(c.width, c.height), c.side) << c.width << " x " << c.height;
}

TEST(MinimapSizeTest, RingSlotsStayOnTheRingAllRound)
{
    // 256 slots a turn, five slots back from the direction; C's remainder
    // would give negative slots for half the directions.
    EXPECT_EQ(Minimap::RingSlot(0.0f), 251);
    EXPECT_EQ(Minimap::RingSlot(0.2f), 3);
    EXPECT_EQ(Minimap::RingSlot(-0.2f), 243);
    EXPECT_EQ(Minimap::RingSlot(3.14159f), 122);
    EXPECT_EQ(Minimap::RingSlot(-3.14159f), 124);
    for (int k = -400; k <= 400; ++k)
    {
        const int slot = Minimap::RingSlot(float(k) * 0.01f);
        EXPECT_GE(slot, 0);
        EXPECT_LT(slot, 256);
    }
}

TEST(MinimapSampleTest, BilinearSamplesTruncateEachChannelOnItsOwn)
{
    // A 2 x 2 block in a picture three pixels wide; every channel
    // interpolates alone. The sample reads its right and lower neighbours
    // even at weight 0, so the block has a margin.
    const int block[9] = {int(0xFF00FF00u), int(0x00FF00FFu), 0, int(0x80402010u), int(0x10204080u), 0, 0, 0, 0};
    struct Case
    {
        float fx, fy;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0xFF00FF00u},
        {1.0f, 0.0f, 0x00FF00FFu},
        {0.0f, 1.0f, 0x80402010u},
        // Halfway: 127.5 truncates to 127 in each channel, with no carry.
        {0.5f, 0.0f, 0x7F7F7F7Fu},
        {0.0f, 0.5f, 0xBF208F08u},
        {0.5f, 0.5f, 0x63575763u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minimap::SampleTileImage(block, c.fx, c.fy, 3), c.expected) << c.fx << "," << c.fy;
}

TEST_F(MinimapTest, TheFirstBuildingPassDrawsEveryTileAndLaterOnesOnlyExploredTiles)
{
    BuildCity(4, 3);
    SetStreet(1, 0, 0, 1.6f);   // a quarter turn: row 3
    SetStreet(2, 0, 1, 3.2f);   // column 1, half a turn: row 2
    SetStreet(3, 0, 99, 0.0f);  // no definition
    SetStreet(0, 1, 2, 0.0f);   // column 7, outside the picture
    SetStreet(1, 1, -1, 0.0f);  // no ground object and none reaching over
    SetStreet(0, 2, 1, 4.5f);   // row 1
    SetStreet(1, 2, 0, 6.0f);   // a whole turn round: row 0
    AddBuilding(2, 1);
    Init();
    ASSERT_EQ(Minimap::sTextureSize, 32);

    gMiniMap.UpdateBuildings();
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_PRED2(NearColour, BuildingPixel(10 + i, 10 + j), CellColour(0, 0)) << i << "," << j;
    EXPECT_PRED2(NearColour, BuildingPixel(7, 2), CellColour(0, 3));
    EXPECT_PRED2(NearColour, BuildingPixel(12, 2), CellColour(1, 2));
    EXPECT_PRED2(NearColour, BuildingPixel(2, 12), CellColour(1, 1));
    EXPECT_PRED2(NearColour, BuildingPixel(7, 12), CellColour(0, 0));
    ExpectBlock(3, 0, kNoImage);
    ExpectBlock(0, 1, kNoImage);
    ExpectBlock(1, 1, kNoImage);
    // The building's tiles are black inside its grey outline (no owner).
    EXPECT_EQ(BuildingPixel(12, 7), 0xFF000000u);
    for (int x = 10; x < 20; ++x)
    {
        EXPECT_EQ(BuildingPixel(x, 5), kGrey) << x;
        EXPECT_EQ(BuildingPixel(x, 9), kGrey) << x;
    }
    EXPECT_EQ(BuildingPixel(10, 7), kGrey);
    EXPECT_EQ(BuildingPixel(19, 7), kGrey);
    // Beyond the map the image is black; its frame is cleared (W - 1 wide).
    EXPECT_EQ(BuildingPixel(25, 20), 0xFF000000u);
    EXPECT_EQ(BuildingPixel(0, 0), 0u);
    EXPECT_EQ(BuildingPixel(30, 12), 0u);
    EXPECT_EQ(BuildingPixel(12, 30), 0u);
    EXPECT_EQ(BuildingPixel(31, 12), 0xFF000000u);

    // Later passes redraw only what the local family explored.
    SetStreet(3, 0, 0, 0.0f);
    SetStreet(1, 2, 1, 0.0f);
    gMap->GetElementTilePos(VX::Vec2i(3, 0))->SetExplored(0);
    gMap->GetElementTilePos(VX::Vec2i(1, 2))->SetExplored(1);
    gMiniMap.UpdateBuildings();
    EXPECT_PRED2(NearColour, BuildingPixel(17, 2), CellColour(0, 0));
    EXPECT_PRED2(NearColour, BuildingPixel(7, 12), CellColour(0, 0));
}

TEST_F(MinimapTest, WithoutTheTilePictureEveryStreetIsTheGreyBlock)
{
    BuildCity(4, 3);
    std::filesystem::remove("data/user_interface/minimap/tiles.png");
    Init();
    gMiniMap.UpdateBuildings();
    ExpectBlock(1, 1, kNoImage);
}

TEST_F(MinimapTest, OutlinesShowOwnersAndExtortionersAsTheLocalFamilyKnowsThem)
{
    struct Case
    {
        const char* name;
        int owner, extortioner;
        bool seen;
        uint32_t colour;
        bool dashed;
    };
    const uint32_t local = 0xFF000000u | kLocalColour, rival = 0xFF000000u | kRivalColour;
    const Case cases[] = {
        {"nobody's", -1, -1, false, kGrey, false},
        {"own", 0, -1, false, local, false},
        {"rival's unseen", 1, -1, false, kGrey, false},
        {"rival's seen", 1, -1, true, rival, false},
        {"rival's extorted by us", 1, 0, false, local, true},
        // An owned building is watched by its family, so its corners are seen.
        {"own extorted by the rival", 0, 1, false, rival, true},
    };
    for (const Case& c : cases)
    {
        BuildCity(8, 8);
        Building* building = AddBuilding(2, 3);
        if (c.owner >= 0)
            building->SetOwner(&gFamilies[c.owner]);
        if (c.extortioner >= 0)
            building->SetExtortioner(&gFamilies[c.extortioner]);
        if (c.seen)
            gMap->GetElementTilePos(VX::Vec2i(3, 3))->AddViewer(0);
        Init();
        gMiniMap.UpdateBuildings();
        // The top row from x = 10: three set, three left as drawn beneath.
        EXPECT_EQ(BuildingPixel(10, 15), c.colour) << c.name;
        EXPECT_EQ(BuildingPixel(12, 15), c.colour) << c.name;
        EXPECT_EQ(BuildingPixel(13, 15) == c.colour, !c.dashed) << c.name;
        EXPECT_EQ(BuildingPixel(10, 18) == c.colour, !c.dashed) << c.name;
        gMiniMap.Destroy();
        for (Building* b : gBuildings)
            delete b;
        gBuildings.clear();
    }
}

TEST_F(MinimapTest, CharacterDotsFollowTheClassRules)
{
    BuildCity(10, 10);
    Init();
    AddSoldier(0, 20.0f, 20.0f);
    Mafioso* rival = AddSoldier(1, 30.0f, 20.0f);
    gFamilies[0].mVisibleCharacterIds[rival->GetID()] = 1;
    AddSoldier(0, 1.0f, 30.0f);
    Mafioso* dead = AddSoldier(0, 40.0f, 40.0f);
    dead->SetDamage(dead->GetMaxHitPoints());
    AddSoldier(1, 40.0f, 10.0f);
    gMiniMap.UpdateCharacters();
    const uint32_t local = 0xFF000000u | kLocalColour;
    EXPECT_EQ(CharacterPixel(19, 19), local);
    EXPECT_EQ(CharacterPixel(20, 20), local);
    EXPECT_EQ(CharacterPixel(21, 20), 0u);
    EXPECT_EQ(CharacterPixel(29, 19), 0xFF000000u | kRivalColour);
    // Within two pixels of the edge, dead, or not known: no dot.
    EXPECT_EQ(CharacterPixel(1, 29), 0u);
    EXPECT_EQ(CharacterPixel(39, 39), 0u);
    EXPECT_EQ(CharacterPixel(39, 9), 0u);
    // The image's frame is opaque black.
    EXPECT_EQ(CharacterPixel(0, 0), 0xFF000000u);
}

TEST_F(MinimapTest, FogFadesInOverTheOuterRingOfAFullyExploredMap)
{
    BuildCity(4, 3);
    ExploreAll(0);
    Init();
    gMiniMap.UpdateFogOfWar();
    // The map's outermost pixel rows and columns and all beyond stay fogged.
    for (int j = 0; j < 32; ++j)
    {
        EXPECT_EQ(FogPixel(0, j), 255) << j;
        EXPECT_EQ(FogPixel(19, j), 255) << j;
        EXPECT_EQ(FogPixel(25, j), 255) << j;
    }
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(FogPixel(i, 14), 255) << i;
    // Inside the inner tiles the ground is clear; towards the edge it fades.
    EXPECT_EQ(FogPixel(7, 7), 0);
    EXPECT_EQ(FogPixel(12, 7), 0);
    EXPECT_GT(FogPixel(3, 3), FogPixel(5, 5));
    EXPECT_GT(FogPixel(5, 5), FogPixel(6, 6));
    // The corner ramp in 16.16 steps with truncating divisions: the corners
    // round (1, 1) are 255 255 255 / 255 244 234 / 255 234 214, 2201 x 113 >> 10.
    EXPECT_EQ(FogPixel(1, 1), 242);
}

TEST_F(MinimapTest, AnUnexploredTileStaysFogged)
{
    BuildCity(4, 3);
    ExploreAll(0);
    gMap->GetElementTilePos(VX::Vec2i(2, 1))->mExplored[0] = false;
    Init();
    gMiniMap.UpdateFogOfWar();
    // The fog sits on the tile's top-left corner and fades to its neighbours.
    EXPECT_GT(FogPixel(10, 5), 150);
    EXPECT_GT(FogPixel(7, 7), 0);
    EXPECT_GT(FogPixel(12, 7), 0);
}

TEST_F(MinimapTest, OneUploadAFrameAndPassesOnlyInFramesWithoutOne)
{
    BuildCity(4, 3);
    UseCamera(VX::Vec3f(10.0f, 0.0f, 7.0f));
    Init();
    struct Frame
    {
        double clock;
        int upload;
        bool slow, buildings;
    };
    // Init leaves all three dirty and the building flag raised.
    // The first frame uploads the characters, and the two layers still
    // without a picture get theirs at once.
    const Frame frames[] = {
        {100.0, 1, false, false},
        {100.0625, 0, true, true},   // the slow passes and the building pass
        {100.125, 1, false, false},  // the character image the pass made
        {100.1875, 3, false, false}, // then the building image
        {100.25, 0, false, false},   // nothing until more than 250 ms have passed
        {100.3125, 0, false, false}, // exactly 250
        {100.3203125, 0, true, false},
        {100.375, 1, false, false},
    };
    for (const Frame& frame : frames)
    {
        Clock() = frame.clock;
        gMiniMap.Update();
        EXPECT_EQ(gMiniMap.GetLastUpload(), frame.upload) << frame.clock;
        EXPECT_EQ(gMiniMap.RanSlowPass(), frame.slow) << frame.clock;
        EXPECT_EQ(gMiniMap.RanBuildingPass(), frame.buildings) << frame.clock;
    }
    EXPECT_NE(gMiniMap.GetCharacterTexture(), nullptr);
    EXPECT_NE(gMiniMap.GetFogTexture(), nullptr);
    EXPECT_NE(gMiniMap.GetBuildingTexture(), nullptr);
    EXPECT_NE(gMiniMap.GetRingTexture(), nullptr);
}

TEST_F(MinimapTest, AHiddenMinimapDoesNoWorkAtAll)
{
    BuildCity(4, 3);
    UseCamera(VX::Vec3f(10.0f, 0.0f, 7.0f));
    Init();
    gMiniMap.Show(false);
    for (int i = 0; i < 5; ++i)
    {
        Clock() += 0.3;
        gMiniMap.Update();
        EXPECT_EQ(gMiniMap.GetLastUpload(), 0);
        EXPECT_FALSE(gMiniMap.RanSlowPass());
        EXPECT_FALSE(gMiniMap.RanBuildingPass());
    }
    EXPECT_EQ(gMiniMap.GetCharacterTexture(), nullptr);
    EXPECT_EQ(gMiniMap.GetBuildingTexture(), nullptr);
    // Still flagged for when it shows again.
    EXPECT_TRUE(gMiniMap.IsBuildingsChanged());
}

TEST_F(MinimapTest, TheDiscTurnsWithTheCameraAndTheFogMultiplies)
{
    BuildCity(4, 3);
    UseCamera(VX::Vec3f(10.0f, 0.0f, 7.0f));
    gRtsCamera->mYaw = 0.7f;
    Init();
    for (int i = 0; i < 3; ++i)
        gMiniMap.Update();
    MinimapLayer* fog = gMiniMap.GetLayer(2);
    EXPECT_FLOAT_EQ(fog->GetRotation(), -0.7f);
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    EXPECT_FLOAT_EQ(fog->GetCentreU(), p.x / 32.0f);
    EXPECT_FLOAT_EQ(fog->GetCentreV(), p.z / 32.0f);

    Recording()->mEnabled = true;
    Recording()->Clear();
    fog->Draw(33, 33);
    std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
    ASSERT_EQ(draws.size(), 1u);
    const RendererNullCall& fan = *draws[0];
    EXPECT_EQ(fan.mArguments[0], 40);
    EXPECT_EQ(fan.mBlendFactors[0], 0);
    EXPECT_EQ(fan.mBlendFactors[1], 8);
    EXPECT_EQ(fan.mAddressU, 1);
    EXPECT_EQ(fan.mAddressV, 1);
    EXPECT_EQ(Recording()->mBlendFactors[0], 2);
    EXPECT_EQ(Recording()->mBlendFactors[1], 4);
    // The centre takes the texture centre; a rim point lies 64 texels from it.
    EXPECT_FLOAT_EQ(fan.mTexCoords[2], p.x / 32.0f);
    const float du = fan.mTexCoords[0] - p.x / 32.0f, dv = fan.mTexCoords[1] - p.z / 32.0f;
    EXPECT_NEAR(std::sqrt(du * du + dv * dv) * 32.0f, 64.0f, 0.01f);
    // The first rim point is at the top of the disc, turned by -yaw in the picture.
    EXPECT_NEAR(du, 2.0f * std::cos(-1.5707964f - 0.7f), 1e-4f);
    Recording()->mEnabled = false;
}

TEST_F(MinimapTest, NearbyMarkersMergeAndTheLastPositionIsKept)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    EXPECT_EQ(gMiniMap.GetLastMarkerPosition().x, -1.0f);
    gMiniMap.AddMarker(VX::Vec2f(100.0f, 100.0f));
    gMiniMap.AddMarker(VX::Vec2f(110.0f, 100.0f));
    EXPECT_EQ(gMiniMap.GetMarkers().size(), 1u);
    EXPECT_EQ(gMiniMap.GetLastMarkerPosition().x, 110.0f);
    gMiniMap.AddMarker(VX::Vec2f(117.0f, 100.0f));
    EXPECT_EQ(gMiniMap.GetMarkers().size(), 2u);
}

TEST_F(MinimapTest, MarkersPlayTheirStripInTheFirstSecondAndGoAfterOneAndAHalf)
{
    BuildCity(40, 40);
    // Four frames of 16 pixels.
    WritePng("data/user_interface/minimap/alert.png", 64, 16, [](int, int) { return 0xFFFF0000u; });
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    gMiniMap.AddMarker(VX::Vec2f(p.x, p.z));
    MinimapMarker* marker = gMiniMap.GetMarkers().front();
    struct Case
    {
        int step;
        bool shown;
    };
    // Steps of 100 ms from step 10: four frames in the first second, then hidden.
    const Case cases[] = {{10, true}, {13, true}, {17, true}, {19, true}, {20, false}, {25, false}};
    for (const Case& c : cases)
    {
        gGameTime.SetStep(c.step);
        gMiniMap.Update();
        ASSERT_EQ(gMiniMap.GetMarkers().size(), 1u);
        EXPECT_EQ(marker->IsVisible(), c.shown) << c.step;
        if (c.shown)
        {
            int x = 0, y = 0;
            gMiniMap.GetContainer()->GetChildPosition(marker, &x, &y);
            EXPECT_EQ(x, 120);
            EXPECT_EQ(y, 120);
        }
    }
    gGameTime.SetStep(26);
    gMiniMap.Update();
    EXPECT_TRUE(gMiniMap.GetMarkers().empty());
}

TEST_F(MinimapTest, WithoutAWholeFrameMarkersStayHiddenAndAlertsAreNotDrawn)
{
    BuildCity(40, 40);
    WritePng("data/user_interface/minimap/alert.png", 8, 16, [](int, int) { return 0xFFFF0000u; });
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    gMiniMap.AddMarker(VX::Vec2f(p.x, p.z));
    gMiniMap.AddAlert(VX::Vec2f(p.x, p.z));
    gMiniMap.Update();
    EXPECT_FALSE(gMiniMap.GetMarkers().front()->IsVisible());
    // No prospect_notice.png at all: no frame, nothing drawn.
    EXPECT_EQ(gMiniMap.GetAlertIcons()->GetFrame(12.3), -1);
    Recording()->mEnabled = true;
    Recording()->Clear();
    gMiniMap.GetAlertIcons()->Draw(0, 0);
    EXPECT_TRUE(Recording()->Find("DrawTriangles").empty());
    Recording()->mEnabled = false;
}

TEST_F(MinimapTest, AlertsNeedALegalTileMergeAndLiveSixteenSteps)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    gMiniMap.AddAlert(VX::Vec2f(-8.0f, 50.0f));
    gMiniMap.AddAlert(VX::Vec2f(50.0f, 201.0f));
    EXPECT_TRUE(gMiniMap.GetAlertIcons()->mAlerts.empty());
    gMiniMap.AddAlert(VX::Vec2f(50.0f, 50.0f));
    gMiniMap.AddAlert(VX::Vec2f(60.0f, 55.0f));
    gMiniMap.AddAlert(VX::Vec2f(80.0f, 50.0f));
    ASSERT_EQ(gMiniMap.GetAlertIcons()->mAlerts.size(), 2u);
    EXPECT_EQ(gMiniMap.GetAlertIcons()->mAlerts[0].mExpiry, 26);
    gGameTime.SetStep(26);
    gMiniMap.UpdateCharacters();
    EXPECT_EQ(gMiniMap.GetAlertIcons()->mAlerts.size(), 2u);
    gGameTime.SetStep(27);
    gMiniMap.UpdateCharacters();
    EXPECT_TRUE(gMiniMap.GetAlertIcons()->mAlerts.empty());
}

TEST_F(MinimapTest, AFarMarkerIsHiddenButGlowsRedOnTheRing)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    gRtsCamera->mYaw = 0.0f;
    Init();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    gMiniMap.AddMarker(VX::Vec2f(p.x + 100.0f, p.z));
    gMiniMap.AddAlert(VX::Vec2f(p.x, p.z - 80.0f));
    gMiniMap.Update();
    EXPECT_FALSE(gMiniMap.GetMarkers().front()->IsVisible());
    gMiniMap.UpdateCharacters();
    const uint32_t* ring = gMiniMap.GetRingColours();
    // East is angle 0: slot 251 holds the peak, five slots either side fade.
    EXPECT_EQ((ring[251] >> 16) & 0xFF, 255u);
    EXPECT_EQ((ring[250] >> 16) & 0xFF, 204u);
    EXPECT_EQ((ring[255] >> 16) & 0xFF, 51u);
    EXPECT_EQ((ring[0] >> 16) & 0xFF, 0u);
    EXPECT_EQ((ring[246] >> 16) & 0xFF, 0u);
    // The alert lies north (angle -pi/2): green round slot 187.
    EXPECT_GE((ring[187] >> 8) & 0xFF, 204u);
    EXPECT_EQ((ring[251] >> 8) & 0xFF, 0u);
    EXPECT_EQ(ring[100], 0xFF000000u);
    // Markers fade: later, less red.
    gGameTime.SetStep(17);
    gMiniMap.UpdateCharacters();
    EXPECT_LT((ring[251] >> 16) & 0xFF, 255u);
    EXPECT_GT((ring[251] >> 16) & 0xFF, 0u);
}

TEST_F(MinimapTest, RingSlotsAllRoundStayInTheTable)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    for (int k = 0; k < 720; ++k)
    {
        const float a = float(k) * 0.00872665f;
        gMiniMap.AddToAlertRing(VX::Vec2f(p.x + 90.0f * std::cos(a), p.z + 90.0f * std::sin(a)), 1.0f, 16);
    }
    for (int slot = 0; slot < 256; ++slot)
        EXPECT_EQ((gMiniMap.GetRingColours()[slot] >> 16) & 0xFF, 255u) << slot;
}

TEST_F(MinimapTest, AlliedBossesShowAsMarkersInsideAndArrowsOnTheRim)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    gRtsCamera->mYaw = 0.0f;
    Init();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    Mafioso* boss = AddSoldier(1, p.x + 60.0f, p.z);
    gFamilies[1].SetCapo(boss);
    gMiniMap.Update();
    EXPECT_FALSE(gMiniMap.GetBossMarker(1)->IsVisible()) << "not allied";
    Family::MakeAlliance(0, 1);
    gMiniMap.Update();
    ASSERT_TRUE(gMiniMap.GetBossMarker(1)->IsVisible());
    int x = 0, y = 0;
    gMiniMap.GetContainer()->GetChildPosition(gMiniMap.GetBossMarker(1), &x, &y);
    EXPECT_EQ(x, 209);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(gMiniMap.GetBossMarker(1)->GetColor().r, 0xC0);

    boss->SetPos(p.x + 70.0f, p.z);
    gMiniMap.Update();
    EXPECT_FALSE(gMiniMap.GetBossMarker(1)->IsVisible());
    ASSERT_TRUE(gMiniMap.GetBossArrow(1)->IsVisible());
    gMiniMap.GetContainer()->GetChildPosition(gMiniMap.GetBossArrow(1), &x, &y);
    EXPECT_EQ(x, 222);
    EXPECT_EQ(y, 124);

    // The own boss needs a safehouse.
    gFamilies[0].SetCapo(AddSoldier(0, p.x, p.z));
    gMiniMap.Update();
    EXPECT_FALSE(gMiniMap.GetBossMarker(0)->IsVisible());
    Family::BreakAlliance(0, 1);
}

TEST_F(MinimapTest, ASmallerMinimapKeepsItsDiscClicksAndBossesInProportion)
{
    // The sides of the windows of 1024 x 768, 800 x 600 and 640 x 480.
    struct Case
    {
        int side, radius, inset, markerX, arrowX;
    };
    const Case cases[] = {{256, 95, 33, 209, 222}, {200, 74, 26, 161, 173}, {160, 59, 21, 127, 138}};
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Family::MakeAlliance(0, 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        gRtsCamera->mYaw = 0.0f;
        gRtsCamera->LookAt(VX::Vec3f(100.0f, 0.0f, 100.0f));
        gMiniMap.Init(-(249 * c.side / 256), 0, c.side, c.side, 7);
        EXPECT_EQ(gMiniMap.GetSide(), c.side);
        EXPECT_EQ(gMiniMap.GetDiscRadius(), c.radius);
        int w = 0, h = 0, x = 0, y = 0;
        gMiniMap.GetContainer()->GetSize(&w, &h);
        EXPECT_EQ(w, c.side);
        EXPECT_EQ(h, c.side);
        // The three discs and the input share one square round the centre.
        VX::Widget* disc[] = {gMiniMap.GetLayer(0), gMiniMap.GetLayer(1), gMiniMap.GetLayer(2), gMiniMap.GetInput()};
        for (VX::Widget* widget : disc)
        {
            widget->GetSize(&w, &h);
            gMiniMap.GetContainer()->GetChildPosition(widget, &x, &y);
            EXPECT_EQ(w, 2 * c.radius);
            EXPECT_EQ(h, 2 * c.radius);
            EXPECT_EQ(x, c.inset);
            EXPECT_EQ(y, c.inset);
        }

        // A click 30 pixels left of the disc's centre: 30 x 64 / radius
        // world units west, the disc showing 64 units either way.
        const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
        gMiniMap.GetInput()->OnMouseDown(0, c.radius - 30, c.radius);
        gMiniMap.GetInput()->OnMouseUp(0, c.radius - 30, c.radius);
        const VX::Vec3f jumped = gRtsCamera->GetPointAtHeight(0.0f);
        EXPECT_NEAR(jumped.x, p.x - 30.0f * 64.0f / float(c.radius), 0.3f);
        EXPECT_NEAR(jumped.z, p.z, 0.3f);

        // An allied boss 60 units east stands on the disc, at 70 beyond its rim.
        const VX::Vec3f q = gRtsCamera->GetPointAtHeight(0.0f);
        Mafioso* boss = AddSoldier(1, q.x + 60.0f, q.z);
        gFamilies[1].SetCapo(boss);
        gMiniMap.Update();
        ASSERT_TRUE(gMiniMap.GetBossMarker(1)->IsVisible());
        gMiniMap.GetContainer()->GetChildPosition(gMiniMap.GetBossMarker(1), &x, &y);
        EXPECT_EQ(x, c.markerX);
        EXPECT_EQ(y, c.side / 2 - 8);
        boss->SetPos(q.x + 70.0f, q.z);
        gMiniMap.Update();
        EXPECT_FALSE(gMiniMap.GetBossMarker(1)->IsVisible());
        ASSERT_TRUE(gMiniMap.GetBossArrow(1)->IsVisible());
        gMiniMap.GetContainer()->GetChildPosition(gMiniMap.GetBossArrow(1), &x, &y);
        EXPECT_EQ(x, c.arrowX);
        EXPECT_EQ(y, c.side / 2 - 4);
        EXPECT_LE(x + 8, c.side);
        gFamilies[1].SetCapo(nullptr);
    }
    Family::BreakAlliance(0, 1);
}

TEST_F(MinimapTest, ClicksFindTheWorldPointUnderThemAtEveryYaw)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    const float yaws[] = {0.0f, 0.5f, 1.5707964f, 2.8f, -2.0f};
    for (float yaw : yaws)
    {
        gRtsCamera->mYaw = yaw;
        const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
        const VX::Vec2f points[] = {VX::Vec2f(p.x + 30.0f, p.z - 20.0f), VX::Vec2f(p.x - 45.0f, p.z + 10.0f)};
        for (const VX::Vec2f& point : points)
        {
            float ox = 0.0f, oy = 0.0f;
            ASSERT_TRUE(gMiniMap.GetDiscOffset(point, ox, oy));
            VX::Vec2f back;
            ASSERT_TRUE(gMiniMap.DiscToWorld(int(std::lround(ox)) + 95, int(std::lround(oy)) + 95, back));
            // Half a pixel is a third of a world unit.
            EXPECT_NEAR(back.x, point.x, 0.5f) << yaw;
            EXPECT_NEAR(back.y, point.y, 0.5f) << yaw;
        }
    }
}

TEST_F(MinimapTest, ALeftClickJumpsTheCameraAndARightClickSendsOnlyTheSoldiers)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    gRtsCamera->mYaw = 0.0f;
    Init();
    MinimapInput* input = gMiniMap.GetInput();
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    // 38 pixels right of the centre: 25.6 world units east.
    input->OnMouseDown(0, 95 + 38, 95);
    input->OnMouseUp(0, 95 + 38, 95);
    const VX::Vec3f jumped = gRtsCamera->GetPointAtHeight(0.0f);
    EXPECT_NEAR(jumped.x, p.x + 38.0f * 64.0f / 95.0f, 0.3f);
    EXPECT_NEAR(jumped.z, p.z, 0.3f);
    EXPECT_TRUE(Queue().empty());

    Mafioso* soldier = AddSoldier(0, 50.0f, 50.0f);
    Mafioso* worker = AddMember(0, 52.0f, 50.0f, Mafioso::kWorker);
    Mafioso* relative = AddMember(0, 54.0f, 50.0f, Mafioso::kBloodfamily);
    relative->GetVisual().SetSelected(true);
    soldier->GetVisual().SetSelected(true);
    worker->GetVisual().SetSelected(true);
    input->OnMouseDown(1, 95, 95 - 19);
    input->OnMouseUp(1, 95, 95 - 19);
    std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->mTargetId, soldier->GetID());
    EXPECT_EQ(queue[0]->mFamily, 0);
}
} // namespace

namespace
{
TEST_F(MinimapTest, TheGameAndTheScriptsReachTheMinimapThroughTheInstalledPanels)
{
    BuildCity(40, 40);
    UseCamera(VX::Vec3f(100.0f, 0.0f, 100.0f));
    Init();
    InGamePanels::Install();
    // A unit's notice (the civilians' favour, the chief's ping), left on the
    // world's list and marked when the list is handed over, and the hot
    // keys' last-action key.
    UnitNotices::AddMinimapMarker(VX::Vec2f(80.0f, 90.0f));
    EXPECT_TRUE(gMiniMap.GetMarkers().empty());
    g_pWorld->UpdateView();
    EXPECT_EQ(gMiniMap.GetMarkers().size(), 1u);
    EXPECT_EQ(gHumanPlayer->GetLastMarkerPosition().x, 80.0f);
    EXPECT_EQ(gHumanPlayer->GetLastMarkerPosition().y, 90.0f);
    // Characters' and vehicles' notices take the same road.
    UnitNotices::AddMinimapMarker(VX::Vec2f(150.0f, 150.0f));
    g_pWorld->UpdateView();
    EXPECT_EQ(gMiniMap.GetMarkers().size(), 2u);
    // The scripts' blue alert and the show flag.
    ScriptRequests::AddMinimapAlert(60.0f, 70.0f);
    ASSERT_EQ(gMiniMap.GetAlertIcons()->mAlerts.size(), 1u);
    EXPECT_EQ(gMiniMap.GetAlertIcons()->mAlerts[0].y, 70.0f);
    ScriptRequests::ShowMinimap(false);
    EXPECT_FALSE(gMiniMap.IsVisible());
    ScriptRequests::ShowMinimap(true);
    EXPECT_TRUE(gMiniMap.IsVisible());
    // A change of hands and an exploration, left on the world's list, flag
    // the building and the fog image when the frame hands the list over, and
    // only then; the minimap's next passes take the marks.
    for (int frame = 0; frame < 8 && (gMiniMap.IsBuildingsChanged() || gMiniMap.IsFogChanged()); ++frame)
    {
        Clock() += 0.3;
        gMiniMap.Update();
    }
    ASSERT_FALSE(gMiniMap.IsBuildingsChanged());
    ASSERT_FALSE(gMiniMap.IsFogChanged());
    PostStepEvent(StepEvent::MINIMAP_CHANGED);
    PostStepEventOnce(StepEvent::MINIMAP_FOG_CHANGED);
    EXPECT_FALSE(gMiniMap.IsBuildingsChanged());
    EXPECT_FALSE(gMiniMap.IsFogChanged());
    g_pWorld->UpdateView();
    EXPECT_TRUE(gMiniMap.IsBuildingsChanged());
    EXPECT_TRUE(gMiniMap.IsFogChanged());
    InGamePanels::Uninstall();
    // Without the panels the scripts' alert reaches no minimap either.
    ScriptRequests::AddMinimapAlert(30.0f, 30.0f);
    EXPECT_EQ(gMiniMap.GetAlertIcons()->mAlerts.size(), 1u);
    // Without the panels the notices reach no minimap.
    UnitNotices::AddMinimapMarker(VX::Vec2f(20.0f, 20.0f));
    g_pWorld->UpdateView();
    EXPECT_EQ(gMiniMap.GetMarkers().size(), 2u);
}
} // namespace

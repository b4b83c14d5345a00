// Loads the sample city as a game start does, over copies of its shipped files
// (a failed load would regenerate them in place): the seek-cover and room maps
// the build made must load as they are, and making them again must give the
// same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/render/RendererFactory.h"
#include "game/map/MapFileNames.h"
#include "game/map/MapLoader.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/sight/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace
{
const std::string kShipped = std::string(TARNWICK_GAME_DIR) + "/data/maps/samplecity/samplecity";
const char* const kCity = "city/samplecity";

uint32_t LittleEndian32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

class MapLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalogue's models and the helper definitions come from the game
        // folder; the null renderer takes the uploads.
        fs::create_directory_symlink(fs::path(TARNWICK_GAME_DIR) / "data", "data");
        fs::create_directories("Renderers");
        fs::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so", "Renderers/RendererNull.so");
        TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
        TestSupport::WriteFile("config/rk.ini",
                               TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/config/rk.ini"));
        for (const char* extension : {".rkm", ".vis", ".scm", ".rmp"})
            TestSupport::WriteFile(kCity + std::string(extension), TestSupport::ReadFile(kShipped + extension));
        VX::RendererFactory::SetSearchPath("Renderers/");
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        mCatalog.reset(new TileObjectCatalog());
        gTileObjectCatalog = mCatalog.get();
        mCatalog->LoadMapCatalogs("data/maps/samplecity/streetaccessories.ini", "", "", "");
        mEngine.reset(new TileEngine());
        gTileEngine = mEngine.get();
        mHelpers.reset(new HelperManager());
        gHelperManager = mHelpers.get();
        mVisibility.reset(new VisibilityMap());
        gVisibilityMap = mVisibility.get();
    }

    void TearDown() override
    {
        MapLoader::Unload();
        gVisibilityMap = nullptr;
        mVisibility.reset();
        gHelperManager = nullptr;
        mHelpers.reset();
        gTileEngine = nullptr;
        mEngine.reset();
        if (mCatalog)
            mCatalog->Free();
        gTileObjectCatalog = nullptr;
        mCatalog.reset();
        VX::RendererFactory::CleanUpRenderer();
    }

    // The console lines of a load of the copies.
    std::string Load()
    {
        testing::internal::CaptureStdout();
        const bool loaded = MapLoader::Load(MapFileNames::FromTileMap(kCity + std::string(".rkm")));
        std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded) << lines;
        return lines;
    }

    TestSupport::TempFolder mFolder{"map_loader"};
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<HelperManager> mHelpers;
    std::unique_ptr<VisibilityMap> mVisibility;
};
} // namespace

TEST(MapFileNamesTest, DerivedFilesLieBesideTheTileMapUnlessNamed)
{
    struct Case
    {
        const char* maps;
        const char* vis;
        const char* scm;
        const char* rmp;
    };
    const Case cases[] = {
        {"TileMap=data/maps/b.x\n", "data/maps/b.vis", "data/maps/b.scm", "data/maps/b.rmp"},
        {"TileMap=data/maps/b.x\nVisibility=v.vis\nSeekCoverMap=c.scm\nRoomMap=r.rmp\n", "v.vis", "c.scm", "r.rmp"},
        {"TileMap=data/maps/b\n", "data/maps/b.vis", "data/maps/b.scm", "data/maps/b.rmp"},
        {"TileMap=data/maps.v2/b\n", "data/maps.v2/b.vis", "data/maps.v2/b.scm", "data/maps.v2/b.rmp"},
        {"TileMap=a.b.rkm\nRoomMap=\n", "a.b.vis", "a.b.scm", "a.b.rmp"},
    };
    TestSupport::TempFolder folder;
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("map.ini", std::string("[Maps]\n") + c.maps);
        VX::IniFile* ini = VX::IniFile::Open("map.ini");
        ASSERT_NE(ini, nullptr);
        const MapFileNames names = MapFileNames::FromMapIni(*ini);
        VX::IniFile::Close(ini);
        EXPECT_EQ(names.mVisibility, c.vis) << c.maps;
        EXPECT_EQ(names.mSeekCoverMap, c.scm) << c.maps;
        EXPECT_EQ(names.mRoomMap, c.rmp) << c.maps;
    }
}

TEST_F(MapLoaderTest, TheShippedCoverAndRoomMapsLoadForTheShippedCity)
{
    const std::string lines = Load();
    EXPECT_EQ(lines.find("Failed to load"), std::string::npos) << lines;
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".scm")), TestSupport::ReadFile(kShipped + ".scm"));
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".rmp")), TestSupport::ReadFile(kShipped + ".rmp"));

    // Both carry the timestamp that closes the tile map.
    const std::string rkm = TestSupport::ReadFile(kShipped + ".rkm");
    ASSERT_GE(rkm.size(), 4u);
    const uint32_t stamp = LittleEndian32(rkm, rkm.size() - 4);
    EXPECT_EQ(static_cast<uint32_t>(gTileEngine->mTileMapTimestamp), stamp);
    EXPECT_EQ(LittleEndian32(TestSupport::ReadFile(kShipped + ".scm"), 4), stamp);
    EXPECT_EQ(LittleEndian32(TestSupport::ReadFile(kShipped + ".rmp"), 0), stamp);

    // The city as loaded: every walkable tile in a room, the shops and the
    // border in none, and cover beside the shops' walls.
    ASSERT_NE(gMap, nullptr);
    ASSERT_NE(gRoomMap, nullptr);
    EXPECT_TRUE(gRoomMap->IsReady());
    EXPECT_EQ(gMap->GetWidth(), 24);
    EXPECT_EQ(gMap->GetHeight(), 20);
    EXPECT_EQ(gMap->GetCost(VX::Vec2i(1, 1)), 1) << "pavement";
    EXPECT_EQ(gMap->GetCost(VX::Vec2i(5, 9)), 3) << "road";
    EXPECT_GE(gRoomMap->GetRoom(VX::Vec2i(1, 1)), 1);
    EXPECT_EQ(gRoomMap->GetRoom(VX::Vec2i(5, 9)), gRoomMap->GetRoom(VX::Vec2i(1, 1)));
    EXPECT_EQ(gRoomMap->GetRoom(VX::Vec2i(2, 2)), -1) << "a shop";
    EXPECT_EQ(gRoomMap->GetRoom(VX::Vec2i(0, 0)), -1) << "the border";
    int covered = 0;
    for (int ty = 0; ty < 20; ++ty)
        for (int tx = 0; tx < 24; ++tx)
            for (int cell = 0; cell < 64; ++cell)
                covered += gSeekCoverMap.GetValue(tx, ty, cell % 8, cell / 8) != 0 ? 1 : 0;
    EXPECT_GT(covered, 0);
    EXPECT_EQ(gSeekCoverMap.GetValue(0, 0, 3, 3), 0) << "border tiles have no cover";
}

TEST_F(MapLoaderTest, MakingTheCoverAndRoomMapsAgainGivesTheShippedBytes)
{
    fs::remove(kCity + std::string(".scm"));
    fs::remove(kCity + std::string(".rmp"));
    const std::string lines = Load();
    EXPECT_NE(lines.find("Generating room map..."), std::string::npos) << lines;
    EXPECT_NE(lines.find("Failed to load seek cover map city/samplecity.scm, Generating..."), std::string::npos)
        << lines;
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".scm")), TestSupport::ReadFile(kShipped + ".scm"));
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".rmp")), TestSupport::ReadFile(kShipped + ".rmp"));
    EXPECT_TRUE(TestSupport::FileExists("rooms.txt")) << "the dump goes to the working folder";
}

TEST_F(MapLoaderTest, AMissingTileMapBuildsNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MapLoader::Load(MapFileNames::FromTileMap("city/none.rkm")));
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("MapLoader::Load(): city/none.rkm did not load"), std::string::npos) << lines;
    EXPECT_EQ(gMap, nullptr);
    EXPECT_EQ(gRoomMap, nullptr);
    EXPECT_FALSE(TestSupport::FileExists("city/none.scm"));
    EXPECT_FALSE(TestSupport::FileExists("city/none.rmp"));
}

#pragma once
// A fixture that loads the shipped sample city as a game start does, over
// copies of its shipped files in a scratch folder (a failed load would
// regenerate them in place). The catalogue's models and the helper definitions
// come from the game folder; the null renderer takes the uploads unless a suite
// names another module (the screenshots draw through the OpenGL one).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RendererFactory.h"
#include "game/families/BusinessProperties.h"
#include "game/map/logic/Map.h"
#include "game/map/MapFileNames.h"
#include "game/play/MapLoader.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/RendererModule.h"
#include "tests/support/TempFolder.h"

namespace TestSupport
{
const std::string kShippedCity = std::string(TARNWICK_GAME_DIR) + "/data/maps/samplecity/samplecity";
const char* const kCityCopy = "city/samplecity";

class SampleCityFixture : public ::testing::Test
{
protected:
    // Each suite names its own scratch folder, so suites can run side by side.
    explicit SampleCityFixture(const char* folder, const char* rendererModule = "RendererNull.so")
        : mFolder{folder}, mRendererModule{rendererModule}
    {
    }

    void SetUp() override
    {
        // The catalogue's models and the helper definitions come from the game
        // folder; the chosen module takes the uploads. The sample city's own
        // folder is a copy, so a load that made a file again would write there.
        LinkGameData();
        InstallRendererModule(mRendererModule);
        WriteFile("config/rk.ini",
                               ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/config/rk.ini"));
        for (const char* extension : {".rkm", ".vis", ".scm", ".rmp"})
            WriteFile(kCityCopy + std::string(extension), ReadFile(kShippedCity + extension));
        VX::RendererFactory::SetSearchPath("Renderers/");
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        RendererStarted();
        if (HasFatalFailure())
            return;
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
        RendererStopping();
        VX::RendererFactory::CleanUpRenderer();
    }

    // For a module that needs more than the factory's start before the
    // catalogue's models go up, and its undoing once they are gone.
    virtual void RendererStarted() {}
    virtual void RendererStopping() {}

    static void LinkGameData()
    {
        const std::filesystem::path data = std::filesystem::path(TARNWICK_GAME_DIR) / "data";
        std::filesystem::create_directories("data/maps/samplecity");
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "maps")
                std::filesystem::create_symlink(entry.path(), std::filesystem::path("data") / entry.path().filename());
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data / "maps"))
            if (entry.path().filename() != "samplecity")
                std::filesystem::create_symlink(entry.path(), std::filesystem::path("data/maps") / entry.path().filename());
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data / "maps" / "samplecity"))
            std::filesystem::copy_file(entry.path(), std::filesystem::path("data/maps/samplecity") / entry.path().filename());
    }

    // The console lines of a load of the copies.
    std::string Load()
    {
        testing::internal::CaptureStdout();
        const bool loaded = MapLoader::Load(MapFileNames::FromTileMap(kCityCopy + std::string(".rkm")));
        std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded) << lines;
        return lines;
    }

    // The business tables alone; the lines they printed are shown when they
    // do not load.
    void LoadBusinessTables()
    {
        testing::internal::CaptureStdout();
        const bool loaded = BusinessProperties::Load(nullptr);
        const std::string lines = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << lines;
    }

    // The business tables, then the city; false when the city has no map.
    bool LoadWithBusinesses()
    {
        testing::internal::CaptureStdout();
        const bool businesses = BusinessProperties::Load(nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(businesses);
        Load();
        return gMap != nullptr;
    }

    TempFolder mFolder;
    std::string mRendererModule;
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<HelperManager> mHelpers;
    std::unique_ptr<VisibilityMap> mVisibility;
};

} // namespace TestSupport

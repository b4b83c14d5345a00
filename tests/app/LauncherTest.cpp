#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterInspector.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/RenderOptions.h"
#include "game/core/FileCrc.h"
#include "game/core/CustomMaps.h"
#include "app/Launcher.h"
#include "app/LauncherLogoEffects.h"
#include "game/core/Profile.h"
#include "game/sim/World.h"
#include "game/families/BusinessProperties.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/players/SeekCoverMap.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/app/GameDataLinks.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
// A plain bitwise CRC-32 step over bytes, independent of the table.
uint32_t ReferenceUpdate(uint32_t value, const std::string& bytes)
{
    for (unsigned char byte : bytes)
    {
        value ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value >> 1) ^ ((value & 1u) ? 0xEDB88320u : 0u);
    }
    return value;
}

// The map check's value over files given in order: complemented after each.
uint32_t ReferenceChain(const std::vector<std::string>& contents)
{
    uint32_t value = 0xFFFFFFFFu;
    for (const std::string& c : contents)
        value = ~ReferenceUpdate(value, c);
    return value;
}

VX::File* MemoryFile(const std::string& bytes)
{
    unsigned char* data = new unsigned char[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), data);
    return new VX::File(data, int(bytes.size()), false, true);
}

const CustomMapInfo* FindMap(const std::string& path)
{
    for (const CustomMapInfo& info : gCustomMaps)
        if (info.mMapIniPath == path)
            return &info;
    return nullptr;
}
} // namespace

TEST(FileCrc, OneFileGivesTheStandardCrc32AndFilesChainThroughTheComplement)
{
    FileCrc crc;
    uint32_t value = 0;
    VX::File* file = MemoryFile("123456789");
    EXPECT_FALSE(crc.AddFile(file, value, true)) << "no table yet";
    crc.BuildTable();
    EXPECT_FALSE(crc.AddFile(nullptr, value, true));
    ASSERT_TRUE(crc.AddFile(file, value, true));
    EXPECT_EQ(value, 0xCBF43926u);
    delete file;

    // A file longer than one 4096-byte block, after the first one.
    std::string big(10000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + 3);
    file = MemoryFile(big);
    ASSERT_TRUE(crc.AddFile(file, value, false));
    EXPECT_EQ(value, ReferenceChain({"123456789", big}));
    delete file;
}

TEST(Launcher, CustomMapChecksumsCoverTheSixFilesWithDerivedNames)
{
    TestSupport::TempFolder folder("custom");
    const std::string aIni = "[Maps]\nTileMap=Custom/a/town.rkm\nRoomMap=Custom/a/rooms.rmp\n"
                             "[Logic]\nSetup=Custom/a/setup.lua\n";
    TestSupport::WriteFile("Custom/a/map.ini", aIni);
    TestSupport::WriteFile("Custom/a/town.rkm", "tiles");
    TestSupport::WriteFile("Custom/a/town.vis", "visibility");
    TestSupport::WriteFile("Custom/a/town.scm", "cover");
    TestSupport::WriteFile("Custom/a/rooms.rmp", "rooms");
    TestSupport::WriteFile("Custom/a/town.rmp", "not named, not read");
    TestSupport::WriteFile("Custom/a/setup.lua", "-- setup");
    // No tile map and a default setup script that does not exist: the ini alone.
    const std::string bIni = "[Maps]\nTileMap=noextension\n";
    TestSupport::WriteFile("Custom/b/map.ini", bIni);
    // Only files named exactly "map.ini" are maps.
    TestSupport::WriteFile("Custom/c/MAP.INI", "[Maps]\n");
    TestSupport::WriteFile("Custom/c/othermap.ini", "[Maps]\n");

    ReadMapIni();
    ASSERT_EQ(gCustomMaps.size(), 2u);
    const CustomMapInfo* a = FindMap("Custom/a/map.ini");
    const CustomMapInfo* b = FindMap("Custom/b/map.ini");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->mChecksum, ReferenceChain({aIni, "tiles", "visibility", "cover", "rooms", "-- setup"}));
    EXPECT_EQ(b->mChecksum, ReferenceChain({bIni}));

    // A second call rebuilds the list.
    ReadMapIni();
    EXPECT_EQ(gCustomMaps.size(), 2u);
}

TEST(Launcher, NoCustomMapsGiveAnEmptyList)
{
    TestSupport::TempFolder folder("nocustom");
    std::filesystem::create_directories("Custom/empty");
    gCustomMaps.push_back({"left over", 1});
    ReadMapIni();
    EXPECT_TRUE(gCustomMaps.empty());
}

namespace
{
// The cursor the launcher loads, and the developer switch that skips the logos.
void PrepareLauncherData()
{
    std::filesystem::create_directories("data/user_interface");
    std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/cursor_default.png",
                               "data/user_interface/cursor_default.png");
    TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=1\n");
}
} // namespace

namespace
{
// The interface pieces the launcher builds, each with whether it is there.
struct Piece
{
    const char* name;
    bool (*built)();
};
const Piece kPieces[] = {
    {"layers", [] { return gUILayers && gHudLayer && gFrontEndLayer && gPauseLayer; }},
    {"font table", [] { return gFontTable != nullptr; }},
    {"main menu", [] { return gMainMenu && gMainMenu->GetRoot(); }},
    {"NPC dialog", [] { return gNPCDialog.GetRoot() != nullptr; }},
    {"win/lose banner", [] { return WinLose::GetBanner() != nullptr; }},
    {"leader bar", [] { return gHudLeaderBar != nullptr; }},
    {"character info panel", [] { return gCharacterInfoPanel != nullptr; }},
    {"function bar", [] { return FunctionBar::GetRoot() != nullptr; }},
    {"ammo bar", [] { return AmmoBar::GetCashLabel() != nullptr; }},
    {"help bar", [] { return gHelpBar != nullptr; }},
    {"visual timer", [] { return gVisualTimer != nullptr; }},
    {"in-game lobby", [] { return gInGameLobby.GetResumeButton() != nullptr; }},
    {"character inspector", [] { return gCharacterInspector.mPanel != nullptr; }},
    {"telephone view", [] { return gTelephoneView.IsBuilt(); }},
    {"telephone portrait", [] { return gTelephonePortrait.IsBuilt(); }},
    {"information dialog", [] { return gInformationDialog.IsBuilt(); }},
    {"on-screen messages", [] { return gOnScreenMessageList != nullptr; }},
    {"world input overlay", [] { return gWorldInputOverlay != nullptr; }},
    {"driving caption", [] { return HasDrivingCaption(); }},
};
} // namespace

TEST(Launcher, InitBuildsInOrderAndDestroyFreesEverything)
{
    EngineFolder folder;
    TestSupport::LinkGameData();
    TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=1\n");
    TestSupport::WriteFile("Custom/m/map.ini", "[Maps]\n");
    // Left from an earlier run's game; the start clears it.
    TestSupport::WriteFile("profiles/temp/5_hiscore0.pro", "old");
    TestSupport::WriteFile("config/renderoptions.ini", "[TileEngine]\nMirrors=0\n");
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    gLauncherSkip = false;

    Launcher launcher;
    ASSERT_TRUE(launcher.Init());
    EXPECT_TRUE(gLauncherSkip) << "Dev skips the logos";
    EXPECT_NE(g_pWorld, nullptr);
    EXPECT_NE(gProfile, nullptr);
    ASSERT_EQ(gCustomMaps.size(), 1u);
    // The key table is built and holds the new profile's keys; the received
    // highscore files are gone; the render options are read.
    ASSERT_NE(gKeyBindingTable.GetBinding(KeyBindingTable::STATS), nullptr);
    EXPECT_EQ(gKeyBindingTable.GetBinding(KeyBindingTable::STATS)->mName, "Stats");
    EXPECT_EQ(gKeyBindingTable.GetCurrentKey(KeyBindingTable::STATS), 15);
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/5_hiscore0.pro"));
    EXPECT_FALSE(gRenderOptions.GetMirrors());
    gRenderOptions.SetMirrors(true);

    // Every piece is built from the game's data (the order shows where a
    // build fails: GameMain's failed-start table).
    for (const Piece& piece : kPieces)
        EXPECT_TRUE(piece.built()) << piece.name;
    // Placed where the launcher says (a 1024 x 768 root).
    int w = 0, h = 0;
    gRootContainer->GetSize(&w, &h);
    int tx = 0, ty = 0;
    gHudLayer->GetChildPosition(VisualTimer::GetLabel(), &tx, &ty);
    EXPECT_EQ(tx, 975 * w / 1024);
    EXPECT_EQ(ty, 450 * h / 768);
    // The character inspector is the game's own panel: built hidden on the right.
    ASSERT_NE(gCharacterInspector.mPanel, nullptr);
    EXPECT_FALSE(gCharacterInspector.mPanel->IsVisible());
    int px = 0, py = 0, pw = 0, ph = 0;
    gRootContainer->GetChildPosition(gCharacterInspector.mPanel, &px, &py);
    gCharacterInspector.mPanel->GetSize(&pw, &ph);
    EXPECT_EQ(px, w - 190);
    EXPECT_EQ(py, 222);
    EXPECT_EQ(pw, 180);
    EXPECT_EQ(ph, h - 327);
    // The marker models are loaded by now (the blood pool goes to the dying).
    EXPECT_EQ(CharacterEngineObject::sBloodModel, CharacterMarkerModels::sBlood);

    // Escape, and only Escape, skips; the callback takes every key.
    ASSERT_NE(gInput->mKeyCallback, nullptr);
    gLauncherSkip = false;
    EXPECT_TRUE(gInput->mKeyCallback(2));
    EXPECT_FALSE(gLauncherSkip);
    EXPECT_TRUE(gInput->mKeyCallback(1));
    EXPECT_TRUE(gLauncherSkip);

    EXPECT_TRUE(launcher.Run());
    EXPECT_TRUE(gMainMenu->GetRoot()->IsVisible()) << "the main menu is shown";
    launcher.Update();

    // The last game's seek-cover map and navigation grid go with the launcher.
    gSeekCoverMap.Allocate(2, 3);
    const unsigned gridBuilds = gPathGrid.GetBuildCount();
    ASSERT_NE(gTileObjectCatalog, nullptr);
    ASSERT_TRUE(BusinessProperties::IsLoaded());

    launcher.Destroy();
    EXPECT_EQ(gSeekCoverMap.GetWidth(), 0);
    EXPECT_EQ(gSeekCoverMap.GetValue(1, 2, 0, 0), 0);
    EXPECT_GT(gPathGrid.GetBuildCount(), gridBuilds) << "the navigation grid is cleared";
    EXPECT_EQ(gPathGrid.CountNodes(), 0u);
    EXPECT_FALSE(BusinessProperties::IsLoaded());
    EXPECT_EQ(gTileObjectCatalog, nullptr);
    EXPECT_EQ(g_pWorld, nullptr);
    EXPECT_EQ(gProfile, nullptr);
    EXPECT_EQ(gInput->mKeyCallback, nullptr);
    // The changed option was written when the options went.
    VX::IniFile* options = VX::IniFile::Open("config/renderoptions.ini");
    EXPECT_EQ(options->GetIntValue("TileEngine", "Mirrors", -1), 1);
    VX::IniFile::Close(options);
    // Every piece is gone.
    for (const Piece& piece : kPieces)
        EXPECT_FALSE(piece.built()) << piece.name;
    EXPECT_EQ(gCharacterInspector.mView, nullptr);
    EXPECT_EQ(CharacterEngineObject::sBloodModel, nullptr);
    EXPECT_EQ(CharacterMarkerModels::sShadow, nullptr);
    EXPECT_TRUE(VX::System::Destroy());
}

// A business properties file that names no business type of the game stops
// the start-up, with the reader's console line.
TEST(Launcher, InitFailsOnAnUnknownBusinessType)
{
    EngineFolder folder;
    PrepareLauncherData();
    TestSupport::WriteFile("data/text/businessproperties/a.ini", "[FRONT]\nBusinessType=PAWN_SHOP\n");
    TestSupport::WriteFile("data/text/businessproperties/b.ini", "[FRONT]\nBusinessType=CANDY_STORE\n");
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    Launcher launcher;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher.Init());
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("BusinessProperties: BusinessType not found"), std::string::npos) << lines;
    EXPECT_EQ(g_pWorld, nullptr) << "the start-up stops before the world";
    launcher.Destroy();
    EXPECT_FALSE(BusinessProperties::IsLoaded());
    EXPECT_TRUE(VX::System::Destroy());
}

namespace
{
// A clock that moves on by gFakeTick (a millisecond unless a test says
// otherwise) whenever it is read.
double gFakeNow = 0.0;
double gFakeTick = 0.001;
double FakeClock()
{
    gFakeNow += gFakeTick;
    return gFakeNow;
}

class LauncherEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new EngineFolder());
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        gFakeNow = 1000.0;
        gFakeTick = 0.001;
        VX::Timer::SetClockSource(FakeClock);
        // The fake clock stands still while a paced loop sleeps.
        mFramePeriod = gLogoFramePeriod;
        gLogoFramePeriod = 0.0;
        gLauncherSkip = false;
    }
    void TearDown() override
    {
        gLogoFramePeriod = mFramePeriod;
        VX::Timer::SetClockSource(nullptr);
        VX::System::Destroy();
        mFolder.reset();
    }
    // Fake seconds that the call took.
    template <typename F>
    double Timed(F call)
    {
        double start = gFakeNow;
        call();
        return gFakeNow - start;
    }

    std::unique_ptr<EngineFolder> mFolder;
    Launcher mLauncher;
    double mFramePeriod = 0.0;
};
} // namespace

TEST_F(LauncherEffectsTest, FadesTakeTheirTimeAndLeaveTheLastAlpha)
{
    VX::Widget widget(gRootContainer);
    widget.SetTextColor(VX::RenderColor(10, 20, 30, 0));
    std::vector<VX::Widget*> widgets{&widget};

    EXPECT_NEAR(Timed([&] { mLauncher.FadeInLogo(widgets, 0, 100.0f); }), 2.56, 0.03);
    EXPECT_EQ(widget.GetColor().a, 255);
    EXPECT_EQ(widget.GetTextColor().r, 10);
    EXPECT_EQ(widget.GetTextColor().a, 255);
    EXPECT_NEAR(Timed([&] { mLauncher.FadeOutLogo(widgets, 200.0f); }), 1.275, 0.03);
    EXPECT_LE(widget.GetColor().a, 2);

    // Skipping stops a fade at once; the widgets keep their alpha.
    widget.SetColor(VX::RenderColor(255, 255, 255, 77));
    gLauncherSkip = true;
    EXPECT_LT(Timed([&] { mLauncher.FadeInLogo(widgets, 0, 100.0f); }), 0.05);
    EXPECT_EQ(widget.GetColor().a, 77);
}

TEST_F(LauncherEffectsTest, SlowFramesStillEndAFadeOpaqueOrGone)
{
    // Frames far apart move the alpha on in big steps; the last one drawn must
    // not leave the logo short of opaque, nor faintly under the next screen.
    gFakeTick = 0.045;
    VX::Widget widget(gRootContainer);
    std::vector<VX::Widget*> widgets{&widget};
    mLauncher.FadeInLogo(widgets, 0, 100.0f);
    EXPECT_EQ(widget.GetColor().a, 255);
    mLauncher.FadeOutLogo(widgets, 200.0f);
    EXPECT_EQ(widget.GetColor().a, 0);
}

TEST_F(LauncherEffectsTest, LightEffectSweepsThenFlashesForEightSeconds)
{
    // Intro: 0.4 s wait, the sweep to a half turn (about 2.08 s), the flash.
    EXPECT_NEAR(Timed([&] { mLauncher.ShowLightEffect(true); }), 0.4 + 2.083 + 8.0, 0.1);
    EXPECT_NEAR(gLightEffectOffset, 64.0f, 1.0f) << "8 units a second during the flash";
    // Outro: the faster sweep to a quarter turn.
    EXPECT_NEAR(Timed([&] { mLauncher.ShowLightEffect(false); }), 0.744, 0.05);
    gLauncherSkip = true;
    EXPECT_LT(Timed([&] { mLauncher.ShowLightEffect(false); }), 0.05);
}

// The main menu is the first of the checked builds: when it cannot be built
// the start stops there, and no panel after it is built.
TEST(Launcher, AMainMenuThatCannotBeBuiltStopsTheStartBeforeTheOtherPanels)
{
    EngineFolder folder;
    TestSupport::LinkGameData({"user_interface/menu/bg.dds"});
    TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=1\n");
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    Launcher launcher;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher.Init());
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("MainMenu::Build(): could not load data/user_interface/menu/bg.dds"), std::string::npos)
        << lines;
    // The layers and the font table come before the panels; no panel is built.
    const size_t panelsFrom = 2;
    for (size_t i = 0; i < sizeof kPieces / sizeof kPieces[0]; ++i)
        EXPECT_EQ(kPieces[i].built(), i < panelsFrom) << kPieces[i].name;
    launcher.Destroy();
    for (const Piece& piece : kPieces)
        EXPECT_FALSE(piece.built()) << piece.name;
    EXPECT_TRUE(VX::System::Destroy());
}

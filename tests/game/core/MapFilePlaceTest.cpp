/*
 * Checks which files a map may read and write, given a file path and the path of the map's ini.
 * The first test judges paths by their text and creates none of the files; the second builds real
 * links, since a path that looks right can still lead elsewhere. The third lists the files an ini
 * names, without judging them. Refusals are told apart by a piece of the message returned in
 * problem.
 */
#include "game/core/MapFilePlace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "tests/support/TempFolder.h"

namespace
{
class MapFilePlaceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // This folder is not below mGame's, so it is removed separately. mGame is still alive
        // during TearDown, which Outside needs; with the error code, a failed removal does not
        // throw.
        std::error_code ec;
        std::filesystem::remove_all(Outside(), ec);
    }
    // A folder beside the game folder, outside it.
    std::filesystem::path Outside() const
    {
        // A game folder /tmp/abc gives /tmp/abc-outside, whose path begins with the same letters
        // although it is not inside.
        const std::filesystem::path game(mGame.Path());
        return game.parent_path() / (game.filename().string() + "-outside");
    }

    TestSupport::TempFolder mGame{"mapfileplace"};
};

TEST_F(MapFilePlaceTest, AMapReadsTheGamesDataAndItsOwnFolderOnly)
{
    // problem is a piece of the expected message. Where both calls refuse, the same piece must fit
    // both messages, hence the shorter "outside the" in some rows.
    struct Case
    {
        const char* file;
        const char* mapIni;
        bool readable;
        bool writable;
        const char* problem;
    };
    // A map's own folder is the one its ini lies in, compared without regard to case:
    // custom/Town/rooms counts as inside Custom/town. Files below data can be read by a map from
    // elsewhere, but written only by the map that lies beside them. A ".." is refused even after
    // an allowed start such as data/, and backslashes count as separators.
    const Case cases[] = {
        {"Custom/town/town.rkm", "Custom/town/map.ini", true, true, ""},
        {"custom/Town/rooms/town.rmp", "Custom/town/map.ini", true, true, ""},
        {"data/maps/samplecity/samplecity.rkm", "Custom/town/map.ini", true, false, "outside the map's own folder"},
        {"data/maps/samplecity/samplecity.rmp", "data/maps/samplecity/samplecity.ini", true, true, ""},
        {"Custom/other/town.rkm", "Custom/town/map.ini", false, false, "outside the"},
        {"config/user.ini", "Custom/town/map.ini", false, false, "outside the"},
        {"/tmp/outside/rooms.rmp", "Custom/town/map.ini", false, false, "absolute path"},
        {"\\tmp\\rooms.rmp", "Custom/town/map.ini", false, false, "absolute path"},
        {"C:/rooms.rmp", "Custom/town/map.ini", false, false, "absolute path"},
        {"Custom/town/../../../../outside/rooms.scm", "Custom/town/map.ini", false, false, "\"..\""},
        {"data/../config/user.ini", "Custom/town/map.ini", false, false, "\"..\""},
        {"Custom/town\\..\\..\\config\\user.ini", "Custom/town/map.ini", false, false, "\"..\""},
        {"", "Custom/town/map.ini", false, false, "empty"},
        // A map ini at the top of the game folder owns only what lies beside it.
        {"city.rmp", "map.ini", true, true, ""},
        {"config/user.ini", "map.ini", false, false, "outside"},
        // One named by an absolute path owns nothing.
        {"/tmp/town.rmp", "/tmp/map.ini", false, false, "absolute path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " of " + c.mapIni);
        std::string problem;
        EXPECT_EQ(c.readable, MapFilePlace::Readable(c.file, c.mapIni, problem)) << problem;
        if (!c.readable)
        {
            EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        }
        // The same string serves both calls; left uncleared, the text of the first refusal could
        // satisfy the check on the second.
        problem.clear();
        EXPECT_EQ(c.writable, MapFilePlace::Writable(c.file, c.mapIni, problem)) << problem;
        if (!c.writable)
        {
            EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        }
    }
}

TEST_F(MapFilePlaceTest, ALinkOutOfTheGameFolderIsRefusedAndNoneIsWrittenThrough)
{
    namespace fs = std::filesystem;
    const fs::path game(mGame.Path()), outside(Outside());
    fs::create_directories(outside / "elsewhere");
    TestSupport::WriteFile((outside / "elsewhere" / "town.rkm").string(), "tiles");
    fs::create_directories(game / "Custom" / "linked");
    TestSupport::WriteFile("Custom/linked/map.ini", "[Maps]\nTileMap=Custom/linked/town.rkm\n");
    // Three links are made: away leads to a folder outside, linked/town.rkm to a file outside, and
    // inside to another folder of the game. The folders come first, because create_symlink does
    // not make a link's parents.
    fs::create_symlink(outside / "elsewhere", game / "Custom" / "away");
    fs::create_symlink(outside / "elsewhere" / "town.rkm", game / "Custom" / "linked" / "town.rkm");
    fs::create_symlink(game / "Custom" / "linked", game / "Custom" / "inside");
    std::string problem;
    // Through a linked folder, and a linked file, out of the game folder.
    EXPECT_FALSE(MapFilePlace::Readable("Custom/away/town.rkm", "Custom/away/map.ini", problem));
    EXPECT_NE(std::string::npos, problem.find("a link leads it out of the game folder")) << problem;
    // By its text this path is in the map's own folder; it is refused because of where the link
    // ends.
    EXPECT_FALSE(MapFilePlace::Readable("Custom/linked/town.rkm", "Custom/linked/map.ini", problem));
    // There is no town.rmp in the linked folder, so the folder on the way is enough for a refusal.
    // Further down the file itself is the link, and writing to it would change the file outside.
    EXPECT_FALSE(MapFilePlace::Writable("Custom/away/town.rmp", "Custom/away/map.ini", problem));
    EXPECT_NE(std::string::npos, problem.find("a link lies on its way")) << problem;
    EXPECT_FALSE(MapFilePlace::Writable("Custom/linked/town.rkm", "Custom/linked/map.ini", problem));
    // A link that stays inside is read, but nothing is written through it.
    EXPECT_TRUE(MapFilePlace::Readable("Custom/inside/map.ini", "Custom/inside/map.ini", problem)) << problem;
    EXPECT_FALSE(MapFilePlace::Writable("Custom/inside/town.rmp", "Custom/inside/map.ini", problem));
    // The game's own data is linked in from an installation: read as it is.
    fs::create_directories(game / "data" / "maps");
    // The link ends at the same outside file that was refused under Custom, so below data this
    // does not prevent reading. Writing to the link is still refused, but town.rmp, which has no
    // link on its way and does not exist yet, may be written.
    fs::create_symlink(outside / "elsewhere" / "town.rkm", game / "data" / "maps" / "town.rkm");
    EXPECT_TRUE(MapFilePlace::Readable("data/maps/town.rkm", "data/maps/town.ini", problem)) << problem;
    EXPECT_FALSE(MapFilePlace::Writable("data/maps/town.rkm", "data/maps/town.ini", problem));
    EXPECT_TRUE(MapFilePlace::Writable("data/maps/town.rmp", "data/maps/town.ini", problem)) << problem;
}
} // namespace

TEST_F(MapFilePlaceTest, EveryOtherKeyThatNamesAFileIsListedWithItsSectionAndName)
{
    // One of each kind of key, a per-slot one, and keys that name nothing.
    TestSupport::WriteFile("Custom/town/map.ini", "[Maps]\nTileMap=Custom/town/town.rkm\n"
                                                  "[TileObjects]\nGroundMap=Custom/town/ground.ini\n"
                                                  "[Logic]\nSetup=Custom/town/setup.lua\nInternationalPool=?\n"
                                                  "NumPlayers=4\nBossGraph=\n"
                                                  "[Lobby]\nName=Town\nImage=/etc/town.png\n"
                                                  "[Sound]\nBattleMusic=../battle.ogg\n"
                                                  "[Environment]\nStartHour=6\nDaylightValues=Custom/town/day.ini\n"
                                                  "[AIPlayers]\nDistanceModifier=2\nPlayer3_Modifiers=x.ini\n");
    VX::IniFile* ini = VX::IniFile::Open("Custom/town/map.ini");
    ASSERT_NE(nullptr, ini);
    std::vector<std::string> listed;
    for (const MapFilePlace::NamedFile& named : MapFilePlace::OtherNamedFiles(*ini))
        listed.push_back("[" + named.section + "] " + named.key + "=" + named.file);
    VX::IniFile::Close(ini);
    // The order is part of the check and differs from the ini, where Sound comes before
    // Environment. TileMap is left out, as are the numbers, the empty BossGraph and
    // InternationalPool with its question mark. /etc/town.png and ../battle.ogg are listed as
    // written, although Readable refuses paths of both forms.
    const std::vector<std::string> expected = {"[TileObjects] GroundMap=Custom/town/ground.ini",
                                               "[Logic] Setup=Custom/town/setup.lua",
                                               "[Lobby] Image=/etc/town.png",
                                               "[Environment] DaylightValues=Custom/town/day.ini",
                                               "[Sound] BattleMusic=../battle.ogg",
                                               "[AIPlayers] Player3_Modifiers=x.ini"};
    EXPECT_EQ(expected, listed);
}

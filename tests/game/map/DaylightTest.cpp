/*
 * Checks how the hour and day become light colours, a direction, a lamp strength and a night flag,
 * and how the colour tables are read from ini files. The first tests call Daylight's static
 * functions with tables passed in, so they need no engine. The engine test follows the whole path:
 * the map's ini names a daylight file, the engine loads it when constructed, and ApplyDaylight
 * adds one light to the scene. Colours are compared as bytes, which are half of the table's
 * values.
 */
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/IniFile.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/RenderOptions.h"
#include "game/map/tiles/Daylight.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/TileObjectFixture.h"
#include "tests/support/TempFolder.h"

namespace
{
struct Bytes
{
    int r, g, b;
};

// Alpha is not part of the expectation, since it must be 255 for each colour.
void ExpectColour(const VX::RenderColor& colour, const Bytes& expected, const char* what)
{
    EXPECT_EQ(colour.r, expected.r) << what;
    EXPECT_EQ(colour.g, expected.g) << what;
    EXPECT_EQ(colour.b, expected.b) << what;
    EXPECT_EQ(colour.a, 255) << what;
}

std::vector<Daylight::Table> BuiltIn()
{
    return {Daylight::BuiltInTable()};
}

// A first table that differs from the next in its first entry only.
Daylight::Table Uniform(float value)
{
    // All twelve entries are equal, so the hour cannot influence the second colour and a
    // difference shows which table was used.
    return Daylight::Table(12, VX::Vec3f(value, value, value));
}
} // namespace

// The second colour is the table's colour halved, and the light's own colour is that scaled by the
// strength of the hour. At 19:00 a quarter of (55, 35, 42) is (13.75, 8.75, 10.5), which is cut to
// (13, 8, 10).
TEST(DaylightTest, HoursOfTheBuiltInTable)
{
    struct Case
    {
        float hour;
        Bytes light, second;
        float lamp;
        bool night;
    };
    const Case cases[] = {
        // Entry 6 at full strength; 255 halves to 127.
        {12.0f, {121, 127, 108}, {121, 127, 108}, 0.0f, false},
        // Halfway between 18 and 20 o'clock, a quarter strength.
        {19.0f, {13, 8, 10}, {55, 35, 42}, 1.5f, true},
        // Halfway between 22 o'clock and midnight: the table wraps.
        {23.0f, {31, 33, 54}, {31, 33, 54}, 1.75f, true},
        // Sunrise: no light at all, second colour still there.
        {6.0f, {0, 0, 0}, {90, 101, 70}, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        Daylight::Light light = Daylight::Compute(BuiltIn(), c.hour, 0);
        ExpectColour(light.mColour, c.light, "light");
        ExpectColour(light.mSecondColour, c.second, "second");
        EXPECT_FLOAT_EQ(light.mLampIntensity, c.lamp) << c.hour;
        EXPECT_EQ(light.mNight, c.night) << c.hour;
        EXPECT_LT(light.mDirection.y, 0.0f) << "the light always points down at " << c.hour;
    }
    Daylight::Light noon = Daylight::Compute(BuiltIn(), 12.0f, 0);
    // At noon the direction is (0, -1.3, -1) brought to unit length.
    const float length = std::sqrt(1.3f * 1.3f + 1.0f);
    EXPECT_NEAR(noon.mDirection.x, 0.0f, 1e-6f);
    EXPECT_NEAR(noon.mDirection.y, -1.3f / length, 1e-6f);
    EXPECT_NEAR(noon.mDirection.z, -1.0f / length, 1e-6f);
}

// The table is the day modulo the number of tables: day 3 returns to the first, whose 20 halves to
// 10.
TEST(DaylightTest, EachDayTakesTheNextTableAndWraps)
{
    std::vector<Daylight::Table> tables = {Uniform(20.0f), Uniform(40.0f), Uniform(60.0f)};
    const int expected[] = {10, 20, 30, 10, 20};
    for (int day = 0; day < 5; ++day)
        EXPECT_EQ(Daylight::Compute(tables, 12.0f, day).mSecondColour.r, expected[day]) << day;
}

// The value is cut towards zero and its low eight bits are kept, without clamping: 300 - 256 = 44,
// and -1 becomes 255. What does not fit an int gives 0. The last case is the largest float below
// 2^31, 0x7FFFFF80 as an integer, whose low byte is 128.
TEST(DaylightTest, ByteConversionKeepsLowBitsAndRefusesWhatIsNoInt)
{
    struct Case
    {
        float value;
        int byte;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{127.9f, 127}, {300.0f, 44},     {-1.0f, 255}, {-0.9f, 0},
                          {3e9f, 0},     {-3e9f, 0},       {nan, 0},     {inf, 0},
                          {-inf, 0},     {2147483520.0f, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(Daylight::ToByte(c.value), c.byte) << c.value;
}

TEST(DaylightTest, FileTablesFollowTheLoadingRules)
{
    TestSupport::TempFolder folder("daylight_file");
    // A full table; one whose hour 0 is empty so the later hours move up and 22
    // is missing (white); an empty table; a table of broken numbers.
    std::string text = "[day]\n";
    for (int hour = 0; hour < 24; hour += 2)
        text += std::to_string(hour) + "=" + std::to_string(hour * 10) + " 1 2\n";
    text += "[short]\n0=\n2=100 50\n";
    // Hours 4 to 22 have keys with empty values, and those add no entry. The colour of hour 2 is
    // thus the only one and sits at index 0.
    for (int hour = 4; hour < 24; hour += 2)
        text += std::to_string(hour) + "=\n";
    text += "[empty]\n";
    for (int hour = 0; hour < 24; hour += 2)
        text += std::to_string(hour) + "=\n";
    // Only hour 12 has a key here. Missing keys, unlike empty values, do add a white entry, so
    // this colour keeps its place at index 6.
    text += "[broken]\n12=1e30 nan 300\n";
    TestSupport::WriteFile("daylight.ini", text);

    std::vector<Daylight::Table> tables;
    Daylight::LoadTables("daylight.ini", tables);
    ASSERT_EQ(tables.size(), 4u);
    ASSERT_EQ(tables[0].size(), 12u);
    EXPECT_FLOAT_EQ(tables[0][11].x, 220.0f);
    ASSERT_EQ(tables[1].size(), 1u) << "empty values add nothing";
    EXPECT_FLOAT_EQ(tables[1][0].x, 100.0f);
    EXPECT_FLOAT_EQ(tables[1][0].z, 0.0f) << "a missing component is 0";
    EXPECT_TRUE(tables[2].empty()) << "an empty table is still appended";
    EXPECT_FLOAT_EQ(tables[3][0].x, 255.0f) << "a missing key is white";

    // The short table gives its one colour at midnight and white past its end.
    ExpectColour(Daylight::Compute(tables, 0.0f, 1).mSecondColour, {50, 25, 0}, "short at 0");
    ExpectColour(Daylight::Compute(tables, 12.0f, 1).mSecondColour, {127, 127, 127}, "short at 12");
    ExpectColour(Daylight::Compute(tables, 12.0f, 2).mSecondColour, {127, 127, 127}, "empty at 12");
    // Out-of-range and NaN values count as 0; 300 halves to 150.
    ExpectColour(Daylight::Compute(tables, 12.0f, 3).mSecondColour, {0, 0, 150}, "broken at 12");

    // A file that cannot be found still yields one table, so Compute has something to work with.
    std::vector<Daylight::Table> none;
    Daylight::LoadTables("missing.ini", none);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FLOAT_EQ(none[0][6].x, 242.0f) << "the built-in table";
}

class DaylightEngineTest : public TileObjectFixtures::TileObjectFixture
{
};

TEST_F(DaylightEngineTest, TheMapNamesItsFileAndShadowsAreCastByDayOnly)
{
    TestSupport::WriteFile("own.ini", "[one]\n12=40 40 40\n[two]\n12=80 80 80\n");
    TestSupport::WriteFile("map.ini", "[Environment]\nDaylightValues=own.ini\n");
    // The map's ini must be open while the engine is constructed, as that is when the tables are
    // loaded. It can be closed and cleared straight after.
    gMapIniFile = VX::IniFile::Open("map.ini");
    std::unique_ptr<TileEngine> engine(new TileEngine());
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    ASSERT_EQ(engine->mDaylightTables.size(), 2u);

    gRenderOptions.SetShadows(true);
    gRenderOptions.SetNightShadows(false);
    struct Case
    {
        float hour;
        bool casts;
    };
    for (const Case& c : {Case{12.0f, true}, Case{7.0f, true}, Case{17.0f, true}, Case{19.0f, false},
                          Case{2.0f, false}})
    {
        gGameTime.SetHourOfDay(c.hour);
        // A new frame drops the previous light, so exactly one is in the scene after
        // ApplyDaylight.
        mScene->BeginFrame();
        engine->ApplyDaylight();
        ASSERT_EQ(mScene->GetLights().size(), 1u);
        const SceneLight& light = mScene->GetLights()[0];
        EXPECT_EQ(light.mType, SceneLight::DIRECTIONAL);
        EXPECT_EQ(light.mCastsShadows, c.casts) << c.hour;
        EXPECT_FLOAT_EQ(light.mConstant, 1.0f);
        EXPECT_FLOAT_EQ(engine->mSunDirection.y, light.mPosition.y);
    }
    gRenderOptions.SetNightShadows(true);
    gGameTime.SetHourOfDay(2.0f);
    mScene->BeginFrame();
    engine->ApplyDaylight();
    EXPECT_TRUE(mScene->GetLights()[0].mCastsShadows) << "night shadows when asked for";

    // The second day's table.
    gGameTime.SetHourOfDay(24.0f + 12.0f);
    ASSERT_EQ(gGameTime.GetDay() % 2, 1);
    mScene->BeginFrame();
    EXPECT_FLOAT_EQ(engine->ApplyDaylight(), 0.0f);
    EXPECT_EQ(mScene->GetLights()[0].mSecondColor.r, 40);
    gGameTime.SetHourOfDay(12.0f);
}

TEST(DaylightTest, TheShippedFileGivesTwoFullDays)
{
    std::vector<Daylight::Table> tables;
    Daylight::LoadTables(std::string(TARNWICK_GAME_DIR) + "/data/text/tileengine/daylight.ini", tables);
    ASSERT_EQ(tables.size(), 2u);
    for (int day = 0; day < 2; ++day)
    {
        EXPECT_EQ(tables[static_cast<size_t>(day)].size(), 12u);
        Daylight::Light noon = Daylight::Compute(tables, 12.0f, day);
        Daylight::Light midnight = Daylight::Compute(tables, 0.0f, day);
        // The file's numbers may be tuned, so the checks ask for a clear difference between noon
        // and midnight instead of exact colours.
        EXPECT_GT(noon.mSecondColour.g, midnight.mSecondColour.g + 40) << day;
        EXPECT_GT(midnight.mLampIntensity, 1.0f);
    }
}

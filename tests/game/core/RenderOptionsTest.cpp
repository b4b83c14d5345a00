/*
 * Drives the render options through the ini file, the setters and the console command inside a
 * running engine, and checks the gamma ramp without one. Each fixture test calls Init to load the
 * options, changes them and then looks at the getters, the saved file or the console log. They
 * share the program-wide gRenderOptions, and changing it also sets two engine globals, the
 * particle density and the texture name append. TearDown puts all three back, so that no test sees
 * what an earlier one left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/QuadObject.h"
#include "engine/render/VXO.h"
#include "game/core/RenderOptions.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/support/TempFolder.h"

namespace
{
const char* const kFile = "config/renderoptions.ini";

// The options of a running engine, read from the file the test writes.
class RenderOptionsTest : public ::testing::Test
{
protected:
    // The folder must exist before the engine starts, as the console log is read from it. A failed
    // start skips the test body, but TearDown still runs.
    void SetUp() override
    {
        mFolder.reset(new EngineFolder());
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    }
    // Takes things down in reverse: the options while the engine is still up, then the engine,
    // then its folder. The fresh RenderOptions also drops the dirty flag. The density and the
    // append are statics outside that object, so they are reset by hand.
    void TearDown() override
    {
        mOptions.Destroy();
        mOptions = RenderOptions();
        VX::System::Destroy();
        mFolder.reset();
        QuadObject::SetParticleDensity(1.0f);
        VX::VXO::SetTextureNameAppend("");
    }
    // The whole log since the engine started, so the usage texts of earlier commands are still in
    // it.
    std::string Log() const { return TestSupport::ReadFile(mFolder->File("console.log")); }
    void Run(const std::string& arguments)
    {
        // Without arguments no blank is added, so the bare command is tested too.
        VX::gConsole->Execute("render.setrenderoptions" + (arguments.empty() ? "" : " " + arguments));
    }

    std::unique_ptr<EngineFolder> mFolder;
    // The command reaches the options through the program's instance.
    RenderOptions& mOptions = gRenderOptions;
};
} // namespace

TEST_F(RenderOptionsTest, TheFileIsReadAndAppliedAsItStands)
{
    // A flag counts as on only above zero: 2 reads as on, 0 and -1 as off.
    TestSupport::WriteFile(kFile, "[Global]\nShadows=0\nNightShadows=2\n[TileEngine]\nMirrors=-1\nShotsLighting=0\n"
                                  "[Characters]\nReceiveShadows=0\n[Particles]\nQuotient=1.5\n"
                                  "[Textures]\nResolution=2\n[Display]\nGamma=1.2\nBrightness=0.1\n");
    mOptions.Init();
    EXPECT_FALSE(mOptions.GetShadows());
    EXPECT_TRUE(mOptions.GetNightShadows());
    EXPECT_FALSE(mOptions.GetMirrors());
    EXPECT_FALSE(mOptions.GetShotsLighting());
    EXPECT_FALSE(mOptions.GetCharacterReceiveShadows());
    EXPECT_TRUE(mOptions.GetBuildingCastShadows()) << "a missing key is on";
    EXPECT_FLOAT_EQ(mOptions.GetGamma(), 1.2f);
    EXPECT_FLOAT_EQ(mOptions.GetBrightness(), 0.1f);
    // The stored share is not clamped at start; a change is.
    EXPECT_FLOAT_EQ(mOptions.GetParticleQuotient(), 1.5f);
    EXPECT_FLOAT_EQ(QuadObject::GetParticleDensity(), 1.5f);
    EXPECT_EQ(mOptions.GetTextureResolution(), 2);
    EXPECT_EQ(VX::VXO::GetTextureNameAppend(), "_2");
    // Loading is not a change, even with values that differ from the defaults.
    EXPECT_FALSE(mOptions.IsDirty());
    // The value equals the stored one and still comes out as 1.0, so the setter must clamp before
    // it may decide that nothing changed.
    mOptions.SetParticleQuotient(1.5f);
    EXPECT_FLOAT_EQ(mOptions.GetParticleQuotient(), 1.0f);
}

// Without a file Init falls back to the defaults. Three changes then make Save write the untouched
// values as well, such as Shadows as 1.
TEST_F(RenderOptionsTest, OnlyAChangeIsWrittenAndEveryValueGoesWithIt)
{
    mOptions.Init();
    mOptions.Save();
    mOptions.Destroy();
    EXPECT_FALSE(TestSupport::FileExists(kFile)) << "nothing changed, nothing is written";

    mOptions.Init();
    mOptions.SetMirrors(false);
    mOptions.SetTextureResolution(4);
    mOptions.SetGamma(1.5f);
    EXPECT_TRUE(mOptions.IsDirty());
    mOptions.Save();
    EXPECT_FALSE(mOptions.IsDirty());
    mOptions.Destroy();
    // The fallbacks differ from the expected values, so a key missing from the file fails here
    // instead of passing as its default.
    VX::IniFile* file = VX::IniFile::Open(kFile);
    EXPECT_EQ(file->GetValue("TileEngine", "Mirrors", ""), "0");
    EXPECT_EQ(file->GetValue("Global", "Shadows", ""), "1");
    EXPECT_EQ(file->GetValue("Characters", "ReceiveShadows", ""), "1");
    EXPECT_EQ(file->GetIntValue("Textures", "Resolution", 0), 4);
    EXPECT_FLOAT_EQ(file->GetFloatValue("Display", "Gamma", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(file->GetFloatValue("Particles", "Quotient", 0.0f), 1.0f);
    VX::IniFile::Close(file);

    // A second object can know the changes only from the file.
    RenderOptions again;
    again.Init();
    EXPECT_FALSE(again.GetMirrors());
    EXPECT_EQ(again.GetTextureResolution(), 4);
    again.Destroy();
}

// The rows build on each other: each one names the full state after its command, so their order
// matters. The quotient is given in percent and clamped: 150 gives 1.0, -20 gives 0.0 and 35 gives
// 0.35, which the later rows keep. Resolution 2 sets the append "_2", while 1 and 3 leave it
// empty.
TEST_F(RenderOptionsTest, TheConsoleCommandChangesOneValue)
{
    mOptions.Init();
    struct Case
    {
        const char* arguments;
        bool mirrors;
        float quotient;
        int resolution;
        const char* append;
    } cases[] = {
        {"mirrors 0", false, 1.0f, 1, ""},
        {"mirrors 5", true, 1.0f, 1, ""},
        {"particlequotient 150", true, 1.0f, 1, ""},
        {"particlequotient -20", true, 0.0f, 1, ""},
        {"particlequotient 35", true, 0.35f, 1, ""},
        {"textureresolution 3", true, 0.35f, 3, ""},
        {"textureresolution 2", true, 0.35f, 2, "_2"},
    };
    for (const Case& c : cases)
    {
        Run(c.arguments);
        EXPECT_EQ(mOptions.GetMirrors(), c.mirrors) << c.arguments;
        EXPECT_FLOAT_EQ(mOptions.GetParticleQuotient(), c.quotient) << c.arguments;
        EXPECT_EQ(mOptions.GetTextureResolution(), c.resolution) << c.arguments;
        EXPECT_EQ(VX::VXO::GetTextureNameAppend(), c.append) << c.arguments;
        EXPECT_TRUE(mOptions.IsDirty()) << c.arguments;
    }
    EXPECT_FLOAT_EQ(QuadObject::GetParticleDensity(), 0.35f);
    // No usage text in the log means that every row was accepted.
    EXPECT_EQ(Log().find("Where option is one of the following:"), std::string::npos) << Log();

    // "shotslightning" is the shots' name; the flag of the same meaning.
    Run("shotslightning 0");
    EXPECT_FALSE(mOptions.GetShotsLighting());
    Run("characterreceiveshadows 0");
    EXPECT_FALSE(mOptions.GetCharacterReceiveShadows());
}

// Mirrors and shots lighting start as on, so a bad "0" that got through would show. Names must
// match in full and in case, and a name without a value is refused.
TEST_F(RenderOptionsTest, BadArgumentsPrintTheUsageAndChangeNothing)
{
    mOptions.Init();
    const char* cases[] = {"", "mirrors", "mirrors ", "shotslighting 0", "Mirrors 0", "mirror 0"};
    int usages = 0;
    for (const char* arguments : cases)
    {
        Run(arguments);
        EXPECT_TRUE(mOptions.GetMirrors()) << arguments;
        EXPECT_TRUE(mOptions.GetShotsLighting()) << arguments;
        EXPECT_FALSE(mOptions.IsDirty()) << arguments;
        const std::string log = Log();
        int now = 0;
        for (size_t at = log.find("Where option is one of the following:"); at != std::string::npos;
             at = log.find("Where option is one of the following:", at + 1))
            ++now;
        // The log keeps growing, so the count must rise by exactly one per bad command.
        EXPECT_EQ(now, ++usages) << "'" << arguments << "':\n" << log;
    }
    // The console hands over the text after the name without its leading
    // blanks; a blank first is bad input all the same.
    mOptions.OnCommand(" mirrors 0");
    EXPECT_TRUE(mOptions.GetMirrors());
    EXPECT_FALSE(mOptions.IsDirty());

    // The names sorted, a line break after every fourth.
    const std::string list = "accessoriescastshadows buildingcastshadows buildingreceiveshadows charactercastshadows\n"
                             "characterreceiveshadows lightpostlighting mirrors nightshadows\n"
                             "particlequotient shadows shotslightning textureresolution\n";
    // Gamma and brightness are not in the list: the command does not offer them.
    EXPECT_NE(Log().find("setrenderoptions <option> <value>\nWhere option is one of the following:\n" + list),
              std::string::npos)
        << Log();
}

// Completion returns just the rest of the name, with a blank so that the value can follow: "textu"
// plus "reresolution ".
TEST_F(RenderOptionsTest, TheCommandCompletesOptionNames)
{
    mOptions.Init();
    EXPECT_EQ(VX::gConsole->Complete("render.setrenderoptions textu"), "reresolution ");
    EXPECT_EQ(VX::gConsole->Complete("render.setrenderoptions nig"), "htshadows ");
}

// An entry is (i/255)^(1/gamma) plus the brightness, limited to 0..1 and scaled to 65535. With
// both neutral this is a straight line, 257 per index.
TEST(RenderOptionsGammaTest, TheGammaRampFollowsGammaAndBrightness)
{
    uint16_t ramp[256];
    RenderOptions::BuildGammaRamp(1.0f, 0.0f, ramp);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(ramp[i], i * 65535 / 255) << i;

    RenderOptions::BuildGammaRamp(1.0f, 0.5f, ramp);
    // 127/255 + 0.5 = 0.998 stays below the limit, while 128/255 + 0.5 = 1.002 is cut to full.
    // Entry 0 is half of 65535, rounded down.
    EXPECT_LT(ramp[127], 65535);
    for (int i = 128; i < 256; ++i)
        ASSERT_EQ(ramp[i], 65535) << i;
    EXPECT_EQ(ramp[0], 32767);

    struct Case
    {
        float gamma;
        float brightness;
        int index;
        int entry;
    } cases[] = {
        // (64/255)^(1/2) = 0.50098 of 65535, and the same darkened by 0.25.
        {2.0f, 0.0f, 64, 32831},
        {2.0f, -0.25f, 64, 16447},
        {2.0f, -1.0f, 255, 0},
        {0.5f, 0.0f, 128, 16512},
    };
    for (const Case& c : cases)
    {
        RenderOptions::BuildGammaRamp(c.gamma, c.brightness, ramp);
        // One unit of slack covers floating-point rounding.
        EXPECT_NEAR(ramp[c.index], c.entry, 1) << c.gamma << " " << c.brightness << " " << c.index;
    }
}

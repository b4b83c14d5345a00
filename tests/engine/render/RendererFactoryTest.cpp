/*
 * Starts and stops renderers through the factory, using real module files copied into a temporary
 * game folder and scripted functions in place of the two driver dialogs. A test arranges modules
 * and often a stored choice, calls InitializeRenderer, then compares gRenderer, the dialog counts
 * and the value left in config/system.ini. The dialog functions and the tests share gScript, so
 * answers must be set before the call that may open a dialog. The game paths are relative, so the
 * tests depend on the working directory being the fixture's own folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Vec3f.h"
#include "platform/os/DriverDialog.h"
#include "tests/support/TempFolder.h"

namespace
{
// Both locations come from build-time macros, because the relative Renderers/ folder belongs to
// the test and starts without modules.
const std::string kNullModule = std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so";
const std::string kTestModules = std::string(TARNWICK_BINARY_DIR) + "/testdata/renderers/";

// What the scripted dialog saw and will answer.
struct DialogScript
{
    int questionsAsked = 0;
    bool questionAnswer = false;
    int choosersShown = 0;
    // The tests use -2 for a cancelled dialog, while 0 and up is a position in the list. As the
    // default it makes an unexpected dialog end in a failed start instead of a picked module.
    int chooserAnswer = -2;
    std::vector<std::string> namesShown;
    // Stays -1 until a chooser is shown, so it can't be mistaken for position 0.
    int selectedShown = -1;
};
// The dialog hooks are free functions with no access to the fixture, so their script lives here.
// SetUp resets it, and tests that start more than once reset it again when they need fresh counts.
DialogScript gScript;

// Checks the title and text on each call, so a test that triggers the question also checks its
// wording. The checks are EXPECT because gtest's ASSERT macros can't be used in a function that
// returns a value.
bool ScriptedQuestion(const std::string& title, const std::string& text)
{
    ++gScript.questionsAsked;
    EXPECT_EQ(title, "TARNWICK");
    EXPECT_NE(text.find("didn't exit properly"), std::string::npos);
    return gScript.questionAnswer;
}

// Copies the names, since the reference need not outlive the call.
int ScriptedChooser(const std::vector<std::string>& names, int selected)
{
    ++gScript.choosersShown;
    gScript.namesShown = names;
    gScript.selectedShown = selected;
    return gScript.chooserAnswer;
}

// A game folder of its own with the given module files under Renderers/.
class RendererFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gScript = DialogScript();
        OS::DriverDialog::SetQuestion(ScriptedQuestion);
        OS::DriverDialog::SetChooser(ScriptedChooser);
        // The search path outlives a test: a start turns its separators into backslashes, and some
        // tests point it at another folder. It is therefore put back both here and in TearDown.
        VX::RendererFactory::SetSearchPath("Renderers/");
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ended the test early, so no renderer or loaded module is
        // carried into the next test.
        VX::RendererFactory::CleanUpRenderer();
        OS::DriverDialog::SetQuestion(nullptr);
        OS::DriverDialog::SetChooser(nullptr);
        VX::RendererFactory::SetSearchPath("Renderers/");
    }

    // The target name is free, so one binary can stand in as several candidates or take the place
    // of another module.
    void AddModule(const std::string& source, const std::string& name)
    {
        // Succeeds when the folder already exists, so a test may add several modules in a row.
        std::filesystem::create_directories("Renderers");
        std::filesystem::copy_file(source, "Renderers/" + name, std::filesystem::copy_options::overwrite_existing);
    }
    void StoreChoice(const std::string& value)
    {
        // An empty value still writes the key, which is a different state from a file without it.
        TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=" + value + "\n");
    }
    std::string StoredChoice()
    {
        VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
        // The fallback keeps a missing key apart from one that is stored empty.
        std::string value = ini->GetValue("RendererFactory", "UsedRendererDLL", "<missing>");
        VX::IniFile::Close(ini);
        return value;
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so the module is
    // released before the folder goes away.
    TestSupport::TempFolder mFolder{"renderer_factory"};
};
} // namespace

TEST_F(RendererFactoryTest, SingleModuleIsTakenWithoutDialogAndStored)
{
    AddModule(kNullModule, "RendererNull.so");
    // The modules' own ini files live beside them and must not be taken for modules.
    TestSupport::WriteFile("Renderers/RendererNull.ini", "[Settings]\n");

    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    ASSERT_NE(gRenderer, nullptr);
    EXPECT_EQ(gScript.choosersShown, 0);
    EXPECT_EQ(gScript.questionsAsked, 0);
    // The path is stored with a backslash although the search path was given with a slash, and
    // GetSearchPath shows the same turn.
    EXPECT_EQ(StoredChoice(), "Renderers\\RendererNull.so");
    EXPECT_EQ(VX::RendererFactory::GetSearchPath(), "Renderers\\");

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(gRenderer->GetStencilBits(), 8);

    VX::RendererFactory::CleanUpRenderer();
    EXPECT_EQ(gRenderer, nullptr);
    // Clean-up must drop the module handle as well as the renderer made from it.
    EXPECT_EQ(VX::RendererFactory::mUsedRendererDll.mModule, nullptr);
}

TEST_F(RendererFactoryTest, StoredChoiceDecidesAmongSeveralWhateverCaseAndSeparator)
{
    AddModule(kNullModule, "RendererNull.so");
    // The same binary under a second name makes both files valid candidates, so only the stored
    // path can decide between them.
    AddModule(kNullModule, "RendererOther.so");
    struct Case
    {
        std::string stored;
        bool dialog;
    };
    const Case cases[] = {
        {"Renderers\\RendererOther.so", false},
        {"renderers\\RENDEREROTHER.SO", false},
        {"Renderers/RendererOther.so", false},
        {"Renderers\\RendererGone.so", true}, // names a missing file
        {"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // Resets the counters, so choosersShown counts this case alone.
        gScript = DialogScript();
        gScript.chooserAnswer = -2;
        StoreChoice(c.stored);
        bool started = VX::RendererFactory::InitializeRenderer(true);
        EXPECT_EQ(gScript.choosersShown, c.dialog ? 1 : 0);
        EXPECT_EQ(started, !c.dialog); // the dialog is cancelled
        EXPECT_EQ(StoredChoice(), c.stored); // never rewritten here
        VX::RendererFactory::CleanUpRenderer();
    }
}

TEST_F(RendererFactoryTest, DialogListsEveryCandidateSelectsTheLastAndStoresTheChoice)
{
    AddModule(kNullModule, "RendererNull.so");
    AddModule(kNullModule, "RendererOther.so");
    // Picks the first listed entry, while the dialog preselects the last, so the result shows that
    // the answer is used and not the preselection.
    gScript.chooserAnswer = 0;

    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gScript.choosersShown, 1);
    ASSERT_EQ(gScript.namesShown.size(), 2u);
    // The list carries a descriptive name instead of the file name. Both files are the same
    // binary, so the folder's order doesn't matter for this check.
    EXPECT_EQ(gScript.namesShown[0], "Null renderer (no output)");
    // With two candidates the last one is at position 1.
    EXPECT_EQ(gScript.selectedShown, 1);
    // Position 0 is whichever file the folder listed first.
    std::string stored = StoredChoice();
    EXPECT_TRUE(stored == "Renderers\\RendererNull.so" || stored == "Renderers\\RendererOther.so") << stored;

    // The stored choice is taken next time without asking.
    VX::RendererFactory::CleanUpRenderer();
    gScript = DialogScript();
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gScript.choosersShown, 0);
    EXPECT_EQ(StoredChoice(), stored);
}

TEST_F(RendererFactoryTest, CrashRecoveryQuestion)
{
    AddModule(kNullModule, "RendererNull.so");
    AddModule(kNullModule, "RendererOther.so");
    StoreChoice("Renderers\\RendererOther.so");
    struct Case
    {
        bool exitedProperly;
        bool answer;
        int questions;
        int dialogs;
    };
    const Case cases[] = {
        {true, true, 0, 0},   // a proper exit asks nothing
        {false, false, 1, 0}, // No keeps the stored choice
        {false, true, 1, 1},  // Yes offers the choice again
    };
    for (const Case& c : cases)
    {
        // Prints the two flags as digits: \"01\" is the case of an improper exit answered with
        // Yes.
        SCOPED_TRACE(std::to_string(c.exitedProperly) + std::to_string(c.answer));
        gScript = DialogScript();
        gScript.questionAnswer = c.answer;
        // Position 1 exists, so the case that reaches the dialog also starts a renderer and the
        // three cases share one expectation.
        gScript.chooserAnswer = 1;
        EXPECT_TRUE(VX::RendererFactory::InitializeRenderer(c.exitedProperly));
        EXPECT_EQ(gScript.questionsAsked, c.questions);
        EXPECT_EQ(gScript.choosersShown, c.dialogs);
        VX::RendererFactory::CleanUpRenderer();
    }
}

TEST_F(RendererFactoryTest, CancelLoadsNothingAndKeepsTheStoredChoice)
{
    AddModule(kNullModule, "RendererNull.so");
    AddModule(kNullModule, "RendererOther.so");
    // Names a file that isn't in the folder, which forces the dialog that is then cancelled.
    StoreChoice("Renderers\\RendererGone.so");
    gScript.chooserAnswer = -2;

    EXPECT_FALSE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(VX::RendererFactory::mUsedRendererDll.mModule, nullptr);
    // A cancel leaves the old value in place even though it names no existing file.
    EXPECT_EQ(StoredChoice(), "Renderers\\RendererGone.so");
}

TEST_F(RendererFactoryTest, IncompleteOrBrokenModulesAreRejected)
{
    // Without Configure, even as the stored choice.
    AddModule(kTestModules + "RendererNullNoConfigure.so", "RendererBroken.so");
    // Has the right extension but can't be loaded, so the extension alone must not make a file a
    // candidate.
    TestSupport::WriteFile("Renderers/RendererJunk.so", "not a shared object");
    StoreChoice("Renderers\\RendererBroken.so");
    EXPECT_FALSE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gRenderer, nullptr);

    // With one good module beside them, that one is taken without a dialog.
    AddModule(kNullModule, "RendererNull.so");
    EXPECT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    // The script was not reset after the failed start above, so the zero covers both starts.
    EXPECT_EQ(gScript.choosersShown, 0);
    EXPECT_EQ(StoredChoice(), "Renderers\\RendererNull.so");
}

TEST_F(RendererFactoryTest, FailedCreationClearsTheStoredChoice)
{
    // Copied under the name that the stored choice points to, so the start takes this module and
    // fails when it creates the renderer.
    AddModule(kTestModules + "RendererNullNoInstance.so", "RendererNull.so");
    StoreChoice("Renderers\\RendererNull.so");
    EXPECT_FALSE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(VX::RendererFactory::mUsedRendererDll.mModule, nullptr);
    // The value is emptied here, while a cancelled dialog keeps it, so the next start doesn't go
    // straight back to the module that failed.
    EXPECT_EQ(StoredChoice(), "");
}

TEST_F(RendererFactoryTest, MissingFolderOrNoModulesFails)
{
    // This folder is never created, so the first start covers a search path that doesn't exist.
    VX::RendererFactory::SetSearchPath("Nowhere/");
    EXPECT_FALSE(VX::RendererFactory::InitializeRenderer(true));
    std::filesystem::create_directories("Renderers");
    // The folder now exists but holds no file with a module's extension, which must fail in the
    // same way.
    TestSupport::WriteFile("Renderers/README.txt", "no modules here");
    VX::RendererFactory::SetSearchPath("Renderers/");
    EXPECT_FALSE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(gRenderer, nullptr);
}

TEST_F(RendererFactoryTest, SecondInitializeReplacesTheRenderer)
{
    AddModule(kNullModule, "RendererNull.so");
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    // The null module makes one renderer at a time: a second start only works
    // when the first renderer was deleted.
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_NE(gRenderer, nullptr);
}

TEST_F(RendererFactoryTest, SearchPathWithAFolderIsUsedWithItsSeparatorsTurned)
{
    std::filesystem::create_directories("deep/Renderers");
    std::filesystem::copy_file(kNullModule, "deep/Renderers/RendererNull.so");
    VX::RendererFactory::SetSearchPath("deep/Renderers/");
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    EXPECT_EQ(VX::RendererFactory::GetSearchPath(), "deep\\Renderers\\");
    EXPECT_EQ(StoredChoice(), "deep\\Renderers\\RendererNull.so");
}

// Needs a display (xvfb-run); skipped without one.
TEST_F(RendererFactoryTest, OpenGLModuleOpensAWindowWithStencilAndTakesTextures)
{
    const char* display = std::getenv("DISPLAY");
    // A variable that is set but empty counts as no display too.
    if (!display || !*display)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    AddModule(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererOGL.so", "RendererOGL.so");
    StoreChoice("Renderers\\RendererOGL.so");
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    ASSERT_NE(gRenderer->GetWindowHandle(), nullptr);
    EXPECT_GE(gRenderer->GetStencilBits(), 8);
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);

    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    VX::TextureDataFormat format = VX::TDF_ARGB;
    int w = 2, h = 2;
    // Format and size go in by pointer because the renderer may change them. CreateTexture below
    // must get the adjusted values, not the requested ones.
    ASSERT_TRUE(gRenderer->AdjustTextureFormat(&format, &w, &h));
    VX::Texture* texture = gRenderer->CreateTexture(pixels, format, w, h);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(gRenderer->BeginFrame());
    gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
    const VX::Vec3f positions[3] = {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    // Two floats per vertex, so three vertices need six.
    const float uv[6] = {0, 0, 0, 1, 1, 1};
    gRenderer->SetTexture(texture, 0);
    gRenderer->DrawTriangles(positions, uv, nullptr, 1);
    EXPECT_EQ(gRenderer->GetPolygonCount(), 1);
    gRenderer->EndFrame();
    // Unbinds the texture before destroying it, so the renderer isn't left with a pointer to a
    // deleted one.
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->DestroyTexture(texture);
    // A null object gives no handle here, whereas the null module returns one for the same call.
    EXPECT_EQ(gRenderer->UploadRenderObject(nullptr, false, false), nullptr);
}

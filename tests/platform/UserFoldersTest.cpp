/*
 * Checks how the game finds its per-user folders and its installation, and how it builds the
 * user's game folder from the two. The fixture lays out a small installation and an empty home
 * under one temporary root, so the real home is not touched. Installed looks the installation up
 * from its bin folder, and PrepareUserGameFolder then turns it into links and copies for the user.
 * That call is made twice in one test, because a later start must pick up a changed installation
 * without losing the user's files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/UserFolders.h"
#include "tests/support/ScopedEnvironment.h"

namespace fs = std::filesystem;

using TestSupport::ScopedEnvironment;

namespace
{
// Replaces the whole file and makes missing parent folders. The stream is a temporary, so the text
// is written out by the end of the statement. Opening follows symbolic links, which the checks of
// config/ and console.log rely on.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// for a missing file too.
std::string Read(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UserFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart; leftovers of an
        // earlier run under the same id are cleared next.
        mRoot = fs::temp_directory_path() / ("tarnwick-userfolders-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        // An installation as cmake --install lays it out.
        Write(mRoot / "usr/share/tarnwick/data/maps/multiplayer.ini", "[Map0]\n");
        Write(mRoot / "usr/share/tarnwick/data/fonts/a.vxf", "font");
        Write(mRoot / "usr/share/tarnwick/config/system.ini", "[System]\n");
        Write(mRoot / "usr/share/tarnwick/profiles/default/.keep", "");
        Write(mRoot / "usr/share/tarnwick/startup.vxscript", "console.echo hi\n");
        Write(mRoot / "usr/lib/tarnwick/RendererNull.so", "module");
        fs::create_directories(mRoot / "usr/bin");
        // These are only paths: nothing creates the home folders here, so PrepareUserGameFolder
        // has to.
        mUser.mConfig = (mRoot / "home/.config/tarnwick").string();
        mUser.mData = (mRoot / "home/.local/share/tarnwick").string();
        mUser.mState = (mRoot / "home/.local/state/tarnwick").string();
    }
    void TearDown() override { fs::remove_all(mRoot); }

    OS::InstalledGame Installed()
    {
        OS::InstalledGame installed;
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(OS::FindInstalledGame((mRoot / "usr/bin").string(), installed));
        return installed;
    }

    fs::path mRoot;
    OS::UserFolders mUser;
};
} // namespace

TEST_F(UserFoldersTest, XdgVariablesAreUsedWhenAbsoluteAndTheHomeFallbacksOtherwise)
{
    struct Case
    {
        const char* config;
        const char* data;
        const char* state;
        std::string wantConfig, wantData, wantState;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "/h/.config/tarnwick", "/h/.local/share/tarnwick", "/h/.local/state/tarnwick"},
        {"/c", "/d", "/s", "/c/tarnwick", "/d/tarnwick", "/s/tarnwick"},
        // Relative or empty values are not to be used.
        {"rel", "", "./s", "/h/.config/tarnwick", "/h/.local/share/tarnwick", "/h/.local/state/tarnwick"},
    };
    ScopedEnvironment home("HOME", "/h");
    for (const Case& c : cases)
    {
        // These live for one turn of the loop, so no row sees the values of the row before.
        ScopedEnvironment config("XDG_CONFIG_HOME", c.config), data("XDG_DATA_HOME", c.data),
            state("XDG_STATE_HOME", c.state);
        OS::UserFolders folders;
        ASSERT_TRUE(OS::GetUserFolders(folders));
        EXPECT_EQ(folders.mConfig, c.wantConfig);
        EXPECT_EQ(folders.mData, c.wantData);
        EXPECT_EQ(folders.mState, c.wantState);
    }
    // Without HOME the fallbacks have nothing to start from, and the lookup reports failure.
    ScopedEnvironment noHome("HOME", nullptr);
    OS::UserFolders folders;
    EXPECT_FALSE(OS::GetUserFolders(folders));
}

TEST_F(UserFoldersTest, OnlyAProgramBesideAnInstallationFindsIt)
{
    OS::InstalledGame installed = Installed();
    EXPECT_EQ(installed.mShared, (mRoot / "usr/share/tarnwick").string());
    EXPECT_EQ(installed.mModules, (mRoot / "usr/lib/tarnwick").string());
    // The installation lies under usr, so from home there is no share/tarnwick next door to find.
    EXPECT_FALSE(OS::FindInstalledGame((mRoot / "home").string(), installed));
}

TEST_F(UserFoldersTest, TheUserGameFolderLinksTheInstallationAndKeepsWhatTheUserWrote)
{
    const OS::InstalledGame installed = Installed();
    std::string problem;
    ASSERT_TRUE(OS::PrepareUserGameFolder(installed, mUser, problem)) << problem;
    const fs::path game(mUser.mData);
    // Data and modules are read through links; settings and profiles are copies.
    EXPECT_EQ(Read(game / "data/maps/multiplayer.ini"), "[Map0]\n");
    EXPECT_TRUE(fs::is_symlink(game / "data/maps/multiplayer.ini"));
    EXPECT_TRUE(fs::is_symlink(game / "Renderers/RendererNull.so"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(mUser.mConfig) / "system.ini"));
    // is_regular_file follows links and would accept a linked settings file as well. Only the
    // status of the entry itself shows that it is a copy, which the game can change without
    // writing into the installation.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(fs::path(mUser.mConfig) / "system.ini")));
    EXPECT_TRUE(fs::is_directory(game / "profiles/default"));
    EXPECT_TRUE(fs::is_directory(game / "Custom"));
    // config/ and the console log are the settings and log folders.
    Write(game / "config/user.ini", "[Startup]\n");
    EXPECT_EQ(Read(fs::path(mUser.mConfig) / "user.ini"), "[Startup]\n");
    Write(game / "console.log", "a line\n");
    EXPECT_EQ(Read(fs::path(mUser.mState) / "console.log"), "a line\n");

    // The user's settings, a file the game made beside a map, and a new
    // installation that dropped one file and added another.
    Write(fs::path(mUser.mConfig) / "system.ini", "[System]\nExitedProperly=1\n");
    Write(game / "data/maps/samplecity.scm", "cover");
    // The link made by the first call now points to nothing, and the second call has to clear it
    // away.
    fs::remove(mRoot / "usr/share/tarnwick/data/fonts/a.vxf");
    Write(mRoot / "usr/share/tarnwick/data/fonts/b.vxf", "font b");
    ASSERT_TRUE(OS::PrepareUserGameFolder(installed, mUser, problem)) << problem;
    // The installation still ships the bare "[System]" text, so a fresh copy would have lost the
    // added line.
    EXPECT_EQ(Read(fs::path(mUser.mConfig) / "system.ini"), "[System]\nExitedProperly=1\n");
    EXPECT_EQ(Read(game / "data/maps/samplecity.scm"), "cover");
    // symlink_status looks at the link itself. A plain exists on the path follows it and would
    // report false for a dangling link that was left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(game / "data/fonts/a.vxf")));
    EXPECT_EQ(Read(game / "data/fonts/b.vxf"), "font b");
}

TEST_F(UserFoldersTest, AFolderThatCannotBeMadeIsNamed)
{
    // A plain file in the place of a parent folder makes the creation fail for root too, which
    // missing permissions would not.
    Write(mRoot / "home/.local/share", "a file where a folder must be");
    std::string problem;
    EXPECT_FALSE(OS::PrepareUserGameFolder(Installed(), mUser, problem));
    EXPECT_NE(problem.find(mUser.mData), std::string::npos) << problem;
}

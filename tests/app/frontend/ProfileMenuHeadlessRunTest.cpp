/*
 * Plays whole sessions of the game's menus with scripted mouse and keyboard, then checks what was
 * seen, the files left on disk and the console log. Each test fills a list of steps; the fixture
 * lays out a program folder, starts GameMain and passes the menus to a shell, which puts a
 * step-playing widget under the root container. The widget's Draw is the clock: it runs at most
 * one step per frame. Results are copied outwards, from widget to shell to fixture, before each
 * owner goes, so the checks come after Run has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "app/GameMain.h"
#include "game/core/Profile.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/ProfileListScreen.h"
#include "ui/frontend/ProfileMenu.h"

namespace
{
std::string ReadName(const std::string& path)
{
    VX::IniFile* file = VX::IniFile::Open(path, true);
    std::string value = file ? file->GetValue("Profile", "Name", "<none>") : "<no file>";
    VX::IniFile::Close(file);
    return value;
}

// Plays the player's part, one frame at a time, through the scripted mouse and
// keyboard: each step waits for its condition, then acts. A step that is not
// reached within its deadline ends the run.
class Player : public VX::Widget
{
public:
    // ready is asked once per frame until it returns true, then act runs once. Names need not be
    // unique: they only label progress and the place of a failure.
    struct Step
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Player(Container* parent) : VX::Widget(parent) { SetVisible(true); }
    bool HitTest(int, int) override { return false; }

    // At most one step runs per frame, so even a step whose condition is plainly true costs a
    // frame. That gap lets the menus take in one move or key before the next arrives.
    void Draw(int, int) override
    {
        using Clock = std::chrono::steady_clock;
        if (mNext >= mSteps.size())
            return;
        // A zero time means that no step has been timed yet. The first deadline therefore counts
        // from the first frame drawn, not from the start of the program.
        if (mStepStart == Clock::time_point())
            mStepStart = Clock::now();
        // A reference into the vector: an act must not add steps, since growing the vector would
        // move the step that is running.
        Step& step = mSteps[mNext];
        if (step.ready())
        {
            mDone.push_back(step.name);
            step.act();
            ++mNext;
            // Each step gets its own 60 seconds, counted from the moment the one before it was
            // done.
            mStepStart = Clock::now();
        }
        else if (Clock::now() - mStepStart > std::chrono::seconds(60))
        {
            mFailedAt = step.name;
            // The text typed so far tells a lost key from a field that never took the focus.
            if (gHeroSelectScreen->GetNameInput())
                mFailedAt += " (name input: '" + gHeroSelectScreen->GetNameInput()->GetText() + "')";
            // Jumping to the end makes further draws return at once, so the failure is recorded
            // once and no later step acts on a menu in the wrong state.
            mNext = mSteps.size();
            if (VX::gSystem)
                VX::gSystem->Quit();
        }
    }

    // The real mouse: move there, press and release the left button.
    static void ClickAt(int x, int y)
    {
        // The pointer is placed before the button goes down, so that the press belongs to the new
        // position.
        if (gInput)
            gInput->SetMousePosition(x, y);
        PlatformInput::ScriptedInput::PressMouseButton(0);
        PlatformInput::ScriptedInput::ReleaseMouseButton(0);
    }
    static void MoveTo(int x, int y)
    {
        if (gInput)
            gInput->SetMousePosition(x, y);
    }
    static void Key(int code)
    {
        PlatformInput::ScriptedInput::PressKey(code);
        PlatformInput::ScriptedInput::ReleaseKey(code);
    }

    // Filled before the menus start and only read while they run.
    std::vector<Step> mSteps;
    // Index of the step being waited for; equal to the number of steps once the run is finished or
    // has failed.
    size_t mNext = 0;
    std::chrono::steady_clock::time_point mStepStart;
    std::vector<std::string> mDone;
    // Empty as long as no step has missed its deadline, which is what the tests check first.
    std::string mFailedAt;
};

class PlayingShell
{
public:
    explicit PlayingShell(std::function<void(Player&)> script) : mScript(script) {}
    // The player lives on this stack frame for the length of the menu pass. Its steps must be in
    // place before menus() is called, and its results must be taken before the return destroys it.
    bool RunMenus(const MenuPass& menus)
    {
        Player player(gRootContainer);
        mScript(player);
        bool result = menus();
        mDone = player.mDone;
        mFailedAt = player.mFailedAt;
        return result;
    }
    std::function<void(Player&)> mScript;
    std::vector<std::string> mDone;
    std::string mFailedAt;
};

// Gives 0 when there is no renderer. The steps call it when they act, not when they are listed,
// because the list is made before the menus run.
int ScreenW()
{
    int w = 0, h = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&w, &h);
    return w;
}
int ScreenH()
{
    int w = 0, h = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&w, &h);
    return h;
}
// A point of the content area, which is centred on the screen.
int ContentX(int x)
{
    // 400 is half the width of an 800 by 600 area. On a screen 1024 wide, x = 57 gives 512 - 400 +
    // 57 = 169; on one 800 wide it stays 57.
    return ScreenW() / 2 - 400 + x;
}
int ContentY(int y)
{
    return ScreenH() / 2 - 300 + y;
}
// The centre of item `item` of the drop-down column `column`.
int ColumnX(int column)
{
    // Four columns of 132 make 528, so the row starts 264 left of the middle. On a screen 800
    // wide, column 0 gives 400 - 264 + 64 = 200 and column 3 gives 596.
    return ScreenW() / 2 - 264 + column * 132 + 64;
}
int ItemY(int item)
{
    // Row 0 is the column's heading, hence the item + 1. Item 4 gives 6 + 5 * 32 + 16 = 182, while
    // the heading itself is met at 6 + 16 = 22.
    return 6 + (item + 1) * 32 + 16;
}

// Each test gets a fresh fixture, and so its own program folder, which lasts until the test's
// checks have read their files.
class ProfileMenuHeadlessRun : public ::testing::Test
{
protected:
    // `prepare` runs in the program's folder once its files are in place.
    void Run(std::function<void(Player&)> script, std::function<void()> prepare = nullptr)
    {
        TestSupport::LayOutProgramFolder(mFolder.Path(), {"RendererNull.so", "", "[UI]\nDev=1\n"});
        // A startup script with nothing but a line break: here the steps drive the menus, not a
        // script.
        TestSupport::WriteFile("startup.vxscript", "\n");
        // Runs after the standard files are written, so it can add to them or replace them, and
        // before GameMain, so the game finds the result as it starts.
        if (prepare)
            prepare();
        // Set only around the run and removed after it, so that a later test in the same process
        // does not inherit this folder.
        setenv("TARNWICK_PROGRAM_DIR", mFolder.Path().c_str(), 1);

        PlayingShell shell(script);
        PlatformInput::ScriptedInput::Reset();
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        mCode = GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mDone = shell.mDone;
        mFailedAt = shell.mFailedAt;
    }

    // Opens a column, then clicks its item.
    static void AddMenuClick(Player& player, const char* name, int column, int item, std::function<bool()> ready)
    {
        // Away from every column first, so that the column opens afresh.
        player.mSteps.push_back({name, ready, [] { Player::MoveTo(ScreenW() / 2, ScreenH() - 10); }});
        // Only the first of the four steps waits for the caller's condition. The others follow one
        // per frame: heading, item, click. The items show only while the mouse is over their
        // panel, so the column has to open before the item can be hit.
        player.mSteps.push_back({name, [] { return true; }, [column] { Player::MoveTo(ColumnX(column), 6 + 16); }});
        player.mSteps.push_back({name, [] { return true; }, [column, item] {
                                     Player::MoveTo(ColumnX(column), ItemY(item));
                                 }});
        player.mSteps.push_back({name, [] { return true; }, [column, item] {
                                     Player::ClickAt(ColumnX(column), ItemY(item));
                                 }});
    }
    // Clicks item 4 of column 3, then waits for the question to exist before pressing Return; a
    // key sent earlier would have nothing to answer.
    static void AddQuit(Player& player, std::function<bool()> ready)
    {
        AddMenuClick(player, "quit", 3, 4, ready);
        player.mSteps.push_back({"answer quit", [] { return gMainMenu->GetQuitQuestion() != nullptr; },
                                 [] { Player::Key(28); }});
    }

    TestSupport::TempFolder mFolder{"profilerun"};
    // Starts at -1 so that it cannot be taken for the 0 of a proper exit.
    int mCode = -1;
    std::vector<std::string> mDone;
    std::string mFailedAt;
};
} // namespace

// Follows one profile through its life in a single session: made, named, given another hero,
// deleted. Files are looked at while the game is still running, which shows that the changes reach
// the disk at once and not only on quitting.
TEST_F(ProfileMenuHeadlessRun, NewProfileIsNamedGivenAHeroAndDeleted)
{
    // The starting values fail the checks below: both idents are -1, for instance, so a run that
    // records nothing fails the check that they differ.
    struct Seen
    {
        size_t profilesAtStart = 0, profilesAfterNew = 0, profilesAfterDelete = 0;
        int fresh = -1, heroAfterArrow = -1;
        std::vector<std::string> freshNames;
        bool freshFilesGone = false;
        int currentAfterDelete = -1, firstIdent = -1;
    };
    Seen seen;
    const std::string typed = "vito";
    Run([&seen, typed](Player& player) {
        player.mSteps.push_back({"profile menu after the opening",
                                 [] { return gMainMenu->GetProfileMenu() != nullptr; },
                                 [&seen] {
                                     seen.profilesAtStart = gProfileListScreen->GetIdents().size();
                                     seen.firstIdent = gProfile->GetIdent();
                                     // The program made this profile at its start, most often in the
                                     // very second the new one will be made; the list orders profiles
                                     // by their second of making, so the first is dated a minute back,
                                     // as a player's older profile would be.
                                     VX::IniFile* first = gProfile->GetIniFile();
                                     first->SetValue("Profile", "Timestamp",
                                                     first->GetIntValue("Profile", "Timestamp", 0) - 60);
                                 }});
        // Column 0, item 1. The condition is true at once because the step before has already
        // waited for the profile menu.
        AddMenuClick(player, "new", 0, 1, [] { return true; });
        // Waits for the count to grow by one, so that the ident read next is the new profile's and
        // not the first one's.
        player.mSteps.push_back({"new profile", [&seen] {
                                     return gMainMenu->GetProfileMenu() &&
                                            gProfileListScreen->GetIdents().size() == seen.profilesAtStart + 1;
                                 },
                                 [&seen] {
                                     seen.profilesAfterNew = gProfileListScreen->GetIdents().size();
                                     seen.fresh = gProfile->GetIdent();
                                     // A point 20 right and 8 down from (37, 133) in the content
                                     // area; the next step waits for this click to focus the name
                                     // input.
                                     Player::ClickAt(ContentX(37 + 20), ContentY(133 + 8));
                                 }});
        // Clear the given name, then type a new one key by key.
        player.mSteps.push_back({"name input focused",
                                 [] { return gHeroSelectScreen->GetNameInput()->IsFocused(); },
                                 [] {
                                     // All twenty presses go out in one frame. Should a letter of
                                     // the old name be left over, the text would never equal the
                                     // typed one and the step "named" would run into its deadline.
                                     for (int i = 0; i < 20; ++i)
                                         Player::Key(14);
                                 }});
        const int keys[] = {47, 23, 20, 24}; // v i t o
        for (int key : keys)
            player.mSteps.push_back({"type", [] { return true; }, [key] { Player::Key(key); }});
        // Waits for the exact text, since the scripted keys are only seen by the input after they
        // have been sent.
        player.mSteps.push_back({"named", [typed] {
                                     return gHeroSelectScreen->GetNameInput()->GetText() == typed;
                                 },
                                 [&seen] {
                                     // One name from the profile file and four from its highscore
                                     // files, which makes the five entries checked after the run.
                                     seen.freshNames.push_back(ReadName(PROFILE::GetProfileFileName(seen.fresh)));
                                     for (int n = 0; n < 4; ++n)
                                         seen.freshNames.push_back(
                                             ReadName(PROFILE::GetHiscoreFileName(seen.fresh, n)));
                                     // The right arrow of the hero panel.
                                     Player::MoveTo(ContentX(275 + 209 + 12), ContentY(115 + 170 + 32));
                                 }});
        // The pointer was moved here in the frame before, so the arrow has been hovered for a
        // frame when the click comes.
        player.mSteps.push_back({"hero arrow", [] { return true; }, [] {
                                     Player::ClickAt(ContentX(275 + 209 + 12), ContentY(115 + 170 + 32));
                                 }});
        // Waits for any hero other than 0; the check after the run then demands exactly 1, so an
        // arrow that skips a hero is noticed.
        player.mSteps.push_back({"hero changed", [] {
                                     return gProfile->GetIniFile()->GetIntValue("Profile", "Hero", 0) != 0;
                                 },
                                 [&seen] {
                                     seen.heroAfterArrow = gProfile->GetIniFile()->GetIntValue("Profile", "Hero", 0);
                                     // The new profile is the last of two: the middle card's close button.
                                     Player::ClickAt(ContentX(273 + 212 + 8), ContentY(410 + 18 + 8));
                                 }});
        player.mSteps.push_back({"delete question",
                                 [] { return gProfileListScreen->GetDeleteQuestion() != nullptr; },
                                 [] { Player::Key(28); }});
        // Waits for the list to shrink back to its first size before looking at the disk.
        player.mSteps.push_back({"deleted", [&seen] {
                                     return gProfileListScreen->GetIdents().size() == seen.profilesAtStart;
                                 },
                                 [&seen] {
                                     seen.profilesAfterDelete = gProfileListScreen->GetIdents().size();
                                     seen.currentAfterDelete = gProfile->GetIdent();
                                     // Stays true only if the profile file and all four highscore
                                     // files are gone; a single one left behind turns it false.
                                     seen.freshFilesGone = !std::filesystem::exists(
                                         PROFILE::GetProfileFileName(seen.fresh));
                                     for (int n = 0; n < 4; ++n)
                                         seen.freshFilesGone = seen.freshFilesGone &&
                                             !std::filesystem::exists(PROFILE::GetHiscoreFileName(seen.fresh, n));
                                 }});
        AddQuit(player, [] { return true; });
    });

    // Checked first, because a step that was never reached explains most failures further down.
    EXPECT_EQ("", mFailedAt);
    EXPECT_EQ(0, mCode);
    EXPECT_EQ(1u, seen.profilesAtStart);
    EXPECT_EQ(2u, seen.profilesAfterNew);
    EXPECT_NE(seen.firstIdent, seen.fresh);
    // Ends the test on a wrong count, since the loop below would pass over an empty list without
    // checking a name.
    ASSERT_EQ(5u, seen.freshNames.size());
    for (const std::string& name : seen.freshNames)
        EXPECT_EQ(typed, name);
    EXPECT_EQ(1, seen.heroAfterArrow);
    EXPECT_EQ(1u, seen.profilesAfterDelete);
    // Deleting the current profile has to make the remaining one current again.
    EXPECT_EQ(seen.firstIdent, seen.currentAfterDelete);
    EXPECT_TRUE(seen.freshFilesGone);
    std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// Checks that the credits move by themselves and that an Escape held over several frames closes
// only the credits, not the profile menu that comes back under them.
TEST_F(ProfileMenuHeadlessRun, CreditsRollAndEscapeReturnsToTheProfileMenu)
{
    // The steps keep references to these locals, so they must be declared outside the call to Run
    // and outlive it.
    float rollAtStart = 0.0f, rollLater = 0.0f;
    bool creditsClosed = false, profileMenuBack = false;
    int escapeFrames = 0;
    Run([&](Player& player) {
        AddMenuClick(player, "credits", 3, 3, [] { return gMainMenu->GetProfileMenu() != nullptr; });
        player.mSteps.push_back({"credits open", [] { return gMainMenu->GetCreditsScreen() != nullptr; },
                                 [&] { rollAtStart = gMainMenu->GetCreditsScreen()->GetRollPosition(); }});
        // Asks for a movement of more than 0.01, so that the roll must really have advanced since
        // the step before.
        player.mSteps.push_back({"credits rolled", [&] {
                                     CreditsScreen* credits = gMainMenu->GetCreditsScreen();
                                     return credits && credits->GetRollPosition() > rollAtStart + 0.01f;
                                 },
                                 [&] {
                                     rollLater = gMainMenu->GetCreditsScreen()->GetRollPosition();
                                     // Pressed without a release, unlike Player::Key; the release
                                     // comes five steps later.
                                     PlatformInput::ScriptedInput::PressKey(1);
                                 }});
        // Escape stays held for several frames.
        for (int i = 0; i < 5; ++i)
            player.mSteps.push_back({"escape held", [] { return true; }, [&] { ++escapeFrames; }});
        // Both results are noted in the frame of the release, after the key has been down for the
        // five frames before it.
        player.mSteps.push_back({"escape released", [] { return true; }, [&] {
                                     PlatformInput::ScriptedInput::ReleaseKey(1);
                                     creditsClosed = gMainMenu->GetCreditsScreen() == nullptr;
                                     profileMenuBack = gMainMenu->GetProfileMenu() != nullptr;
                                 }});
        AddQuit(player, [] { return true; });
    });
    EXPECT_EQ("", mFailedAt);
    EXPECT_EQ(0, mCode);
    EXPECT_GT(rollLater, rollAtStart);
    // Shows that the key really was held through every one of the five frames.
    EXPECT_EQ(5, escapeFrames);
    EXPECT_TRUE(creditsClosed);
    EXPECT_TRUE(profileMenuBack);
    std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// A damaged profile must not stop the game: a box tells the player, the damaged bytes are kept
// under another name, and a readable profile takes the old place.
TEST_F(ProfileMenuHeadlessRun, AProfileFileThatNoLongerReadsIsSaidOnScreenAndKeptAside)
{
    // The player's own profile, one byte of it changed on disk since the
    // game signed it.
    std::string damaged;
    Run(
        [](Player& player) {
            player.mSteps.push_back({"the box over the profile menu", [] {
                                         return gMainMenu->GetProfileMenu() != nullptr &&
                                                gMainMenu->GetProfileNotice() != nullptr;
                                     },
                                     [] {
                                         // The real mouse on the box's OK.
                                         VX::Widget* ok = gMainMenu->GetProfileNotice()->GetButtons()[0];
                                         int x = 0, y = 0, w = 0, h = 0;
                                         // The button is found by its own position and size, so
                                         // the test does not depend on where the box is laid out.
                                         // With x = 300 and w = 80 the click falls on 340.
                                         ok->GetAbsolutePosition(&x, &y);
                                         ok->GetSize(&w, &h);
                                         Player::MoveTo(x + w / 2, y + h / 2);
                                     }});
            player.mSteps.push_back({"OK", [] { return true; }, [] {
                                         // Fetched again instead of kept from the step before, as
                                         // a frame has passed in between.
                                         VX::Widget* ok = gMainMenu->GetProfileNotice()->GetButtons()[0];
                                         int x = 0, y = 0, w = 0, h = 0;
                                         ok->GetAbsolutePosition(&x, &y);
                                         ok->GetSize(&w, &h);
                                         Player::ClickAt(x + w / 2, y + h / 2);
                                     }});
            // Nothing to do here but wait: the quit item is only tried once the box is gone.
            player.mSteps.push_back({"the box answered", [] { return gMainMenu->GetProfileNotice() == nullptr; },
                                     [] {}});
            AddQuit(player, [] { return true; });
        },
        [&damaged] {
            VX::IniFile::Close(VX::IniFile::Open("profiles/4242.pro", true));
            TestSupport::WriteFile("profiles/4242.pro", "[Profile]\nName=Vito\nHero=2\n");
            // Signed first and changed afterwards; the other way round the signature would match
            // the changed text.
            VX::IniFile::Sign("profiles/4242.pro");
            damaged = TestSupport::ReadFile("profiles/4242.pro");
            // "Hero=" is five characters long, so this is the digit: Hero=2 becomes Hero=3. The
            // length stays the same and the text is still well formed, so only the signature can
            // give the change away.
            damaged[damaged.find("Hero=2") + 5] = '3';
            TestSupport::WriteFile("profiles/4242.pro", damaged);
            TestSupport::WriteFile("profiles/4242_hiscore0.pro", "[Profile]\nName=Vito\n");
            // The highscore file is signed and left alone, so that the profile is the one file at
            // fault.
            VX::IniFile::Sign("profiles/4242_hiscore0.pro");
            // Makes 4242 the player's profile before the game starts.
            TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=4242\n");
        });

    EXPECT_EQ("", mFailedAt);
    EXPECT_EQ(0, mCode);
    // Compared byte for byte with what was on disk before the start: the damaged file is moved
    // aside, not repaired or rewritten.
    EXPECT_EQ(damaged, TestSupport::ReadFile("profiles/4242.pro.damaged"));
    EXPECT_EQ("Vito", ReadName("profiles/4242.pro"));
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("'profiles/4242.pro' cannot be read")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// The counterpart for highscores: here the profile itself is sound, and the box is answered by
// keyboard alone.
TEST_F(ProfileMenuHeadlessRun, AHighscoreFileThatNoLongerReadsIsSaidOnScreenAndEnterAnswersTheBox)
{
    // The player's highscore file, one byte of it changed on disk; the box
    // comes up over the profile menu as the menus open, before anything has
    // been clicked, and the player answers it with Enter.
    std::string damaged;
    std::string seen;
    Run(
        [&seen](Player& player) {
            player.mSteps.push_back({"the box over the profile menu", [] {
                                         return gMainMenu->GetProfileMenu() != nullptr &&
                                                gMainMenu->GetProfileNotice() != nullptr;
                                     },
                                     [&seen] {
                                         // Read before Enter is sent, since the box and its label
                                         // are gone afterwards.
                                         seen = gMainMenu->GetProfileNotice()->GetTextLabel()->GetText();
                                         Player::Key(28);
                                     }});
            player.mSteps.push_back({"the box answered by Enter",
                                     [] { return gMainMenu->GetProfileNotice() == nullptr; }, [] {}});
            AddQuit(player, [] { return true; });
        },
        [&damaged] {
            VX::IniFile::Close(VX::IniFile::Open("profiles/4242.pro", true));
            TestSupport::WriteFile("profiles/4242.pro", "[Profile]\nName=Vito\nHero=2\n");
            VX::IniFile::Sign("profiles/4242.pro");
            TestSupport::WriteFile("profiles/4242_hiscore0.pro", "[Profile]\nName=Vito\n");
            VX::IniFile::Sign("profiles/4242_hiscore0.pro");
            damaged = TestSupport::ReadFile("profiles/4242_hiscore0.pro");
            // Replaces the first letter only, giving "Bito" under a signature made for "Vito".
            damaged[damaged.find("Vito")] = 'B';
            TestSupport::WriteFile("profiles/4242_hiscore0.pro", damaged);
            TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=4242\n");
        });

    EXPECT_EQ("", mFailedAt);
    EXPECT_EQ(0, mCode);
    // The whole sentence is compared, including the name of the kept file, because that is how the
    // player finds it again.
    EXPECT_EQ("Your highscores could not be read. They are kept as profiles/4242_hiscore0.pro.damaged and new ones "
              "have been started.",
              seen);
    EXPECT_EQ(damaged, TestSupport::ReadFile("profiles/4242_hiscore0.pro.damaged"));
    // The new highscore file carries the right name, not the damaged "Bito", and the check after
    // it shows that the profile kept its own.
    EXPECT_EQ("Vito", ReadName("profiles/4242_hiscore0.pro"));
    EXPECT_EQ("Vito", ReadName("profiles/4242.pro"));
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("'profiles/4242_hiscore0.pro' cannot be read")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/support/TempFolder.h"

namespace
{
// A profile file signed as the game signs it.
void WriteProfile(const std::string& path, const std::string& text)
{
    TestSupport::WriteFile(path, text);
    VX::IniFile::Sign(path);
}

std::string Read(const std::string& path, const std::string& section, const std::string& key)
{
    VX::IniFile* file = VX::IniFile::Open(path, true);
    std::string value = file->GetValue(section, key, "<none>");
    VX::IniFile::Close(file);
    return value;
}

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gKeyBindingTable.Init();
        mProfile.reset(new PROFILE());
        mProfile->Init();
        ASSERT_GT(mProfile->GetIdent(), 0);
    }
    void TearDown() override { mProfile.reset(); }

    TestSupport::TempFolder mFolder{"profile"};
    std::unique_ptr<PROFILE> mProfile;
};
} // namespace

TEST_F(ProfileTest, SelectingAProfileTakesItsCampaignFileKeysAndSettings)
{
    WriteProfile("profiles/77.pro", "[Profile]\nSinglePlayerDifficulty=3\n[KeyConfig]\nStats=59\n");
    mProfile->SetIdent(77);
    EXPECT_EQ(mProfile->GetIdent(), 77);
    EXPECT_EQ(mProfile->GetCurrentHiscoreFileName(), "profiles/77_hiscore3.pro");
    EXPECT_EQ(gKeyBindingTable.GetCurrentKey(KeyBindingTable::STATS), 59);
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    EXPECT_EQ(user->GetIntValue("Player", "Ident", 0), 77);
    VX::IniFile::Close(user);

    // Zero and negative idents change nothing.
    mProfile->SetIdent(0);
    mProfile->SetIdent(-4);
    EXPECT_EQ(mProfile->GetIdent(), 77);
}

TEST_F(ProfileTest, TheHighscoreFileFollowsTheGameKindAndTheDifficulty)
{
    const int ident = mProfile->GetIdent();
    const std::string base = "profiles/" + std::to_string(ident);
    struct Case
    {
        const char* difficulty;
        bool campaign;
        const char* suffix;
    } cases[] = {
        {"3", true, "_hiscore3.pro"}, {"1", true, "_hiscore1.pro"}, {"2", true, "_hiscore2.pro"},
        {"7", true, "_hiscore1.pro"}, {"0", true, "_hiscore1.pro"}, {"3", false, "_hiscore0.pro"},
        {"7", false, "_hiscore0.pro"},
    };
    for (const Case& c : cases)
    {
        mProfile->GetIniFile()->SetValue("Profile", "SinglePlayerDifficulty", c.difficulty);
        mProfile->SelectHiscoreFile(c.campaign);
        EXPECT_EQ(mProfile->GetCurrentHiscoreFileName(), base + c.suffix)
            << "difficulty " << c.difficulty << " campaign " << c.campaign;
    }
    EXPECT_EQ(PROFILE::GetHiscoreFileName(5, 9), "profiles/5_hiscore1.pro");
    EXPECT_EQ(PROFILE::GetHiscoreFileName(5, -1), "profiles/5_hiscore1.pro");

    // Setting the difficulty selects that campaign file; values outside 1..3 are ignored.
    mProfile->SetSinglePlayerDifficulty(3);
    EXPECT_EQ(mProfile->GetCurrentHiscoreFileName(), base + "_hiscore3.pro");
    mProfile->SelectHiscoreFile(false);
    mProfile->SetSinglePlayerDifficulty(4);
    mProfile->SetSinglePlayerDifficulty(0);
    EXPECT_EQ(mProfile->GetCurrentHiscoreFileName(), base + "_hiscore0.pro");
    EXPECT_EQ(mProfile->GetIniFile()->GetIntValue("Profile", "SinglePlayerDifficulty", 0), 3);
}

TEST_F(ProfileTest, TheIdentListHoldsMainProfilesOldestFirst)
{
    const int own = mProfile->GetIdent();
    WriteProfile("profiles/30.pro", "[Profile]\nTimestamp=300\n");
    WriteProfile("profiles/10.pro", "[Profile]\nTimestamp=100\n");
    WriteProfile("profiles/20.pro", "[Profile]\nTimestamp=200\n");
    // Equal stamps keep the listing's (sorted) order.
    WriteProfile("profiles/41.pro", "[Profile]\nTimestamp=200\n");
    WriteProfile("profiles/123_hiscore0.pro", "[Profile]\nTimestamp=50\n");
    WriteProfile("profiles/temp/5.pro", "[Profile]\nTimestamp=1\n");
    WriteProfile("profiles/default/6.pro", "[Profile]\nTimestamp=1\n");
    TestSupport::WriteFile("profiles/notes.txt", "not a profile");
    // A file whose trailer does not match reads as stamp 0, the oldest.
    TestSupport::WriteFile("profiles/50.pro", "[Profile]\nTimestamp=999\n");
    mProfile->GetIniFile()->SetValue("Profile", "Timestamp", 250);

    const std::vector<int> expected = {50, 10, 20, 41, own, 30};
    EXPECT_EQ(mProfile->GetIdentList(), expected);
}

namespace
{
double StoppedClock()
{
    return 42.0;
}
} // namespace

// A clock that stands still draws the same number every time: new profiles
// still get idents of their own, one after the other, and none is lost.
TEST_F(ProfileTest, NewIdentsWhileTheClockStandsStillAreAllDifferent)
{
    VX::Timer* saved = VX::gTimer;
    VX::gTimer = nullptr;
    VX::Timer::SetClockSource(&StoppedClock);
    VX::Timer::Initialize();
    std::vector<int> idents;
    for (int i = 0; i < 4; ++i)
        idents.push_back(mProfile->CreateNewIdent());
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    VX::gTimer = saved;
    for (size_t i = 0; i < idents.size(); ++i)
    {
        EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetProfileFileName(idents[i]))) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(idents[i], idents[j]) << i << " and " << j;
    }
}

TEST_F(ProfileTest, RenamingAndDeletingReachAllFiveFiles)
{
    const int own = mProfile->GetIdent();
    // A name longer than every lobby reader takes is cut as it is entered.
    mProfile->SetName(std::string(10000, 'V'));
    EXPECT_EQ(mProfile->GetIniFile()->GetValue("Profile", "Name", ""), std::string(PROFILE::kMaxNameBytes, 'V'));
    mProfile->SetName("Vittoria");
    EXPECT_EQ(mProfile->GetIniFile()->GetValue("Profile", "Name", ""), "Vittoria");
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Read(PROFILE::GetHiscoreFileName(own, n), "Profile", "Name"), "Vittoria") << n;

    const int other = mProfile->CreateNewIdent();
    ASSERT_NE(other, own);
    EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetProfileFileName(other)));
    mProfile->DeleteIdent(other);
    EXPECT_FALSE(TestSupport::FileExists(PROFILE::GetProfileFileName(other)));
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(TestSupport::FileExists(PROFILE::GetHiscoreFileName(other, n))) << n;
    // Deleting files that are gone already changes nothing; the selection stays.
    mProfile->DeleteIdent(other);
    EXPECT_EQ(mProfile->GetIdent(), own);
    EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetProfileFileName(own)));
}

TEST_F(ProfileTest, AnUnreadableProfileIsKeptAsideAndStartsAnewUnderItsNumberAndName)
{
    // The campaign progress of a player whose file lost its check value (a
    // bit flipped on disk, an edit by hand): read as empty, it used to be
    // replaced by the first setting written.
    const std::string good = "[Profile]\nName=Vittoria\nSinglePlayerDifficulty=3\n[level_0_3]\nlevel_is_unlocked=1\n";
    WriteProfile("profiles/77.pro", good);
    std::string damaged = TestSupport::ReadFile("profiles/77.pro");
    damaged[good.find("Vittoria")] = 'W';
    TestSupport::WriteFile("profiles/77.pro", damaged);
    WriteProfile("profiles/77_hiscore0.pro", "[Profile]\nName=Vittoria\n");
    const std::string hiscore = TestSupport::ReadFile("profiles/77_hiscore0.pro");
    TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=77\n");

    mProfile.reset(new PROFILE());
    mProfile->Init();
    EXPECT_EQ(mProfile->GetIdent(), 77);
    EXPECT_EQ(TestSupport::ReadFile("profiles/77.pro.damaged"), damaged);
    EXPECT_EQ(TestSupport::ReadFile("profiles/77_hiscore0.pro"), hiscore);
    // The new file is signed and whole: the name from the highscore file, the
    // first levels open, and settings written from now on stay.
    EXPECT_EQ(Read("profiles/77.pro", "Profile", "Name"), "Vittoria");
    EXPECT_EQ(Read("profiles/77.pro", "level_0_0", "level_is_unlocked"), "1");
    EXPECT_TRUE(mProfile->GetIniFile()->SetValue("Mouse", "Sensitivity", 4));
    EXPECT_EQ(Read("profiles/77.pro", "Mouse", "Sensitivity"), "4");
    // The backup is not listed as a profile of its own.
    const std::vector<int> idents = mProfile->GetIdentList();
    EXPECT_EQ(std::count(idents.begin(), idents.end(), 77), 1);
    // The player is told once.
    EXPECT_FALSE(mProfile->TakeNotice().empty());
    EXPECT_TRUE(mProfile->TakeNotice().empty());

    // A second damage keeps the first backup as it is and takes the next name.
    TestSupport::WriteFile("profiles/77.pro", "[Profile]\nName=plain text, no check value\n");
    mProfile->SetIdent(77);
    EXPECT_EQ(TestSupport::ReadFile("profiles/77.pro.damaged"), damaged);
    EXPECT_EQ(TestSupport::ReadFile("profiles/77.pro.damaged2"), "[Profile]\nName=plain text, no check value\n");
    EXPECT_FALSE(mProfile->TakeNotice().empty());

    // A sound file is no news.
    mProfile->SetIdent(77);
    EXPECT_TRUE(mProfile->TakeNotice().empty());
    EXPECT_FALSE(TestSupport::FileExists("profiles/77.pro.damaged3"));
}

TEST_F(ProfileTest, ASettingTheGameCannotPlayIsRefusedNamedAndGivesWayToItsDefault)
{
    // Each case puts one value out of range beside sound ones; the refused
    // value is said with its file and field, and every reader then finds the
    // default while the other settings stay.
    struct Case
    {
        const char* section;
        const char* key;
        const char* bad;
        const char* line;
        const char* fallback;
    } cases[] = {
        {"Profile", "SinglePlayerDifficulty", "7", "profiles/31.pro: Profile SinglePlayerDifficulty 7 is out of range",
         "2"},
        {"Profile", "SinglePlayerDifficulty", "0", "profiles/31.pro: Profile SinglePlayerDifficulty 0 is out of range", "2"},
        {"Mouse", "Sensitivity", "1e30", "profiles/31.pro: Mouse Sensitivity 1e+30 is out of range", "10"},
        {"Mouse", "Scroll", "-21", "profiles/31.pro: Mouse Scroll -21 is out of range", "3"},
        {"Mouse", "RotInvertY", "nan", "profiles/31.pro: Mouse RotInvertY nan is out of range", "0"},
        {"Mouse", "DragInvert", "2", "profiles/31.pro: Mouse DragInvert 2 is out of range", "0"},
    };
    // The sound settings each case starts from.
    struct Setting
    {
        const char* section;
        const char* key;
        const char* value;
    } const sound[] = {{"Profile", "SinglePlayerDifficulty", "3"},
                       {"Profile", "Hero", "7"},
                       {"Mouse", "DragInvert", "1"},
                       {"Mouse", "Sensitivity", "-5"},
                       {"Mouse", "Scroll", "19"},
                       {"Mouse", "RotInvertY", "1"}};
    for (const Case& c : cases)
    {
        std::string text = "[level_0_4]\nlevel_is_unlocked=1\n[Profile]\nName=Rosa\n";
        for (const char* section : {"Profile", "Mouse"})
        {
            if (std::string(section) == "Mouse")
                text += "[Mouse]\n";
            for (const Setting& setting : sound)
            {
                if (std::string(setting.section) == section)
                    text += std::string(setting.key) + "=" + (setting.key == std::string(c.key) ? c.bad : setting.value) +
                            "\n";
            }
        }
        WriteProfile("profiles/31.pro", text);

        testing::internal::CaptureStdout();
        mProfile->SetIdent(31);
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find(std::string("PROFILE::SetIdent(): ") + c.line), std::string::npos) << c.key << ":\n"
                                                                                                << lines;
        EXPECT_EQ(Read("profiles/31.pro", c.section, c.key), c.fallback) << c.key;
        // The rest is read as it was, and the file still reads: the refusal
        // is no damage.
        EXPECT_EQ(Read("profiles/31.pro", "Profile", "Name"), "Rosa") << c.key;
        EXPECT_EQ(Read("profiles/31.pro", "level_0_4", "level_is_unlocked"), "1") << c.key;
        for (const Setting& setting : sound)
        {
            if (setting.key != std::string(c.key))
            {
                EXPECT_EQ(Read("profiles/31.pro", setting.section, setting.key), setting.value)
                    << c.key << " beside " << setting.key;
            }
        }
        EXPECT_TRUE(mProfile->TakeNotice().empty()) << c.key;
        EXPECT_FALSE(TestSupport::FileExists("profiles/31.pro.damaged")) << c.key;
    }
    // A profile within every range is read without a word.
    testing::internal::CaptureStdout();
    mProfile->SetIdent(31);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("out of range"), std::string::npos);
}

TEST_F(ProfileTest, AnUnreadableHighscoreFileIsKeptAsideAndStartsAnewUnderTheName)
{
    // A highscore file that lost its check value read as empty, and the
    // next game's figures replaced the player's record without a word.
    WriteProfile("profiles/55.pro", "[Profile]\nName=Carla\n");
    WriteProfile("profiles/55_hiscore0.pro", "[Profile]\nName=Carla\n");
    WriteProfile("profiles/55_hiscore2.pro", "[Profile]\nName=Carla\n[Stats]\nKills=41\n");
    std::string damaged = TestSupport::ReadFile("profiles/55_hiscore2.pro");
    damaged[damaged.find("41")] = '9';
    TestSupport::WriteFile("profiles/55_hiscore2.pro", damaged);
    const std::string sound = TestSupport::ReadFile("profiles/55_hiscore0.pro");
    const std::string profile = TestSupport::ReadFile("profiles/55.pro");

    testing::internal::CaptureStdout();
    mProfile->SetIdent(55);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("'profiles/55_hiscore2.pro' cannot be read (its check value does not match); it is kept as "
                         "'profiles/55_hiscore2.pro.damaged'"),
              std::string::npos)
        << lines;
    EXPECT_EQ(TestSupport::ReadFile("profiles/55_hiscore2.pro.damaged"), damaged);
    // The new file reads, carries the player's name and nothing of the
    // damaged figures; the sound files and the profile are untouched.
    EXPECT_EQ(Read("profiles/55_hiscore2.pro", "Profile", "Name"), "Carla");
    EXPECT_EQ(Read("profiles/55_hiscore2.pro", "Stats", "Kills"), "<none>");
    EXPECT_EQ(TestSupport::ReadFile("profiles/55_hiscore0.pro"), sound);
    EXPECT_EQ(TestSupport::ReadFile("profiles/55.pro"), profile);
    EXPECT_FALSE(TestSupport::FileExists("profiles/55.pro.damaged"));
    // The player is told once (the words are the menu's, checked there).
    EXPECT_FALSE(mProfile->TakeNotice().empty());
    EXPECT_TRUE(mProfile->TakeNotice().empty());
    // Read back, the new file is no news.
    mProfile->SetIdent(55);
    EXPECT_TRUE(mProfile->TakeNotice().empty());
    EXPECT_FALSE(TestSupport::FileExists("profiles/55_hiscore2.pro.damaged2"));
}

TEST(ProfileMouseTest, TheMouseFactorFollowsTheSensitivityWithAFloor)
{
    struct Case
    {
        int sensitivity;
        float factor;
    } cases[] = {{0, 0.175f}, {10, 1.925f}, {-1, 0.05f}, {20, 3.675f}, {-5, -0.7f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PROFILE::MouseFactor(c.sensitivity), c.factor) << c.sensitivity;
}

TEST(ProfileMouseTest, SelectingAProfileSetsTheInputsMouseSpeed)
{
    EngineFolder folder;
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    ASSERT_NE(gInput, nullptr);
    WriteProfile("profiles/8.pro", "[Mouse]\nSensitivity=0\n");
    WriteProfile("profiles/9.pro", "[Profile]\nName=x\n");
    {
        PROFILE profile;
        profile.SetIdent(8);
        EXPECT_FLOAT_EQ(gInput->mMouseSensitivity, 0.175f);
        profile.SetIdent(9);
        EXPECT_FLOAT_EQ(gInput->mMouseSensitivity, 1.925f) << "the default sensitivity is 10";
    }
    VX::System::Destroy();
}

TEST(ProfileHeroTest, TheHeroIsAnnouncedAsItsBossType)
{
    struct Case
    {
        int hero;
        int type;
    } cases[] = {{0, 5}, {1, 9}, {2, 10}, {3, 8}, {4, 5}, {-1, 5}, {99, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(PROFILE::HeroBossType(c.hero), c.type) << c.hero;
}

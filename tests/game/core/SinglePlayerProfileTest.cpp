/*
 * Checks how campaign progress is written to a profile's signed ini file and read back: open
 * levels, experience, children, spouse and super units. The fixture writes a level list and
 * creates a profile; the tests then either act through the campaign calls and look at the stored
 * keys, or set keys directly and ask the campaign what it makes of them. Progress lies in sections
 * named by level and difficulty, and those of the current difficulty end in _1 here. Experience is
 * stored as the gain of a level, so totals come from adding levels up. The tests at the end need
 * no profile and run static helpers through tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "tests/support/TempFolder.h"

namespace
{

using Results = SinglePlayerProfile::LevelResults;

// A campaign of five levels and a fresh profile, selected through config/user.ini.
class SinglePlayerProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written before the profile is created, so that the campaign can take its last level, 4,
        // from this list.
        TestSupport::WriteFile("data/maps/singleplayer.ini",
                               "[L0]\nLevelID = 0\n[L1]\nLevelID = 1\n[L2]\nLevelID = 2\n"
                               "[L3]\nLevelID = 3\n[L4]\nLevelID = 4\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        ASSERT_NE(nullptr, mProfile->GetIniFile());
        ASSERT_NE(nullptr, mProfile->GetSinglePlayerProfile());
    }

    SinglePlayerProfile& Campaign() { return *mProfile->GetSinglePlayerProfile(); }
    VX::IniFile& Ini() { return *mProfile->GetIniFile(); }
    // Reads the stored text itself, past the campaign's own interpretation. The fallback tells an
    // absent key from one stored as empty, "0" or "?".
    std::string Value(const std::string& section, const std::string& key)
    {
        return Ini().GetValue(section, key, "<none>");
    }
    void Reopen()
    {
        // The new object is constructed before reset destroys the old one, but Init runs after the
        // old one is gone. References taken earlier from Campaign() or Ini() dangle from here on,
        // which is why the tests fetch them again on each use.
        mProfile.reset(new PROFILE());
        mProfile->Init();
    }

    // Members are destroyed in reverse order, so the profile goes first, while the folder holding
    // its files still exists.
    TestSupport::TempFolder mFolder{"campaign"};
    std::unique_ptr<PROFILE> mProfile;
};

TEST_F(SinglePlayerProfileTest, NewProfileStartsTheCampaign)
{
    EXPECT_EQ(4, Campaign().GetLastLevelID());
    EXPECT_TRUE(Campaign().IsLevelUnlocked(0));
    EXPECT_FALSE(Campaign().IsLevelUnlocked(1));
    EXPECT_FALSE(Campaign().IsLevelCompleted(0));
    EXPECT_EQ("2", Value("Profile", "SinglePlayerDifficulty"));
    int ident = mProfile->GetIdent();
    EXPECT_GT(ident, 0);
    EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetHiscoreFileName(ident, 3)));

    // The second start has to find the existing profile again; creating another one would show up
    // as a different ident.
    Reopen();
    EXPECT_EQ(ident, mProfile->GetIdent());
}

TEST_F(SinglePlayerProfileTest, CarriesExperienceChildAndSpouseAcrossLevels)
{
    Results level0;
    level0.mHasCapo = true;
    // The fraction is dropped when stored: 1500.7 becomes "1500".
    level0.mCapoExperience = 1500.7f;
    // Stored as the grown type, FAMILYHENCHMAN, the same mapping ConvertChildType is tested for
    // below.
    level0.mCapoChildType = BOYENFORCER;
    level0.mHasSpouse = true;
    level0.mSpouseType = SPOUSESPORTY;
    level0.mSpouseBoost = 0.25f;
    level0.mDeadUnits = 12;
    // The result tells whether this was the first completion: true here, false when level 1 is
    // ended a second time further down.
    EXPECT_TRUE(Campaign().EndOfLevel(0, false, level0));
    EXPECT_EQ("1500", Value("level_0_1", "hero_xp"));
    EXPECT_EQ("FAMILYHENCHMAN", Value("level_0_1", "child_type_0"));
    EXPECT_EQ("SPOUSESPORTY", Value("level_0_1", "spouse_type"));
    EXPECT_EQ("0.250000", Value("level_0_1", "spouse_xpboost"));
    Campaign().UnlockLevel(1);

    // The file is signed: what the next start reads is what was written.
    Reopen();
    ASSERT_TRUE(Campaign().IsLevelCompleted(0));
    ASSERT_TRUE(Campaign().IsLevelUnlocked(1));
    // A plan for level N is built from the levels before it: the 1500 and the child come from
    // level 0. The child has no experience yet because it was only born there.
    SinglePlayerProfile::FamilyPlan plan1 = Campaign().PlanFamilySetup(1);
    EXPECT_EQ(1500, plan1.mHeroExperience);
    ASSERT_EQ(1u, plan1.mChildren.size());
    EXPECT_EQ(FAMILYHENCHMAN, plan1.mChildren[0].mType);
    EXPECT_EQ(0, plan1.mChildren[0].mExperience);
    EXPECT_EQ(SPOUSESPORTY, plan1.mSpouseType);
    // The 12 dead units of level 0 block one slot. Losses add up over the levels: the 13 of level
    // 1 make 25, which block two.
    EXPECT_EQ(1, plan1.mBlockedSlots);

    Results level1;
    level1.mHasCapo = true;
    level1.mCapoExperience = 2300.0f; // 800 earned on top of the 1500 it started with
    // The second flag says whether the lieutenant survived; with false, as in level 2 below, the
    // child is recorded as killed.
    level1.mLieutenants[0] = {true, true, 450.0f};
    level1.mHasSpouse = true;
    level1.mSpouseType = SPOUSESPORTY;
    level1.mSpouseBoost = 3.0f;
    level1.mDeadUnits = 13;
    EXPECT_TRUE(Campaign().EndOfLevel(1, false, level1));
    EXPECT_FALSE(Campaign().EndOfLevel(1, true, level1)); // completed before
    // Still 800 after the repeated call, so ending the level again neither adds to the gain nor
    // clears it.
    EXPECT_EQ("800", Value("level_1_1", "hero_xp"));
    EXPECT_EQ("450", Value("level_1_1", "child_xp_0"));
    EXPECT_EQ("<none>", Value("level_1_1", "spouse_type")); // the spouse is not acquired twice

    SinglePlayerProfile::FamilyPlan plan2 = Campaign().PlanFamilySetup(2);
    // The sum of the stored gains, 1500 + 800.
    EXPECT_EQ(2300, plan2.mHeroExperience);
    ASSERT_EQ(1u, plan2.mChildren.size());
    EXPECT_EQ(450, plan2.mChildren[0].mExperience);
    EXPECT_FALSE(plan2.mChildren[0].mKilled);
    EXPECT_EQ(SPOUSESPORTY, plan2.mSpouseType);
    EXPECT_EQ(2, plan2.mBlockedSlots); // 25 units lost

    // Level 2 ends without the spouse and with the child dead.
    Results level2;
    level2.mHasCapo = true;
    level2.mCapoExperience = 2300.0f;
    // mHasSpouse keeps its default here, and a spouse acquired earlier but missing at the end of a
    // level is recorded as killed.
    level2.mLieutenants[0] = {true, false, 0.0f};
    Campaign().EndOfLevel(2, false, level2);
    EXPECT_EQ("1", Value("level_2_1", "spouse_killed"));
    SinglePlayerProfile::FamilyPlan plan3 = Campaign().PlanFamilySetup(3);
    EXPECT_EQ(-1, plan3.mSpouseType);
    // A dead child stays in the plan with its flag set, whereas a dead spouse is reported as type
    // -1.
    ASSERT_EQ(1u, plan3.mChildren.size());
    EXPECT_TRUE(plan3.mChildren[0].mKilled);
}

TEST_F(SinglePlayerProfileTest, ChildWalkAndSlots)
{
    Ini().SetValue("level_1_1", "child_type_1", "LAWYER");
    Ini().SetValue("level_1_1", "child_xp_1", "100");
    Ini().SetValue("level_2_1", "child_xp_1", "40");
    Ini().SetValue("level_3_1", "child_xp_1", "999");
    Ini().SetValue("level_3_1", "child_killed_1", "1");
    Ini().SetValue("level_2_0", "child_xp_1", "5000"); // another difficulty

    // The walk includes the level asked for: born in level 1 with 100, plus 40 in level 2, gives
    // 140. The 5000 under the other difficulty does not count.
    SinglePlayerProfile::ChildRecord alive = Campaign().GetChild(2, 1);
    EXPECT_EQ(LAWYER, alive.mType);
    EXPECT_EQ(140, alive.mExperience);
    EXPECT_FALSE(alive.mKilled);
    // The experience of the level in which the child dies is not added: 140 stays, without the
    // 999.
    SinglePlayerProfile::ChildRecord dead = Campaign().GetChild(3, 1);
    EXPECT_TRUE(dead.mKilled);
    EXPECT_EQ(140, dead.mExperience);
    EXPECT_EQ(-1, Campaign().GetChild(0, 1).mType);

    // Two children born in level 0 under indexes 2 and 0 take slots 0 and 1 by
    // index; the one born in level 1 comes after them.
    Ini().SetValue("level_0_1", "child_type_2", "SEDUCTRESS");
    Ini().SetValue("level_0_1", "child_type_0", "FAMILYHENCHMAN");
    struct Case
    {
        // Unlike GetChild, slots count only children born before the level. In level 0 there are
        // none; in level 1 slots 0 and 1 hold indexes 0 and 2; from level 2 on index 1 follows in
        // slot 2. An empty slot gives -1.
        long level;
        int slot;
        int index;
    } cases[] = {{0, 0, -1}, {1, 0, 0}, {1, 1, 2}, {1, 2, -1}, {2, 2, 1}, {4, 3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, Campaign().GetChildSlot(c.level, c.slot)) << c.level << "/" << c.slot;
}

TEST_F(SinglePlayerProfileTest, ReplayedBirthForgetsLaterLevels)
{
    Ini().SetValue("level_2_1", "child_type_0", "LAWYER");
    Ini().SetValue("level_2_1", "child_xp_0", "70");
    Ini().SetValue("level_3_1", "child_killed_0", "1");
    Ini().SetValue("level_4_1", "child_xp_0", "9");
    // Replaying level 1 makes the child's later history void, so its type, experience and death
    // are reset in levels 2 and 3.
    Campaign().SetChildBorn(1, 0, SEDUCTRESS);
    EXPECT_EQ("SEDUCTRESS", Value("level_1_1", "child_type_0"));
    for (const char* section : {"level_2_1", "level_3_1"})
    {
        // The keys are overwritten with neutral values, not removed, and are written even where
        // none stood before, such as child_xp_0 in level 3.
        EXPECT_EQ("?", Value(section, "child_type_0")) << section;
        EXPECT_EQ("0", Value(section, "child_xp_0")) << section;
        EXPECT_EQ("0", Value(section, "child_killed_0")) << section;
    }
    EXPECT_EQ("9", Value("level_4_1", "child_xp_0")); // the last level is never replayed after
    // A value that gives no usable child type is stored as the same "?" that marks a cleared
    // birth.
    Campaign().SetChildBorn(1, 0, static_cast<ECharacterType>(49));
    EXPECT_EQ("?", Value("level_1_1", "child_type_0"));
}

TEST_F(SinglePlayerProfileTest, SuperUnitsOfTheCurrentDifficultyOnly)
{
    Campaign().AddUnlockedSuperUnit(0, NINJA);
    Campaign().AddUnlockedSuperUnit(2, ASSASSIN);
    Ini().SetValue("level_1_0", "usu_SNIPER", "1");
    // A name that is no character type is skipped without disturbing the rest, and the SNIPER
    // above belongs to another difficulty.
    Ini().SetValue("level_1_1", "usu_UNICORN", "1");
    Ini().SetValue("level_1_1", "usu_BOMBER", "1");
    // Level 2's section was written before level 1's, so ASSASSIN precedes BOMBER; a walk by level
    // number would swap them.
    std::vector<ECharacterType> units = Campaign().GetUnlockedSuperUnits();
    // Sections in the order of the file, which keeps them as they were first written.
    EXPECT_EQ((std::vector<ECharacterType>{NINJA, ASSASSIN, BOMBER}), units);
}

TEST_F(SinglePlayerProfileTest, TamperedProfileUnlocksNothingAndIsKeptAside)
{
    Campaign().UnlockLevel(3);
    std::string file = PROFILE::GetProfileFileName(mProfile->GetIdent());
    // The profile is destroyed before its file is edited, so nothing it writes on the way out can
    // replace the edited bytes.
    mProfile.reset();
    std::string bytes = TestSupport::ReadFile(file);
    size_t at = bytes.find("level_3_1");
    ASSERT_NE(std::string::npos, at);
    // Index 6 is the digit after "level_", so the section becomes level_2_1: still well formed and
    // of the same length, and only the signature can give the change away.
    bytes[at + 6] = '2';
    TestSupport::WriteFile(file, bytes);
    Reopen();
    // Nothing of the edited file counts: the profile starts as a new one,
    // with only the first levels open, and the edited bytes are kept aside.
    EXPECT_TRUE(Campaign().IsLevelUnlocked(0));
    EXPECT_FALSE(Campaign().IsLevelUnlocked(3));
    EXPECT_EQ(bytes, TestSupport::ReadFile(file + ".damaged"));
}

TEST_F(SinglePlayerProfileTest, OtherProfileFilesAreReadSigned)
{
    Campaign().EndOfLevel(0, true, Results());
    // Set after EndOfLevel, so that 300 replaces whatever the default results stored. The static
    // readers below see it in the file while the profile is still open.
    Ini().SetValue("level_0_1", "hero_xp", "300");
    Ini().SetValue("level_1_1", "hero_xp", "200");
    std::string file = PROFILE::GetProfileFileName(mProfile->GetIdent());
    EXPECT_TRUE(SinglePlayerProfile::IsLevelCompletedInFile(file, 0));
    EXPECT_FALSE(SinglePlayerProfile::IsLevelCompletedInFile(file, 1));
    // Level 1 adds its 200 although it was never completed: 300 + 200 = 500. A missing file sums
    // to 0.
    EXPECT_EQ(500, SinglePlayerProfile::GetHeroXPSumInFile(file, 2));
    EXPECT_EQ(0, SinglePlayerProfile::GetHeroXPSumInFile("profiles/missing.pro", 2));
}

TEST(SinglePlayerProfileChallengeTest, SearchEndsWhereTheCountIsReachedAndWhereItIsNot)
{
    // The lambdas capture nothing, so they convert to the plain function pointers the table holds.
    // Integer division makes the count a staircase: from 1000 to 1999 linear gives 3, so 1875 is
    // one of many right answers and the expected value pins the search's own path.
    auto linear = [](int xp, void*) { return 2 + xp / 1000; };
    auto evenOnly = [](int xp, void*) { return xp >= 0 ? 2 * (xp / 1000) : 0; };
    auto constant = [](int, void*) { return 3; };
    struct Case
    {
        int (*unitsFor)(int, void*);
        int start;
        int wanted;
        int experience;
    } cases[] = {
        {linear, 0, 4, 2000},
        {linear, 0, 2, 0},
        {linear, 0, 1, 0},        // at least two units
        {linear, 5000, 3, 1875},  // lowered
        {evenOnly, 0, 3, 1997},   // never matches: ends when the step is below 2
        {constant, 0, 5, 100000 * 1000},
        {constant, 0, 2, -100000 * 1000},
    };
    // evenOnly jumps from 2 to 4 at 2000, so a wanted 3 closes in just below it, at 1997. A
    // constant count runs to the limit: up when 3 is too few for 5, down when 3 is too many for 2.
    for (const Case& c : cases)
        EXPECT_EQ(c.experience, SinglePlayerProfile::FindChallengeExperience(c.start, c.wanted, c.unitsFor, nullptr))
            << c.start << " -> " << c.wanted;
}

TEST(SinglePlayerProfileChildTypeTest, ChildrenGrowUp)
{
    struct Case
    {
        ECharacterType from;
        // Grown types map to themselves, so converting twice does no harm; a type that is no
        // child's gives -1.
        int to;
    } cases[] = {{BOYENFORCER, FAMILYHENCHMAN}, {GIRLSEDUCTRESS, SEDUCTRESS}, {BOYLAWYER, LAWYER},
                 {FAMILYHENCHMAN, FAMILYHENCHMAN}, {LAWYER, LAWYER}, {SEDUCTRESS, SEDUCTRESS},
                 {GUNMAN, -1}, {static_cast<ECharacterType>(-1), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.to, SinglePlayerProfile::ConvertChildType(c.from)) << c.from;
}

} // namespace

/*
 * Checks how the ini files of the character types become records in the global
 * gCharacterProperties table, and how general.ini sets the balancing multipliers. Each test writes
 * the files it needs, calls Load and reads the globals back. Table, multipliers and folder name
 * are shared by the whole program, so TearDown restores them. A loaded record holds on to its ini
 * file until UnloadCharacterProperties, so changed text on disk counts only after an unload. The
 * last test reads the game's own files instead of written ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace
{
// Each test reads its own property folder; the table is put back as a program
// that never loaded the files has it.
class CharacterPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedFolder = gCharacterPropertiesFolder;
        gCharacterPropertiesFolder = "props/";
        fs::create_directories("props");
    }

    void TearDown() override
    {
        // Unloading comes first, while the records still hold the files they were loaded from; the
        // assignment below replaces the whole record.
        UnloadCharacterProperties();
        // Unloading keeps plain values such as the hit points, so they would stay in the table for
        // the next test without this reset.
        for (CharacterProperties& record : gCharacterProperties)
            record = CharacterProperties();
        gSittingAccuracyMultiplier = gSittingArmorMultiplier = gStandingArmorMultiplier = 100;
        gFortifyingAccuracyMultiplier = gFortifyingArmorMultiplier = 100;
        gCharacterPropertiesFolder = mSavedFolder;
    }

    // The console lines of a load.
    static std::string Load()
    {
        // Only the load itself is captured, so the returned text holds nothing the test printed
        // before or after it.
        testing::internal::CaptureStdout();
        LoadCharacterProperties();
        return testing::internal::GetCapturedStdout();
    }

    // As a member it exists before SetUp creates props and lasts until after TearDown has unloaded
    // the files.
    TestSupport::TempFolder mFolder{"character_properties"};
    std::string mSavedFolder;
};
} // namespace

// Each case writes its own GUNMAN.ini, loads, compares the record and unloads again. Without that
// unload the next case would still be answered from the file opened before.
TEST_F(CharacterPropertiesTest, TypeFilesBecomeRecords)
{
    struct Case
    {
        const char* what;
        const char* file; // nullptr: no file at all
        std::vector<int> weapons;
        int workerReplacement;
        const char* message; // a console line the load must print, or ""
    };
    // Weapon keys are read from 1 upwards and the first missing number ends the list: with 1, 2
    // and 4 given, TOMMYGUN is not reached and {3, 7} remains. An unknown name has a key, so it is
    // reported and skipped and reading goes on: LASER is left out and key 2 still gives 33. Case
    // does not matter in a name, but a trailing blank does.
    const Case cases[] = {
        {"missing file", nullptr, {}, -1, ""},
        {"no weapon section", "[Properties]\nHitPoints=80\n", {}, -1, ""},
        {"a gap ends the list", "[AvailableWeapons]\n1=HANDGUN\n2=SHOTGUN\n4=TOMMYGUN\n", {3, 7}, -1, ""},
        {"lower case names the same weapon", "[AvailableWeapons]\n1=handgun\n2=Knife\n", {3, 44}, -1, ""},
        {"unknown weapon is skipped", "[AvailableWeapons]\n1=LASER\n2=FIST\n", {33}, -1,
         "Unknown weapon 'LASER' found for character Tester"},
        {"trailing blank is unknown", "[AvailableWeapons]\n1=FIST \n2=BATON\n", {43}, -1,
         "Unknown weapon 'FIST ' found for character Tester"},
        {"known replacement, any case", "[Properties]\nWorkerReplacement=civilian_male\n", {}, CIVILIAN_MALE, ""},
        {"unknown replacement", "[Properties]\nWorkerReplacement=Milkman\n", {}, -1,
         "Unknown worker replacment type found in props/GUNMAN.ini : Milkman"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove("props/GUNMAN.ini");
        // The UIName makes the reported character name Tester. Cases with their own [Properties]
        // header repeat the section, and the keys under the second header must count as well.
        if (c.file != nullptr)
            TestSupport::WriteFile("props/GUNMAN.ini",
                                   std::string("[Properties]\nUIName=Tester\n") + c.file);
        const std::string lines = Load();
        const CharacterProperties& record = gCharacterProperties[GUNMAN];
        EXPECT_EQ(record.mType, GUNMAN);
        EXPECT_EQ(record.mUIName, c.file != nullptr ? "Tester" : "GUNMAN");
        EXPECT_EQ(record.mAvailableWeapons, c.weapons);
        EXPECT_EQ(record.mWorkerReplacement, c.workerReplacement);
        // Holds for the missing file too: the record gets an ini file object even if there was
        // nothing on disk to read.
        EXPECT_NE(record.mIniFile, nullptr);
        if (*c.message != '\0')
            EXPECT_NE(lines.find(c.message), std::string::npos) << lines;
        else
            EXPECT_EQ(lines.find("Unknown"), std::string::npos) << lines;
        // The record is a reference into the table, so the checks below see the unload at once.
        // The weapon list is emptied along with the file.
        UnloadCharacterProperties();
        EXPECT_EQ(record.mIniFile, nullptr);
        EXPECT_TRUE(record.mAvailableWeapons.empty());
    }
}

TEST_F(CharacterPropertiesTest, MissingKeysTakeTheirDefaults)
{
    // The value -3 is not zero, so a plain conversion to bool would make it true; the expected
    // false shows that it is compared with 0.
    TestSupport::WriteFile("props/BOUNCER.ini", "[Properties]\nHitPoints=250\nMale=0\nVisibleInMinimap=-3\n");
    Load();
    const CharacterProperties& bouncer = gCharacterProperties[BOUNCER];
    EXPECT_EQ(bouncer.mHitPoints, 250);
    EXPECT_FALSE(bouncer.mIsMale);
    EXPECT_FALSE(bouncer.mVisibleInMinimap) << "true only above 0";
    EXPECT_EQ(bouncer.mRecruitCost, 1000);
    EXPECT_EQ(bouncer.mRunSpeed, 400);
    EXPECT_EQ(bouncer.mWalkSpeed, 150);
    EXPECT_EQ(bouncer.mWalkDeterioratedSpeed, 100);
    EXPECT_EQ(bouncer.mVisualRange, 50);
    EXPECT_EQ(bouncer.mDeterioationLimit, 50);
    // These two defaults differ by level, unlike accuracy, armor and loyalty: level 0 gains 5 and
    // loses 8, level 5 gains 15 and loses 1.
    const float increase[] = {5, 7, 9, 11, 13, 15};
    const float decrease[] = {8, 5, 3, 2, 1, 1};
    for (int level = 0; level < CharacterProperties::kNumLevels; ++level)
    {
        EXPECT_EQ(bouncer.GetAccuracy(level), 100.0f);
        EXPECT_EQ(bouncer.GetArmor(level), 100.0f);
        EXPECT_EQ(bouncer.GetLoyalty(level), 0);
        EXPECT_EQ(bouncer.GetStaminaIncrease(level), increase[level]);
        EXPECT_EQ(bouncer.GetStaminaDecrease(level), decrease[level]);
    }
    // Every type gets a record, named after its type where no file names it.
    EXPECT_EQ(gCharacterProperties[PRIEST].mUIName, "PRIEST");
    // Index 49 has no type name to fall back on, so its name is empty, yet the record still
    // carries its own index as type.
    EXPECT_EQ(gCharacterProperties[49].mUIName, "");
    EXPECT_EQ(gCharacterProperties[49].mType, 49);
}

TEST_F(CharacterPropertiesTest, LevelsOutsideTheTablesReadAsNeutral)
{
    std::string levels = "[Levels]\n";
    const char* keys[] = {"Accuracy", "Armor", "Loyalty", "RevealStealth", "Stealth", "StealPercentage",
                          "StaminaIncrease", "StaminaDecrease"};
    // Each value gives its key away: the key ending in N holds 10 + N, so Accuracy1 is 11 and
    // StealPercentage6 is 16. A getter that is off by one level would return a neighbour's number.
    for (const char* key : keys)
        for (int i = 1; i <= 6; ++i)
            levels += std::string(key) + std::to_string(i) + "=" + std::to_string(10 + i) + "\n";
    TestSupport::WriteFile("props/THIEF.ini", levels);
    Load();
    const CharacterProperties& thief = gCharacterProperties[THIEF];
    // Level 0 reads the keys ending in 1, level 5 those ending in 6.
    EXPECT_EQ(thief.GetAccuracy(0), 11.0f);
    EXPECT_EQ(thief.GetArmor(5), 16.0f);
    EXPECT_EQ(thief.GetStealPercentage(5), 16);
    EXPECT_EQ(thief.GetStaminaIncrease(0), 11.0f);
    EXPECT_EQ(thief.GetStaminaDecrease(5), 16.0f);
    // The valid levels are 0 to 5, so -1 and 6 are the first ones past either end. The fallback
    // depends on the table: 100 for accuracy and armor, 0 for the others.
    for (int level : {-1, 6, 7})
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(thief.GetAccuracy(level), 100.0f);
        EXPECT_EQ(thief.GetArmor(level), 100.0f);
        EXPECT_EQ(thief.GetLoyalty(level), 0);
        EXPECT_EQ(thief.GetRevealStealth(level), 0);
        EXPECT_EQ(thief.GetStealth(level), 0);
        EXPECT_EQ(thief.GetStealPercentage(level), 0);
        EXPECT_EQ(thief.GetStaminaIncrease(level), 0.0f);
        EXPECT_EQ(thief.GetStaminaDecrease(level), 0.0f);
    }
}

TEST_F(CharacterPropertiesTest, TheHundredAndFirstWeaponKeyIsNeverRead)
{
    std::string weapons = "[AvailableWeapons]\n";
    // The keys run without a gap, so only the limit of 100 can end the list. The last key names
    // another weapon, which would show up as the final entry if it were read.
    for (int i = 1; i <= 101; ++i)
        weapons += std::to_string(i) + "=" + (i == 101 ? "BAZOOKA" : "FIST") + "\n";
    TestSupport::WriteFile("props/NINJA.ini", weapons);
    Load();
    const std::vector<int>& list = gCharacterProperties[NINJA].mAvailableWeapons;
    // This has to stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.back(), 33);
}

TEST_F(CharacterPropertiesTest, BalancingComesFromGeneralIniWithDefaultsOfAHundred)
{
    Load();
    EXPECT_EQ(gSittingAccuracyMultiplier, 100);
    EXPECT_EQ(gFortifyingArmorMultiplier, 100);

    TestSupport::WriteFile("props/general.ini", "[Balancing]\nSittingAccuracyMultiplier=80\nSittingArmorMultiplier=70\n"
                                                "StandingArmorMultiplier=110\nFortifyingAccuracyMultiplier=120\n");
    // No unload is needed in between: general.ini was absent at the first load and the second must
    // pick it up. The file leaves out FortifyingArmorMultiplier, which therefore stays at 100.
    Load();
    EXPECT_EQ(gSittingAccuracyMultiplier, 80);
    EXPECT_EQ(gSittingArmorMultiplier, 70);
    EXPECT_EQ(gStandingArmorMultiplier, 110);
    EXPECT_EQ(gFortifyingAccuracyMultiplier, 120);
    EXPECT_EQ(gFortifyingArmorMultiplier, 100);
}

TEST_F(CharacterPropertiesTest, ASecondLoadReusesTheFilesStillOpen)
{
    // The unit classes read their Specials from the open file, so a record
    // keeps the file it was loaded from until the properties are unloaded.
    TestSupport::WriteFile("props/BOMBER.ini", "[Properties]\nHitPoints=90\n[Specials]\nFuse=5\n");
    Load();
    TestSupport::WriteFile("props/BOMBER.ini", "[Properties]\nHitPoints=10\n");
    // The record's file is still open, so this load reads 90 from it again and not the 10 now on
    // disk. The Specials section, gone from the new text, can still be read too.
    Load();
    EXPECT_EQ(gCharacterProperties[BOMBER].mHitPoints, 90);
    ASSERT_NE(gCharacterProperties[BOMBER].mIniFile, nullptr);
    EXPECT_EQ(gCharacterProperties[BOMBER].mIniFile->GetIntValue("Specials", "Fuse", 0), 5);

    UnloadCharacterProperties();
    EXPECT_EQ(gCharacterProperties[BOMBER].mHitPoints, 90) << "unloading keeps the values";
    Load();
    EXPECT_EQ(gCharacterProperties[BOMBER].mHitPoints, 10);
}

TEST_F(CharacterPropertiesTest, TheShippedFilesLoadWithoutComplaint)
{
    gCharacterPropertiesFolder = std::string(TARNWICK_GAME_DIR) + "/data/text/characterproperties/";
    const std::string lines = Load();
    EXPECT_EQ(lines.find("Unknown"), std::string::npos) << lines;
    const ECharacterType shipped[] = {CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, HOODLUMLEADER, NPCSTOREMANAGER,
                                      NEWSPAPERBOY,  GUNMAN,          STREETGIRL, BOUNCER,      HENCHMAN,
                                      PELNO,         HOODLUM,         PROSPECT,   CONSTRUCTIONWORKER,
                                      TUSKY,         DORSIO,          TEVARO};
    for (ECharacterType type : shipped)
    {
        const CharacterProperties& record = gCharacterProperties[type];
        SCOPED_TRACE(GetCharacterTypeName(type));
        // A missing file is no error to the loader, which prints nothing and uses the type name.
        // This comparison is what notices that a file was not found.
        EXPECT_NE(record.mUIName, GetCharacterTypeName(type)) << "the file names the type";
        EXPECT_FALSE(record.mAvailableWeapons.empty());
        EXPECT_GT(record.mHitPoints, 0);
        // The range is divided by 5 in whole numbers to get tiles, so 4 would give 0 and 5 is the
        // least that passes.
        EXPECT_GE(record.mVisualRange / 5, 1) << "sees at least a tile";
    }
    // The default is 100, so a smaller value shows that general.ini was read from this folder as
    // well.
    EXPECT_LT(gSittingArmorMultiplier, 100);
}

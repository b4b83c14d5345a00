/*
 * Checks how a folder of ini files becomes the table of business records, and how that table
 * answers lookups by type, level, corner and tile id. A test writes its files by relative path,
 * loads them through Load(), which also captures the console, and then queries the static
 * BusinessProperties. Files come in name order and the first to name a type keeps it, so the file
 * names in a test matter. The table and the IniFile diagnostics outlive a fixture, which is why
 * TearDown() resets both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/families/BusinessProperties.h"
#include "tests/support/TempFolder.h"

namespace
{
using B = EBusinessType;

class BusinessPropertiesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Records left in the static table could otherwise answer the lookups of the next test,
        // such as those that expect null or -1.
        BusinessProperties::Clear();
        VX::IniFile::ResetDiagnostics();
    }

    // Loads the folder and returns the console lines.
    std::string Load(bool& loaded, const std::string& folder = "props/")
    {
        // A capture has to be ended by GetCapturedStdout() before another can start, so nothing
        // between the two may return early. The result of the load therefore goes out through the
        // reference, and the caller asserts on it.
        testing::internal::CaptureStdout();
        loaded = BusinessProperties::LoadFolder(folder);
        return testing::internal::GetCapturedStdout();
    }

    TestSupport::TempFolder mFolder{"businessproperties"};
};

// A folder that yields no files is no error: the table counts as loaded but is empty, and each
// lookup gives its own "nothing" value, null, -1 or false.
TEST_F(BusinessPropertiesTest, AFolderWithoutFilesLoadsNothingAndSucceeds)
{
    bool loaded = false;
    Load(loaded, "nothing/");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(BusinessProperties::IsLoaded());
    EXPECT_EQ(BusinessProperties::Find(B::SAFEHOUSE_1, 0), nullptr);
    EXPECT_EQ(BusinessProperties::GetTileID(B::SAFEHOUSE_1, 0, 0), -1);
    EXPECT_FALSE(BusinessProperties::HasCornerVariant(B::SAFEHOUSE_1));
    EXPECT_EQ(BusinessProperties::GetRecruitList(B::SAFEHOUSE_1), nullptr);
}

// Files are read in name order, whatever order the folder lists them in: the
// first file naming a type keeps it.
TEST_F(BusinessPropertiesTest, TheFirstFileNamingATypeWins)
{
    // The file that sorts second is written first, so that the expected winner cannot come from
    // the order of writing.
    TestSupport::WriteFile("props/b.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nName=Second\nTileIDStandard=4\n");
    TestSupport::WriteFile("props/a.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nName=First\nTileIDStandard=3\n"
                                          "[BACK]\nBusinessType=LOAN_SHARK\nName=Back\n");
    // The front and the back of a file are judged separately: this file's loan shark loses to the
    // one in a.ini, while its jeweller is new and stays.
    TestSupport::WriteFile("props/c.ini", "[FRONT]\nBusinessType=JEWELLER\nName=Other\n[BACK]\nBusinessType=LOAN_SHARK\n"
                                          "Name=Late back\n");
    bool loaded = false;
    Load(loaded);
    ASSERT_TRUE(loaded);
    ASSERT_NE(BusinessProperties::Find(B::PAWN_SHOP, 0), nullptr);
    EXPECT_EQ(BusinessProperties::Find(B::PAWN_SHOP, 0)->mName, "First");
    EXPECT_EQ(BusinessProperties::Find(B::LOAN_SHARK, 0)->mName, "Back");
    EXPECT_EQ(BusinessProperties::Find(B::JEWELLER, 0)->mName, "Other");
    EXPECT_EQ(BusinessProperties::Find(B::PAWN_SHOP, 1), nullptr) << "every file gives level 0 only";
    int level = -1;
    B type = B::BANK;
    EXPECT_FALSE(BusinessProperties::FindByTileID(4, level, type)) << "the second file's record was dropped";
}

TEST_F(BusinessPropertiesTest, RecruitsAndRequirementsStopAtTheFirstMissingKey)
{
    // A key that is there but incomplete is passed over and reading goes on, while a gap in the
    // numbers ends it. So Recruit1 does not stop 2 and 3, but the absent Recruit4 keeps the sniper
    // out.
    TestSupport::WriteFile("props/r.ini", "[FRONT]\nBusinessType=SAFEHOUSE_1\n"
                                          "Recruit1=(Attraction=9)\n"
                                          "Recruit2=(Type=GUNMAN)\n"
                                          "Recruit3=(Type=BOUNCER, Attraction=4)\n"
                                          "Recruit5=(Type=SNIPER, Attraction=2)\n"
                                          "BuildRequirement2=(Type=BANK, Level=1)\n"
                                          "[BACK]\nBusinessType=SAFEHOUSE_BACK_1\n"
                                          "BuildRequirement1=(Type=SAFEHOUSE_1, Level=0)\n"
                                          "BuildRequirement2=(Type=BANK)\n"
                                          "BuildRequirement3=(Type=JEWELLER, Level=2)\n");
    bool loaded = false;
    Load(loaded);
    ASSERT_TRUE(loaded);
    const std::vector<RecruitEntry>* recruits = BusinessProperties::GetRecruitList(B::SAFEHOUSE_1);
    ASSERT_NE(recruits, nullptr);
    ASSERT_EQ(recruits->size(), 2u) << "an empty type is skipped, a missing fourth key ends the list";
    EXPECT_EQ((*recruits)[0].mType, GUNMAN);
    EXPECT_EQ((*recruits)[0].mAttraction, 1) << "no attraction means 1";
    EXPECT_EQ((*recruits)[1].mType, BOUNCER);
    EXPECT_EQ((*recruits)[1].mAttraction, 4);
    EXPECT_TRUE(BusinessProperties::Find(B::SAFEHOUSE_1, 0)->mBuildRequirements.empty())
        << "the second requirement is never read without the first";
    // The bank lacks a level and is left out, yet the requirement after it is still read. A level
    // of 0 that is written down counts, so an absent level is not the same as 0.
    const std::map<B, int> back = BusinessProperties::Find(B::SAFEHOUSE_BACK_1, 0)->mBuildRequirements;
    EXPECT_EQ(back, (std::map<B, int>{{B::SAFEHOUSE_1, 0}, {B::JEWELLER, 2}})) << "no level, no requirement";
}

TEST_F(BusinessPropertiesTest, LevelRecordsReadTheirKeysWithDefaults)
{
    // The values sit at the edges of the parsing: a flag of 2, a character type in lower case, one
    // that does not exist, a resource name that is unknown and a flag spelled as a word.
    TestSupport::WriteFile("props/l.ini", "[FRONT]\nBusinessType=RESTAURANT_1\nName=Diner\nCost=4000\n"
                                          "NPCBuilding=2\nMaxHoodlums=3\nHoodlumType=hoodlum\n"
                                          "StoreManagerType=nobody\n"
                                          "Production=(Type=FOOD, Base=4, Worker=2, CivDependent=1)\n"
                                          "[BACK]\nBusinessType=SPEAK_EASY_1\nNPCBuilding=1\n"
                                          "Production=(Type=MOONSHINE, CivDependent=yes)\n");
    bool loaded = false;
    Load(loaded);
    ASSERT_TRUE(loaded);
    const BusinessLevelProperties* front = BusinessProperties::Find(B::RESTAURANT_1, 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->mCost, 4000);
    EXPECT_FALSE(front->mNPCBuilding) << "only 1 makes the city's own building";
    EXPECT_EQ(front->mMaxHoodlums, 3);
    // The file says "hoodlum" in lower case, so the case of a character type's name does not
    // matter.
    EXPECT_EQ(front->mHoodlumType, HOODLUM);
    // An unknown character type becomes -1 and the load goes on, unlike an unknown business type,
    // which fails it.
    EXPECT_EQ(front->mStoreManagerType, static_cast<ECharacterType>(-1));
    EXPECT_EQ(front->mProductionType, 1);
    EXPECT_EQ(front->mProductionBase, 4);
    EXPECT_EQ(front->mProductionWorker, 2);
    EXPECT_TRUE(front->mProductionCivilianDependent);
    EXPECT_EQ(front->mTextureName, "NoName");
    EXPECT_EQ(front->mBuildingMapFile, "data/maps/buildings/noaccess_2x2_standard_building.cst");
    EXPECT_EQ(front->mTileIDStandard, -1);
    const BusinessLevelProperties* back = BusinessProperties::Find(B::SPEAK_EASY_1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->mNPCBuilding);
    EXPECT_EQ(back->mProductionType, 3) << "an unknown resource is liquor";
    // The word "yes" does not switch the flag on; the 1 in the front record does.
    EXPECT_FALSE(back->mProductionCivilianDependent);
    // The marker text shows that a failed lookup leaves both output strings alone, so a caller may
    // fill in its own defaults first.
    std::string building = "unchanged";
    std::string walk = "unchanged";
    EXPECT_FALSE(BusinessProperties::GetMapFiles(B::BANK, 0, building, walk));
    EXPECT_EQ(building, "unchanged");
    EXPECT_TRUE(BusinessProperties::GetMapFiles(B::RESTAURANT_1, 0, building, walk));
    EXPECT_EQ(walk, "data/maps/buildings/noaccess_2x2_standard_walk.wmap");
}

// The back record is read even when the file has no back type, so its
// defaults are recorded as every other key's are.
TEST_F(BusinessPropertiesTest, TheBackSectionIsReadWithoutABackType)
{
    TestSupport::WriteFile("config/system.ini", "[Inifile]\nLogDefaultValues = 1\n");
    // The setting has to be on disk before this reset, and both have to come before the load,
    // because defaults are recorded while the keys are read.
    VX::IniFile::ResetDiagnostics();
    TestSupport::WriteFile("props/f.ini", "[FRONT]\nBusinessType=KENNEL\n");
    bool loaded = false;
    Load(loaded);
    ASSERT_TRUE(loaded);
    // Diagnostics are looked up by file, section and key joined with colons, with the path as it
    // was given to the load.
    EXPECT_TRUE(VX::IniFile::HasBeenAccessed("props/f.ini:BACK:Name"));
    EXPECT_EQ(VX::IniFile::GetDefaultValue("props/f.ini:BACK:HoodlumType"), "none");
    EXPECT_EQ(VX::IniFile::GetDefaultValue("props/f.ini:FRONT:DefaultBackWalkMapFile"),
              "data/maps/buildings/noaccess_2x2_standard_walk.wmap");
}

TEST_F(BusinessPropertiesTest, AnUnknownTypeFailsTheLoad)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // A missing front type fails just like an unknown one. A missing back type is allowed, as
    // other tests here load files with a front section alone; only a back type that is named but
    // unknown fails.
    const Case cases[] = {
        {"unknown front", "[FRONT]\nBusinessType=CANDY_STORE\n"},
        {"no front", "[BACK]\nBusinessType=LOAN_SHARK\n"},
        {"unknown back", "[FRONT]\nBusinessType=PAWN_SHOP\n[BACK]\nBusinessType=CANDY_BACK\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the folder holds one bad file at a time.
        TestSupport::WriteFile("bad/x.ini", c.text);
        // Starting from true makes sure that the false checked below was set by the load.
        bool loaded = true;
        const std::string lines = Load(loaded, "bad/");
        EXPECT_FALSE(loaded);
        EXPECT_NE(lines.find("BusinessProperties: BusinessType not found"), std::string::npos) << lines;
    }
}

TEST_F(BusinessPropertiesTest, TileIdsByCornerAndTheCornerVariant)
{
    TestSupport::WriteFile("props/a.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nTileIDStandard=0\nTileIDLeftCorner=2\n"
                                          "TileIDRightCorner=5\n[BACK]\nBusinessType=LOAN_SHARK\nTileIDStandard=1\n");
    TestSupport::WriteFile("props/b.ini", "[FRONT]\nBusinessType=SAFEHOUSE_1\nTileIDStandard=10\n"
                                          "TileIDRightCorner=10\n");
    // Shares tile id 10 with the safehouse in b.ini, which is read earlier, to show that a search
    // by tile does not go by file order.
    TestSupport::WriteFile("props/c.ini", "[FRONT]\nBusinessType=GARAGE_BACK\nTileIDStandard=10\n");
    bool loaded = false;
    Load(loaded);
    ASSERT_TRUE(loaded);
    struct Case
    {
        int corner;
        int id;
    };
    // Corner 0 is the standard tile, 1 the right corner and 2 the left; a number outside that
    // range gives -1. The standard id of 0 is a valid tile, so callers must test against -1 and
    // not against zero.
    for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{2, 2}, Case{3, -1}, Case{-1, -1}})
        EXPECT_EQ(BusinessProperties::GetTileID(B::PAWN_SHOP, c.corner, 0), c.id) << c.corner;
    EXPECT_EQ(BusinessProperties::GetTileID(B::PAWN_SHOP, 0, 1), -1);
    EXPECT_TRUE(BusinessProperties::HasCornerVariant(B::PAWN_SHOP));
    EXPECT_FALSE(BusinessProperties::HasCornerVariant(B::SAFEHOUSE_1)) << "a right corner equal to the standard";
    EXPECT_FALSE(BusinessProperties::HasCornerVariant(B::LOAN_SHARK)) << "no right corner";

    struct Find
    {
        int id;
        bool found;
        B type;
    };
    // Corner tiles lead back to their type as the standard one does. Records without a corner tile
    // hold -1 there, yet a search for -1 must find nothing.
    const Find finds[] = {
        {2, true, B::PAWN_SHOP},
        {5, true, B::PAWN_SHOP},
        {1, true, B::LOAN_SHARK},
        {10, true, B::GARAGE_BACK}, // the lowest type naming it
        {11, false, B::BANK},
        {-1, false, B::BANK},
    };
    for (const Find& f : finds)
    {
        int level = -1;
        // No file here names a bank, so a type still at BANK and a level still at -1 show that a
        // failed search leaves its outputs untouched.
        B type = B::BANK;
        EXPECT_EQ(BusinessProperties::FindByTileID(f.id, level, type), f.found) << f.id;
        EXPECT_EQ(type, f.type) << f.id;
        EXPECT_EQ(level, f.found ? 0 : -1) << f.id;
    }
}
} // namespace

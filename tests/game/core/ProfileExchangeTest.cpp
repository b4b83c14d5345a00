#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "tests/support/TempFolder.h"

namespace
{
// A machine with a current profile and a second local profile.
class ProfileExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gKeyBindingTable.Init();
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        mOther = mProfile->CreateNewIdent();
    }
    void TearDown() override
    {
        gProfile = nullptr;
        mProfile.reset();
    }
    std::string Own(int n) const { return std::to_string(mProfile->GetIdent()) + "_hiscore" + std::to_string(n) + ".pro"; }
    std::string Other(int n) const { return std::to_string(mOther) + "_hiscore" + std::to_string(n) + ".pro"; }

    TestSupport::TempFolder mFolder{"profileexchange"};
    std::unique_ptr<PROFILE> mProfile;
    int mOther = 0;
};
} // namespace

TEST_F(ProfileExchangeTest, AReceivedFileIsStoredByteForByte)
{
    const std::string bytes("[Profile]\nName=Aldo\n\0SIGN\x01\x02\x03\x04", 26);
    const std::string message = ProfileExchange::BuildProfileMessage("42_hiscore0.pro", bytes);
    ASSERT_EQ(message.size(), 1 + 15 + 1 + bytes.size());
    EXPECT_EQ(message[0], 14);
    EXPECT_EQ(message[16], '\0');
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), true));
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/42_hiscore0.pro"), bytes);
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), false));
    EXPECT_EQ(TestSupport::ReadFile("profiles/42_hiscore0.pro"), bytes);
    // An empty file travels too.
    const std::string empty = ProfileExchange::BuildProfileMessage("43_hiscore1.pro", "");
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(empty.data(), empty.size(), true));
    EXPECT_TRUE(TestSupport::FileExists("profiles/temp/43_hiscore1.pro"));
}

TEST_F(ProfileExchangeTest, OnlyPlainForeignHighscoreNamesAreStored)
{
    struct Case
    {
        std::string name;
        bool temp;
        bool stored;
    } cases[] = {
        {"7_hiscore3.pro", false, true},
        {"../7_hiscore0.pro", true, false},
        {"../../x_hiscore0.pro", false, false},
        {"a/b_hiscore0.pro", false, false},
        {"a\\b_hiscore0.pro", false, false},
        {"..hiscore0.pro", false, false},
        {"", true, false},
        {"_hiscore0.pro", true, true},
        {"7.pro", false, false},
        {"7_hiscore.pro", false, false},
        {"7_hiscoreX.pro", false, false},
        {"7_hiscore0.pro.bak", false, false},
        {"7_hiscore10.pro", false, false},
        {"startup.vxscript", false, false},
        // The current profile's own files, anywhere they could land.
        {Own(0), false, false},
        {Own(3), false, false},
        {std::to_string(mProfile->GetIdent()) + ".pro", false, false},
        // Another local profile's files under "profiles/"; in the host's
        // temporary folder the same names rank as received.
        {Other(0), false, false},
        {Other(2), false, false},
        {Own(0), true, true},
        {Other(1), true, true},
    };
    for (const Case& c : cases)
    {
        const std::string message = ProfileExchange::BuildProfileMessage(c.name, "[Profile]\nName=Peer\n");
        const std::string path = std::string(c.temp ? "profiles/temp/" : "profiles/") + c.name;
        const std::string before = TestSupport::ReadFile(path);
        EXPECT_EQ(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), c.temp), c.stored)
            << "'" << c.name << "' temp " << c.temp;
        if (!c.stored)
            EXPECT_EQ(TestSupport::ReadFile(path), before) << "'" << c.name << "' changed";
        else
            EXPECT_EQ(TestSupport::ReadFile(path), "[Profile]\nName=Peer\n") << c.name;
    }
    EXPECT_FALSE(TestSupport::FileExists("7_hiscore0.pro"));
    EXPECT_FALSE(TestSupport::FileExists("../7_hiscore0.pro"));
}

TEST_F(ProfileExchangeTest, AMessageWithoutAnEndToItsNameIsDropped)
{
    const std::string name = "9_hiscore0.pro";
    const std::string noEnd = std::string(1, '\x0E') + name;
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(noEnd.data(), noEnd.size(), true));
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(noEnd.data(), 1, true));
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(nullptr, 20, true));
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/" + name));
    // The name ends at the first 0 byte; what follows is the file.
    const std::string early = std::string("\x0E" "9_hiscore0.pro\0" "1_hiscore0.pro\0x", 32);
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(early.data(), early.size(), true));
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/" + name), std::string("1_hiscore0.pro\0x", 16));
}

TEST_F(ProfileExchangeTest, ClearingRemovesEveryReceivedFileAndNothingElse)
{
    TestSupport::WriteFile("profiles/temp/1_hiscore0.pro", "a");
    TestSupport::WriteFile("profiles/temp/deeper/2_hiscore0.pro", "b");
    TestSupport::WriteFile("profiles/3_hiscore0.pro", "c");
    gProfileExchange.ClearReceivedProfiles();
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/1_hiscore0.pro"));
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/deeper/2_hiscore0.pro"));
    EXPECT_TRUE(TestSupport::FileExists("profiles/3_hiscore0.pro"));
    EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetProfileFileName(mProfile->GetIdent())));
}

/*
 * Pins the command bases of the owner classes to a fixed list, looked up by index and by name,
 * then checks what handing them out sets in the message sender. The bases climb by 100 from 1100
 * to 2900, in the order of the enum.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/characters/CommandBase.h"
#include "game/sim/CharacterMessageSender.h"

// The blocks travel in every order of the classes that own them: a different
// base on one machine would hand its orders to another class.
TEST(CommandBaseTest, TheNineteenBasesFollowTheFixedList)
{
    const std::pair<const char*, int> expected[] = {
        {"Blesser", 1100},        {"BodyCarrier", 1200}, {"Burglar", 1300},     {"Curser", 1400},
        {"Deployer", 1500},       {"Healer", 1600},      {"Impersonate", 1700}, {"PickPocketer", 1800},
        {"Rager", 1900},          {"Skimmer", 2000},     {"Gunman", 2100},      {"Bomber", 2200},
        {"Infiltrator", 2300},    {"Thief", 2400},       {"FamilyHenchman", 2500}, {"Lawyer", 2600},
        {"Seductress", 2700},     {"FamilySoldier", 2800}, {"Soldier", 2900},
    };
    // Asserted before the loop, which runs to OWNER_COUNT and would read past the list if the enum
    // had grown.
    ASSERT_EQ(static_cast<int>(sizeof expected / sizeof expected[0]), CommandBase::OWNER_COUNT);
    for (int i = 0; i < CommandBase::OWNER_COUNT; ++i)
    {
        const CommandBase::EOwner owner = static_cast<CommandBase::EOwner>(i);
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(CommandBase::GetOwnerName(owner), expected[i].first);
        EXPECT_EQ(CommandBase::Get(owner), expected[i].second);
        EXPECT_EQ(CommandBase::Find(expected[i].first), expected[i].second);
    }
    // The answer for no base is -1: one past the last owner, a name not listed, and null.
    EXPECT_EQ(CommandBase::Get(CommandBase::OWNER_COUNT), -1);
    EXPECT_EQ(CommandBase::Find("Character"), -1);
    EXPECT_EQ(CommandBase::Find(nullptr), -1);
}

TEST(CommandBaseTest, TheTakeOverOrderIsTheFamilySoldiersFifth)
{
    // The opcode base is static and outlives the test, so it is saved here and put back at the
    // end.
    const int saved = CharacterMessageSender::GetTakeOverOpcodeBase();
    CommandBase::HandOut();
    EXPECT_EQ(CharacterMessageSender::GetTakeOverOpcodeBase(), 2800);
    CharacterMessageSender::SetTakeOverOpcodeBase(saved);
}

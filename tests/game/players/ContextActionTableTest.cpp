#include <gtest/gtest.h>

#include <string>

#include "game/characters/CharacterProperties.h"
#include "game/players/ContextActionTable.h"
#include "tests/game/players/LocalPlayerFixture.h"

using LocalPlayerTesting::LocalPlayerTest;
using LocalPlayerTesting::TestSoldier;

TEST_F(LocalPlayerTest, ContextActionRowsPrioritiesAndKindsAsTheCursorAndTheOrdersReadThem)
{
    struct Case
    {
        int row;
        int priority;
        bool fallsBackToMove;
        bool outOfRange;
        const char* icon;
    };
    const Case cases[] = {
        {-1, 0, true, true, ""},
        {0, 340, false, false, "putoutcontract"},
        {1, 330, false, true, "notalk"},
        {4, 300, false, false, "attack"},
        {5, 290, true, false, "inoffice"},
        {20, 145, false, false, "pickupcrate"},
        // Out of order: it ranks above rows 16 to 20.
        {21, 185, false, false, "hire"},
        {32, 50, true, false, "steal_car"},
        {37, 9, true, false, "noattack"},
        // Rows outside the table count as no action in every lookup.
        {38, 0, true, true, ""},
        {-2, 0, true, true, ""},
        {1000, 0, true, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(GetContextActionPriority(c.row), c.priority);
        EXPECT_EQ(ContextActionFallsBackToMove(c.row), c.fallsBackToMove);
        EXPECT_EQ(IsOutOfRangeAction(c.row), c.outOfRange);
        EXPECT_EQ(TargetIconNames(c.row), c.icon);
    }
    EXPECT_EQ(ContextActionTexts(-1), "");
    EXPECT_EQ(ContextActionTexts(38), "");
    EXPECT_EQ(ContextActionTexts(22), "Bribe civilian - Cost: $1000");
    EXPECT_GT(GetContextActionPriority(21), GetContextActionPriority(16));
    EXPECT_LT(GetContextActionPriority(21), GetContextActionPriority(15));
}

TEST(ContextActionTableTest, EveryRowHasTextPriorityAndIcon)
{
    for (int row = 0; row < ContextActionTable::kRowCount; ++row)
    {
        SCOPED_TRACE(row);
        const ContextAction* action = ContextActionTable::GetRow(row);
        ASSERT_NE(action, nullptr);
        EXPECT_GT(action->mPriority, 0);
        EXPECT_NE(std::string(action->mTextKey), "");
        EXPECT_NE(std::string(action->mIconName), "");
        EXPECT_TRUE(action->mKind == 0 || action->mKind == 1 || action->mKind == 3);
    }
    EXPECT_EQ(ContextActionTable::GetRow(ContextActionTable::kRowCount), nullptr);
}

TEST_F(LocalPlayerTest, BlessTextCountsTheUnblessedUnitsAndSpellsAsTheTextsDo)
{
    struct Case
    {
        int selected;
        int blessed;
        const char* text;
    };
    const Case cases[] = {
        {3, 1, "For $400 your units will be blessed! (increases health)"},
        {2, 0, "For $400 your units will be blessed! (increases health)"},
        {1, 0, "For $200 your unit will be blessed! (increases health)"},
        {0, 0, "For $0 your unit will be blessed! (increases health)"},
        {2, 2, "Your units are allready blessed!"},
        {1, 1, "Your unit is allready blessed!"},
    };
    std::vector<TestSoldier*> soldiers;
    for (int i = 0; i < 3; ++i)
        soldiers.push_back(AddSoldier(0, 5.0f + static_cast<float>(i), 5.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        DeselectAllCharacters();
        for (int i = 0; i < c.selected; ++i)
        {
            soldiers[static_cast<size_t>(i)]->SetArmorModifier(i < c.blessed ? 0.8f : 1.0f, 0);
            Select(soldiers[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(ContextActionTexts(ContextActionTable::BLESS), c.text);
    }
}

TEST_F(LocalPlayerTest, HireTextNamesTheTypeAndCostOrOffersTheOwnUnitAPlaceInTheGroup)
{
    CharacterProperties saved = gCharacterProperties[BOUNCER];
    gCharacterProperties[BOUNCER].mUIName = "Doorman";
    gCharacterProperties[BOUNCER].mRecruitCost = 750;
    TestSoldier* own = AddSoldier(0, 5.0f, 5.0f);
    Character* stranger = CharacterGridSupport::Make<Character>(BOUNCER, 8.0f, 5.0f);
    CharacterGridSupport::Register(stranger, 30);
    mCharacters.push_back(stranger);

    PointAt(8.0f, 5.0f, stranger);
    EXPECT_EQ(ContextActionTexts(ContextActionTable::HIRE), "Hire Doorman - Cost: $750");
    PointAt(5.0f, 5.0f, own);
    EXPECT_EQ(ContextActionTexts(ContextActionTable::HIRE), "Make part of group");
    // A name with a format of its own stays text.
    gCharacterProperties[BOUNCER].mUIName = "%s%n%d";
    PointAt(8.0f, 5.0f, stranger);
    EXPECT_EQ(ContextActionTexts(ContextActionTable::HIRE), "Hire %s%n%d - Cost: $750");
    gCharacterProperties[BOUNCER] = saved;
}

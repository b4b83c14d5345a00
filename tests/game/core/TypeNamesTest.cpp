/*
 * Checks the tables that turn enum values into names and back, mostly by sending each value
 * through both directions and comparing. Lookups ignore case, but each table has its own answer
 * for an unknown name: -1, the count, or a named enumerator. Callers have to test for the one that
 * belongs to their table. The literal numbers pin enum positions, so inserting or reordering
 * entries shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/sim/TypeNames.h"

namespace
{

TEST(TypeNamesTest, CharacterTypesRoundTripAndIgnoreCase)
{
    for (int value = 0; value < CHARACTER_TYPE_COUNT; ++value)
    {
        const char* name = GetCharacterTypeName(static_cast<ECharacterType>(value));
        // Value 49 is a gap inside the range: it gives the same answer as a value outside it, so
        // there is no name to look up again.
        if (value == 49)
        {
            EXPECT_STREQ("", name);
            continue;
        }
        ASSERT_STRNE("", name) << value;
        EXPECT_EQ(value, GetCharacterType(name)) << name;
    }
    EXPECT_EQ(ASSASSIN, GetCharacterType("assassin"));
    EXPECT_STREQ("ASSASSIN", GetCharacterTypeName(ASSASSIN));
    EXPECT_EQ(CIVILIAN_FEMALE, GetCharacterType("Civilian_Female"));
    EXPECT_EQ(-1, GetCharacterType("DRAGON"));
    EXPECT_EQ(-1, GetCharacterType(""));
    // The whole name has to match; a known name with something after it is unknown.
    EXPECT_EQ(-1, GetCharacterType("GUNMANX"));
    EXPECT_STREQ("", GetCharacterTypeName(static_cast<ECharacterType>(-1)));
    EXPECT_STREQ("", GetCharacterTypeName(static_cast<ECharacterType>(65)));
}

TEST(TypeNamesTest, VehicleAndKindTablesGiveTheirFallbacks)
{
    for (int value = 0; value < VEHICLE_TYPE_COUNT; ++value)
        EXPECT_EQ(value, GetVehicleType(GetVehicleTypeName(static_cast<EVehicleType>(value))));
    EXPECT_EQ(POLICE, GetVehicleType("Police"));
    // An unknown vehicle gives the count, one past the last valid value, so a check for a negative
    // result would miss it.
    EXPECT_EQ(VEHICLE_TYPE_COUNT, GetVehicleType("TANK"));
    EXPECT_STREQ("", GetVehicleTypeName(static_cast<EVehicleType>(7)));

    for (int value = 0; value < BUSINESS_KIND_COUNT; ++value)
        EXPECT_EQ(value, static_cast<int>(GetBusinessKindByName(GetBusinessKindName(static_cast<EBusinessKind>(value)))));
    EXPECT_EQ(EBusinessKind::PARKING, GetBusinessKindByName("parking"));
    // The fallback is a usable kind, so the result alone cannot tell a misspelt name from GENERAL
    // itself.
    EXPECT_EQ(EBusinessKind::GENERAL, GetBusinessKindByName("SPACEPORT"));
    EXPECT_STREQ("", GetBusinessKindName(static_cast<EBusinessKind>(12)));
}

TEST(TypeNamesTest, BuildingTypesHaveNoZeroAndNoneIsUnknown)
{
    EXPECT_EQ(EBuildingType::NONE, GetBuildingTypeByName("NONE"));
    EXPECT_EQ(EBuildingType::NONE, GetBuildingTypeByName("CASTLE"));
    EXPECT_STREQ("", GetBuildingTypeName(static_cast<EBuildingType>(0)));
    EXPECT_STREQ("NONE", GetBuildingTypeName(EBuildingType::NONE));
    // Starts at 1 because 0 has no name here. NONE is both a name of its own and the answer for
    // unknown names.
    for (int value = 1; value < BUILDING_TYPE_COUNT; ++value)
    {
        const char* name = GetBuildingTypeName(static_cast<EBuildingType>(value));
        ASSERT_STRNE("", name) << value;
        EXPECT_EQ(value, static_cast<int>(GetBuildingTypeByName(name)));
    }
    EXPECT_EQ(EBuildingType::TATTOO_PARLOR, GetBuildingTypeByName("tattoo_parlor"));
    EXPECT_STREQ("", GetBuildingTypeName(static_cast<EBuildingType>(46)));
}

TEST(TypeNamesTest, BusinessTypesAreTheirPositions)
{
    struct Case
    {
        const char* name;
        // Number suffixes are part of the stored names and are not worked out: GAMBLING_DEN_2 is
        // entry 86, while GAMBLING_DEN_3 is not in the table and gives -1.
        int value;
    } cases[] = {
        {"GARAGE", 0}, {"garage_back", 1}, {"RESTAURANT_3", 22}, {"LOAN_SHARK", 64},
        {"GAMBLING_DEN_2", 86}, {"GAMBLING_DEN_3", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, static_cast<int>(GetBusinessType(c.name))) << c.name;
}

TEST(TypeNamesTest, AnimationAndActionStates)
{
    EXPECT_EQ(0, GetAnimationState("nostate"));
    EXPECT_EQ(1, GetAnimationState("idle"));
    EXPECT_EQ(92, GetAnimationState("IDLE_NEWSPAPER"));
    // An unknown animation gives the count, 93, which directly follows the last checked state, 92.
    EXPECT_EQ(ANIMATION_STATE_COUNT, GetAnimationState("FLY"));
    EXPECT_EQ(93, ANIMATION_STATE_COUNT);

    EXPECT_STREQ("NONE", GetCharacterStateName(ECharacterState::NONE));
    EXPECT_STREQ("PICKING_LOCK", GetCharacterStateName(ECharacterState::PICKING_LOCK));
    EXPECT_STREQ("", GetCharacterStateName(static_cast<ECharacterState>(29)));
    EXPECT_STREQ("", GetCharacterStateName(static_cast<ECharacterState>(-1)));
}

TEST(TypeNamesTest, SuperUnitsAreAssassinToFakeCop)
{
    struct Case
    {
        int type;
        // The range is 22 to 35 with both ends included; 21 and 36 test the edges, and 28 the
        // middle.
        bool super;
    } cases[] = {{-1, false}, {21, false}, {22, true}, {28, true}, {35, true}, {36, false}, {64, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.super, IsSuperUnitType(static_cast<ECharacterType>(c.type))) << c.type;
}

} // namespace

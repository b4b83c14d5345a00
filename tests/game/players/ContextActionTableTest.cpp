/*
 * Checks what the player is told about the action under the pointer and what a click then does
 * with it. The first tests read rows of the action table directly, for priority, fallback, icon
 * and text. The later ones place soldiers, strangers and a building, aim the pointer through the
 * shared tile picker, and compare the help line, the hover decision or the refusal message with
 * exact strings. Tests that change global character, weapon or business properties, or the
 * families' ammo pools, put them back or clear them at the end, since these outlive a single case.
 */
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/ContextActionDecision.h"
#include "game/players/ContextActionTable.h"
#include "game/players/WorldInputTarget.h"
#include "game/sim/UnshownMessages.h"
#include "tests/game/players/LocalPlayerFixture.h"

using LocalPlayerTesting::LocalPlayerTest;
using LocalPlayerTesting::TestSoldier;

TEST_F(LocalPlayerTest, ContextActionRowsPrioritiesAndKindsAsTheCursorAndTheOrdersReadThem)
{
    // One row of the table with what each lookup should return for it. Row -1 stands for no
    // action: priority 0, no icon, and both flags true.
    struct Case
    {
        int row;
        int priority;
        bool fallsBackToMove;
        bool outOfRange;
        const char* icon;
    };
    // The rows are picked to separate the two flags. Row 1 is out of range yet does not fall back
    // to a move, row 5 falls back yet is in range, and only rows outside the table have both set.
    // Row 37 is the last with an entry, so 38 tests the upper edge.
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
    // Priority does not follow the row number. Row 21 has 185 while row 20 has 145, so choosing
    // the better of two actions has to compare priorities, not rows.
    EXPECT_GT(GetContextActionPriority(21), GetContextActionPriority(16));
    EXPECT_LT(GetContextActionPriority(21), GetContextActionPriority(15));
}

// Walks the whole table, so a newly added row is checked without touching this test. It needs no
// world, hence no fixture.
TEST(ContextActionTableTest, EveryRowHasTextPriorityAndIcon)
{
    for (int row = 0; row < ContextActionTable::kRowCount; ++row)
    {
        SCOPED_TRACE(row);
        const ContextAction* action = ContextActionTable::GetRow(row);
        // Has to be an assertion that stops the test, as the lines below read through the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_GT(action->mPriority, 0);
        // Wrapped in a string so that the characters are compared; two plain character pointers
        // would be compared by address.
        EXPECT_NE(std::string(action->mTextKey), "");
        EXPECT_NE(std::string(action->mIconName), "");
        // Kind 2 is not accepted. A row with a new kind fails here until the list is extended.
        EXPECT_TRUE(action->mKind == 0 || action->mKind == 1 || action->mKind == 3);
    }
    // The row count is itself the first invalid index, and asking for it gives null rather than a
    // neighbouring entry.
    EXPECT_EQ(ContextActionTable::GetRow(ContextActionTable::kRowCount), nullptr);
}

// The price is $200 for each selected unit that is not yet blessed: 3 selected with 1 blessed
// leaves 2, so $400. The "allready" text needs at least one selected unit and all of them blessed;
// an empty selection still gets the offer, at $0 and in the singular. The odd spelling belongs to
// the expected text and must match it letter for letter.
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
    // Three soldiers cover the largest selection in the cases; they are reused from case to case.
    for (int i = 0; i < 3; ++i)
        soldiers.push_back(AddSoldier(0, 5.0f + static_cast<float>(i), 5.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Drops the selection of the case before, which would otherwise be counted in this one's
        // price.
        DeselectAllCharacters();
        for (int i = 0; i < c.selected; ++i)
        {
            // An armor modifier of 0.8 counts as blessed and 1.0 as not. It is written for every
            // selected soldier in each case because the value stays on him: the first case blesses
            // soldier 0, and the second needs him unblessed again.
            soldiers[static_cast<size_t>(i)]->SetArmorModifier(i < c.blessed ? 0.8f : 1.0f, 0);
            Select(soldiers[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(ContextActionTexts(ContextActionTable::BLESS), c.text);
    }
}

// The same row gives two texts, depending on who is under the pointer: a stranger is offered for
// his type's name and recruit cost, a man of the player's own family for the group.
TEST_F(LocalPlayerTest, HireTextNamesTheTypeAndCostOrOffersTheOwnUnitAPlaceInTheGroup)
{
    // A copy of the whole entry, as the table is global and the test overwrites both name and
    // cost.
    CharacterProperties saved = gCharacterProperties[BOUNCER];
    gCharacterProperties[BOUNCER].mUIName = "Doorman";
    gCharacterProperties[BOUNCER].mRecruitCost = 750;
    TestSoldier* own = AddSoldier(0, 5.0f, 5.0f);
    // Made as a plain character and given no family, which is what sets him apart from the soldier
    // above.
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
    // The name has to reach the result as data. If it were used as a format, its signs would be
    // expanded and the price would no longer line up with its own argument.
    EXPECT_EQ(ContextActionTexts(ContextActionTable::HIRE), "Hire %s%n%d - Cost: $750");
    gCharacterProperties[BOUNCER] = saved;
}

// The help line names the building under the mouse and who holds it, as the
// family that plays on this machine (slot 0, "boss") sees it; the rival is
// named as the session names its player.
TEST_F(LocalPlayerTest, TheHelpLineNamesTheBuildingUnderTheMouseAndWhoHoldsIt)
{
    // The properties added below are filed under this front type at level 0, so the building finds
    // the name "Pawn Shop" through it.
    const EBusinessType type = mBuilding->GetBusiness()->GetFrontType();
    for (int k = 0; k < 2; ++k)
        gFamilies[k].mIndex = k;
    // An owner or extortioner of -1 means none; other values are indexes into the families.
    struct Case
    {
        const char* name;
        int row;
        bool onTheBuilding;
        bool cityBuilding;
        int owner;
        int extortioner;
        const char* text;
    };
    // The action's text and the building's part are joined by " | ", and the bar disappears when
    // either is absent. A city building shows its name alone, without "free to take". The street
    // case gives the shop an owner but does not point at it, so the owner must not show.
    const Case cases[] = {
        {"a free shop", ContextActionTable::ATTACK, true, false, -1, -1, "Attack | Pawn Shop - free to take"},
        {"our shop", ContextActionTable::ATTACK, true, false, 0, -1, "Attack | Pawn Shop - yours"},
        {"the rival's shop", ContextActionTable::ATTACK, true, false, 1, -1, "Attack | Pawn Shop - owned by rival"},
        {"a shop paying us", -1, true, false, -1, 0, "Pawn Shop - pays you protection"},
        {"a shop paying the rival", -1, true, false, -1, 1, "Pawn Shop - pays rival protection"},
        {"the city's own", ContextActionTable::ATTACK, true, true, -1, -1, "Attack | Pawn Shop"},
        {"the street", ContextActionTable::ATTACK, false, false, 1, -1, "Attack"},
        {"nothing at all", -1, false, false, -1, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BusinessLevelProperties properties;
        properties.mName = "Pawn Shop";
        properties.mNPCBuilding = c.cityBuilding;
        // Added anew in each case because the city flag changes. The city case holds only if this
        // entry counts over those added before it for the same type and level.
        BusinessProperties::Add(type, 0, properties);
        if (c.owner >= 0)
            mBuilding->SetOwner(&gFamilies[c.owner]);
        if (c.extortioner >= 0)
            mBuilding->StartExtortion(&gFamilies[c.extortioner], 0.5f);
        // Pointing comes before the business is written into the result. The street case writes
        // none and expects just "Attack", so nothing of the previous case's building may remain.
        PointAt(31.0f, 31.0f);
        if (c.onTheBuilding)
            gTilePicker->GetResult().mBuildingFront.mBusiness = mBuilding->GetBusiness();
        EXPECT_EQ(HelpLineText(c.row, &gTilePicker->GetResult(), &gFamilies[0]), c.text);
        // Frees the shop again, so that the next case starts without an owner; a shop that pays
        // protection is expected to have none.
        if (c.owner >= 0)
            mBuilding->ClearOwner(false);
        if (c.extortioner >= 0)
            mBuilding->StopExtortion(false);
    }
    // A machine that plays no family sees no building as its own.
    mBuilding->SetOwner(&gFamilies[0]);
    gTilePicker->GetResult().mBuildingFront.mBusiness = mBuilding->GetBusiness();
    // With no family given as the viewer, the owner that read "yours" in the loop is named like
    // any other.
    EXPECT_EQ(HelpLineText(-1, &gTilePicker->GetResult(), nullptr), "Pawn Shop - owned by boss");
    mBuilding->ClearOwner(false);
    BusinessProperties::Clear();
}

// A living man under the pointer is named before the building behind him:
// a stranger by his kind, the family's own men by what they are to it and
// whether a click takes them; a body on the floor leaves the building named.
TEST_F(LocalPlayerTest, TheHelpLineNamesTheManUnderThePointerBeforeTheBuildingBehindHim)
{
    for (int k = 0; k < 2; ++k)
        gFamilies[k].mIndex = k;
    const ECharacterType kinds[] = {GUNMAN, BOUNCER, NPCBOSS};
    const char* names[] = {"Gunman", "Doorman", "Boss"};
    std::vector<CharacterProperties> saved;
    for (int k = 0; k < 3; ++k)
    {
        saved.push_back(gCharacterProperties[kinds[k]]);
        gCharacterProperties[kinds[k]].mUIName = names[k];
    }
    BusinessLevelProperties properties;
    properties.mName = "Pawn Shop";
    BusinessProperties::Add(mBuilding->GetBusiness()->GetFrontType(), 0, properties);
    // Owned by the player's family, so "Pawn Shop - yours" in a result shows that the line fell
    // through to the building.
    mBuilding->SetOwner(&gFamilies[0]);

    TestSoldier* own = AddSoldier(0, 31.0f, 31.0f);
    TestSoldier* commanded = AddSoldier(0, 32.0f, 31.0f);
    // The flag alone makes the difference from the gunman above: he is still family, but his line
    // no longer offers a left click to select him.
    commanded->SetNPCBossControlled(true);
    TestSoldier* rival = AddSoldier(1, 33.0f, 31.0f);
    TestSoldier* boss = CharacterGridSupport::Make<TestSoldier>(NPCBOSS, 34.0f, 31.0f);
    boss->SetFamily(&gFamilies[0]);
    boss->SetNPCBossControlled(true);
    // The number is taken before the character is appended, so it equals his position in the list.
    // Swapping the two steps would shift it by one.
    CharacterGridSupport::Register(boss, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(boss);
    Character* stranger = CharacterGridSupport::Make<Character>(BOUNCER, 32.0f, 32.0f);
    CharacterGridSupport::Register(stranger, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(stranger);
    Character* dead = CharacterGridSupport::Make<Character>(BOUNCER, 33.0f, 32.0f);
    CharacterGridSupport::Register(dead, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(dead);
    // Damage equal to the maximum hit points makes him a body, though he stays registered and can
    // still be pointed at.
    dead->SetDamage(dead->GetMaxHitPoints());

    struct Case
    {
        const char* name;
        Character* man;
        int row;
        const char* text;
    };
    // Strangers show only their type's name, while family and rivals get a description after it.
    // The family's boss is the exception: his line does not use the "Boss" set as his type's name
    // above.
    const Case cases[] = {
        {"a stranger", stranger, -1, "Doorman"},
        {"a stranger to hire", stranger, ContextActionTable::ATTACK, "Attack | Doorman"},
        {"our own gunman", own, -1, "Gunman - One of your family. Left-click selects him"},
        {"a gunman the boss commands", commanded, -1, "Gunman - One of your family, under the boss's orders"},
        {"our boss", boss, ContextActionTable::OUT_OF_RANGE_TO_TALK,
         "Out of range to talk | Lorvanzo - Boss of your family, who gives you the jobs. Select your capo and "
         "right-click him to talk"},
        {"the rival's gunman", rival, ContextActionTable::ATTACK, "Attack | Gunman - A man of another family"},
        {"a body on the floor", dead, -1, "Pawn Shop - yours"},
        {"nobody", nullptr, -1, "Pawn Shop - yours"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointAt(31.0f, 31.0f, c.man);
        // Set for every case, so each man competes with the same building for the line.
        gTilePicker->GetResult().mBuildingFront.mBusiness = mBuilding->GetBusiness();
        EXPECT_EQ(HelpLineText(c.row, &gTilePicker->GetResult(), &gFamilies[0]), c.text);
    }
    mBuilding->ClearOwner(false);
    BusinessProperties::Clear();
    for (int k = 0; k < 3; ++k)
        gCharacterProperties[kinds[k]] = saved[static_cast<size_t>(k)];
}

// A right click on a living man in front of a shop's door is no order to
// the shop: the door is offered only where nobody alive stands before it.
TEST_F(LocalPlayerTest, AManInFrontOfABuildingKeepsTheClickFromTheBuildingBehindHim)
{
    // The action the soldier reports for the business; the cases with a free door expect exactly
    // this number back as the cursor action.
    const int fortify = 8;
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    soldier->mBusinessKind = 1;
    soldier->mBusinessAction = fortify;
    Select(soldier);
    Character* stranger = CharacterGridSupport::Make<Character>(BOUNCER, 31.0f, 31.0f);
    CharacterGridSupport::Register(stranger, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(stranger);
    Character* dead = CharacterGridSupport::Make<Character>(BOUNCER, 32.0f, 31.0f);
    CharacterGridSupport::Register(dead, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(dead);
    dead->SetDamage(dead->GetMaxHitPoints());
    struct Case
    {
        const char* name;
        Character* man;
        bool door;
    };
    const Case cases[] = {{"nobody before the door", nullptr, true},
                          {"a man before the door", stranger, false},
                          {"a body before the door", dead, true}};
    ContextActionDecision::Selection selection;
    // The selection refers to the global list, so the soldier has to be selected before the
    // decision is made.
    selection.mCharacters = &gSelectedCharacters;
    selection.mLocalFamily = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointAt(31.0f, 31.0f, c.man);
        gTilePicker->GetResult().mBuildingFront.mBusiness = mBuilding->GetBusiness();
        gTilePicker->GetResult().mBuildingFront.mDistance = 20.0f;
        const ContextActionDecision::Hover hover = ContextActionDecision::Decide(&gTilePicker->GetResult(), selection);
        EXPECT_EQ(hover.mTarget.mCursorAction, c.door ? fortify : -1);
        // Action and building go together: a blocked door leaves both at -1, so no order can keep
        // a building without an action.
        EXPECT_EQ(hover.mTarget.mDoorBuildingId, c.door ? mBuilding->GetId() : -1);
    }
}

namespace
{
// A soldier holding a handgun, which fires the family's first pool.
class ArmedSoldier : public TestSoldier
{
public:
    explicit ArmedSoldier(ECharacterType type) : TestSoldier(type) {}
    int mWeapon = WEAPON_HANDGUN;
    // Returns the field whatever character is passed, so a test can change the weapon between
    // cases without an inventory.
    int GetCurrentWeapon(Character*) override { return mWeapon; }
};
} // namespace

// A click that offers an attack, with nobody selected able to fire, says
// there are no bullets; one armed man with bullets, or a weapon that needs
// none, is enough to stay silent. A talk from too far away says it walks.
TEST_F(LocalPlayerTest, AClickThatCannotDoWhatItOfferedSaysWhy)
{
    // A reference to the live global entry, with a copy beside it; the changes below therefore
    // reach the code under test and are undone from the copy.
    WeaponProperties& handgun = gWeaponProperties[WEAPON_HANDGUN];
    const WeaponProperties saved = handgun;
    handgun.mAmmoUsage = 1;
    // Pool 0 is the one each case fills below, so the bullets given there are those the handgun
    // needs.
    handgun.mAmmoPool = 0;
    ArmedSoldier* first = CharacterGridSupport::Make<ArmedSoldier>(GUNMAN, 10.0f, 10.0f);
    ArmedSoldier* second = CharacterGridSupport::Make<ArmedSoldier>(GUNMAN, 12.0f, 10.0f);
    for (ArmedSoldier* soldier : {first, second})
    {
        soldier->SetFamily(&gFamilies[0]);
        CharacterGridSupport::Register(soldier, static_cast<int>(mCharacters.size()));
        mCharacters.push_back(soldier);
    }
    const std::string noBullets = "No bullets! Buy them at an arms dealer you own.";
    struct Case
    {
        const char* name;
        int row;
        int bullets;
        int secondWeapon;
        bool both;
        std::string said;
    };
    // Only the attack row looks at bullets: a hire with none stays silent. The fourth case has an
    // empty pool too, but the second man's weapon needs no bullets, which is enough. The talk text
    // appears whatever the bullets.
    const Case cases[] = {
        {"an attack without bullets", ContextActionTable::ATTACK, 0, WEAPON_HANDGUN, true, noBullets},
        {"one man alone without bullets", ContextActionTable::ATTACK, 0, WEAPON_HANDGUN, false, noBullets},
        {"an attack with bullets", ContextActionTable::ATTACK, 5, WEAPON_HANDGUN, true, ""},
        {"a second man who needs none", ContextActionTable::ATTACK, 0, WEAPON_NONE, true, ""},
        {"a hire without bullets", ContextActionTable::HIRE, 0, WEAPON_HANDGUN, true, ""},
        {"a talk from afar", ContextActionTable::OUT_OF_RANGE_TO_TALK, 0, WEAPON_HANDGUN, true,
         "Too far away to talk! Walking closer."},
        {"no action", -1, 0, WEAPON_HANDGUN, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied first so that the count of one case stands alone; the cases with 0 follow one
        // with 5.
        gFamilies[0].mAmmoPools.Clear();
        gFamilies[0].mAmmoPools.Add(0, c.bullets);
        second->mWeapon = c.secondWeapon;
        std::vector<Character*> selected = {first};
        if (c.both)
            selected.push_back(second);
        EXPECT_EQ(ContextActionDecision::ClickRefusal(selected, c.row), c.said);
    }
    // Nobody selected refuses nothing.
    EXPECT_EQ(ContextActionDecision::ClickRefusal({}, ContextActionTable::ATTACK), "");

    // The player's click itself: with both men selected and no bullets, the
    // attack's click leaves the line for this machine's list (kept among the
    // unshown ones, as no interface takes it here); once more with bullets,
    // nothing.
    Select(first);
    Select(second);
    // Keeps the click independent of the last case above. With no weapon in his hands the second
    // man would silence the message even at 0 bullets.
    second->mWeapon = WEAPON_HANDGUN;
    for (const int bullets : {0, 5})
    {
        SCOPED_TRACE(bullets);
        gFamilies[0].mAmmoPools.Clear();
        gFamilies[0].mAmmoPools.Add(0, bullets);
        // Without this the line from the round with no bullets would still be there when the round
        // with 5 expects an empty list.
        UnshownMessages::Clear();
        PointAt(20.0f, 20.0f);
        gWorldInputTarget.Clear();
        // Set after the clear, which would otherwise wipe it; the click then carries an attack
        // with nothing else in its target.
        gWorldInputTarget.mCursorAction = ContextActionTable::ATTACK;
        gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
        // Compares the whole list, so two men without bullets must give one line between them, not
        // one each.
        EXPECT_EQ(UnshownMessages::Get(), bullets == 0 ? std::vector<std::string>({noBullets})
                                                       : std::vector<std::string>());
    }
    UnshownMessages::Clear();
    gFamilies[0].mAmmoPools.Clear();
    handgun = saved;
}

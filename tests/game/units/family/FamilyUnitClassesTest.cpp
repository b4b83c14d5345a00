/*
 * Checks what sets the seductress, the henchman, the lawyer and the NPC boss apart from the other
 * household units. Each test activates its units in the fixture's world, puts them in a family as
 * soldier or capo, and then asks them questions or sends them orders directly. The property table,
 * the families and the game clock are global, so the order of setup matters: table entries are
 * changed before a unit is activated and put back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Archive.h"
#include "game/units/family/FamilyHenchman.h"
#include "game/units/family/Lawyer.h"
#include "game/units/family/NpcBoss.h"
#include "game/units/family/Seductress.h"
#include "tests/game/units/UnitGridSupport.h"
#include "tests/game/units/family/HouseholdSupport.h"
#include "tests/support/TempFolder.h"

using UnitGridSupport::Order;

namespace
{
class FamilyUnitClassesTest : public HouseholdSupport::HouseholdFixture
{
protected:
    // The points share y = 100, so the difference in x is the distance between two units.
    static VX::Vec2f Street(float x) { return VX::Vec2f(x, 100.0f); }
};

// She seduces only men she may: not her own family's, not the household's
// units, not plain civilians, not a prospect her family has no room for, not
// a woman and not a store manager.
TEST_F(FamilyUnitClassesTest, TheSeductressSeducesOnlyTheMenSheMay)
{
    Seductress* her = Activate<Seductress>(SEDUCTRESS, Street(10.0f));
    // As the capo she gives her family the room for new members.
    gFamilies[0].SetCapo(her);
    // The weapon is 32 where she may seduce the target and 0 where she may not. The look matters
    // for prospects, whose type alone does not tell what they appear to be.
    struct Case
    {
        ECharacterType type;
        ECharacterType look;
        int family;
        bool male;
        bool roomInFamily;
        int weapon;
        const char* what;
    };
    const Case cases[] = {
        {GUNMAN, HouseholdSupport::kAnyLook, 1, true, true, 32, "a man of another family"},
        {GUNMAN, HouseholdSupport::kAnyLook, 1, false, true, 0, "a woman of another family"},
        {GUNMAN, HouseholdSupport::kAnyLook, 0, true, true, 0, "her own family's"},
        {FAMILYHENCHMAN, HouseholdSupport::kAnyLook, 1, true, true, 0, "a household unit"},
        {CIVILIAN_MALE, HouseholdSupport::kAnyLook, -1, true, true, 0, "a civilian"},
        {PROSPECT, GUNMAN, -1, true, true, 32, "a prospect she has room for"},
        {PROSPECT, GUNMAN, -1, true, false, 0, "a prospect she has no room for"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The sex is read from the entry of the look when there is one, otherwise from that of the
        // type. For a prospect who looks like a gunman, the GUNMAN entry is therefore the one to
        // change and restore.
        const ECharacterType looks = c.look != HouseholdSupport::kAnyLook ? c.look : c.type;
        const bool savedMale = gCharacterProperties[looks].mIsMale;
        gCharacterProperties[looks].mIsMale = c.male;
        // Clearing the list drops members left by the case before. A case without room then gets
        // the 40 made-up ids 1000 to 1039, which fill the family without activating anyone.
        gFamilies[0].mMemberIds.clear();
        for (int i = 0; !c.roomInFamily && i < 40; ++i)
            gFamilies[0].mMemberIds.push_back(1000 + i);
        Character* target = Activate<Character>(c.type, Street(14.0f), c.look);
        // The family number is tested first because -1 must not be used as an index. Civilians and
        // prospects carry -1 and stay outside any family.
        if (c.family >= 0 && target->GetCharacterClass() == Character::CLASS_MAFIOSO)
            gFamilies[c.family].AddSoldier(target);
        EXPECT_EQ(her->GetCurrentWeapon(target), c.weapon);
        // This depends on the target's sex alone: a man of her own family gets weapon 0 from her,
        // yet he cannot attack her either.
        EXPECT_EQ(her->CanBeAttackedBy(target), !c.male);
        gCharacterProperties[looks].mIsMale = savedMale;
        mWorld->DeActivateCharacter(target->GetID(), false);
    }
    // Without a target there is nobody to rule out, so she holds the same weapon as for a
    // permitted man.
    EXPECT_EQ(her->GetCurrentWeapon(nullptr), 32);
}

// A henchman's motivation, running since the given time.
struct MotivationOf : FamilyHenchman
{
    static void Start(FamilyHenchman& henchman, int since)
    {
        // Naming the fields through the derived struct opens protected members, and the resulting
        // member pointers belong to the base class. They therefore work on a henchman who is not a
        // MotivationOf, with no cast.
        henchman.*(&MotivationOf::mbMotivating) = true;
        henchman.*(&MotivationOf::miLastMotivationTime) = since;
    }
};

// The henchman's motivation keys; a motivation older than its duration ends
// at the first think.

TEST_F(FamilyUnitClassesTest, TheHenchmanReadsHisKeysAndEndsAnOldMotivation)
{
    TestSupport::WriteFile("FAMILYHENCHMAN.ini", "[Specials]\nMotivationDuration=2500\nMinMotivationInterval=7000\n");
    VX::IniFile* ini = VX::IniFile::Open("FAMILYHENCHMAN.ini");
    VX::IniFile* saved = gCharacterProperties[FAMILYHENCHMAN].mIniFile;
    // The file has to be in the table while the henchman is activated, as that is when he reads
    // his keys. It is closed before the checks, so the values must be his own by then.
    gCharacterProperties[FAMILYHENCHMAN].mIniFile = ini;
    FamilyHenchman* made = Activate<FamilyHenchman>(FAMILYHENCHMAN, Street(10.0f));
    gCharacterProperties[FAMILYHENCHMAN].mIniFile = saved;
    VX::IniFile::Close(ini);
    EXPECT_EQ(made->GetMotivationDuration(), 2500);
    EXPECT_EQ(made->GetMinMotivationInterval(), 7000);
    EXPECT_EQ(made->GetLastMotivationTime(), -100000);

    // The motivation running since 1000 ms, 2.5 s long.
    FamilyHenchman* loaded = made;
    MotivationOf::Start(*loaded, 1000);
    EXPECT_TRUE(loaded->IsMotivating());
    // The motivation runs out at 1000 + 2500 = 3500 ms. The division rounds down, so this time is
    // never past 3499, and the extra step below always lands beyond 3500. With steps of 40 ms the
    // two times would be 3480 and 3520.
    gGameTime.SetStep(3499 / gGameTime.GetStepLength());
    loaded->Think();
    EXPECT_TRUE(loaded->IsMotivating()) << "2.5 s have not passed";
    gGameTime.SetStep(3500 / gGameTime.GetStepLength() + 1);
    loaded->Think();
    EXPECT_FALSE(loaded->IsMotivating());

    Command move = Order({0, 0});
    move.mPayload.WriteFloat(20.0f);
    move.mPayload.WriteFloat(100.0f);
    // The coordinates are appended after the two numbers from Order, so the read position goes
    // back to the start for the dispatch to see the whole order.
    move.mPayload.SetReadPos(0);
    EXPECT_TRUE(loaded->DispatchCommand(move)) << "his orders are the household's";
    EXPECT_FALSE(loaded->IsMotivating()) << "nothing starts a motivation";
}

// The lawyer takes the bribe orders of his block, recruits in a building
// nobody owns, and leaves a civilian his family has bribed to the household's
// orders.
TEST_F(FamilyUnitClassesTest, TheLawyerBribesWithHisOrdersAndRecruitsAnywhere)
{
    Lawyer* lawyer = Activate<Lawyer>(LAWYER, Inside(mShop));
    gFamilies[0].SetCapo(lawyer);
    for (int opcode : {1, Lawyer::ORDER_BRIBE, Lawyer::ORDER_BRIBE_TOO})
    {
        SCOPED_TRACE(opcode);
        Civilian* civilian = Activate<Civilian>(CIVILIAN_MALE, Inside(mShop) + VX::Vec2f(1.0f, 0.0f));
        // Starting from -1 shows whether the query really filled in the cursor.
        int cursor = -1;
        if (opcode != Lawyer::ORDER_BRIBE_TOO)
        {
            EXPECT_TRUE(lawyer->QueryCharacterCommand(civilian, opcode, &cursor));
            EXPECT_EQ(cursor, Lawyer::kBribeCommand);
        }
        Command bribe = Order({opcode, 0, civilian->GetID()});
        EXPECT_TRUE(lawyer->DispatchCommand(bribe));
        EXPECT_EQ(lawyer->GetBribeTarget(), civilian->GetID());
        // Once the civilian is bribed, the same order must clear the target set a moment ago. Only
        // the target is checked, because the order itself passes on to the household's handling.
        civilian->SetBribeFamily(&gFamilies[0]);
        Command again = Order({opcode, 0, civilian->GetID()});
        lawyer->DispatchCommand(again);
        EXPECT_EQ(lawyer->GetBribeTarget(), -1) << "already the family's: not a bribe";
        mWorld->DeActivateCharacter(civilian->GetID(), false);
    }
    FamilySoldier* henchman = Activate<FamilySoldier>(FAMILYHENCHMAN, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
    // He joins the family first, so his refusal below comes from the building and not from having
    // no family.
    gFamilies[0].AddSoldier(henchman);
    Character* prospect = AddProspect(GUNMAN, Inside(mShop) + VX::Vec2f(2.0f, 0.0f));
    EXPECT_TRUE(lawyer->CanRecruit(prospect)) << "a shop nobody owns";
    EXPECT_FALSE(henchman->CanRecruit(prospect)) << "the henchman needs the family's own building";
    // Same shop and same lawyer, so only the prospect's look can explain the refusal.
    Character* collector = AddProspect(COLLECTER, Inside(mShop) + VX::Vec2f(2.0f, 1.0f));
    EXPECT_FALSE(lawyer->CanRecruit(collector));
}

// The NPC boss's death ends his rule and tells the other players, unless he
// had become the family's capo.
TEST_F(FamilyUnitClassesTest, TheNpcBossDeathEndsTheBossModeUnlessHeIsTheCapo)
{
    NpcBoss* boss = Activate<NpcBoss>(NPCBOSS, Street(10.0f), RUSSIANBOSS);
    EXPECT_EQ(boss->GetVisualType(), RUSSIANBOSS);
    gFamilies[0].AddSoldier(boss);
    gFamilies[0].SetBossMode(1);
    boss->OnDeath();
    EXPECT_EQ(gFamilies[0].GetBossMode(), 0);

    NpcBoss* capo = Activate<NpcBoss>(NPCBOSS, Street(12.0f), RUSSIANBOSS);
    gFamilies[0].SetCapo(capo);
    // The first death left the mode at 0, so it is set again; 2 surviving shows that the capo's
    // death does not touch it.
    gFamilies[0].SetBossMode(2);
    capo->OnDeath();
    EXPECT_EQ(gFamilies[0].GetBossMode(), 2);
}
} // namespace

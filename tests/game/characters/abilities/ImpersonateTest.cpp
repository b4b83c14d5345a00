/*
 * Tests taking over an enemy's body: which targets are offered, what changes in both characters
 * and in the family when the swap happens, and what follows when the body dies or no id is free
 * for the corpse. The swap adds a character and the body's death removes one, so units are created
 * through the world and draw their ids from a pool the fixture fills. Stepping goes by id, not by
 * pointer, because a character may be gone after any update.
 */
#include <gtest/gtest.h>

#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/Impersonate.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/units/soldiers/Infiltrator.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"

using UnitGridSupport::Order;

namespace
{
// The characters come into play through the world, which owns them, so
// that the ability may take them out of it.
class ImpersonateTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    void SetUp() override
    {
        AbilityGridTest::SetUp();
        MakeWorld();
        // Makes 64 empty slots. Ids 10 to 63 are then offered as free, pushed in descending order
        // so that 10 is at the back of the list.
        gCharacterTable.resize(64, nullptr);
        for (int id = 63; id >= 10; --id)
            gFreeCharacterIDs.push_back(id);
    }
    void TearDown() override
    {
        // The pool is global, so leftover ids would be handed out in the next test.
        gFreeCharacterIDs.clear();
        UnitGridTest::TearDown();
    }

    // Activates a character in the world, then places it and adds it to the family; a negative
    // family leaves it without one. Each call uses up a free id, so the pool must not be empty.
    Mafioso* InPlay(ECharacterType type, float x, float y, int family)
    {
        testing::internal::CaptureStdout();
        Character* c = g_pWorld->ActivateCharacter(type, nullptr, false, type, -1);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(c, nullptr);
        c->SetPos(x, y);
        Mafioso* unit = dynamic_cast<Mafioso*>(c);
        EXPECT_NE(unit, nullptr);
        if (unit != nullptr && family >= 0)
            gFamilies[family].AddSoldier(unit);
        // Stops units of rival families from opening fire on each other, which would change the
        // hit points and deaths these tests count.
        unit->SetWillAutoAttack(false);
        return unit;
    }
    // A gunman with the ability attached by hand, allowed to take gunmen and henchmen. Inside the
    // fixture this name hides the class of the same name, which is why the last test writes
    // ::Infiltrator.
    Mafioso* Infiltrator(float x, float y)
    {
        Mafioso* unit = InPlay(GUNMAN, x, y, 0);
        mImpersonate = new Impersonate(unit);
        mImpersonate->AddAllowedType(GUNMAN);
        mImpersonate->AddAllowedType(HENCHMAN);
        unit->AttachFunction(mImpersonate);
        return unit;
    }
    void StepAll(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            Tick();
            // Iterates over a copy, because an update may add or remove active characters and so
            // invalidate iterators into the original.
            for (int id : std::vector<int>(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end()))
            {
                Character* c = Character::FromID(id);
                // An id in the copy may belong to a character that an earlier update in this step
                // removed, in which case the lookup gives null.
                if (c != nullptr)
                    c->Update();
            }
        }
    }

    Impersonate* mImpersonate = nullptr;
};
} // namespace

TEST_F(ImpersonateTest, OnlyLivingEnemyUnitsOfTheAllowedTypesNotHeldByTheFamilyAreOffered)
{
    Mafioso* infiltrator = Infiltrator(2.5f, 12.5f);
    Mafioso* gunman = InPlay(GUNMAN, 12.5f, 12.5f, 1);
    Mafioso* bouncer = InPlay(BOUNCER, 14.5f, 12.5f, 1);
    Mafioso* ownGunman = InPlay(GUNMAN, 16.5f, 12.5f, 0);
    Mafioso* held = InPlay(GUNMAN, 18.5f, 12.5f, 1);
    // The victim still belongs to family 1 but is controlled by a unit of family 0, and that
    // control is what rules it out.
    held->SetControllingCharacter(ownGunman);
    Mafioso* dead = InPlay(GUNMAN, 20.5f, 12.5f, 1);
    dead->SetDamage(dead->GetMaxHitPoints());
    struct Case
    {
        Character* target;
        int command;
        bool offered;
        int cursor;
        const char* what;
    };
    // The cursor turns to 14 once opcode and type fit, even if the target is then refused as own,
    // held or dead. With a wrong opcode or type it stays at -1.
    const Case cases[] = {
        {gunman, 1701, true, 14, "an enemy gunman"},
        {gunman, 1, true, 14, "by the plain opcode"},
        {gunman, 2, false, -1, "another order"},
        {bouncer, 1701, false, -1, "a bouncer is no allowed type"},
        {ownGunman, 1701, false, 14, "an own gunman"},
        {held, 1701, false, 14, "a gunman the family already holds"},
        {dead, 1701, false, 14, "a dead gunman"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int cursor = -1;
        EXPECT_EQ(mImpersonate->QueryCharacterCommand(c.target, c.command, &cursor), c.offered);
        EXPECT_EQ(cursor, c.cursor);
    }
    (void)infiltrator;
}

// The infiltrator walks up, takes the victim's place and moves it by his
// orders; when the body is killed he leaves the world in that step.
TEST_F(ImpersonateTest, TheBodyTakenObeysTheInfiltratorWhoLeavesTheWorldWhenItDies)
{
    Mafioso* infiltrator = Infiltrator(2.5f, 12.5f);
    Mafioso* victim = InPlay(GUNMAN, 12.5f, 12.5f, 1);
    // Taken while the character exists; at the end only the id may be used, as the object has been
    // removed.
    const int infiltratorId = infiltrator->GetID();
    const int kills = gFamilies[0].GetKillCount();
    Command order = Order({1701, 1, victim->GetID()});
    ASSERT_TRUE(infiltrator->DispatchCommand(order));
    VX::Vec2f standing;
    for (int i = 0; i < 400 && mImpersonate->GetControlledID() < 0; ++i)
    {
        // Remembers the place before each step, so after the loop it holds where the infiltrator
        // stood just before the swap moved him off the map.
        standing = infiltrator->GetPos();
        StepAll(1);
    }
    ASSERT_EQ(mImpersonate->GetControlledID(), victim->GetID());
    EXPECT_FLOAT_EQ(infiltrator->GetPosX(), -10.0f) << "off the map";
    EXPECT_NEAR(victim->GetPos().Dist(standing), 0.0f, 0.5f) << "the body stands where the infiltrator stood";
    EXPECT_EQ(victim->GetControllingCharacter(), infiltrator);
    EXPECT_EQ(victim->GetOrderFamily(), 0);
    // Taking the body counts as a kill for the family, although the victim's own character lives
    // on under its control.
    EXPECT_EQ(gFamilies[0].GetKillCount(), kills + 1);
    int corpses = 0;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        // The victim is excluded by pointer and the infiltrator by having hit points, so only the
        // new dead gunman is counted.
        if (c != nullptr && c != victim && c->GetHitPoints() <= 0 && c->GetType() == GUNMAN)
            ++corpses;
    }
    EXPECT_EQ(corpses, 1) << "a corpse of the victim's look stays behind";

    Command move = Order({0, 1});
    move.mPayload.WriteFloat(40.0f);
    move.mPayload.WriteFloat(12.5f);
    move.mPayload.SetReadPos(0);
    // The order is given to the infiltrator, who is off the map; the victim's movement shows that
    // it was passed on.
    ASSERT_TRUE(infiltrator->DispatchCommand(move));
    EXPECT_FALSE(victim->GetLocomotion()->IsStopped()) << "the order moves the body";

    victim->SetDamage(victim->GetMaxHitPoints());
    StepAll(1);
    EXPECT_EQ(Character::FromID(infiltratorId), nullptr) << "the infiltrator left the world";
}

TEST_F(ImpersonateTest, WithoutAFreeIdForTheCorpseNothingIsTaken)
{
    Mafioso* infiltrator = Infiltrator(2.5f, 12.5f);
    Mafioso* victim = InPlay(GUNMAN, 12.5f, 12.5f, 1);
    const int kills = gFamilies[0].GetKillCount();
    // Emptied only after both units are in play, since creating them needs ids too. The corpse is
    // then the one thing that can't be made.
    gFreeCharacterIDs.clear();
    testing::internal::CaptureStdout();
    // Called directly, without order or walk, so that the checks below see the effect of the
    // failed swap alone: control, kill count and both positions must be unchanged.
    EXPECT_FALSE(mImpersonate->TakeIdentity(victim));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mImpersonate->GetControlledID(), -1);
    EXPECT_EQ(victim->GetControllingCharacter(), nullptr);
    EXPECT_EQ(gFamilies[0].GetKillCount(), kills);
    EXPECT_FLOAT_EQ(infiltrator->GetPosX(), 2.5f);
    EXPECT_FLOAT_EQ(victim->GetPosX(), 12.5f);
}

// The panels and the group keys show and select an infiltrator through his
// disguise: the body he wears, and himself again once it is gone.
TEST_F(ImpersonateTest, TheInfiltratorsDisguiseIsTheBodyHeWears)
{
    ::Infiltrator* infiltrator = dynamic_cast<::Infiltrator*>(InPlay(INFILTRATOR, 2.5f, 12.5f, 0));
    ASSERT_NE(infiltrator, nullptr);
    // This unit type brings its own ability, so the one that the fixture's helper would attach
    // isn't needed.
    mImpersonate = infiltrator->GetImpersonate();
    Mafioso* victim = InPlay(GUNMAN, 12.5f, 12.5f, 1);
    EXPECT_EQ(infiltrator->GetDisguiseID(), -1) << "as himself";
    Command order = Order({1701, 1, victim->GetID()});
    ASSERT_TRUE(infiltrator->DispatchCommand(order));
    // Steps until the body is taken, 400 steps at most. If that never happened, the comparison
    // below would fail with -1.
    for (int i = 0; i < 400 && mImpersonate->GetControlledID() < 0; ++i)
        StepAll(1);
    EXPECT_EQ(infiltrator->GetDisguiseID(), victim->GetID());
}

/*
 * Checks a healer from the order to the end of the treatment: who is accepted as a patient, how
 * fast hit points return, and whom he turns to afterwards. Dispatched orders are followed by
 * stepping the simulation until a patient's damage or the healer's target changes. The search for
 * the next patient goes by what the family sees, so tests add wounded units to family 0's visible
 * characters and, where cases share the fixture, remove them again.
 */
#include <gtest/gtest.h>

#include "game/characters/abilities/Healer.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class HealerTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    // A gunman of family 0 standing in for the store manager.
    Soldier* Medic(float x, float y)
    {
        Soldier* medic = Armed(x, y, 0);
        mHealer = new Healer(medic);
        medic->AttachFunction(mHealer);
        return medic;
    }

    // The ability of the medic made last; each call to Medic() replaces it.
    Healer* mHealer = nullptr;
};
} // namespace

// One hit point per tick of at least 101 ms (every second 64 ms step), an
// experience point each, until the patient is whole.
TEST_F(HealerTest, APatientRegainsOneHitPointPerTickAndTheHealerAnExperiencePointEach)
{
    Soldier* medic = Medic(2.5f, 12.5f);
    Soldier* patient = Armed(12.5f, 12.5f, 0);
    patient->SetDamage(5);
    Command order = Order({1601, 0, patient->GetID()});
    ASSERT_TRUE(medic->DispatchCommand(order));
    EXPECT_EQ(medic->GetStatus(), Healer::kStatusHealing);
    // The first drop in damage also marks the end of the walk, so the distance check after it is
    // made at the moment treatment begins.
    ASSERT_TRUE(StepUntil([&] { return patient->GetDamage() < 5; }, 400));
    // Treatment is expected within a distance of 2, with 1 more allowed for where the walk ends.
    EXPECT_LE(medic->GetPos().Dist(patient->GetPos()), 2.0f + 1.0f);
    // Starts with the time of the first point healed. Five points of damage thus give five entries
    // and four gaps.
    std::vector<int> ticks{gGameTime.GetTime()};
    // The bound on the count ends the loop even if the damage never reached zero.
    while (patient->GetDamage() > 0 && ticks.size() < 20)
    {
        const int damage = patient->GetDamage();
        ASSERT_TRUE(StepUntil([&] { return patient->GetDamage() < damage; }, 10));
        ticks.push_back(gGameTime.GetTime());
    }
    ASSERT_EQ(ticks.size(), 5u);
    // One step of 64 ms is less than the 101 ms needed and two make 128, so points come exactly
    // two steps apart.
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], 2 * CharacterGridSupport::kStepLength) << i;
    EXPECT_FLOAT_EQ(medic->GetCombatXP(), 5.0f);
}

TEST_F(HealerTest, OnlyWoundableUnitsOfTheOwnFamilyAreTakenAndForcedOrdersAreRefused)
{
    Soldier* medic = Medic(2.5f, 2.5f);
    Soldier* own = Armed(12.5f, 2.5f, 0);
    Soldier* enemy = Armed(22.5f, 2.5f, 1);
    Soldier* dead = Armed(32.5f, 2.5f, 0);
    dead->SetDamage(dead->GetMaxHitPoints());
    struct Case
    {
        int opcode;
        int mode;
        Character* target;
        bool taken;
        const char* what;
    };
    // In the mode, bit 0 means running and 2 means forced. Forced is refused even for the unit
    // that the first row accepts.
    const Case cases[] = {
        {1601, 0, own, true, "heal an own unit"},
        {1, 1, own, true, "the plain opcode, running"},
        {1601, 2, own, false, "forced"},
        {1601, 0, enemy, false, "another family's unit"},
        {1601, 0, dead, false, "a dead unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops a treatment accepted by the row before, so that each order meets an idle healer.
        mHealer->CancelAction();
        Command order = Order({c.opcode, c.mode, c.target->GetID()});
        EXPECT_EQ(mHealer->HandleCommand(order), c.taken);
        if (!c.taken)
        {
            EXPECT_EQ(order.mPayload.ReadInt(), c.opcode) << "rewound";
        }
        else
        {
            EXPECT_EQ(mHealer->IsRunning(), (c.mode & 1) != 0);
        }
    }
    int cursor = -1;
    EXPECT_FALSE(mHealer->QueryCharacterCommand(enemy, 1601, &cursor));
    // The healer's cursor is set although the enemy is refused, so the return value alone tells
    // whether the order is possible.
    EXPECT_EQ(cursor, 28);
    EXPECT_TRUE(medic->QueryCharacterCommand(own, 1601, &cursor));
    EXPECT_EQ(cursor, 28);
}

// The next patient: a wounded own unit the family sees, within 20 of the
// first patient's place and nearer than 20 to the healer, the nearest first.
TEST_F(HealerTest, TheNextPatientIsTheNearestWoundedOwnUnitNearTheFirstPatient)
{
    struct Case
    {
        std::vector<VX::Vec2f> wounded;  // in the family's order
        int expected;                    // index into wounded, -1 none
        const char* what;
    };
    // The healer is at x = 12.5 and the first patient at 30. In the first row the units are 12 and
    // 5 from the healer, and both are within 20 of the patient. In the second both are 4 across
    // and 3 up or down, so 5 away. In the third the unit is 7.5 from the patient but 25 from the
    // healer.
    const Case cases[] = {
        {{{24.5f, 12.5f}, {17.5f, 12.5f}}, 1, "5 away before 12 away"},
        {{{16.5f, 15.5f}, {16.5f, 9.5f}}, 0, "a tie keeps the earlier"},
        {{{37.5f, 12.5f}}, -1, "25 away, though next to the first patient"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Soldier* medic = Medic(12.5f, 12.5f);
        Soldier* first = Armed(30.0f, 12.5f, 0);
        // Wounded so that there is something to treat, but not added to the visible units, so the
        // search can't return it.
        first->SetDamage(1);
        std::vector<Soldier*> wounded;
        for (const VX::Vec2f& at : c.wounded)
        {
            wounded.push_back(Armed(at.x, at.y, 0));
            wounded.back()->SetDamage(10);
            gFamilies[0].AddVisibleCharacter(wounded.back());
        }
        // Only 1 away and visible but unhurt: it would win if the search didn't look at damage.
        Soldier* whole = Armed(13.5f, 12.5f, 0);
        gFamilies[0].AddVisibleCharacter(whole);
        // The order is taken where the first patient stands; the healer has not moved.
        Command order = Order({1601, 0, first->GetID()});
        ASSERT_TRUE(medic->DispatchCommand(order));
        EXPECT_EQ(mHealer->FindNextPatient(), c.expected < 0 ? -1 : wounded[static_cast<size_t>(c.expected)]->GetID());
        // The list of visible units belongs to the global family, and units left in it would be
        // candidates in the next row.
        for (Soldier* unit : wounded)
            gFamilies[0].RemoveVisibleCharacter(unit);
        gFamilies[0].RemoveVisibleCharacter(whole);
    }
}

TEST_F(HealerTest, APatientWholeOnArrivalEndsTheTreatmentAndTheHealerMovesOn)
{
    Soldier* medic = Medic(2.5f, 12.5f);
    Soldier* patient = Armed(12.5f, 12.5f, 0);
    Soldier* next = Armed(16.0f, 12.5f, 0);
    next->SetDamage(3);
    // Without this the search would pass over the wounded unit, since it considers only what the
    // family sees.
    gFamilies[0].AddVisibleCharacter(next);
    Command order = Order({1601, 0, patient->GetID()});
    ASSERT_TRUE(medic->DispatchCommand(order));
    // The patient has no damage, so the target changes without any healing, once the healer has
    // walked up to him.
    ASSERT_TRUE(StepUntil([&] { return mHealer->GetTargetID() != patient->GetID(); }, 400));
    EXPECT_EQ(mHealer->GetTargetID(), next->GetID());
    EXPECT_FLOAT_EQ(medic->GetCombatXP(), 0.0f) << "nothing to heal, nothing learnt";
    ASSERT_TRUE(StepUntil([&] { return next->GetDamage() == 0; }, 400));
    // After the second patient is whole nobody wounded is left, and the healer settles in step 4.
    ASSERT_TRUE(StepUntil([&] { return mHealer->GetStep() == 4; }, 10));
}

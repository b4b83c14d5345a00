#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"
#include "game/core/UnitNotices.h"
#include "game/units/family/FamilySoldier.h"
#include "tests/game/units/UnitGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class MafiosoTest : public UnitGridSupport::UnitGridTest
{
protected:
    void SetUp() override
    {
        UnitGridTest::SetUp();
        mSavedLoyalty = gCharacterProperties[GUNMAN].mLoyalty[0];
    }
    void TearDown() override
    {
        gCharacterProperties[GUNMAN].mLoyalty[0] = mSavedLoyalty;
        UnitGridTest::TearDown();
    }

    bool InFamily(Character* unit, int family) const
    {
        const std::list<Character*>& soldiers = gFamilies[family].GetSoldiers();
        return std::find(soldiers.begin(), soldiers.end(), unit) != soldiers.end();
    }

    // An order through the step traffic, as a peer's order arrives.
    void SendFromSteps(Character* unit, int family, std::initializer_list<int> words)
    {
        Command* command = new Command(Order(words));
        g_pWorld->ExecuteMessage(new Message(Message::KIND_CHARACTER, unit->GetID(), family, command), false);
    }

    int mSavedLoyalty = 0;
};
} // namespace

TEST_F(MafiosoTest, ChangingFamilyMovesTheUnitOnlyToAnotherFamily)
{
    Soldier* unit = Unit(GUNMAN, 12.5f, 7.5f, 0);
    Soldier* loner = Unit(GUNMAN, 22.5f, 7.5f, -1);
    unit->SetNPCBossControlled(true);
    EXPECT_FALSE(unit->ChangeFamily(nullptr));
    EXPECT_FALSE(loner->ChangeFamily(&gFamilies[1])) << "a unit without a family has none to leave";
    EXPECT_EQ(loner->GetFamily(), nullptr);
    EXPECT_FALSE(unit->ChangeFamily(&gFamilies[0])) << "its own family";
    EXPECT_TRUE(InFamily(unit, 0));

    ASSERT_TRUE(unit->ChangeFamily(&gFamilies[1]));
    EXPECT_FALSE(InFamily(unit, 0));
    EXPECT_TRUE(InFamily(unit, 1));
    EXPECT_EQ(unit->GetFamily(), &gFamilies[1]);
    EXPECT_EQ(unit->GetFamilyIndex(), 1);
    EXPECT_EQ(unit->GetOrderFamily(), 1);
    EXPECT_FALSE(unit->IsNPCBossControlled());
    EXPECT_FLOAT_EQ(unit->GetPosX(), 12.5f) << "back where it stood";
    EXPECT_FLOAT_EQ(unit->GetPosY(), 7.5f);
}

// Conversion: allies and the household answer without a draw; otherwise one
// draw of the characters' generator against strength / (strength + loyalty).
TEST_F(MafiosoTest, ConversionDrawsOnlyAfterTheAllianceAndHouseholdTests)
{
    gCharacterProperties[GUNMAN].mLoyalty[0] = 100;
    struct Case
    {
        bool allied;
        bool household;  // the unit is a family soldier
        int strength;
        int draws;
        const char* what;
    };
    const Case cases[] = {
        {true, false, 100, 0, "an ally's converter"},
        {false, true, 100, 0, "a family soldier"},
        {false, false, 100, 1, "even odds"},
        {false, false, 0, 1, "no strength"},
        {false, false, 10000, 1, "overwhelming strength"},
    };
    for (uint32_t seed : {3u, 4u, 5u, 6u})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(seed);
            gFamilies[0].mAllied[1] = c.allied;
            Soldier* converter = Unit(GUNMAN, 4.0f, 4.0f, 1);
            Soldier* unit = c.household ? Unit<FamilySoldier>(PELNO, 5.0f, 4.0f, 0) : Unit(GUNMAN, 5.0f, 4.0f, 0);
            gRandomCharacters.Seed(seed);
            DeterministicRandom copy = gRandomCharacters;
            bool expected = c.allied;
            if (c.draws == 1)
                expected = static_cast<float>(c.strength) / static_cast<float>(c.strength + 100) >= copy.NextFloat();
            const float xpBefore = converter->GetCombatXP();
            const int hitPoints = unit->GetHitPoints();
            EXPECT_EQ(unit->TryConvert(c.strength, converter->GetID()), expected);
            const bool moved = expected && !c.allied;
            // Leaving the old family cancels the unit's orders, which restarts
            // its state clock: one more draw after the conversion's own.
            if (moved)
                copy.NextInt();
            EXPECT_EQ(gRandomCharacters.NextInt(), copy.NextInt()) << "draws taken";
            EXPECT_EQ(unit->GetFamilyIndex(), moved ? 1 : 0);
            EXPECT_FLOAT_EQ(converter->GetCombatXP() - xpBefore, moved ? static_cast<float>(hitPoints) : 0.0f);
            gFamilies[0].mAllied[1] = false;
        }
}

// A seduction that takes a unit of the local player's family tells him so
// on the screen, by the unit's name; one of another family's goes unsaid.
TEST_F(MafiosoTest, ASeducedUnitOfTheLocalFamilyIsAnnouncedOnTheScreen)
{
    MakeWorld();
    gCharacterProperties[GUNMAN].mLoyalty[0] = 0;
    const std::string savedName = gCharacterProperties[GUNMAN].mUIName;
    gCharacterProperties[GUNMAN].mUIName = "Gunman";
    const WeaponProperties savedWeapon = gWeaponProperties[1];
    WeaponProperties charm;
    charm.mWeaponType = WEAPONTYPE_SEDUCE;
    gWeaponProperties[1] = charm;
    struct Case
    {
        int family;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {0, {"Your Gunman has been seduced!"}},
        {2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.family);
        UnitNotices::Clear();
        Soldier* seductress = Unit(GUNMAN, 4.0f, 4.0f, 1);
        Soldier* unit = Unit(GUNMAN, 5.0f, 4.0f, c.family);
        seductress->AttackCharacter(unit->GetID());
        seductress->Shoot(1, 10000.0f, 0.0f);
        EXPECT_EQ(unit->GetFamilyIndex(), 1) << "seduced";
        EXPECT_EQ(UnitNotices::GetMessages(), c.messages);
    }
    gWeaponProperties[1] = savedWeapon;
    gCharacterProperties[GUNMAN].mUIName = savedName;
}

// Ten seconds after the death a body starts to fade, but a family
// soldier's lies on for his family to carry off.
TEST_F(MafiosoTest, AFamilySoldiersBodyStaysWhereAGunmansFades)
{
    MakeWorld();
    Soldier* gunman = Unit(GUNMAN, 4.0f, 4.0f, 0);
    FamilySoldier* capo = Unit<FamilySoldier>(PELNO, 6.0f, 4.0f, 0);
    for (Soldier* unit : {static_cast<Soldier*>(gunman), static_cast<Soldier*>(capo)})
    {
        unit->AddDamage(100000);
        unit->Update();
    }
    const int died = gGameTime.GetTime();
    while (gGameTime.GetTime() < died + 10500)
    {
        Tick();
        gunman->Update();
        capo->Update();
    }
    EXPECT_LT(gunman->GetVisual().mOpacity, 0.9f);
    EXPECT_FLOAT_EQ(capo->GetVisual().mOpacity, 1.0f);
    EXPECT_EQ(Character::FromID(capo->GetID()), capo);
}

TEST_F(MafiosoTest, AConvertedWorkerRunsAwayAndAFullFamilyKeepsTheUnitWhenNoProspectComes)
{
    MakeWorld();
    gCharacterProperties[GUNMAN].mLoyalty[0] = 0;
    Soldier* converter = Unit(GUNMAN, 4.0f, 4.0f, 1);

    Mafioso* worker = new Mafioso(GUNMAN, Mafioso::kWorker);
    worker->InitType();
    worker->SetPos(5.0f, 4.0f);
    CharacterGridSupport::Register(worker, static_cast<int>(mUnits.size()));
    mUnits.emplace_back(worker);
    gFamilies[0].AddWorker(worker);
    EXPECT_TRUE(worker->TryConvert(10, converter->GetID()));
    EXPECT_TRUE(worker->IsWorkRunAway());
    EXPECT_EQ(worker->GetFamilyIndex(), 0) << "a worker is not taken into the converter's family";

    // A household converter whose family holds no more members makes a
    // prospect of the unit; without a free character id none comes and the
    // unit stays what it was.
    FamilySoldier* recruiter = Unit<FamilySoldier>(PELNO, 4.0f, 6.0f, 1);
    Soldier* unit = Unit(GUNMAN, 5.0f, 6.0f, 0);
    ASSERT_FALSE(gFamilies[1].CanAddMember());
    gFreeCharacterIDs.clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unit->TryConvert(10, recruiter->GetID()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(unit->GetFamilyIndex(), 0);
    EXPECT_TRUE(InFamily(unit, 0));

    // With room the household converter also enters the unit as a member.
    gFamilies[1].SetCapo(recruiter);
    ASSERT_TRUE(gFamilies[1].CanAddMember());
    Soldier* second = Unit(GUNMAN, 5.0f, 7.0f, 0);
    EXPECT_TRUE(second->TryConvert(10, recruiter->GetID()));
    EXPECT_TRUE(InFamily(second, 1));
    const std::list<int>& members = gFamilies[1].mMemberIds;
    EXPECT_NE(std::find(members.begin(), members.end(), second->GetID()), members.end());
}

// Under another family's control the unit's own family regains it through
// the step traffic only once the unit has stood idle for 500 ms; the
// controller's family is obeyed at once.
TEST_F(MafiosoTest, OwnFamilyRegainsAControlledUnitAfterHalfASecondIdleInPlay)
{
    MakeWorld();
    Soldier* controller = Unit(GUNMAN, 4.0f, 4.0f, 1);
    Soldier* unit = Unit(GUNMAN, 8.0f, 4.0f, 0);
    unit->SetState(ECharacterState::IDLING);
    unit->SetNextState(ECharacterState::NONE);
    unit->SetControllingCharacter(controller);

    SendFromSteps(unit, 1, {32, 0});
    EXPECT_FALSE(unit->WillAutoAttack()) << "the controller's family at once";
    unit->PostUpdate();
    const int idleFrom = gGameTime.GetTime();
    EXPECT_EQ(unit->GetControlledIdleSince(), idleFrom);

    int takenAfter = -1;
    for (int step = 1; step <= 12 && takenAfter < 0; ++step)
    {
        Tick();
        unit->PostUpdate();
        SendFromSteps(unit, 0, {31, 0});
        if (unit->WillAutoAttack())
            takenAfter = gGameTime.GetTime() - idleFrom;
    }
    EXPECT_GE(takenAfter, 500);
    EXPECT_LT(takenAfter, 500 + CharacterGridSupport::kStepLength);

    // Any other state restarts the wait.
    SendFromSteps(unit, 1, {32, 0});
    // The order restarted the state clock; past it the unit may change state.
    Tick(5);
    ASSERT_TRUE(unit->SetState(ECharacterState::WALKING));
    unit->PostUpdate();
    EXPECT_EQ(unit->GetControlledIdleSince(), -1);
    Tick(20);
    SendFromSteps(unit, 0, {31, 0});
    EXPECT_FALSE(unit->WillAutoAttack());
    SendFromSteps(unit, 2, {31, 0});
    EXPECT_FALSE(unit->WillAutoAttack()) << "a third family never";
}

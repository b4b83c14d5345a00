// A free shop of the sample city guarded by its own: its store manager calls
// a hoodlum in once the old gang is gone, and when two of a family's gunmen
// walk in, the hoodlum warns them and then fights them: its shots wound a
// gunman, and it reloads and fires again. Played twice in a
// row through the lockstep's host packets, the synchronisation values, the
// world digest, everyone's hit points and the shop's hoodlum agree at every
// step.
#include <gtest/gtest.h>

#include <map>
#include <cstdint>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/soldiers/Gunman.h"
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/workers/NPCStoreManager.h"
#include "tests/support/StepRecord.h"
#include "tests/game/units/SampleCityUnitsSupport.h"

namespace
{
const int kCallSteps = 1500;
const int kFightSteps = 1500;

struct GuardStep : StepRecord
{
    std::vector<int> hitPoints; // the gunmen's, then every hoodlum's by id
    int hoodlum = -1;           // the shop's hoodlum, -1 for none
    bool operator==(const GuardStep& o) const
    {
        return StepRecord::operator==(o) && hitPoints == o.hitPoints && hoodlum == o.hoodlum;
    }
};

struct GuardPlay
{
    bool ready = false;
    bool managerIn = false;
    bool called = false;
    int calledType = -1;
    bool warned = false;
    bool attacked = false;
    int shots = 0;
    int reloadsEnded = 0;
    int gunmenDamage = 0;
    std::vector<GuardStep> steps;
};

class ShopGuardCityTest : public SampleCityUnits::CityUnitsTest
{
protected:
    ShopGuardCityTest() : CityUnitsTest("shop_guard_city", "shopguardcity.ini") {}

    static bool IsHoodlum(const Character* character)
    {
        return character != nullptr && (character->GetType() == HOODLUM || character->GetType() == HOODLUMLEADER);
    }

    // A gunman killed in the fight leaves play: he is followed by his id.
    static int HitPointsOf(int id)
    {
        const Character* gunman = Character::FromID(id);
        return gunman != nullptr ? gunman->GetHitPoints() : 0;
    }

    GuardStep Record(const std::vector<int>& gunmen, Business* business) const
    {
        GuardStep record;
        record.Fill(gGameTime.GetStep(), mWorld->GetDigest());
        for (int gunman : gunmen)
            record.hitPoints.push_back(HitPointsOf(gunman));
        for (const Character* character : gCharacterTable)
            if (IsHoodlum(character))
                record.hitPoints.push_back(character->GetHitPoints());
        Character* holder = business->GetHoodlum();
        record.hoodlum = holder != nullptr ? holder->GetID() : -1;
        return record;
    }

    // They fight with their types' weapons and reach, as in the game.
    void SetUp() override
    {
        CityUnitsTest::SetUp();
        LoadCharacterProperties();
        LoadWeaponProperties();
    }
    void TearDown() override
    {
        FreeWeaponProperties();
        UnloadCharacterProperties();
        CityUnitsTest::TearDown();
    }

    GuardPlay PlayOnce(bool walkIn = true)
    {
        GuardPlay play;
        if (!Start())
        {
            Stop();
            return play;
        }
        Building* shop = FindBuilding([](Building* building, Business* business) {
            const BusinessLevelProperties* properties = BusinessProperties::Find(business->GetFrontType(), 0);
            return building->GetOwner() == nullptr && building->GetExtortioner() == nullptr && properties != nullptr &&
                   properties->mStoreManagerType == NPCSTOREMANAGER && properties->mMaxHoodlums > 0;
        });
        EXPECT_NE(shop, nullptr);
        if (shop == nullptr)
        {
            Stop();
            return play;
        }
        Business* business = shop->GetBusiness();
        // The manager comes in the first steps.
        StepUntil([&] { return business->GetStoreManager() != nullptr; }, 10);
        play.managerIn = dynamic_cast<NPCStoreManager*>(business->GetStoreManager()) != nullptr;
        // The gang the city started with is gone: the manager must call anew.
        std::vector<int> gang;
        for (const Character* character : gCharacterTable)
            if (IsHoodlum(character) && character->GetCurrentElement() != nullptr &&
                character->GetCurrentElement()->mBuilding == shop)
                gang.push_back(character->GetID());
        for (int id : gang)
            mWorld->DeActivateCharacter(id, false);
        StepUntil([&] { return business->GetHoodlum() != nullptr; }, kCallSteps);
        Character* holder = business->GetHoodlum();
        play.called = holder != nullptr;
        play.calledType = holder != nullptr ? holder->GetType() : -1;
        if (holder == nullptr)
        {
            Stop();
            return play;
        }

        std::vector<int> gunmen;
        std::vector<int> startHitPoints;
        VX::Vec2f inside;
        shop->GetSpot(inside, true);
        for (int i = 0; i < 2; ++i)
        {
            Gunman* gunman = Place<Gunman>(GUNMAN, 0, DoorOf(shop) + VX::Vec2f(4.0f, 2.0f * i));
            gunmen.push_back(gunman->GetID());
            startHitPoints.push_back(gunman->GetMaxHitPoints());
            if (!walkIn)
                continue;
            Command walk;
            walk.mPayload.WriteInt(Character::ORDER_MOVE);
            walk.mPayload.WriteInt(0);
            walk.mPayload.WriteFloat(inside.x + static_cast<float>(i));
            walk.mPayload.WriteFloat(inside.y);
            walk.mPayload.SetReadPos(0);
            EXPECT_TRUE(gunman->DispatchCommand(walk));
        }
        play.ready = true;
        std::map<int, int> lastLeft;
        std::map<int, bool> wasReloading;
        testing::internal::CaptureStdout();
        for (int i = 0; i < kFightSteps; ++i)
        {
            if (!StepWithHostPacket(*mWorld))
                break;
            play.steps.push_back(Record(gunmen, business));
            for (const Character* character : gCharacterTable)
            {
                const Hoodlum* hoodlum = IsHoodlum(character) ? dynamic_cast<const Hoodlum*>(character) : nullptr;
                if (hoodlum == nullptr)
                    continue;
                play.warned = play.warned || hoodlum->IsWarned() || hoodlum->HasSpokenWarning();
                for (int gunman : gunmen)
                    play.attacked = play.attacked || hoodlum->GetWillAttackCharacterID() == gunman;
                // Each shot fired at a gunman takes one from the magazine.
                const int left = hoodlum->GetRemainingBullets();
                if (hoodlum->GetActionKind() == ACTION_CHARACTER && left < lastLeft[hoodlum->GetID()])
                    ++play.shots;
                lastLeft[hoodlum->GetID()] = left;
                // A reload ends with the magazine full again.
                const bool reloading = hoodlum->GetState() == ECharacterState::RELOADING;
                int size = 0;
                int remaining = 0;
                int spare = 0;
                hoodlum->GetMagazine(&size, &remaining, &spare);
                if (wasReloading[hoodlum->GetID()] && !reloading && size > 0 && remaining == size)
                    ++play.reloadsEnded;
                wasReloading[hoodlum->GetID()] = reloading;
            }
        }
        testing::internal::GetCapturedStdout();
        for (size_t g = 0; g < gunmen.size(); ++g)
            play.gunmenDamage += startHitPoints[g] - HitPointsOf(gunmen[g]);
        Stop();
        return play;
    }
};

TEST_F(ShopGuardCityTest, TheManagerCallsAHoodlumWhoWarnsThenFightsTheFamilysGunmenTheSameTwice)
{
    const GuardPlay first = PlayOnce();
    EXPECT_TRUE(first.managerIn) << "the shop's keeper is the NPC store manager";
    ASSERT_TRUE(first.called) << "the manager called a hoodlum in";
    EXPECT_EQ(first.calledType, HOODLUM) << "the shop's own hoodlum look";
    ASSERT_TRUE(first.ready);
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kFightSteps));
    EXPECT_TRUE(first.warned) << "the gunmen were warned";
    EXPECT_TRUE(first.attacked) << "and then fought";
    EXPECT_GT(first.shots, 0) << "with shots fired";
    EXPECT_GT(first.gunmenDamage, 0) << "that wounded the gunmen";
    EXPECT_GT(first.reloadsEnded, 0) << "and a magazine reloaded to fire on";

    const GuardPlay second = PlayOnce();
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.shots, first.shots);
    EXPECT_EQ(second.gunmenDamage, first.gunmenDamage);
    EXPECT_EQ(second.reloadsEnded, first.reloadsEnded);
}
} // namespace

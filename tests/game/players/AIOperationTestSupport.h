#pragma once

// A computer family (slot 1) on the plain city with armed, supplied soldiers
// of its own, an enemy family (slot 0), and routes that run straight to their
// goal, so that operations can be walked through their states by hand.
#include <map>
#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/AIOperation.h"
#include "game/players/AIUnitManager.h"
#include "tests/game/players/AITestSupport.h"

namespace AITestSupport
{

class AIOperationFixture : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        // No exploration squads asking for units of their own.
        TestSupport::WriteFile("data/text/aisettings/normal.ini", "[IntelligenceManager]\nExplorationScale=0\n" + Settings());
        StartHostedGame(4, 1, "[Startup]\nSimulationSteps=0\n");
        UseCity({1, 2, 3});
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
        gFamilies[1].mAmmoPools.Add(0, 100000);
        gFamilies[1].mAmmoPools.Add(3, 10);
        mSavedSearch = AIOperation::sPathSearch;
        AIOperation::sPathSearch = &StraightPath;
        gGameTime.SetStep(101);
        // Every unit of these tests carries a gun of range 30.
        mSavedGun = gWeaponProperties[kGun];
        WeaponProperties gun;
        gun.mWeaponType = WEAPONTYPE_BULLET;
        gun.mRange = 300.0f;
        gun.mAmmoUsage = 1;
        gWeaponProperties[kGun] = gun;
        for (ECharacterType type : {GUNMAN, HENCHMAN, BODYGUARD, STREETGIRL, BOMBER, THIEF, BAZOOKAUNIT})
        {
            mSavedWeapons[type] = gCharacterProperties[type].mAvailableWeapons;
            gCharacterProperties[type].mAvailableWeapons = {kGun};
        }
    }

    void TearDown() override
    {
        for (const auto& entry : mSavedWeapons)
            gCharacterProperties[entry.first].mAvailableWeapons = entry.second;
        gWeaponProperties[kGun] = mSavedGun;
        AIOperation::sPathSearch = mSavedSearch;
        AIFixture::TearDown();
    }

    virtual std::string Settings() const { return ""; }

    // Way points backwards, as the path finder gives them: the goal first.
    static bool StraightPath(PathFinderUser&, std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to)
    {
        out = {to, from};
        return true;
    }

    AIUnitManager& Units() { return mAI->GetUnitManager(); }

    // The unit manager records the family's new soldiers.
    void Record()
    {
        gGameTime.SetStep(gGameTime.GetStep() + 16);
        Units().Update();
    }

    // Soldiers of the computer family, recorded.
    std::vector<Mafioso*> Squad(std::initializer_list<ECharacterType> types, const VX::Vec2f& at)
    {
        std::vector<Mafioso*> out;
        float dx = 0.0f;
        for (ECharacterType type : types)
        {
            out.push_back(Soldier(1, VX::Vec2f(at.x + dx, at.y), type));
            dx += 0.5f;
        }
        Record();
        return out;
    }

    // Thinks until the state is reached; false when it is not within the count.
    static bool ThinkUntil(AIOperation& operation, int state, int count = 12)
    {
        for (int i = 0; i < count && operation.GetState() != state && !operation.HasFailed(); ++i)
            operation.Think();
        return operation.GetState() == state;
    }

    // The character orders since the count, for one unit.
    std::vector<Order> OrdersOf(size_t from, int unit) const
    {
        std::vector<Order> out;
        for (const Order& order : OrdersSince(from))
        {
            if (order.mKind == Message::KIND_CHARACTER && order.mTarget == unit)
                out.push_back(order);
        }
        return out;
    }

    static const int kGun = 5;
    AIPlayer* mAI = nullptr;
    WeaponProperties mSavedGun;
    std::map<int, std::vector<int>> mSavedWeapons;
    AIOperation::PathSearch mSavedSearch = nullptr;
};

} // namespace AITestSupport

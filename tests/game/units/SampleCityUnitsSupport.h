/*
 * Base for tests that run units in a whole loaded city instead of on a bare grid. A derived test
 * calls Start and goes on only if it answers true, since StepUntil uses the world that Start
 * creates. It then looks up buildings, places units beside them and steps the world until a
 * condition holds. Stop takes the game down and gives back the global character properties; it is
 * a call of its own, which TearDown does not make. The building searches go through gBuildings in
 * array order, so the same city gives the same building each time.
 */
#pragma once

// The sample city with its businesses and two families, family 0 this
// machine's, stepped through the lockstep's host packets, for the unit classes'
// runs in the city.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterFactory.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/TempFolder.h"

namespace SampleCityUnits
{
class CityUnitsTest : public TestSupport::SampleCityFixture
{
protected:
    CityUnitsTest(const char* folder, const char* iniName) : SampleCityFixture(folder), mIniName(iniName) {}

    void TearDown() override
    {
        // Both stores are global and outlive the fixture object, so they are emptied here and
        // messages from one run cannot be read by the next test.
        UnshownMessages::Clear();
        UnitNotices::Clear();
        SampleCityFixture::TearDown();
    }

    static bool StepWithHostPacket(World& world) { return WorldTestSupport::StepWithHostPacket(world); }

    // The sample city with its businesses and two families, family 0 this
    // machine's; false when it did not come up.
    bool Start()
    {
        // Copied before anything is loaded, so Stop can undo whatever the load, the game or the
        // test itself writes into the global table. The copy is also there when the load fails and
        // Start answers false.
        mSavedProperties.assign(gCharacterProperties, gCharacterProperties + CHARACTER_TYPE_COUNT);
        if (!LoadWithBusinesses())
            return false;
        // The file has to exist before StartCityGame is given its name. The appended section
        // switches the computer players off, so the families do only what the test makes them do.
        TestSupport::WriteFile(mIniName, std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        TestSupport::StartCityGame(mIniName, 2027, mWorld, mSavedLanguage);
        return true;
    }

    void Stop()
    {
        TestSupport::StopCityGame(mWorld, mSavedLanguage);
        // An empty copy means there is nothing to restore, so Stop without a Start, or a second
        // Stop, leaves the table alone.
        for (int type = 0; type < CHARACTER_TYPE_COUNT && !mSavedProperties.empty(); ++type)
            gCharacterProperties[type] = mSavedProperties[static_cast<size_t>(type)];
        mSavedProperties.clear();
    }

    // The first building in order whose business passes the test.
    static Building* FindBuilding(const std::function<bool(Building*, Business*)>& test)
    {
        for (Building* building : gBuildings)
        {
            // Null entries, buildings without a business and those without a floor plan are passed
            // over here, so a test function may use both of its pointers unchecked.
            Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            if (business != nullptr && building->GetFloorPlan() != nullptr && test(building, business))
                return building;
        }
        return nullptr;
    }

    // Besides having no owner and none of the four excluded kinds, the shop needs an entry in the
    // business properties for its front type. Passing an earlier result as besides yields a
    // second, different shop; the default null excludes nothing.
    static Building* NeutralShop(Building* besides = nullptr)
    {
        return FindBuilding([besides](Building* building, Business* business) {
            const EBusinessKind kind = business->GetBusinessKind();
            return building != besides && building->GetOwner() == nullptr && kind != EBusinessKind::SAFEHOUSE &&
                   kind != EBusinessKind::RESIDENTIAL && kind != EBusinessKind::POLICESTATION &&
                   kind != EBusinessKind::ARMSDEALER && BusinessProperties::Find(business->GetFrontType(), 0) != nullptr;
        });
    }

    // The owner is not looked at, so the safehouse found may already belong to a family.
    static Building* Safehouse(Building* besides)
    {
        return FindBuilding([besides](Building* building, Business* business) {
            return building != besides && business->GetBusinessKind() == EBusinessKind::SAFEHOUSE;
        });
    }

    // A unit of the type for the family on a walkable point near the position.
    template <typename T> static T* Place(ECharacterType type, int family, const VX::Vec2f& near)
    {
        // T has to fit the class the factory makes for the type: the cast gives null otherwise,
        // and the unit is used below without a check.
        T* unit = dynamic_cast<T*>(CreateCharacter(type, -1, static_cast<ECharacterType>(-1)));
        VX::Vec2f at = near;
        // Searches growing 3 by 3 squares round the position, 1 further out each time up to 14.
        // For k = 5 and r = 2 the offsets are (5 % 3) - 1 = 1 and (5 / 3) - 1 = 0, so the point is
        // 2 along x. The break leaves only the inner loop; the outer one ends because its
        // condition then finds the new point walkable. If no point is walkable, the unit stands at
        // the given position.
        for (float r = 0.0f; r < 15.0f && !gPathGrid.IsCellWalkable(WorldToPathCell(at)); r += 1.0f)
            for (int k = 0; k < 9; ++k)
            {
                const VX::Vec2f p(near.x + r * static_cast<float>((k % 3) - 1), near.y + r * static_cast<float>((k / 3) - 1));
                if (gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                {
                    at = p;
                    break;
                }
            }
        unit->SetPos(at.x, at.y);
        WorldTestSupport::Insert(unit);
        gFamilies[family].AddSoldier(unit);
        // Holding fire keeps the placed unit from picking targets by itself while the test steps
        // the world.
        unit->SetWillAutoAttack(false);
        return unit;
    }

    static VX::Vec2f DoorOf(Building* building)
    {
        VX::Vec2f door;
        building->GetDoorPosition(door);
        return door;
    }

    // Steps until the test holds, at most the count; the steps taken.
    int StepUntil(const std::function<bool()>& test, int most)
    {
        // The condition is tested before each step, so one that already holds gives 0. A result
        // equal to the limit does not tell whether the condition was met at the last step, so
        // callers check it again. A step that fails ends the loop uncounted. The output is
        // captured over the whole run, and as gtest allows one capture at a time, the condition
        // must not start its own.
        int steps = 0;
        testing::internal::CaptureStdout();
        while (!test() && steps < most && StepWithHostPacket(*mWorld))
            ++steps;
        testing::internal::GetCapturedStdout();
        return steps;
    }

    std::unique_ptr<World> mWorld;
    std::string mSavedLanguage;
    std::vector<CharacterProperties> mSavedProperties;
    std::string mIniName;
};
} // namespace SampleCityUnits

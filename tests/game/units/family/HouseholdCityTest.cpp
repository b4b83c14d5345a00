// The capo's household in the sample city, in a world stepped through the
// lockstep's host packets: the capo courts a beauty in the street, the
// family's yes buys the engagement, his click on the church's priest walks
// the couple to the altar, his click on the wife takes them home, and after
// the hidden phase a child is born who grows up in the safehouse and joins
// the family as a soldier. Played twice in a row, the synchronisation
// values, the world digest and the household agree at every step.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/core/UnitNotices.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/FamilyChild.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/units/SampleCityUnitsSupport.h"
#include "tests/support/StepRecord.h"

namespace
{
const ECharacterType kBeauty = static_cast<ECharacterType>(49);
const int kSettleSteps = 200;
const int kMostSteps = 7000;

using OrderSupport::Order;

struct HouseholdStep : StepRecord
{
    // Money, the wife's married flag and mating state, the children and
    // every soldier's type, of family 0.
    std::vector<int> household;
    bool operator==(const HouseholdStep& o) const
    {
        return StepRecord::operator==(o) && household == o.household;
    }
};

struct Play
{
    bool ready = false;
    std::vector<HouseholdStep> steps;
    bool listened = false;
    bool engaged = false;
    bool engagedUnmarried = false;
    bool priestWorking = false;
    int weddingOrderedAt = -1;
    float capoToPriest = 0.0f;
    float wifeToPriest = 0.0f;
    int marriedAt = -1;
    int hiddenAt = -1;
    int bornAt = -1;
    int grownAt = -1;
    ECharacterType childType = static_cast<ECharacterType>(-1);
    ECharacterType adultType = static_cast<ECharacterType>(-1);
    std::vector<std::string> messages;
};

class HouseholdCityTest : public SampleCityUnits::CityUnitsTest
{
protected:
    HouseholdCityTest() : CityUnitsTest("household_city", "householdcity.ini") {}

    static Building* Church()
    {
        for (Building* building : gBuildings)
            if (building != nullptr && building->GetBusiness() != nullptr &&
                building->GetBusiness()->GetBusinessKind() == EBusinessKind::CHURCH)
                return building;
        return nullptr;
    }

    static Priest* ThePriest()
    {
        for (int id : gActiveCharacterIDs)
            if (Priest* priest = dynamic_cast<Priest*>(Character::FromID(id)))
                return priest;
        return nullptr;
    }

    // A walkable point near the position.
    static VX::Vec2f Walkable(const VX::Vec2f& near)
    {
        for (float r = 0.0f; r < 15.0f; r += 1.0f)
            for (int k = 0; k < 9; ++k)
            {
                const VX::Vec2f p(near.x + r * static_cast<float>((k % 3) - 1),
                                  near.y + r * static_cast<float>((k / 3) - 1));
                if (gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                    return p;
            }
        return near;
    }

    // The family's unit of one of the children's adult classes, if any: the
    // grown child may already hold a post of the family.
    static const Mafioso* Adult()
    {
        for (int id : gActiveCharacterIDs)
        {
            const Character* unit = Character::FromID(id);
            const ECharacterType type = unit != nullptr ? unit->GetType() : static_cast<ECharacterType>(-1);
            if ((type == FAMILYHENCHMAN || type == LAWYER || type == SEDUCTRESS) &&
                static_cast<const Mafioso*>(unit)->GetFamily() == &gFamilies[0])
                return static_cast<const Mafioso*>(unit);
        }
        return nullptr;
    }

    HouseholdStep Record() const
    {
        HouseholdStep record;
        record.Fill(gGameTime.GetStep(), mWorld->GetDigest());
        const Family& family = gFamilies[0];
        record.household.push_back(family.GetMoney());
        const Spouse* wife = Spouse::AsSpouse(family.GetSpouse());
        record.household.push_back(wife != nullptr ? (wife->IsMarried() ? 1 : 0) : -1);
        record.household.push_back(wife != nullptr ? wife->GetMateState() : -9);
        for (const Character* child : family.mChildren)
            record.household.push_back(1000 + static_cast<int>(child->GetType()));
        for (const Character* soldier : family.GetSoldiers())
            record.household.push_back(static_cast<int>(soldier->GetType()));
        return record;
    }

    static const Building* BuildingAt(const VX::Vec2f& point)
    {
        const MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
        return element != nullptr ? element->mBuilding : nullptr;
    }

    // A point on the building's floor beyond its door line and one inside
    // it 1 to 3 units away; false when the floor has no such pair.
    static bool DoorAndInside(const Building* building, VX::Vec2f& door, VX::Vec2f& inside)
    {
        std::vector<VX::Vec2f> doors;
        std::vector<VX::Vec2f> insides;
        for (float y = -5.0f; y <= 40.0f; y += 0.5f)
            for (float x = -5.0f; x <= 40.0f; x += 0.5f)
            {
                const VX::Vec2f p = building->LocalToWorld(VX::Vec2f(x, y));
                if (BuildingAt(p) != building)
                    continue;
                (building->IsOutsideDoor(p) ? doors : insides).push_back(p);
            }
        for (const VX::Vec2f& d : doors)
            for (const VX::Vec2f& i : insides)
                if (d.DistSquared(i) >= 1.0f && d.DistSquared(i) <= 9.0f)
                {
                    door = d;
                    inside = i;
                    return true;
                }
        return false;
    }

    // The household's story, or as much of it as came about.
    Play PlayOnce()
    {
        Play play;
        if (!Start())
        {
            Stop();
            return play;
        }
        Building* church = Church();
        Building* home = gFamilies[0].GetSafehouse();
        Priest* priest = ThePriest();
        EXPECT_NE(church, nullptr) << "the sample city has a church";
        EXPECT_NE(home, nullptr);
        EXPECT_NE(priest, nullptr) << "the church's priest came with the city";
        FamilySoldier* capo = dynamic_cast<FamilySoldier*>(gFamilies[0].GetCapo());
        EXPECT_NE(capo, nullptr) << "the start gives family 0 a household capo";
        if (church == nullptr || home == nullptr || priest == nullptr || capo == nullptr)
        {
            Stop();
            return play;
        }
        // The priest first walks to his place before the altar.
        testing::internal::CaptureStdout();
        for (int i = 0; i < kSettleSteps && StepWithHostPacket(*mWorld); ++i)
            play.steps.push_back(Record());
        testing::internal::GetCapturedStdout();
        play.priestWorking = priest->GetState() == ECharacterState::WORKING;
        // A wife from the start would be gone: he courts again.
        Character* widowed = gFamilies[0].GetSpouse();
        if (widowed != nullptr)
        {
            gFamilies[0].SetSpouse(nullptr);
            mWorld->DeActivateCharacter(widowed->GetID(), false);
        }
        // A family that serves no boss of the city's may court.
        gFamilies[0].SetBossMode(0);
        gFamilies[0].mSavings = 50000;
        VX::Vec2f door;
        home->GetDoorPosition(door);
        const VX::Vec2f start = Walkable(door + VX::Vec2f(3.0f, 0.0f));
        capo->SetPos(start.x, start.y);
        CivilianBeauty* beauty =
            dynamic_cast<CivilianBeauty*>(mWorld->ActivateCharacter(kBeauty, nullptr, false, SPOUSESPORTY, -1));
        EXPECT_NE(beauty, nullptr);
        if (beauty == nullptr)
        {
            Stop();
            return play;
        }
        const VX::Vec2f by = Walkable(capo->GetPos() + VX::Vec2f(1.5f, 0.0f));
        beauty->SetPos(by.x, by.y);

        // The capo's click on her; the player's yes comes as the family's order.
        Command court = Order({Soldier::ORDER_ATTACK_CHARACTER, 0, beauty->GetID()});
        capo->DispatchCommand(court);
        play.listened = beauty->IsInConversation();
        OrderWriter yes(FamilyOrders::ENGAGEMENT, "ii");
        yes.Int(0);
        yes.Int(beauty->GetID());
        std::unique_ptr<Command> answer(yes.Take());
        gFamilies[0].ExecuteOrder(*answer);
        Spouse* wife = Spouse::AsSpouse(gFamilies[0].GetSpouse());
        play.engaged = wife != nullptr;
        play.engagedUnmarried = wife != nullptr && !wife->IsMarried();
        if (wife == nullptr)
        {
            Stop();
            return play;
        }
        // The couple walk into the church, his bride after him, to stand
        // before the priest on the side of the street.
        const VX::Vec2f toStreet = capo->GetPos() - priest->GetPos();
        const VX::Vec2f beforeAltar = priest->GetPos() + toStreet * (2.0f / toStreet.Len());
        EXPECT_TRUE(gPathGrid.IsCellWalkable(WorldToPathCell(beforeAltar)));
        Command walk = Order({Character::ORDER_MOVE, 0});
        walk.mPayload.WriteFloat(beforeAltar.x);
        walk.mPayload.WriteFloat(beforeAltar.y);
        walk.mPayload.SetReadPos(0);
        capo->DispatchCommand(walk);
        play.ready = true;
        bool weddingOrdered = false;

        EXPECT_EQ(Adult(), nullptr) << "no family unit of the adults' classes before";
        testing::internal::CaptureStdout();
        for (int i = 0; i < kMostSteps && play.grownAt < 0; ++i)
        {
            if (!StepWithHostPacket(*mWorld))
                break;
            play.steps.push_back(Record());
            // His click on the priest once both stand before him.
            if (!weddingOrdered && capo->CanTalkToPriest(priest))
            {
                weddingOrdered = true;
                play.weddingOrderedAt = i;
                Command wedding = Order({Soldier::ORDER_ATTACK_CHARACTER, 0, priest->GetID()});
                capo->DispatchCommand(wedding);
            }
            if (play.marriedAt < 0 && wife->IsMarried())
            {
                play.marriedAt = i;
                Command toWife = Order({Soldier::ORDER_ATTACK_CHARACTER, 0, wife->GetID()});
                capo->DispatchCommand(toWife);
            }
            if (play.hiddenAt < 0 && wife->IsHidden())
                play.hiddenAt = i;
            if (play.bornAt < 0 && !gFamilies[0].mChildren.empty())
            {
                play.bornAt = i;
                play.childType = gFamilies[0].mChildren.front()->GetType();
                // The capo stays at home, where the child grows up by him.
                VX::Vec2f inside;
                home->GetSpot(inside, true);
                Command stay = Order({Character::ORDER_MOVE, 0});
                stay.mPayload.WriteFloat(inside.x);
                stay.mPayload.WriteFloat(inside.y);
                stay.mPayload.SetReadPos(0);
                capo->DispatchCommand(stay);
            }
            const Mafioso* adult = play.bornAt >= 0 && gFamilies[0].mChildren.empty() ? Adult() : nullptr;
            if (adult != nullptr)
            {
                play.grownAt = i;
                play.adultType = adult->GetType();
            }
        }
        testing::internal::GetCapturedStdout();
        play.capoToPriest = capo->GetPos().Dist(priest->GetPos());
        play.wifeToPriest = wife->GetPos().Dist(priest->GetPos());
        play.messages = UnitNotices::GetMessages();
        Stop();
        return play;
    }
};

TEST_F(HouseholdCityTest, CourtshipWeddingBirthAndGrowingUpPlayTheSameTwice)
{
    const Play first = PlayOnce();
    ASSERT_TRUE(first.ready);
    EXPECT_TRUE(first.priestWorking) << "the priest stands at his place";
    EXPECT_TRUE(first.listened) << "the beauty listens to the capo's proposal";
    EXPECT_TRUE(first.engagedUnmarried) << "the yes makes a fiancée, not a wife";
    ASSERT_GE(first.weddingOrderedAt, 0) << "the couple reached the priest: " << first.capoToPriest << " and "
                                              << first.wifeToPriest << " away";
    ASSERT_GT(first.marriedAt, first.weddingOrderedAt) << "the priest married them";
    ASSERT_GT(first.hiddenAt, first.marriedAt) << "they hid at home after the wedding";
    ASSERT_GT(first.bornAt, first.hiddenAt) << "a child was born";
    const int stepLength = gGameTime.GetStepLength() > 0 ? gGameTime.GetStepLength() : 1;
    EXPECT_GE((first.bornAt - first.hiddenAt) * stepLength, Spouse::kMatingDuration - 2 * stepLength);
    ASSERT_GT(first.grownAt, first.bornAt) << "the child grew up";
    EXPECT_GE((first.grownAt - first.bornAt) * stepLength, FamilyChild::kChildhood - 2 * stepLength);
    const std::pair<ECharacterType, ECharacterType> adults[] = {
        {BOYENFORCER, FAMILYHENCHMAN}, {BOYLAWYER, LAWYER}, {GIRLSEDUCTRESS, SEDUCTRESS}};
    bool matches = false;
    for (const auto& adult : adults)
        matches = matches || (adult.first == first.childType && adult.second == first.adultType);
    EXPECT_TRUE(matches) << "child " << first.childType << " became " << first.adultType;

    const Play second = PlayOnce();
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.childType, first.childType);
    EXPECT_EQ(second.messages, first.messages);
}

// In the church, beyond its door line the capo cannot ask the priest to
// marry them, nor can he when his bride stands there, though both are in
// range: the click is out of reach. An allied capo's talk keeps the same rule
// for the talker. Inside, both talks start.
TEST_F(HouseholdCityTest, BeyondTheChurchDoorLineTheTalksAreOutOfReach)
{
    ASSERT_TRUE(Start());
    Building* church = Church();
    Priest* priest = ThePriest();
    FamilySoldier* capo = dynamic_cast<FamilySoldier*>(gFamilies[0].GetCapo());
    ASSERT_NE(church, nullptr);
    ASSERT_NE(priest, nullptr);
    ASSERT_NE(capo, nullptr);
    VX::Vec2f door;
    VX::Vec2f inside;
    ASSERT_TRUE(DoorAndInside(church, door, inside)) << "the church's floor reaches beyond its door";
    priest->SetPos(inside.x, inside.y);
    if (Character* start = gFamilies[0].GetSpouse())
    {
        gFamilies[0].SetSpouse(nullptr);
        mWorld->DeActivateCharacter(start->GetID(), false);
    }
    Spouse* bride = Spouse::AsSpouse(mWorld->ActivateCharacter(SPOUSE, nullptr, false, SPOUSESPORTY, -1));
    ASSERT_NE(bride, nullptr);
    bride->SetFamily(&gFamilies[0]);
    bride->SetMarried(false);
    gFamilies[0].SetSpouse(bride);
    FamilySoldier* ally = dynamic_cast<FamilySoldier*>(gFamilies[1].GetCapo());
    ASSERT_NE(ally, nullptr);
    ally->SetAlliedBossScript("data/lua/test/allied.lua");
    Family::MakeAlliance(0, 1);
    struct Case
    {
        bool capoAtDoor;
        bool brideAtDoor;
        bool talks;
    };
    const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.capoAtDoor ? "the capo" : "") + (c.brideAtDoor ? "the bride" : "") +
                     " at the door");
        const VX::Vec2f at = c.capoAtDoor ? door : inside;
        capo->SetPos(at.x, at.y);
        const VX::Vec2f herAt = c.brideAtDoor ? door : inside;
        bride->SetPos(herAt.x, herAt.y);
        ally->SetPos(inside.x, inside.y);
        bool far = false;
        EXPECT_EQ(capo->CanTalkToPriest(priest, &far), c.talks);
        EXPECT_EQ(far, !c.talks);
        if (c.brideAtDoor)
            continue;
        far = false;
        EXPECT_EQ(capo->CanTalkToAlliedBoss(ally, &far), c.talks) << "the allied capo";
        EXPECT_EQ(far, !c.talks);
    }
    Family::BreakAlliance(0, 1);
    Stop();
}
} // namespace

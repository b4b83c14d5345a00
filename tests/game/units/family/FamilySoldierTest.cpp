/*
 * Drives a family soldier through the two walks he makes with his wife, to the safehouse door and
 * to the wedding, by calling Think by hand and reading the state after each call. The walks are
 * not simulated: a test gives a move order, stops the locomotion and sets the position itself, so
 * arriving and stopping short are both exact. The state numbers carry the checks, with -1 meaning
 * that the phase is over. The family in gFamilies[0] links the couple, so the spouse has to be set
 * there before the boss thinks about her.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/characters/LocomotionController.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"
#include "tests/game/units/UnitGridSupport.h"

using CharacterGridSupport::Make;
using CharacterGridSupport::Register;

namespace
{
const int kSearchPavementAndRoad = 3;

class FamilySoldierTest : public UnitGridSupport::UnitGridTest
{
protected:
    // A character of the family's household outside the soldier classes.
    Character* Other(ECharacterType type, float x, float y)
    {
        // The id is the size of mUnits before the append, so Register has to run before
        // emplace_back for each id to match the character's index.
        Character* character = Make<Character>(type, x, y);
        Register(character, static_cast<int>(mUnits.size()));
        mUnits.emplace_back(character);
        return character;
    }

    // A character of the class, made as the factory makes it, standing at (x, y).
    template <typename T> T* Own(T* character, float x, float y)
    {
        character->SetPos(x, y);
        Register(character, static_cast<int>(mUnits.size()));
        mUnits.emplace_back(character);
        return character;
    }

    // Sends the character towards the point and, when arrive is set, stops it
    // there; otherwise it stops where it stands, short of the point.
    static void WalkTo(Character* character, float x, float y, bool arrive)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The move order comes
        // first even when the character is placed at the goal afterwards, because arrival is
        // judged against the goal of the last order.
        ASSERT_TRUE(character->MoveTo(x, y, false, false, kSearchPavementAndRoad, 1.0f, false));
        character->GetLocomotion()->Stop();
        if (arrive)
            character->SetPos(x, y);
    }

    static float Bearing(const Character* from, const Character* to)
    {
        // atan2 gives an angle between -pi and pi, and negative ones are shifted by a full turn to
        // match GetAngle. From the wife at (22.5, 17.5) to the priest at (30, 12.5) it gives
        // atan2(-5, 7.5), about -0.588, which becomes 5.695.
        float angle = std::atan2(to->GetPosY() - from->GetPosY(), to->GetPosX() - from->GetPosX());
        if (angle < 0.0f)
            angle += 2.0f * 3.14159265f;
        return angle;
    }
};
} // namespace

// The boss walks to the safehouse door, waits there for the wife, and hides
// with her off the map; ending the phase puts him back where he hid.
TEST_F(FamilySoldierTest, TheBossReachesTheDoorWaitsForTheWifeAndHidesUntilTheMatingEnds)
{
    FamilySoldier* boss = Unit<FamilySoldier>(PELNO, 2.5f, 12.5f, 0);
    Character* wife = Other(CIVILIAN_MALE, 30.0f, 12.5f);
    gFamilies[0].SetSpouse(wife);

    ASSERT_TRUE(boss->MoveTo(12.5f, 12.5f, false, false, kSearchPavementAndRoad, 1.0f, false));
    boss->SetMateState(0);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), 0) << "still walking";
    // Both halves are needed for an arrival: the walk has stopped and he stands at the goal.
    // Stopping alone would end the phase, as the next test shows.
    boss->GetLocomotion()->Stop();
    boss->SetPos(12.5f, 12.5f);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), 1) << "at the door";

    boss->Think();
    EXPECT_EQ(boss->GetMateState(), 1) << "the wife is 17.5 away";
    EXPECT_EQ(boss->GetNextState(), ECharacterState::IDLING);
    // She is now 1.5 from the boss instead of 17.5, near enough for the next think to move him
    // from waiting to hiding at (-10, -10).
    wife->SetPos(14.0f, 12.5f);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), 2);
    EXPECT_FLOAT_EQ(boss->GetPosX(), -10.0f);
    EXPECT_FLOAT_EQ(boss->GetPosY(), -10.0f);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), 2) << "the wife's side ends the phase";

    boss->EndMating();
    EXPECT_EQ(boss->GetMateState(), -1);
    EXPECT_FLOAT_EQ(boss->GetPosX(), 12.5f);
    EXPECT_FLOAT_EQ(boss->GetPosY(), 12.5f);
}

TEST_F(FamilySoldierTest, TheMatingEndsWhenTheDoorIsNotReachedOrTheStateIsUnknown)
{
    FamilySoldier* boss = Unit<FamilySoldier>(PELNO, 2.5f, 12.5f, 0);
    // The spouse is set so that a missing wife cannot be what ends the phase.
    gFamilies[0].SetSpouse(Other(CIVILIAN_MALE, 30.0f, 12.5f));
    WalkTo(boss, 40.0f, 12.5f, false);
    boss->SetMateState(0);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), -1) << "stopped short of the door";
    EXPECT_FLOAT_EQ(boss->GetPosX(), 2.5f) << "ending before hiding leaves him where he is";

    // State 7 has no step of its own, so one think falls back to -1 instead of leaving him stuck.
    boss->SetMateState(7);
    boss->Think();
    EXPECT_EQ(boss->GetMateState(), -1);
}

// The couple walk to the priest; when both arrive they stand facing him, and
// anything else ends the walk without a wedding.
TEST_F(FamilySoldierTest, TheWeddingWalkEndsFacingThePriestOnlyWhenBothArrive)
{
    struct Case
    {
        bool bossArrives;
        bool wifeArrives;
        bool priestThere;
        bool faces;
        const char* what;
    };
    const Case cases[] = {
        {true, true, true, true, "both arrive"},
        {true, false, true, false, "the wife stops short"},
        {false, true, true, false, "the boss stops short"},
        {true, true, false, false, "the priest is gone"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FamilySoldier* boss = Unit<FamilySoldier>(PELNO, 2.5f, 2.5f, 0);
        Spouse* wife = Own(new Spouse(SPOUSESPORTY), 2.5f, 22.5f);
        wife->SetFamily(&gFamilies[0]);
        wife->SetMarried(false);
        wife->SetWalkingToWedding(true);
        Priest* priest = Own(new Priest(PRIEST), 30.0f, 12.5f);
        gFamilies[0].SetSpouse(wife);
        // Both start at angle 0, which is also what the cases without a wedding expect at the end,
        // so any turn towards the priest shows.
        boss->TurnTo(0.0f, false);
        wife->TurnTo(0.0f, false);
        ASSERT_TRUE(boss->MoveTo(22.5f, 7.5f, false, false, kSearchPavementAndRoad, 1.0f, false));
        ASSERT_TRUE(wife->MoveTo(22.5f, 17.5f, false, false, kSearchPavementAndRoad, 1.0f, false));
        // The id 999 lies far above those handed out from the size of mUnits, so the lookup finds
        // nobody. The real priest still stands there, which lets the checks below prove that he
        // was left alone.
        boss->BeginWedding(c.priestThere ? priest->GetID() : 999);
        boss->Think();
        EXPECT_EQ(boss->GetWeddingState(), 0) << "both still walking";
        WalkTo(boss, 22.5f, 7.5f, c.bossArrives);
        WalkTo(wife, 22.5f, 17.5f, c.wifeArrives);
        boss->Think();
        // Arrival is judged before the priest is looked for. With the priest gone, the state still
        // goes to 1 here and drops to -1 only at the next think, whereas a partner who stopped
        // short ends it at once.
        EXPECT_EQ(boss->GetWeddingState(), c.bossArrives && c.wifeArrives ? 1 : -1);
        boss->Think();
        EXPECT_EQ(boss->GetWeddingState(), -1);
        EXPECT_NEAR(boss->GetAngle(), c.faces ? Bearing(boss, priest) : 0.0f, 1e-3f);
        EXPECT_NEAR(wife->GetAngle(), c.faces ? Bearing(wife, priest) : 0.0f, 1e-3f);
        EXPECT_EQ(priest->GetWeddingPhase(), c.faces ? 1 : -1) << "the priest's side starts";
        EXPECT_EQ(priest->GetWeddingFamily(), c.faces ? 0 : -1);
        // Her flag stays set after a successful walk, since the ceremony then goes on from the
        // priest's side; a failed walk clears it.
        EXPECT_EQ(wife->IsWalkingToWedding(), c.faces) << "a walk without a wedding lets her follow again";
        // gFamilies outlives the loop pass, so this wife is detached before the next case makes a
        // new couple.
        gFamilies[0].SetSpouse(nullptr);
    }
}

/*
 * Checks the story bosses built on NamedBoss against fixed expectations: how combat experience
 * carries them up three tracks of levels, which weapon an attack order selects, how Pelno's look
 * is chosen, whom a boss may talk to and which level notices he raises. Each test makes its bosses
 * through the fixture's Boss helper, drives them with experience, orders, clock steps or boss
 * modes, and compares the answers case by case. Families, the clock, character properties and unit
 * notices are shared globals, so a test sets the ones it depends on before it asks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/core/UnitNotices.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/units/family/Dorsio.h"
#include "game/units/family/Pelno.h"
#include "game/units/family/Tevaro.h"
#include "game/units/family/Tusky.h"
#include "tests/game/units/UnitGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class NamedBossTest : public UnitGridSupport::UnitGridTest
{
protected:
    // A family below 0 leaves the boss without a capo's seat; otherwise he replaces whoever held
    // it. The number given to Register is the size of mUnits before he is appended, so it is his
    // own index there; registering after the append would give one too many.
    template <typename T> T* Boss(int family)
    {
        T* boss = new T();
        boss->SetPos(12.5f, 12.5f);
        CharacterGridSupport::Register(boss, static_cast<int>(mUnits.size()));
        mUnits.emplace_back(boss);
        if (family >= 0)
            gFamilies[family].SetCapo(boss);
        return boss;
    }

    // Spells the steps in order, one letter for each: track 0 is C for combat, 1 is N for control
    // and 2 is B for business. Tevaro's CNB therefore means combat first, then control, then
    // business.
    static std::string Tracks(const NamedBoss& boss)
    {
        std::string tracks;
        for (const NamedBossLevelStep& step : boss.GetLevelSteps())
            tracks += "CNB"[step.mTrack];
        return tracks;
    }
};

// Each story character climbs his three tracks in his own order over the
// eighteen shared thresholds; a step starts where the one before it ended.
TEST_F(NamedBossTest, EveryStoryCharacterAddsHisEighteenStepsInHisOwnOrder)
{
    struct Case
    {
        NamedBoss* boss;
        const char* tracks;
    };
    // Each string holds six of each letter and ends in C, so the open-ended last step is a combat
    // one for all four.
    const Case cases[] = {
        {Boss<Tevaro>(-1), "CNBCNBCNBCNBCNBNBC"},
        {Boss<Pelno>(-1), "NNBCNCCBNCNBBNBBCC"},
        {Boss<Tusky>(-1), "CCBNCBBNCBCNNNNBBC"},
        {Boss<Dorsio>(-1), "BBNCBCCNBCBNNBNNCC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tracks);
        EXPECT_EQ(Tracks(*c.boss), c.tracks);
        const auto& steps = c.boss->GetLevelSteps();
        ASSERT_EQ(steps.size(), 18u);
        int lower = 0;
        int perTrack[3] = {0, 0, 0};
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i].mLower, lower);
            EXPECT_EQ(steps[i].mThreshold, NamedBoss::kThresholds[i]);
            // A step's index counts the earlier steps of its own track. In Tevaro's CNBC the
            // fourth step is his second on combat, so its index is 1.
            EXPECT_EQ(steps[i].mIndex, perTrack[steps[i].mTrack]++);
            lower = steps[i].mThreshold;
        }
        // There are only six combat steps, 0 to 5, so level 7 lies past the end and must answer
        // with the last threshold.
        EXPECT_EQ(c.boss->GetLevelUpXP(7), 10000000) << "the last combat threshold";
    }
}

TEST_F(NamedBossTest, TevaroStandsOnHisTracksByTheThresholdsHeHasReached)
{
    struct Case
    {
        float xp;
        int control;
        int business;
        int capacity;
        float factor;
    };
    // A threshold counts as soon as it is equalled: 3999 leaves control at 0, 4000 makes it 1.
    // Capacity is control plus 2 in every row, while the income factor follows business and does
    // not rise evenly: level 2 gives 1.2, level 4 gives 1.6 and level 6 gives 2.2.
    const Case cases[] = {
        {0.0f, 0, 0, 2, 1.0f},       {3500.0f, 0, 0, 2, 1.0f},     {3999.0f, 0, 0, 2, 1.0f},
        {4000.0f, 1, 0, 3, 1.0f},    {6000.0f, 1, 1, 3, 1.1f},     {14000.0f, 2, 2, 4, 1.2f},
        {36000.0f, 4, 4, 6, 1.6f},   {60000.0f, 6, 6, 8, 2.2f},    {9999999.0f, 6, 6, 8, 2.2f},
    };
    Tevaro* tevaro = Boss<Tevaro>(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xp);
        tevaro->SetCombatXP(c.xp);
        EXPECT_EQ(tevaro->GetControlLevel(), c.control);
        EXPECT_EQ(tevaro->GetBusinessLevel(), c.business);
        EXPECT_EQ(tevaro->GetLeadershipRank(), c.control);
        EXPECT_EQ(tevaro->GetXPRank(), c.business);
        EXPECT_EQ(tevaro->GetControlCapacity(), c.capacity);
        EXPECT_FLOAT_EQ(tevaro->GetIncomeFactor(), c.factor);
    }
    // These are the thresholds of Tevaro's C steps, the 1st, 4th, 7th, 10th, 13th and 18th. Level
    // 6 has no step and repeats the last value, as does the negative level below.
    const int combat[] = {2000, 8000, 17000, 28000, 40000, 10000000, 10000000};
    for (int level = 0; level < 7; ++level)
        EXPECT_EQ(tevaro->GetLevelUpXP(level), combat[level]) << "level " << level;
    EXPECT_EQ(tevaro->GetLevelUpXP(-1), 10000000);
}

TEST_F(NamedBossTest, TheLevelEntryIsTheStepHoldingTheExperienceShiftedByTheOffset)
{
    struct Case
    {
        float xp;
        int offset;
        int track;
        int lower;
        int threshold;
    };
    // A step holds experience from its lower bound up to, but not including, its threshold. 3500
    // lies in 2000 to 4000, the second step, so offsets 1 and -1 give the third and the first.
    // Shifting past either end, or experience at the final threshold itself, gives an entry of -1
    // throughout.
    const Case cases[] = {
        {3500.0f, 0, NamedBoss::TRACK_CONTROL, 2000, 4000},
        {3500.0f, 1, NamedBoss::TRACK_BUSINESS, 4000, 6000},
        {3500.0f, -1, NamedBoss::TRACK_COMBAT, 0, 2000},
        {0.0f, -1, -1, -1, -1},
        {59999.0f, 1, NamedBoss::TRACK_COMBAT, 60000, 10000000},
        {60000.0f, 0, NamedBoss::TRACK_COMBAT, 60000, 10000000},
        {60000.0f, 1, -1, -1, -1},
        {10000000.0f, 0, -1, -1, -1},
    };
    Tevaro* tevaro = Boss<Tevaro>(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.xp) + " offset " + std::to_string(c.offset));
        tevaro->SetCombatXP(c.xp);
        const NamedBossLevelStep step = tevaro->GetXPLevelEntry(c.offset);
        EXPECT_EQ(step.mTrack, c.track);
        EXPECT_EQ(step.mLower, c.lower);
        EXPECT_EQ(step.mThreshold, c.threshold);
        if (c.track == -1)
        {
            EXPECT_EQ(step.mIndex, -1);
        }
    }
}

// The secondary attack throws the character's own weapon; the primary one
// is the character's usual answer.
TEST_F(NamedBossTest, TheSecondaryAttackThrowsGasOrDynamiteByTheCharacter)
{
    struct Case
    {
        NamedBoss* boss;
        int weapon;
    };
    const Case cases[] = {{Boss<Tevaro>(-1), 42}, {Boss<Dorsio>(-1), 42}, {Boss<Tusky>(-1), 1}, {Boss<Pelno>(-1), 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        // The qualified call runs Character's own version, which gives the usual weapon to compare
        // the boss's answer with.
        const int primary = c.boss->Character::GetCurrentWeapon(nullptr);
        EXPECT_EQ(c.boss->GetCurrentWeapon(nullptr), primary);
        Command secondary = Order({Soldier::ORDER_SECONDARY_ATTACK, 0});
        EXPECT_TRUE(c.boss->DispatchCommand(secondary));
        EXPECT_EQ(c.boss->GetCurrentWeapon(nullptr), c.weapon);
        // The secondary choice stays in force between calls, so it takes this order to bring the
        // usual weapon back.
        Command back = Order({Soldier::ORDER_PRIMARY_ATTACK, 0});
        EXPECT_TRUE(c.boss->DispatchCommand(back));
        EXPECT_EQ(c.boss->GetCurrentWeapon(nullptr), primary);
    }
}

// Without a single-player server he is made and stays in his second look,
// whatever the boss mode does in the first steps.
TEST_F(NamedBossTest, PelnoOutsideASinglePlayerGameKeepsHisSecondLook)
{
    Pelno* pelno = Boss<Pelno>(0);
    EXPECT_EQ(pelno->GetVisualType(), PELNO_2);
    // Step 3 lies within the first ten, when the boss mode would dress him in a single-player
    // game, so an unchanged look here is due to the missing server.
    gGameTime.SetStep(3);
    for (int mode : {2, 0, 1})
    {
        gFamilies[0].SetBossMode(mode);
        pelno->Think();
        EXPECT_EQ(pelno->GetVisualType(), PELNO_2) << "boss mode " << mode;
    }
    // A look set directly still takes effect.
    pelno->SetVisualType(PELNO_1);
    EXPECT_EQ(pelno->GetVisualType(), PELNO_1);
}

// In a single-player game he is made in his first look, and in the first ten
// steps the boss mode dresses him: a boss to serve gives the first numbered
// look, none the second, any other mode leaves him as he is. A game hosted
// for others changes nothing.
TEST_F(NamedBossTest, PelnoInASinglePlayerGameDressesByTheBossModeInTheFirstSteps)
{
    struct Case
    {
        bool singlePlayer;
        int step;
        int bossMode;
        ECharacterType made;
        ECharacterType after;
    };
    // Steps 9 and 10 mark the edge: at 9 the mode still dresses him, at 10 it no longer does. The
    // hosted rows use step 3, where only the kind of game can hold the change back.
    const Case cases[] = {
        {true, 3, 2, PELNO, PELNO_1},    {true, 3, 0, PELNO, PELNO_2},  {true, 3, 1, PELNO, PELNO},
        {true, 9, 2, PELNO, PELNO_1},    {true, 10, 2, PELNO, PELNO},   {true, 10, 0, PELNO, PELNO},
        {false, 3, 2, PELNO_2, PELNO_2}, {false, 3, 0, PELNO_2, PELNO_2},
    };
    ASSERT_TRUE(VX::Network::Initialize());
    ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.singlePlayer ? "single player" : "hosted for others") + ", step " +
                     std::to_string(c.step) + ", boss mode " + std::to_string(c.bossMode));
        std::unique_ptr<Server> server(new Server());
        ASSERT_TRUE(server->Host("Boss", c.singlePlayer));
        // The server must be hosting before he is made, because his first look already depends on
        // the kind of game.
        Pelno* pelno = Boss<Pelno>(0);
        EXPECT_EQ(pelno->GetVisualType(), c.made);
        gGameTime.SetStep(c.step);
        gFamilies[0].SetBossMode(c.bossMode);
        pelno->Think();
        EXPECT_EQ(pelno->GetVisualType(), c.after);
        // The server goes before the next case hosts its own and, after the last case, before the
        // network is shut down.
        server.reset();
    }
    VX::Network::Deinitialize();
}

// He talks to the units his family's boss commands, only while a boss rules
// the family, only to a living one of his own family that is not the boss
// himself, and only close by in the same place.
TEST_F(NamedBossTest, HeTalksToTheUnitsHisFamilysBossCommandsCloseBy)
{
    Tevaro* tevaro = Boss<Tevaro>(0);
    struct Case
    {
        float dx;
        int family;
        bool controlled;
        int bossMode;
        ECharacterType type;
        bool talks;
        bool outOfReach;
        const char* what;
    };
    // The offset runs along x alone, so it is the distance itself, and 4.0 still counts as in
    // reach. Each of the last four rows stands well inside that range and breaks one condition, so
    // the refusal can come from nothing else. Out of reach is reported only when distance is the
    // sole obstacle.
    const Case cases[] = {
        {4.0f, 0, true, 1, GUNMAN, true, false, "at the talk range"},
        {4.01f, 0, true, 1, GUNMAN, false, true, "just beyond it"},
        {2.0f, 0, false, 1, GUNMAN, false, false, "his own man"},
        {2.0f, 1, true, 1, GUNMAN, false, false, "another family's"},
        {2.0f, 0, true, 0, GUNMAN, false, false, "no boss rules"},
        {2.0f, 0, true, 1, NPCBOSS, false, false, "the boss himself"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFamilies[0].SetBossMode(c.bossMode);
        Soldier* other = Unit<Soldier>(c.type, 12.5f + c.dx, 12.5f, c.family);
        other->SetNPCBossControlled(c.controlled);
        bool far = false;
        EXPECT_EQ(tevaro->CanTalkToUnderling(other, &far), c.talks);
        EXPECT_EQ(far, c.outOfReach);
        int command = -1;
        const bool query = tevaro->QueryCharacterCommand(other, Soldier::ORDER_ATTACK_CHARACTER, &command);
        if (c.talks)
        {
            EXPECT_TRUE(query);
            EXPECT_EQ(command, 2);
        }
        else
        {
            // A refused talk may still leave the query with some other command, so only the talk's
            // number 2 is ruled out.
            EXPECT_NE(command, 2);
        }
        // Moved far off so that this unit is not beside him in the following cases.
        other->SetPos(-50.0f, -50.0f);
    }
    gFamilies[0].SetBossMode(0);
}
} // namespace

// The boss's leadership and business levels rise with his experience, and the
// local player hears of each, after the combat level the same gain brought.
TEST_F(NamedBossTest, RisingBusinessAndLeadershipLevelsAreToldToTheLocalPlayer)
{
    MakeWorld();
    const std::string saved = gCharacterProperties[TEVARO].mUIName;
    gCharacterProperties[TEVARO].mUIName = "Tevaro";
    const std::string reward = "sample data/sound/fx/reward.wav";
    gGameTime.SetStep(50);
    Tevaro* tevaro = Boss<Tevaro>(0);
    struct Case
    {
        float before;
        std::vector<std::string> notices;
    };
    // The gain of 200 takes 3900 past the control threshold at 4000 and 5900 past the business one
    // at 6000, while 6300 to 6500 crosses none. The first case's combat line belongs to the
    // threshold at 2000, already behind him when the experience was set; it comes with the next
    // gain and is not repeated in the second case. Levels are told counting from 1, so a control
    // level of 1 reads as Leadership level 2.
    const Case cases[] = {
        {3900.0f,
         {"message Tevaro has reached Combat level 2!", reward, "message Tevaro has reached Leadership level 2!",
          reward}},
        {5900.0f, {"message Tevaro has reached Business level 2!", reward}},
        {6300.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        tevaro->SetCombatXP(c.before);
        // Cleared after the experience is set, so that only notices from the gain itself are
        // compared, in their order.
        UnitNotices::Clear();
        tevaro->AddCombatXP(200.0f);
        EXPECT_EQ(UnitNotices::GetNotices(), c.notices);
    }
    gFamilies[0].SetCapo(nullptr);
    // The properties table outlives the test, so the name has to be put back for whatever runs
    // next.
    gCharacterProperties[TEVARO].mUIName = saved;
}

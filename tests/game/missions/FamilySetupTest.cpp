// The hero's family at a campaign level's start, built in a real world from
// what the profile kept of the earlier levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "game/characters/Character.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/units/ControllableUnits.h"
#include "game/units/Mafioso.h"
#include "game/units/family/Spouse.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
const float kX = 6.0f;
const float kZ = 7.0f;

int FamilyOf(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)->GetFamilyIndex()
               : -1;
}

class FamilySetupTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        StartGame(true);
        // The hero's family as a level's start would leave it to the set-up:
        // nobody in it yet.
        gFamilies[0].Init();
        mMap.reset(new Map(16, 16));
        gMap = mMap.get();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                mMap->SetCost(VX::Vec2i(x, y), 1);
        TestSupport::WriteFile("data/maps/singleplayer.ini",
                               "[L0]\nLevelID = 0\n[L1]\nLevelID = 1\n[L2]\nLevelID = 2\n[L3]\nLevelID = 3\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        ASSERT_NE(nullptr, mProfile->GetSinglePlayerProfile());
        Set("Profile", "Name", "Vera Lusk");
        // Level 0: the hero earned 1500, two children were born (index 0 and
        // 2), a spouse came, 12 units fell. Level 1: 700 more for the hero,
        // the first child earned 300, the second child was killed, 9 fell.
        Set("level_0_1", "hero_xp", "1500");
        Set("level_0_1", "child_type_0", "FAMILYHENCHMAN");
        Set("level_0_1", "child_type_2", "SEDUCTRESS");
        Set("level_0_1", "spouse_type", "SPOUSESPORTY");
        Set("level_0_1", "spouse_xpboost", "0.250000");
        Set("level_0_1", "dead_units", "12");
        Set("level_1_1", "hero_xp", "700");
        Set("level_1_1", "child_xp_0", "300");
        Set("level_1_1", "child_killed_2", "1");
        Set("level_1_1", "dead_units", "9");
    }

    void TearDown() override
    {
        mProfile.reset();
        ScriptWorldFixture::TearDown();
        gMap = nullptr;
        mMap.reset();
    }

    void Set(const char* section, const char* key, const char* value)
    {
        mProfile->GetIniFile()->SetValue(section, key, value);
    }
    SinglePlayerProfile& Campaign() { return *mProfile->GetSinglePlayerProfile(); }
    static int CountOfType(ECharacterType type, Character** last = nullptr)
    {
        int count = 0;
        for (int id : gActiveCharacterIDs)
        {
            Character* c = Character::FromID(id);
            if (c != nullptr && c->GetType() == type)
            {
                ++count;
                if (last != nullptr)
                    *last = c;
            }
        }
        return count;
    }
    static int BlockedSlots()
    {
        int blocked = 0;
        for (int id : gFamilies[0].mMemberIds)
            blocked += id == -1 ? 1 : 0;
        return blocked;
    }
    std::unique_ptr<Map> mMap;
    std::unique_ptr<PROFILE> mProfile;
};

TEST_F(FamilySetupTest, LaterLevelCarriesHeroChildrenSpouseAndLosses)
{
    const size_t mark = Mark();
    ASSERT_TRUE(Campaign().FamilySetup(kX, kZ, 2, false, 0));
    EXPECT_TRUE(LinesSince(mark).empty());

    Family& family = gFamilies[0];
    Character* hero = family.GetCapo();
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(PELNO, hero->GetType());
    EXPECT_STREQ("Vera Lusk", hero->GetName());
    EXPECT_FLOAT_EQ(2200.0f, hero->GetCombatXP());
    EXPECT_EQ(0, FamilyOf(hero));
    EXPECT_FLOAT_EQ(kX, hero->GetPosX());
    EXPECT_FLOAT_EQ(kZ, hero->GetPosY());

    // The living child takes the lieutenant's post of its slot with what it
    // earned; the killed one is played out dead, out of the way, in the post
    // of its own slot, where the level's end finds it dead again.
    Character* child = family.GetCapoSotto(0);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(FAMILYHENCHMAN, child->GetType());
    EXPECT_FLOAT_EQ(300.0f, child->GetCombatXP());
    EXPECT_EQ(0, FamilyOf(child));
    Character* killed = nullptr;
    ASSERT_EQ(1, CountOfType(SEDUCTRESS, &killed));
    EXPECT_LE(killed->GetHitPoints(), 0);
    EXPECT_FLOAT_EQ(-1.0f, killed->GetPosX());
    EXPECT_FLOAT_EQ(-1.0f, killed->GetPosY());
    EXPECT_EQ(killed, family.GetCapoSotto(1));

    Character* spouse = family.GetSpouse();
    ASSERT_NE(nullptr, spouse);
    EXPECT_EQ(SPOUSE, spouse->GetType());
    EXPECT_EQ(SPOUSESPORTY, spouse->GetVisualType());
    ASSERT_NE(nullptr, Spouse::AsSpouse(spouse));
    EXPECT_FLOAT_EQ(0.0f, Spouse::AsSpouse(spouse)->GetXPBoost());

    EXPECT_EQ(2, BlockedSlots()); // 21 fallen
}

TEST_F(FamilySetupTest, StartsAndChallengesSetUpOnlyTheHero)
{
    struct Case
    {
        long level;
        bool challenge;
        int units;
        float experience; // < 0: only the count of controllable units is fixed
    } cases[] = {
        {0, false, 0, 0.0f},
        {2, true, 5, -1.0f},
        {2, true, 0, -1.0f}, // at least two
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " challenge " << c.challenge << " units " << c.units);
        ASSERT_TRUE(Campaign().FamilySetup(kX, kZ, c.level, c.challenge, c.units));
        Family& family = gFamilies[0];
        ASSERT_NE(nullptr, family.GetCapo());
        EXPECT_STREQ("Vera Lusk", family.GetCapo()->GetName());
        if (c.experience >= 0.0f)
            EXPECT_FLOAT_EQ(c.experience, family.GetCapo()->GetCombatXP());
        else
            EXPECT_EQ(std::max(2, c.units), GetMaxControllableUnits(*family.GetCapo()));
        EXPECT_EQ(nullptr, family.GetCapoSotto(0));
        EXPECT_EQ(nullptr, family.GetSpouse());
        EXPECT_EQ(0, BlockedSlots());
        family.SetCapo(nullptr);
    }
}

TEST_F(FamilySetupTest, TheBossTheLevelAlreadyMadeBecomesTheHero)
{
    Character* boss = g_pWorld->ActivateCharacter(PELNO, nullptr, true, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(nullptr, boss);
    gFamilies[0].SetCapo(boss);
    boss->SetPos(kX, kZ);
    const int before = CountOfType(PELNO);

    ASSERT_TRUE(Campaign().FamilySetup(kX, kZ, 1, false, 0));
    EXPECT_EQ(boss, gFamilies[0].GetCapo());
    EXPECT_STREQ("Vera Lusk", boss->GetName());
    EXPECT_FLOAT_EQ(1500.0f, boss->GetCombatXP());
    EXPECT_EQ(before, CountOfType(PELNO));
}
// A level script hears what the set-up answered: true with a family built,
// false when there was none to build it in, nothing without a profile.
TEST_F(FamilySetupTest, TheLevelScriptHearsWhatTheSetUpAnswered)
{
    ASSERT_TRUE(VX::Network::Initialize());
    ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
    std::unique_ptr<Server> server(new Server());
    ASSERT_TRUE(server->Host("Boss", true));
    struct Case
    {
        bool profile;
        bool world;
        const char* answer;
    } cases[] = {
        {true, true, "true"},
        {true, false, "false"},
        {false, true, "nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "profile " << c.profile << " world " << c.world);
        gProfile = c.profile ? mProfile.get() : nullptr;
        g_pWorld = c.world ? mWorld.get() : nullptr;
        const std::string answer = Result("", "answer", "answer = world.familysetup(6, 7, 1)");
        g_pWorld = mWorld.get();
        gProfile = nullptr;
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.profile && c.world, gFamilies[0].GetCapo() != nullptr);
        gFamilies[0].SetCapo(nullptr);
    }
    server.reset();
    VX::Network::Deinitialize();
}
} // namespace

/*
 * Checks the books by which a computer family's soldiers are shared out among holders that ask for
 * them. A think records new soldiers and drops lost ones; a holder then asks with a place, a least
 * and a greatest number, a priority, a distance weight and a label, and finds the units it got in
 * mUnits. A higher priority takes units from a lower one, and a request that falls short raises an
 * urge which a later think turns into recruit needs. The tests therefore think before their first
 * request, so that the soldiers are on the books.
 */
#include <cmath>

#include "game/players/AIUnitManager.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;

// A holder that counts how often it was told and may refuse units.
class CountingHolder : public AIUnitHolder
{
public:
    void OnUnitsChanged() override { ++mTold; }
    // Refuses one unit by its character id; the default of -1 refuses none of the soldiers used
    // here.
    bool AcceptsUnit(const AIUnitRecord& record) override { return record.mCharacterId != mRefused; }
    int mTold = 0;
    int mRefused = -1;
};

// Slot 1 is the computer player, and its family gets a capo with room for 100 members, so that the
// capo's capacity does not limit recruiting in these tests.
class AIUnitManagerTest : public AIFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the settings file, then the game that is to use it. A
        // test that needs other settings has to end this game and start a new one.
        AIFixture::SetUp();
        // No exploration squads asking for units of their own.
        TestSupport::WriteFile("data/text/aisettings/normal.ini", "[IntelligenceManager]\nExplorationScale=0\n");
        StartHostedGame(2, 1, "[Startup]\nSimulationSteps=0\n");
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
        GiveCapo();
    }

    // A capo who leads many: the family may take members.
    void GiveCapo()
    {
        Mafioso* capo = Unit(PELNO);
        gFamilies[1].SetCapo(capo);
        capo->SetMemberCapacity(100);
    }

    AIUnitManager& Units() { return mAI->GetUnitManager(); }

    // A think at a step on the slot's phase; the game time is step x 64 ms.
    void Think(int step) { ThinkAt(*mAI, step + ((1 - step) & 3)); }

    AIPlayer* mAI = nullptr;
};

TEST_F(AIUnitManagerTest, OnlyAvailableHiredSoldiersOfTheOwnFamilyAreRecorded)
{
    Mafioso* gunman = Soldier(1, VX::Vec2f(10, 10));
    Mafioso* relative = Soldier(1, VX::Vec2f(10, 10), PELNO);
    Mafioso* stranger = Soldier(0, VX::Vec2f(10, 10));
    // The stranger is a soldier of family 0 that family 1 merely sees, so being visible is not
    // enough to be recorded.
    gFamilies[1].AddVisibleCharacter(stranger);
    Mafioso* bossHeld = Soldier(1, VX::Vec2f(10, 10));
    bossHeld->SetNPCBossControlled(true);
    Mafioso* dead = Soldier(1, VX::Vec2f(10, 10));
    // Damage equal to the hit points makes the unit dead while it is still in the family's list of
    // soldiers.
    dead->SetDamage(dead->GetMaxHitPoints());
    Mafioso* switchedOff = Soldier(1, VX::Vec2f(10, 10));
    switchedOff->SetAvailableToUnitManager(false);
    Mafioso* later = Soldier(1, VX::Vec2f(10, 10));

    Think(200);
    EXPECT_NE(nullptr, Units().FindRecord(gunman->GetID()));
    EXPECT_NE(nullptr, Units().FindRecord(later->GetID()));
    for (Mafioso* refused : {relative, stranger, bossHeld, dead, switchedOff})
        EXPECT_EQ(nullptr, Units().FindRecord(refused->GetID())) << refused->GetID();
    EXPECT_EQ(2, Units().GetUnitCount());

    // Switched off once recorded, a unit stays on the books.
    later->SetAvailableToUnitManager(false);
    Think(220);
    EXPECT_NE(nullptr, Units().FindRecord(later->GetID()));
    switchedOff->SetAvailableToUnitManager(true);
    Think(240);
    EXPECT_NE(nullptr, Units().FindRecord(switchedOff->GetID()));
}

TEST_F(AIUnitManagerTest, AHigherPriorityTakesUnitsAndTheLoserIsTold)
{
    Mafioso* unit = Soldier(1, VX::Vec2f(10, 10));
    Think(200);
    CountingHolder first;
    CountingHolder equal;
    CountingHolder higher;
    ASSERT_EQ(1, Units().RequestUnits(&first, VX::Vec2f(0, 0), 1, 1, 0.5f, 0.5f, 0.0f, "First"));
    // An equal priority does not take a unit from its holder; only the 0.6 below does.
    EXPECT_EQ(0, Units().RequestUnits(&equal, VX::Vec2f(0, 0), 1, 1, 0.5f, 0.5f, 0.0f, "Equal"));
    EXPECT_EQ(0, first.mTold);
    ASSERT_EQ(1, Units().RequestUnits(&higher, VX::Vec2f(0, 0), 1, 1, 0.6f, 0.5f, 0.0f, "Higher"));
    // The loser is told once and its mUnits is already empty, while the record itself stays and
    // changes holder.
    EXPECT_EQ(1, first.mTold);
    EXPECT_TRUE(first.mUnits.empty());
    const AIUnitRecord* record = Units().FindRecord(unit->GetID());
    EXPECT_EQ(higher.mHolderId, record->mHolderId);
    EXPECT_EQ("Higher", record->mLabel);
    EXPECT_FLOAT_EQ(0.6f, record->mPriority);
    // A holder's own units are no candidates for it.
    EXPECT_EQ(0, Units().AssignUnits(&higher, VX::Vec2f(0, 0), 1, 1, 0.9f, 0.5f, 0.0f, "Again"));
    Units().ReleaseAll(&higher);
    // The record outlives the release: holder and priority go back to -1 and the label is cleared,
    // which marks the unit as free.
    EXPECT_EQ(-1, record->mHolderId);
    EXPECT_FLOAT_EQ(-1.0f, record->mPriority);
    EXPECT_TRUE(record->mLabel.empty());
}

TEST_F(AIUnitManagerTest, TooFewCandidatesAssignNothingButRaiseTheUrgeAndTheNeeds)
{
    Soldier(1, VX::Vec2f(10, 10));
    Soldier(1, VX::Vec2f(20, 10));
    Think(200);
    CountingHolder holder;
    // Asks for at least 3 with only 2 on the books. The request gives all or nothing below its
    // minimum, so both soldiers stay free, and its priority becomes the urge.
    EXPECT_EQ(0, Units().RequestUnits(&holder, VX::Vec2f(0, 0), 3, 4, 0.7f, 0.5f, 0.0f, "Team"));
    EXPECT_TRUE(holder.mUnits.empty());
    EXPECT_FLOAT_EQ(0.7f, Units().GetRecruitUrge());
    for (const auto& entry : Units().GetRecords())
        EXPECT_EQ(-1, entry.second->mHolderId);

    // The next need update, 4567 ms on: the five recruit types at the urge.
    Think(200 + 72);
    for (ECharacterType type : {GUNMAN, HENCHMAN, BOUNCER, STREETGIRL, STOREMANAGER})
        EXPECT_FLOAT_EQ(0.7f, Units().GetRecruitNeed(type)) << type;
    // The last two values lie just outside the character types on either side and read as no need.
    for (int type : {static_cast<int>(SNIPER), static_cast<int>(THIEF), static_cast<int>(PELNO), -1, CHARACTER_TYPE_COUNT})
        EXPECT_FLOAT_EQ(0.0f, Units().GetRecruitNeed(type)) << type;
    // The update has used up the urge, so a shortage has to be asked for again to keep the needs
    // up.
    EXPECT_FLOAT_EQ(0.0f, Units().GetRecruitUrge());

    // A full request raises nothing.
    EXPECT_EQ(2, Units().RequestUnits(&holder, VX::Vec2f(0, 0), 1, 2, 0.9f, 0.5f, 0.0f, "Team"));
    EXPECT_FLOAT_EQ(0.0f, Units().GetRecruitUrge());
    // The holder is a local that the manager tells about changes, so it hands its units back
    // before it goes out of scope.
    Units().ReleaseAll(&holder);
}

// The limit is the map's number times the factor from the settings: 12 x 0.5 = 6, so 5 soldiers
// still leave a need and 6 do not. The capo is not counted, or the case with 5 would already be
// full.
TEST_F(AIUnitManagerTest, TheRecruitLimitIsTheMapsTimesTheModifier)
{
    struct Case
    {
        int mapLimit;
        float factor;
        int soldiers;
        bool needed;
    } cases[] = {{12, 0.5f, 5, true}, {12, 0.5f, 6, false}, {10000, 1.0f, 6, true}, {3, 1.0f, 3, false}};
    for (const Case& c : cases)
    {
        // Each case needs its own settings and map, so the running game is ended before the file
        // is written and the next one starts. The computer player and its capo belong to that game
        // and are fetched and made anew.
        EndGame();
        TestSupport::WriteFile("data/text/aisettings/mp_normal.ini",
                               "[UnitManager]\nRecruitLimit=" + std::to_string(c.factor) + "\n");
        StartHostedGame(2, 1, "[Startup]\nSimulationSteps=0\n[AIPlayers]\nRecruitLimit=" + std::to_string(c.mapLimit) + "\n");
        mAI = Computer(1);
        GiveCapo();
        for (int i = 0; i < c.soldiers; ++i)
            Soldier(1, VX::Vec2f(10, 10));
        Think(200);
        CountingHolder holder;
        // 50 units are more than any case has, so the request always falls short and raises the
        // urge to 0.4; whether this becomes a need depends on the limit alone.
        Units().RequestUnits(&holder, VX::Vec2f(0, 0), 50, 50, 0.4f, 0.5f, 0.0f, "Many");
        // 100 steps on are 6400 ms, enough for the next need update.
        Think(300);
        EXPECT_FLOAT_EQ(c.needed ? 0.4f : 0.0f, Units().GetRecruitNeed(GUNMAN))
            << c.mapLimit << " x " << c.factor << " with " << c.soldiers;
    }
}

TEST_F(AIUnitManagerTest, LostUnitsLeaveTheirHolderAtTheNextThinkAndTheHolderIsTold)
{
    Mafioso* dies = Soldier(1, VX::Vec2f(10, 10));
    Mafioso* defects = Soldier(1, VX::Vec2f(12, 10));
    Mafioso* stays = Soldier(1, VX::Vec2f(14, 10));
    Think(200);
    CountingHolder holder;
    ASSERT_EQ(3, Units().RequestUnits(&holder, VX::Vec2f(0, 0), 1, 3, 0.5f, 0.5f, 0.0f, "Team"));
    // Neither change tells the manager anything; both are found at the next think, which drops the
    // two records together and so tells the holder once.
    dies->SetDamage(dies->GetMaxHitPoints());
    defects->SetFamilyIndex(0);
    Think(204);
    EXPECT_EQ(1, holder.mTold) << "told once for both";
    ASSERT_EQ(1u, holder.mUnits.size());
    EXPECT_EQ(stays->GetID(), (*holder.mUnits.begin())->mCharacterId);
    EXPECT_EQ(1, Units().GetUnitCount());
    Units().ReleaseAll(&holder);
}

TEST_F(AIUnitManagerTest, UnrefreshedUnitsAreCollectedAfterThirtySeconds)
{
    Mafioso* unit = Soldier(1, VX::Vec2f(10, 10));
    Think(200);
    CountingHolder lazy;
    ASSERT_EQ(1, Units().RequestUnits(&lazy, VX::Vec2f(0, 0), 1, 1, 0.9f, 0.5f, 0.0f, "Sleeper"));
    // The first collection after 30 s only marks the time.
    testing::internal::CaptureStdout();
    // 500 steps are 32 seconds, so each of these two thinks is due for a collection. The unit has
    // not been refreshed since step 201, and the second one collects it.
    Think(200 + 500);
    Think(200 + 1000);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              console.find("1: AIUnitManager collecting garbage unit " + std::to_string(unit->GetID()) + " (slacker=Sleeper)"))
        << console;
    const AIUnitRecord* record = Units().FindRecord(unit->GetID());
    EXPECT_FLOAT_EQ(0.0f, record->mPriority);
    EXPECT_EQ(lazy.mHolderId, record->mHolderId) << "still with its holder";
    CountingHolder any;
    // Collecting only lowers the priority to 0, so even 0.01 is now enough to take the unit. The
    // old holder is told at this point and not when the unit was collected.
    EXPECT_EQ(1, Units().RequestUnits(&any, VX::Vec2f(0, 0), 1, 1, 0.01f, 0.5f, 0.0f, "Any"));
    EXPECT_EQ(1, lazy.mTold);
    Units().ReleaseAll(&any);
}

TEST_F(AIUnitManagerTest, AUnitOnTheSpotComesFirstWhateverTheWeightAndTiesGoByCharacterId)
{
    // Distance weight 0 with a unit at the spot was 0 / 0: no order at all.
    Mafioso* far = Soldier(1, VX::Vec2f(60, 60));
    // Two units stand on the spot itself, one 5 units away and one about 49, so a request for two
    // should get exactly the pair at distance 0.
    Mafioso* onSpotA = Soldier(1, VX::Vec2f(25, 25));
    Mafioso* onSpotB = Soldier(1, VX::Vec2f(25, 25));
    Mafioso* near = Soldier(1, VX::Vec2f(30, 25));
    Think(200);
    for (float weight : {0.0f, 0.5f, 1.0f})
    {
        CountingHolder holder;
        ASSERT_EQ(2, Units().RequestUnits(&holder, VX::Vec2f(25, 25), 1, 2, 0.5f, weight, 0.0f, "Spot"));
        std::vector<int> ids;
        for (const AIUnitRecord* record : holder.mUnits)
            ids.push_back(record->mCharacterId);
        // The list is compared in ascending order of id, so the order of mUnits is checked along
        // with its members. Taking min and max avoids relying on the order in which ids are given
        // out.
        EXPECT_EQ((std::vector<int>{std::min(onSpotA->GetID(), onSpotB->GetID()), std::max(onSpotA->GetID(), onSpotB->GetID())}),
                  ids)
            << "weight " << weight;
        // Frees the pair for the next weight, whose request has the same priority of 0.5 and could
        // not take them from this holder.
        Units().ReleaseAll(&holder);
    }
    // Among units at equal distance and priority the lower id is taken.
    CountingHolder one;
    ASSERT_EQ(1, Units().RequestUnits(&one, VX::Vec2f(25, 25), 1, 1, 0.5f, 0.0f, 0.0f, "One"));
    EXPECT_EQ(std::min(onSpotA->GetID(), onSpotB->GetID()), (*one.mUnits.begin())->mCharacterId);
    Units().ReleaseAll(&one);
    // A refused unit is no candidate, however near.
    CountingHolder picky;
    // Refuses the very unit that won the tie above, so the other one on the spot has to come next.
    picky.mRefused = std::min(onSpotA->GetID(), onSpotB->GetID());
    ASSERT_EQ(1, Units().RequestUnits(&picky, VX::Vec2f(25, 25), 1, 1, 0.5f, 1.0f, 0.0f, "Picky"));
    EXPECT_EQ(std::max(onSpotA->GetID(), onSpotB->GetID()), (*picky.mUnits.begin())->mCharacterId);
    Units().ReleaseAll(&picky);
    (void)far;
    (void)near;
}

TEST_F(AIUnitManagerTest, StrengthFollowsTheVisualTypeAndNeedsAWeapon)
{
    struct Case
    {
        int type;
        // Types without a value of their own count 3, and so do -1 and 65; a thief counts 0.
        float strength;
    } cases[] = {{THIEF, 0},        {LAWYER, 1},      {STREETCOP, 1},  {STREETGIRL, 2},    {PROSTITUTE, 2},
                 {HENCHMAN, 4},     {SECURITYGUARD, 4}, {PELNO, 5},    {SUPERBOUNCER, 5},  {FAMILYHENCHMAN, 6},
                 {BODYGUARD, 6},    {BLACKWIDOW, 8},  {GUNMAN, 3},     {BOUNCER, 3},       {PELNO_1, 3},
                 {CIVILIAN_MALE, 3}, {-1, 3},         {65, 3}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.strength, AIUnitManager::GetTypeStrength(c.type)) << c.type;

    AIUnitRecord missing;
    // No character has this id, and a record whose character cannot be found has no strength.
    missing.mCharacterId = 2999;
    EXPECT_FLOAT_EQ(0.0f, AIUnitManager::GetUnitStrength(missing));
    Mafioso* unarmed = Soldier(1, VX::Vec2f(10, 10), HENCHMAN);
    unarmed->SetCurrentWeaponIndex(-1);
    AIUnitRecord record;
    record.mCharacterId = unarmed->GetID();
    EXPECT_FLOAT_EQ(0.0f, AIUnitManager::GetUnitStrength(record));
    EXPECT_FLOAT_EQ(0.0f, AIUnitManager::GetCharacterStrength(nullptr));
    // The weapon counts only when the strength is asked for through a record. The same unarmed
    // henchman has 0 there but the full 4 of his type here, and no character at all gives 0.
    EXPECT_FLOAT_EQ(4.0f, AIUnitManager::GetCharacterStrength(unarmed));
}

} // namespace

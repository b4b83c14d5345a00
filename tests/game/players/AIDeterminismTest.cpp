#include "game/characters/CharacterProperties.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/families/Building.h"
#include "tests/game/players/AITestSupport.h"
#include "tests/support/StepRecord.h"

namespace
{
using AITestSupport::AIFixture;

class AIDeterminismTest : public AIFixture
{
protected:
    void TearDown() override
    {
        gCharacterProperties[STREETGIRL].mRunSpeed = mSavedRunSpeed;
        AIFixture::TearDown();
    }
    int mSavedRunSpeed = gCharacterProperties[STREETGIRL].mRunSpeed;
};

// Everything a computer player does in its turn is to post orders: the
// synchronised generators and the world it reads stay as they were, so a
// machine without it runs the same world.
TEST_F(AIDeterminismTest, ThinkingChangesNothingButTheQueueOfOrders)
{
    TestSupport::WriteFile("data/text/aisettings/normal.ini",
                           "[IntelligenceManager]\nMinSoldiers=0\nMaxTeamSize=2\nSeeCharacterChance=0.5\n");
    StartHostedGame(4, 2, "[Startup]\nSimulationSteps=0\n");
    UseCity({0, 1, 2, 3});
    gCharacterProperties[STREETGIRL].mRunSpeed = 410;
    for (int family = 0; family < 4; ++family)
    {
        Building* safehouse = new Building(EBuildingType::NONE, VX::Vec2i(family * 10, 4));
        safehouse->SetBusinessKind(EBusinessKind::SAFEHOUSE);
        gFamilies[family].AddBuilding(safehouse);
        Mafioso* capo = Unit(PELNO);
        capo->SetPos(40.0f + 40.0f * family, 40.0f);
        gFamilies[family].SetCapo(capo);
        for (int i = 0; i < 4; ++i)
        {
            Soldier(family, VX::Vec2f(42.0f + 40.0f * family + 2.0f * i, 44.0f), i % 2 == 0 ? STREETGIRL : GUNMAN);
        }
    }
    // Every family sees every character.
    for (int id : gActiveCharacterIDs)
    {
        for (int family = 0; family < 4; ++family)
            gFamilies[family].AddVisibleCharacter(Character::FromID(id));
    }
    DeterministicRandom::SeedGame(1234);
    const DeterministicRandom localBefore = gRandomLocal;
    const DeterministicRandom aiBefore = gRandomAI;
    const size_t before = Queued();
    for (int step = 120; step < 120 + 4 * 200; ++step)
    {
        gGameTime.SetStep(step);
        const StepRecord was = StepRecord::Take(step, g_pWorld->GetDigest());
        for (int slot : {2, 3})
            Computer(slot)->Update();
        ASSERT_TRUE(was == StepRecord::Take(step, g_pWorld->GetDigest())) << "step " << step;
    }
    EXPECT_GT(Queued(), before) << "the computer players gave orders";
    EXPECT_FALSE(aiBefore.mWord0 == gRandomAI.mWord0 && aiBefore.mWord1 == gRandomAI.mWord1)
        << "they drew from their own generator";
    // The local generator follows the frames a machine draws; a choice drawn
    // from it would make the host play another game on a loaded machine.
    EXPECT_TRUE(localBefore.mWord0 == gRandomLocal.mWord0 && localBefore.mWord1 == gRandomLocal.mWord1)
        << "they drew from the local generator";
    EXPECT_FALSE(Computer(2)->GetIntelligenceManager().GetSquads().empty());
    EXPECT_FALSE(Computer(2)->GetIntelligenceManager().GetSeenCharacters().empty());
}

} // namespace

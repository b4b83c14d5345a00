#include "game/sim/World.h"

#include <cmath>

#include "engine/core/System.h"
#include "engine/render/RenderColor.h"
#include "engine/ui/Label.h"
#include "game/sim/Archive.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"

// The world's members that need nothing above the simulation: its
// generators, the families' colours, the pause, the order queue, the players'
// list, the balance marks and the step's draining of events, and the
// hand-ons to what the game in play installs. The rest are defined with what
// they make and walk.

World* g_pWorld = nullptr;
World::StepEventDrain World::sStepEventDrain = nullptr;
WorldGenerators World::sGenerators;

const int32_t gFamilyColours[World::kNumStartPositions] = {
    (194 << 16) | (2 << 8) | 2,    (0 << 16) | (50 << 8) | 194,   (193 << 16) | (104 << 8) | 11,
    (25 << 16) | (146 << 8) | 0,   (96 << 16) | (145 << 8) | 184, (64 << 16) | (0 << 8) | 98,
    (176 << 16) | (174 << 8) | 132, (174 << 16) | (69 << 8) | 135,
};
const VX::RenderColor gInterfaceColour(230, 235, 200, 255);

// Each binds to its place in the one set before any code runs, as the other
// tables' names do.
DeterministicRandom& gRandomGeneral = World::sGenerators.mRandomGeneral;
DeterministicRandom& gRandomCharacters = World::sGenerators.mRandomCharacters;
DeterministicRandom& gRandomCivilians = World::sGenerators.mRandomCivilians;
DeterministicRandom& gRandomWeapons = World::sGenerators.mRandomWeapons;
DeterministicRandom& gRandomScript = World::sGenerators.mRandomScript;
DeterministicRandom& gRandomAI = World::sGenerators.mRandomAI;
DeterministicRandom*& gTileEngineRandom = World::sGenerators.mTileEngineRandom;

void SetTileEngineRandom(DeterministicRandom* generator)
{
    gTileEngineRandom = generator != nullptr ? generator : &World::sGenerators.mTileEngineSpare;
}

namespace
{
// Civilians wanted, in percent of the maximum, for the six four-hour blocks.
const int kCivilianDemand[6] = {50, 75, 95, 100, 75, 65};
} // namespace

void World::SetPaused(bool paused)
{
    if (mPaused && !paused)
        gGameTime.SyncToStep(gGameTime.GetStep());
    mPaused = paused;
    if (mPauseLabel != nullptr)
        mPauseLabel->SetVisible(paused);
}

void World::StartUpdating()
{
    VX::ResetFPU();
}

void World::StopUpdating()
{
}

void World::WriteBalanceMark(Archive& archive, int value)
{
    archive << value;
}

void World::CheckBalanceMark(Archive& archive, int expected)
{
    int value = archive.ReadInt();
    if (value != expected)
        VX::System::CPrint("Deserialize problem: Basic balance check not succeded: Stream is out of sync before step:  %d)",
                           expected);
}

Player* World::GetPlayer(int index) const
{
    if (index < 0 || index >= static_cast<int>(mPlayers.size()))
        return nullptr;
    return mPlayers[static_cast<size_t>(index)];
}

void World::QueueMessage(Message* message, bool urgent)
{
    if (urgent)
        mMessageQueue.push_front(message);
    else
        mMessageQueue.push_back(message);
}

void World::SetStepEventDrain(StepEventDrain drain)
{
    sStepEventDrain = drain;
}

World::StepEventDrain World::GetStepEventDrain()
{
    return sStepEventDrain;
}

int World::GetNumWantedCivilians() const
{
    float hour = gGameTime.GetHourOfDay();
    float fraction = hour - std::floor(hour);
    int block = static_cast<int>(hour) / 4;
    // The clock keeps the hour in [0, 24); a value on the edge still names a block.
    if (block < 0)
        block = 0;
    if (block > 5)
        block = 5;
    int nextBlock = (block + 1) % 6;
    double wanted = (fraction * kCivilianDemand[nextBlock] + (1.0f - fraction) * kCivilianDemand[block]) *
                    mMaxCivilians * 0.01;
    return static_cast<int>(wanted);
}

Character* World::ActivateCharacter(ECharacterType type, Business* business, bool placeInside,
                                    ECharacterType visualType, int value)
{
    return (this->*mCharacterActivation)(type, business, placeInside, visualType, value);
}

void World::DeActivateCharacter(int id, bool queueRespawn)
{
    (this->*mCharacterDeActivation)(id, queueRespawn);
}

void World::ExecuteMessage(Message* message, bool atOnce)
{
    (this->*mMessageExecution)(message, atOnce);
}

#include "game/sim/World.h"

#include <cmath>

#include "engine/core/System.h"
#include "engine/ui/Label.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"

// The world's members that need nothing above the simulation: the pause, the
// order queue, the players' list, the balance marks and the step's draining
// of events. The rest are defined with what they make and walk.

World* g_pWorld = nullptr;
World::StepEventDrain World::sStepEventDrain = nullptr;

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

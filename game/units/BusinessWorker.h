#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/Mafioso.h"

class Business;

// A business's own staff: sent to a place in the business, it works there
// facing its work direction, defends itself and its place against enemy
// soldiers within its weapon's reach, and leaves or runs away when the
// business lets it go. The worker kinds only give the type; the collector
// and the NPC store manager change the working.
class BusinessWorker : public Mafioso
{
public:
    explicit BusinessWorker(ECharacterType type);
    ~BusinessWorker() override;

    bool HandleCommand(Command& command) override;
    void Think() override;
    bool LeaveWorkPlace() override;
    // The run from the business: off to the plan's point (5, 1), the place
    // given up; the world takes the worker once it stands idle.
    void LeaveBusiness(bool run) override;

    // Sends the worker to its place; false without a business.
    bool GoToWork(Business* business, const VX::Vec2f& position, int workDirection);
    virtual void UpdateWork();

    // The enemy watch alone, for the checks that pace it.
    void WatchForEnemies();
    int GetNextEnemyWatchStep() const { return mNextEnemyWatchStep; }
    void SetNextEnemyWatchStep(int step) { mNextEnemyWatchStep = step; }

protected:
    bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command) override;
};

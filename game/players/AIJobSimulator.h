#pragma once

class AIPlayer;

// Gives a computer family the yield of simulated contract jobs. Drawing jobs
// waits for the contract play, so its update does nothing yet.
class AIJobSimulator
{
public:
    void Init(AIPlayer& owner);
    void Update() {}
    int GetNextTime() const { return mNextTime; }

private:
    AIPlayer* mOwner = nullptr;
    int mNextTime = 0;
};

#pragma once

#include <string>
#include <vector>

class AIPlayer;

// One job of the table: what it costs and what it yields.
struct SimulatedJob
{
    // After loading, the share of this and every lighter job in the whole
    // weight; the last job's is 1.0.
    float mChance = 0.0f;
    // The unit the job yields, -1 for none.
    int mCharacterType = -1;
    int mResourceCost = 10;
    // -1: whatever goods the family has enough of.
    int mResourceType = -1;
    int mMoneyGained = 0;
};

// Gives a computer family the yield of contract jobs it never plays: every
// 50 s of game time one job is drawn from a weighted table, and when the
// family holds what it costs, the family's computer-player order pays the
// goods and brings the unit and the money.
class AIJobSimulator
{
public:
    static const int kInterval = 50000;

    void Init(AIPlayer& owner);
    void Update();

    // Reads the table: every section of the file one job, in file order,
    // weights of 0 or less dropped, the rest sorted lightest first.
    void LoadTable(const std::string& fileName);
    // The file the map names for the slot, else the map's shared one.
    static std::string ChooseTablePath(int slot);

    int GetNextTime() const { return mNextTime; }
    const std::vector<SimulatedJob>& GetJobs() const { return mJobs; }
    // The job a draw r in [0, 1) picks: the first whose share is not below r.
    const SimulatedJob* Pick(float r) const;
    // The goods a job is paid in: its own kind, or for "any" the first of
    // the goods ids the family holds enough of, else liquor.
    int PaidResource(const SimulatedJob& job) const;

private:
    AIPlayer* mOwner = nullptr;
    int mNextTime = 0;
    std::vector<SimulatedJob> mJobs;
};

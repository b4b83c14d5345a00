#pragma once

#include <vector>

class AIPlayer;

// Decides which business a computer family goes for next and has the
// defence manager guard the buildings it owns. It only publishes a short
// list of wanted businesses; the family manager sends members to take them.
class AIBusinessManager
{
public:
    static const int kInterval = 1678;

    struct WantedBusiness
    {
        int mBuilding = -1;
        float mValue = 0.0f;
        // Extorted already: the take-over is a purchase, paid for first.
        bool mNeedsMoney = false;
    };

    void Init(AIPlayer& owner) { mOwner = &owner; }
    void LoadSettings();
    // Guards the owned buildings, the safehouse the more the more units
    // there are; now and then chooses the businesses wanted next.
    void Update();
    void Evaluate();

    const std::vector<WantedBusiness>& GetWanted() const { return mWanted; }
    int GetTimer() const { return mTimer; }

    float GetArmsNeed() const { return mArmsNeed; }
    void SetArmsNeed(float need) { mArmsNeed = need; }
    float GetBusinessNeed() const { return mBusinessNeed; }
    void SetBusinessNeed(float need) { mBusinessNeed = need; }

    float GetSafehouseScale() const { return mSafehouseScale; }
    float GetBizScale() const { return mBizScale; }
    float GetAmmoScale() const { return mAmmoScale; }
    float GetBaseArmsNeed() const { return mBaseArmsNeed; }
    float GetBaseBizNeed() const { return mBaseBizNeed; }
    float GetDistToSafehouseCoeff() const { return mDistToSafehouseCoeff; }

private:
    std::vector<WantedBusiness> mWanted;
    float mArmsNeed = 1.0f;
    float mBusinessNeed = 1.0f;
    int mTimer = 0;
    AIPlayer* mOwner = nullptr;
    float mSafehouseScale = 1.0f;
    float mBizScale = 1.0f;
    float mAmmoScale = 1.0f;
    float mBaseArmsNeed = 1.0f;
    float mBaseBizNeed = 1.0f;
    float mDistToSafehouseCoeff = 1.0f;
};

#pragma once

class AIPlayer;

// Decides which business a computer family goes for next. It holds its
// settings and the two needs that the resource keeper and the money manager
// set every think, and has the defence manager guard the family's buildings;
// choosing businesses to take waits for the economy play.
class AIBusinessManager
{
public:
    void Init(AIPlayer& owner) { mOwner = &owner; }
    void LoadSettings();
    // Guards the owned buildings, the safehouse the more the more units there are.
    void Update();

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

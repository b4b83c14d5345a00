#pragma once

class AIPlayer;

// Decides which business a computer family goes for next. It holds its
// settings and the two needs that the resource keeper and the money manager
// set every think; choosing businesses and guarding them waits for the
// economy and defence play, so its update does nothing yet.
class AIBusinessManager
{
public:
    void Init(AIPlayer& owner) { mOwner = &owner; }
    void LoadSettings();
    void Update() {}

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

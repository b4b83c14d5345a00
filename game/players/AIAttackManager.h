#pragma once

#include <map>
#include <string>

class AIPlayer;

// Decides what a computer family attacks. It reads its settings; choosing
// targets and sending operations waits for the combat play, so its update
// does nothing yet.
class AIAttackManager
{
public:
    // The keys in the order they are read.
    static const int kNumSettings = 30;
    static const char* const kSettingKeys[kNumSettings];

    void Init(AIPlayer& owner);
    void LoadSettings();
    void Update() {}

    float GetSetting(const std::string& key) const;

private:
    int mFamilySoldierTimer = 0;
    int mBuildingTimer = 0;
    int mPersonTimer = 0;
    int mVehicleTimer = 0;
    int mMoleTimer = 0;
    AIPlayer* mOwner = nullptr;
    float mSettings[kNumSettings] = {};
};

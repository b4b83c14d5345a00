#pragma once

class AIPlayer;

// Leads a computer family's own people. It reads its settings; handing out
// take-overs, recruiting and mating waits for the economy play, so its update
// does nothing yet.
class AIFamilyManager
{
public:
    static const int kNumSettings = 9;
    static const char* const kSettingKeys[kNumSettings];

    void Init(AIPlayer& owner);
    void LoadSettings();
    void Update() {}

    float GetSetting(int index) const { return index >= 0 && index < kNumSettings ? mSettings[index] : 0.0f; }
    bool IsCapoPassive() const { return mCapoPassive; }

private:
    int mMemberTimer = -10000;
    int mExperienceTimer = 0;
    AIPlayer* mOwner = nullptr;
    bool mCapoPassive = false;
    int mOfficeCandidate = -1;
    float mSettings[kNumSettings] = {};
};

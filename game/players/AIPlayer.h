#pragma once

#include <string>

#include "game/core/Player.h"
#include "game/players/AIAttackManager.h"
#include "game/players/AIBusinessManager.h"
#include "game/players/AIDefenceManager.h"
#include "game/players/AIFamilyManager.h"
#include "game/players/AIIntelligenceManager.h"
#include "game/players/AIJobSimulator.h"
#include "game/players/AIMoneyManager.h"
#include "game/players/AIResourceKeeper.h"
#include "game/players/AIUnitManager.h"

namespace VX
{
class IniFile;
}

// A computer player: exists on the host only, thinks on every fourth step
// through its managers and acts only through its family's message senders,
// so its orders travel the lockstep like a human player's. Its state is not
// saved.
class AIPlayer : public Player
{
public:
    // The modifiers file that the slot's computer level replaces.
    static const char* const kMultiplayerModifiers;

    explicit AIPlayer(int slot);
    ~AIPlayer() override;

    void Update() override;

    // Chooses and opens the settings and modifiers files, then lets the
    // managers read their sections.
    void LoadSettings();
    // Sit down, then heal.
    void SitDownAndHeal(int characterId);

    // The settings file's value times the modifiers file's, each 1.0 by default.
    float ReadSetting(const char* section, const char* key) const;
    VX::IniFile* GetSettings() const { return mSettings; }
    VX::IniFile* GetModifiers() const { return mModifiers; }
    float GetDistanceModifier() const { return mDistanceModifier; }

    // The paths the slot's files are opened from.
    static std::string ChooseSettingsPath(int slot);
    static std::string ChooseModifiersPath(int slot, int computerLevel);
    // The first step at which computer players may think.
    static int GetStartStep();
    // Whether the slot thinks at the step (before the start rule).
    static bool IsThinkStep(int step, int slot) { return ((step ^ slot) & 3) == 0; }
    bool HasStopped() const { return mStopped; }
    // Attack orders the family's squads have given since the start of the game.
    void CountAttackOrder() { ++mAttackOrders; }
    int GetAttackOrders() const { return mAttackOrders; }

    AIResourceKeeper& GetResourceKeeper() { return mResourceKeeper; }
    AIUnitManager& GetUnitManager() { return mUnitManager; }
    AIMoneyManager& GetMoneyManager() { return mMoneyManager; }
    AIIntelligenceManager& GetIntelligenceManager() { return mIntelligenceManager; }
    AIDefenceManager& GetDefenceManager() { return mDefenceManager; }
    AIFamilyManager& GetFamilyManager() { return mFamilyManager; }
    AIBusinessManager& GetBusinessManager() { return mBusinessManager; }
    AIAttackManager& GetAttackManager() { return mAttackManager; }
    AIJobSimulator& GetJobSimulator() { return mJobSimulator; }

private:
    void CloseFiles();

    // Built in this order and destroyed backwards, so that holders of units
    // give them back while the unit manager still lives.
    AIResourceKeeper mResourceKeeper;
    AIUnitManager mUnitManager;
    AIMoneyManager mMoneyManager;
    AIIntelligenceManager mIntelligenceManager;
    AIDefenceManager mDefenceManager;
    AIFamilyManager mFamilyManager;
    AIBusinessManager mBusinessManager;
    AIAttackManager mAttackManager;
    AIJobSimulator mJobSimulator;
    float mDistanceModifier;
    VX::IniFile* mSettings;
    VX::IniFile* mModifiers;
    // A family that has won or lost never thinks again.
    bool mStopped;
    int mAttackOrders = 0;
};

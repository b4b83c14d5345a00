/*
 * Runs one computer-controlled player: it picks two settings files, hands their values out as
 * products and drives a set of managers on the steps when this player may think. The constructor
 * ties the managers to the player and then loads the settings, which opens both files before the
 * managers load theirs. From then on Update is the driver, and it goes quiet for good once the
 * family is gone or has a result. The two open files belong to the player, who closes them on a
 * reload and on destruction.
 */
#include "game/players/AIPlayer.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Family.h"

const char* const AIPlayer::kMultiplayerModifiers = "data/text/aisettings/multiplayer.ini";

namespace
{
const char* const kDefaultSettings = "data/text/aisettings/normal.ini";

std::string MapValue(const std::string& key, const char* defaultValue)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetValue("AIPlayers", key, defaultValue) : std::string(defaultValue);
}

std::string SlotKey(int slot, const char* suffix)
{
    // Slot 2 gives "Player2" with an empty suffix and "Player2_Modifiers" with that one.
    return "Player" + std::to_string(slot) + suffix;
}

// Returns -1 without a world or for a slot outside the player setups; ChooseModifiersPath then
// keeps the default file.
int ComputerLevel(int slot)
{
    if (g_pWorld == nullptr || slot < 0 || static_cast<size_t>(slot) >= g_pWorld->GetPlayerSetups().size())
        return -1;
    return g_pWorld->GetPlayerSetups()[static_cast<size_t>(slot)].mComputerLevel;
}
} // namespace

AIPlayer::AIPlayer(int slot)
    : Player(slot), mDistanceModifier(1.0f), mSettings(nullptr), mModifiers(nullptr), mStopped(false)
{
    // Owners are set before LoadSettings below, which already calls into the managers.
    mResourceKeeper.SetOwner(*this);
    mUnitManager.SetOwner(*this);
    mIntelligenceManager.SetOwner(*this);
    mDefenceManager.Init(*this);
    mFamilyManager.Init(*this);
    mBusinessManager.Init(*this);
    mAttackManager.Init(*this);
    mMoneyManager.SetOwner(*this);
    mJobSimulator.Init(*this);
    mDistanceModifier = 1.0f;
    LoadSettings();
    mDistanceModifier = 1.0f;
}

AIPlayer::~AIPlayer()
{
    CloseFiles();
}

void AIPlayer::CloseFiles()
{
    if (mSettings != nullptr)
        VX::IniFile::Close(mSettings);
    if (mModifiers != nullptr)
        VX::IniFile::Close(mModifiers);
    // Nulling both pointers makes a second call harmless, as when the destructor follows a reload.
    mSettings = nullptr;
    mModifiers = nullptr;
}

// The slot's own entry wins over the map's DefaultSettings, which wins over the built-in file.
std::string AIPlayer::ChooseSettingsPath(int slot)
{
    std::string path = MapValue("DefaultSettings", kDefaultSettings);
    const std::string own = MapValue(SlotKey(slot, ""), "");
    if (!own.empty())
        path = own;
    return path;
}

std::string AIPlayer::ChooseModifiersPath(int slot, int computerLevel)
{
    std::string path = MapValue(SlotKey(slot, "_Modifiers"), "");
    if (path.empty())
        path = MapValue("Modifiers", kMultiplayerModifiers);
    // Only the exact default name stands for "by the slot's level"; any other
    // file a map names is its own choice.
    if (path != kMultiplayerModifiers)
        return path;
    switch (computerLevel)
    {
    case 0:
    case 1:
        return "data/text/aisettings/mp_weak.ini";
    case 2:
        return "data/text/aisettings/mp_nonexpansive.ini";
    case 3:
        return "data/text/aisettings/mp_normal.ini";
    case 4:
        return "data/text/aisettings/mp_hard.ini";
    // Levels outside 0 to 4, the -1 of an unknown slot included, stay with the multiplayer
    // default.
    default:
        return path;
    }
}

void AIPlayer::LoadSettings()
{
    CloseFiles();
    const int slot = GetFamilyIndex();
    mSettings = VX::IniFile::Open(ChooseSettingsPath(slot), false);
    mModifiers = VX::IniFile::Open(ChooseModifiersPath(slot, ComputerLevel(slot)), false);
    mDistanceModifier =
        gMapIniFile != nullptr ? gMapIniFile->GetFloatValue("AIPlayers", "DistanceModifier", 1.0f) : 1.0f;
    // Kept after both files are open, so that a ReadSetting call made while a manager loads sees
    // the new values.
    mAttackManager.LoadSettings();
    mBusinessManager.LoadSettings();
    mDefenceManager.LoadSettings();
    mIntelligenceManager.LoadSettings();
    mUnitManager.LoadSettings();
    mFamilyManager.LoadSettings();
    mMoneyManager.LoadSettings();
}

float AIPlayer::ReadSetting(const char* section, const char* key) const
{
    const float base = mSettings != nullptr ? mSettings->GetFloatValue(section, key, 1.0f) : 1.0f;
    const float factor = mModifiers != nullptr ? mModifiers->GetFloatValue(section, key, 1.0f) : 1.0f;
    return base * factor;
}

// With the default of 300 simulation steps the start is step 420, or 170 for a single-player host.
int AIPlayer::GetStartStep()
{
    const int simulation = gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Startup", "SimulationSteps", 300) : 300;
    int start = std::max(simulation + 120, 16);
    // The campaign's computer players are awake before its splash screen ends.
    if (g_pWorld != nullptr && g_pWorld->IsSinglePlayerHost())
        start -= 250;
    return start;
}

void AIPlayer::Update()
{
    const Family* family = GetFamily();
    if (mStopped || family == nullptr || family->GetResult() != 0)
    {
        // Latches the stop: later calls return here even if the family's result were to become 0
        // again.
        mStopped = true;
        return;
    }
    const int step = gGameTime.GetStep();
    if (!IsThinkStep(step, GetFamilyIndex()) || step < GetStartStep())
        return;
    mUnitManager.Update();
    mIntelligenceManager.Update();
    mBusinessManager.Update();
    mFamilyManager.Update();
    mDefenceManager.Update();
    mResourceKeeper.Think();
    mAttackManager.Update();
    mMoneyManager.Update();
    mJobSimulator.Update();
}

void AIPlayer::SitDownAndHeal(int characterId)
{
    GetCharacterSender().SendOrder(characterId, 24, -1, 0);
    GetCharacterSender().SendOrder(characterId, 20, -1, 0);
}

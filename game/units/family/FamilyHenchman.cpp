/*
 * Runs a henchman's motivation timer on top of the ordinary soldier. The constructor reads its
 * lengths from the character's ini file, Think drops the flag once the time is up, and orders pass
 * straight to FamilySoldier.
 */
#include "game/units/family/FamilyHenchman.h"

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"

namespace
{
const int kDefaultDuration = 10000;
const int kDefaultInterval = 10000;

} // namespace

FamilyHenchman::FamilyHenchman()
    : FamilySoldier(FAMILYHENCHMAN), mReservedFlags{false, false}, mbMotivating(false),
      miLastMotivationTime(kNeverMotivated), miMotivationDuration(kDefaultDuration),
      miMinMotivationInterval(kDefaultInterval)
{
    Type = FAMILYHENCHMAN;
    InitType();
    VX::IniFile* ini = gCharacterProperties[FAMILYHENCHMAN].mIniFile;
    // Without an ini file the defaults of 10000 stay; they also serve as the fallback for a
    // missing key.
    if (ini != nullptr)
    {
        miMotivationDuration = ini->GetIntValue("Specials", "MotivationDuration", miMotivationDuration);
        miMinMotivationInterval = ini->GetIntValue("Specials", "MinMotivationInterval", miMinMotivationInterval);
    }
}

FamilyHenchman::~FamilyHenchman() = default;

bool FamilyHenchman::HandleCommand(Command& command)
{
    // No order starts a motivation: every order is the household unit's.
    command.mPayload.Rewind();
    return FamilySoldier::HandleCommand(command);
}

void FamilyHenchman::Think()
{
    // Started at 5000 with a duration of 10000, a motivation ends on the first step at 15000 or
    // later.
    if (mbMotivating && gGameTime.GetTime() - miLastMotivationTime >= miMotivationDuration)
        mbMotivating = false;
    FamilySoldier::Think();
}


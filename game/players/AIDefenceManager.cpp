#include "game/players/AIDefenceManager.h"

#include "game/players/AIPlayer.h"

void AIDefenceManager::LoadSettings()
{
    const char* section = "DefenceManager";
    mBusinessScale = mOwner->ReadSetting(section, "BusinessScale");
    mBusinessRequiredLowerMinSuperiority = mOwner->ReadSetting(section, "BusinessRequiredLowerMinSuperiority");
    mBusinessRequiredUpperMinSuperiority = mOwner->ReadSetting(section, "BusinessRequiredUpperMinSuperiority");
    mBusinessRequiredMaxSuperiority = mOwner->ReadSetting(section, "BusinessRequiredMaxSuperiority");
    mCharacterScale = mOwner->ReadSetting(section, "CharacterScale");
    mAttackScale = mOwner->ReadSetting(section, "AttackScale");
}

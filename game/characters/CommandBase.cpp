#include "game/characters/CommandBase.h"

#include <cstring>

#include "game/sim/CharacterMessageSender.h"

namespace
{
// In the order of the counter; the enumeration follows it.
const char* const kOwnerNames[CommandBase::OWNER_COUNT] = {
    "Blesser", "BodyCarrier", "Burglar", "Curser",         "Deployer", "Healer",     "Impersonate",
    "PickPocketer", "Rager", "Skimmer", "Gunman",         "Bomber",   "Infiltrator", "Thief",
    "FamilyHenchman", "Lawyer", "Seductress", "FamilySoldier", "Soldier",
};
} // namespace

const char* CommandBase::GetOwnerName(EOwner owner)
{
    return owner >= 0 && owner < OWNER_COUNT ? kOwnerNames[owner] : "";
}

int CommandBase::Find(const char* className)
{
    if (className == nullptr)
        return -1;
    for (int i = 0; i < OWNER_COUNT; ++i)
    {
        if (std::strcmp(kOwnerNames[i], className) == 0)
            return Get(static_cast<EOwner>(i));
    }
    return -1;
}

void CommandBase::HandOut()
{
    // A family soldier's take-over orders are its own block's.
    CharacterMessageSender::SetTakeOverOpcodeBase(Get(FAMILYSOLDIER));
}

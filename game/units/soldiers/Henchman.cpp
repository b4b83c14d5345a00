#include "game/units/soldiers/Henchman.h"

#include "game/sim/Archive.h"

Henchman::Henchman() : Soldier(HENCHMAN), mHenchmanFlag(false)
{
    mCanFortify = true;
    Type = HENCHMAN;
    InitType();
}

void Henchman::Serialize(Archive& archive)
{
    Soldier::Serialize(archive);
    archive << mHenchmanFlag;
}

void Henchman::DeSerialize(Archive& archive)
{
    Soldier::DeSerialize(archive);
    mHenchmanFlag = archive.ReadFlag();
}

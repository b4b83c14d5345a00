#include "game/objects/Dynamic.h"

#include "game/sim/Archive.h"

TW_IMPLEMENT_SERIAL(Dynamic, Serializable, 1)

void Dynamic::Serialize(Archive& archive)
{
    archive << mIndex;
}

void Dynamic::DeSerialize(Archive& archive)
{
    mIndex = archive.ReadInt();
}

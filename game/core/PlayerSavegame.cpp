// A player's stored record names the family it leads by its place among the
// eight family records; the families answer which family holds a place.
#include "game/core/Player.h"

#include <string>

#include "game/core/FamilyAccess.h"
#include "game/sim/Archive.h"

void Player::Serialize(Archive& archive)
{
    archive << mName;
    int familyRecordIndex = mFamily != nullptr ? FamilyAccess::Get().GetIndex(mFamily) : -1;
    archive << familyRecordIndex;
    archive << mFamilyIndex;
}

void Player::DeSerialize(Archive& archive)
{
    int length = archive.ReadInt();
    if (length < 0 || length > archive.GetBytesLeft())
        throw Archive::Error("Player::DeSerialize(): name of " + std::to_string(length) +
                             " bytes runs past the end of the data");
    char* name = nullptr;
    if (length > 0)
    {
        name = new char[static_cast<size_t>(length) + 1];
        archive.Read(name, length);
        name[length] = '\0';
    }
    delete[] mOwnedName;
    mOwnedName = name;
    mName = name;

    int familyRecord = archive.ReadInt();
    int familyIndex = archive.ReadInt();
    // Both index the eight family records; anything else names no family.
    if (familyRecord < 0 || familyRecord >= FamilyAccess::kNumFamilies || familyIndex < 0 ||
        familyIndex >= FamilyAccess::kNumFamilies)
        throw Archive::Error("Player::DeSerialize(): family " + std::to_string(familyRecord) + "/" +
                             std::to_string(familyIndex) + " is not one of the eight families");
    mFamily = FamilyAccess::Get().GetFamily(familyRecord);
    SetFamilyIndex(familyIndex);
}

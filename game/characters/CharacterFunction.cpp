#include "game/characters/CharacterFunction.h"

#include <string>

#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"

TW_IMPLEMENT_SERIAL(CharacterFunction, Serializable, 1)

void CharacterFunction::Serialize(Archive& archive)
{
    const int owner = mOwner != nullptr ? mOwner->GetID() : -1;
    archive << owner;
}

void CharacterFunction::DeSerialize(Archive& archive)
{
    const int owner = archive.ReadInt();
    // The id comes from a file: an ability without its character would act for
    // nobody, or for whatever lies behind the table.
    Character* character = Character::FromID(owner);
    if (character == nullptr)
    {
        VX::System::CPrint("CharacterFunction::DeSerialize(): no character with id %d", owner);
        throw Archive::Error("CharacterFunction::DeSerialize(): no character with id " + std::to_string(owner));
    }
    mOwner = character;
}

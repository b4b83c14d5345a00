/*
 * Saves and restores an order through an archive as a byte count, the payload bytes and the read
 * position. A 12-byte payload therefore takes 4 + 12 + 4 = 20 bytes, and loading has to read the
 * three parts in that order.
 */
#include "game/sim/Command.h"

#include <string>

#include "game/sim/Archive.h"

TW_IMPLEMENT_SERIAL(Command, Serializable, 1)

void Command::Serialize(Archive& archive)
{
    archive << mPayload.GetSize();
    archive.Write(mPayload.GetData(), mPayload.GetSize());
    archive << mPayload.GetReadPos();
}

void Command::DeSerialize(Archive& archive)
{
    int count = archive.ReadInt();
    // The count comes from a file or a peer: never trust it with an allocation.
    if (count < 0 || count > archive.GetBytesLeft())
        throw Archive::Error("Command::DeSerialize(): payload of " + std::to_string(count) +
                             " bytes runs past the end of the data");
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (count > 0)
        archive.Read(bytes.data(), count);
    // WriteBytes appends, so the command being loaded must start with an empty payload.
    mPayload.WriteBytes(bytes.data(), count);
    int position = archive.ReadInt();
    // A position equal to the size is valid and means fully read. The check comes before
    // SetReadPos because that would silently clamp a bad value.
    if (position < 0 || position > mPayload.GetSize())
        throw Archive::Error("Command::DeSerialize(): read position " + std::to_string(position) +
                             " lies outside the payload");
    mPayload.SetReadPos(position);
}

Archive& operator>>(Archive& archive, Command*& command)
{
    command = archive.ReadObjectAs<Command>(&Command::classCommand);
    return archive;
}

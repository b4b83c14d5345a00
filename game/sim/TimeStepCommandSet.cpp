#include "game/sim/TimeStepCommandSet.h"

#include "game/sim/Archive.h"
#include "game/sim/Message.h"

TW_IMPLEMENT_SERIAL(TimeStepCommandSet, Serializable, 1)

void TimeStepCommandSet::Serialize(Archive& archive)
{
    archive << mLag << mArrived << mCommandDelay << mStep;
    archive << static_cast<int32_t>(mMessages.size());
    for (Message* message : mMessages)
        archive << static_cast<Serializable*>(message);
}

void TimeStepCommandSet::DeSerialize(Archive& archive)
{
    mLag = archive.ReadInt();
    mArrived = archive.ReadFlag();
    mCommandDelay = archive.ReadInt();
    mStep = archive.ReadInt();
    int count = archive.ReadInt();
    // Each message record takes at least its three ints: a count that could not
    // fit in what is left is a broken file, not a reason to loop.
    if (count > archive.GetBytesLeft() / 12)
        throw Archive::Error("TimeStepCommandSet::DeSerialize(): " + std::to_string(count) +
                             " messages cannot fit in the data");
    try
    {
        for (int i = 0; i < count; ++i)
        {
            // The set is each message's one owner until the World executes it:
            // a message named twice or held elsewhere is refused by the read.
            Message* message = archive.ReadObjectAs<Message>(&Message::classMessage);
            if (message != nullptr)
                mMessages.push_back(message);
        }
    }
    catch (...)
    {
        // The set does not own its messages once executed, but these were
        // never handed to anyone.
        for (Message* message : mMessages)
            delete message;
        mMessages.clear();
        throw;
    }
}

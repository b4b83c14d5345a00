// Archive reader over arbitrary bytes: every refusal must be the archive's own
// error, and everything read is freed by its one owner, exactly as the game's
// owners free it. An object the bytes hand to two owners shows as a double free.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/sim/Serializable.h"
#include "game/sim/TimeStepCommandSet.h"

namespace
{
// Owns its second object and only points at its first, like a game object that
// holds a part of its own and a target somewhere else.
class FuzzNode : public Serializable
{
    TW_DECLARE_SERIAL(FuzzNode)

public:
    ~FuzzNode() override { delete mSecond; }
    void Serialize(Archive& archive) override {}
    void DeSerialize(Archive& archive) override
    {
        mValue = archive.ReadInt();
        mText = archive.ReadString();
        mFirst = archive.ReadObject(&classFuzzNode);
        mSecond = archive.ReadObjectAs<FuzzNode>(&classFuzzNode);
    }

    int mValue = 0;
    std::string mText;
    Serializable* mFirst = nullptr;
    FuzzNode* mSecond = nullptr;
};
} // namespace

TW_IMPLEMENT_SERIAL(FuzzNode, Serializable, 1)

namespace
{
// A command set does not delete its messages: the World deletes them one by one
// as it executes the set, and so does the harness.
void FreeAsItsOwnerDoes(Serializable* object)
{
    if (TimeStepCommandSet* set = dynamic_cast<TimeStepCommandSet*>(object))
        for (Message* message : set->mMessages)
            delete message;
    delete object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    std::vector<Serializable*> owned;
    {
        Archive archive(data, static_cast<int>(size));
        try
        {
            for (int i = 0; i < 64 && !archive.IsAtEnd(); ++i)
            {
                owned.push_back(archive.ReadObjectAs<Serializable>(nullptr));
                Command* command = nullptr;
                archive >> command;
                owned.push_back(command);
                // A reference names something an owner above holds; never freed here.
                archive.ReadObject(nullptr);
            }
        }
        catch (const Archive::Error&)
        {
        }
    }
    for (Serializable* object : owned)
        FreeAsItsOwnerDoes(object);
    return 0;
}

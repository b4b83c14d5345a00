// Archive reader over arbitrary bytes: every refusal must be the archive's own
// error, every object freed exactly once.
#include <cstddef>
#include <cstdint>
#include <set>

#include "game/core/Archive.h"
#include "game/core/Command.h"
#include "game/core/Serializable.h"

namespace
{
class FuzzNode;

// Everything the reader handed out, and the nodes still alive: an unfinished
// node is freed by the archive itself, even when a reference to it (its own
// data may refer back to it) was handed out already.
std::set<Serializable*> gHandedCommands;
std::set<Serializable*> gHandedNodes;
std::set<Serializable*> gLiveNodes;

void Keep(Serializable* object);

// Holds what it reads without owning it, so the harness can free everything
// that was handed out once, whatever the references look like.
class FuzzNode : public Serializable
{
    TW_DECLARE_SERIAL(FuzzNode)

public:
    FuzzNode() { gLiveNodes.insert(this); }
    ~FuzzNode() override { gLiveNodes.erase(this); }
    void Serialize(Archive& archive) override {}
    void DeSerialize(Archive& archive) override
    {
        mValue = archive.ReadInt();
        mText = archive.ReadString();
        Keep(mFirst = archive.ReadObject(&classFuzzNode));
        Keep(mSecond = archive.ReadObjectAs<FuzzNode>(&classFuzzNode));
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
void Keep(Serializable* object)
{
    if (dynamic_cast<FuzzNode*>(object))
        gHandedNodes.insert(object);
    else if (object)
        gHandedCommands.insert(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    Archive archive(data, static_cast<int>(size));
    try
    {
        for (int i = 0; i < 64 && !archive.IsAtEnd(); ++i)
        {
            Keep(archive.ReadObject(nullptr));
            Command* command = nullptr;
            archive >> command;
            Keep(command);
        }
    }
    catch (const Archive::Error&)
    {
    }
    for (Serializable* object : gHandedCommands)
        delete object;
    for (Serializable* object : gHandedNodes)
        if (gLiveNodes.count(object))
            delete object;
    gHandedCommands.clear();
    gHandedNodes.clear();
    return 0;
}

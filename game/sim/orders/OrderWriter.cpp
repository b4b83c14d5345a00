/*
 * Builds a command by checking each field against the layout before writing it. The first mismatch
 * sets mBroken; after that nothing more is written and Take returns null. The field methods return
 * the writer, so a sender can chain them and check only the result of Take. Until Take hands it
 * over, the command belongs to the writer.
 */
#include "game/sim/orders/OrderWriter.h"

#include <cstring>

#include "engine/core/System.h"
#include "game/sim/Command.h"
#include "game/sim/orders/OrderTable.h"

OrderWriter::OrderWriter(const OrderTable& table, int opcode) : mOpcode(opcode), mCommand(new Command())
{
    const OrderEntry* entry = table.Find(opcode);
    mLayout = entry != nullptr ? entry->layout : nullptr;
    // An unknown opcode leaves mLayout null, so mBroken has to be set with it: Expect and Take
    // test it before they look into the layout.
    mBroken = entry == nullptr;
    if (table.HasOpcodeWord())
        mCommand->mPayload.WriteInt(opcode);
}

OrderWriter::OrderWriter(int opcode, const char* layout) : mOpcode(opcode), mLayout(layout), mCommand(new Command())
{
    mBroken = layout == nullptr;
    mCommand->mPayload.WriteInt(opcode);
}

OrderWriter::~OrderWriter()
{
    delete mCommand;
}

bool OrderWriter::Expect(char field)
{
    if (mBroken)
        return false;
    if (mLayout[mField] == '|')
        ++mField;
    if (mLayout[mField] != field)
    {
        mBroken = true;
        return false;
    }
    ++mField;
    return true;
}

OrderWriter& OrderWriter::Int(int32_t value)
{
    if (Expect('i'))
        mCommand->mPayload.WriteInt(value);
    return *this;
}

OrderWriter& OrderWriter::Float(float value)
{
    if (Expect('f'))
        mCommand->mPayload.WriteFloat(value);
    return *this;
}

OrderWriter& OrderWriter::Byte(uint8_t value)
{
    if (Expect('b'))
        mCommand->mPayload.WriteByte(value);
    return *this;
}

OrderWriter& OrderWriter::Text(const std::string& text)
{
    if (Expect('t'))
    {
        // The length travels in 16 bits; a longer text is cut to what it says.
        uint16_t length = static_cast<uint16_t>(text.size());
        mCommand->mPayload.WriteShort(length);
        mCommand->mPayload.WriteBytes(text.data(), length);
    }
    return *this;
}

OrderWriter& OrderWriter::Texts(const std::vector<std::string>& texts)
{
    if (Expect('T'))
    {
        uint16_t count = static_cast<uint16_t>(texts.size());
        mCommand->mPayload.WriteShort(count);
        // Runs to the 16-bit count and not to texts.size(), so the entries written match the count
        // in front of them.
        for (uint16_t i = 0; i < count; ++i)
        {
            uint16_t length = static_cast<uint16_t>(texts[i].size());
            mCommand->mPayload.WriteShort(length);
            mCommand->mPayload.WriteBytes(texts[i].data(), length);
        }
    }
    return *this;
}

Command* OrderWriter::Take()
{
    // Only fields behind a '|' may be missing.
    bool complete = !mBroken && (mLayout[mField] == '\0' || mLayout[mField] == '|');
    // With the layout "ii|f" this holds after two Ints, and after the Float as well, but not after
    // a single Int.
    if (!complete)
    {
        VX::System::CPrint("OrderWriter::Take(): order %d does not follow its layout", mOpcode);
        return nullptr;
    }
    Command* command = mCommand;
    // Cleared so that the destructor does not delete the command the caller now owns.
    mCommand = nullptr;
    return command;
}

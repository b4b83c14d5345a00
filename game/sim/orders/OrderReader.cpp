/*
 * Walks an order's payload and its layout string side by side. A read method first claims its
 * letter through Expect, then takes the bytes from the DataPacker, and gives the value to the
 * caller only if the packer reports no failure. The place in the layout only moves forward, so a
 * receiver has to ask for the fields in layout order.
 */
#include "game/sim/orders/OrderReader.h"

#include "game/sim/DataPacker.h"
#include "game/sim/orders/OrderTable.h"

OrderReader::OrderReader(const OrderTable& table, DataPacker& payload) : mPayload(payload)
{
    mPayload.SetReadPos(0);
    if (table.HasOpcodeWord())
    {
        mOpcode = mPayload.ReadInt();
        mHasOpcode = !mPayload.HasFailed();
    }
    else
    {
        mOpcode = OrderTable::kNoOpcode;
        mHasOpcode = true;
    }
    // Without an opcode there is no lookup; the null entry leaves mLayout null, and Expect then
    // refuses each field.
    mEntry = mHasOpcode ? table.Find(mOpcode) : nullptr;
    mLayout = mEntry != nullptr ? mEntry->layout : nullptr;
}

OrderReader::OrderReader(DataPacker& payload, const char* layout) : mPayload(payload), mLayout(layout)
{
    mPayload.SetReadPos(0);
    mOpcode = mPayload.ReadInt();
    mHasOpcode = !mPayload.HasFailed();
    if (!mHasOpcode)
        mLayout = nullptr;
}

// With the layout "i|f" the second call steps over the bar and compares with 'f'. At the end of
// the layout the terminating '\0' matches no field letter, so reading further fails without moving
// on.
bool OrderReader::Expect(char field)
{
    if (mLayout == nullptr || mPayload.HasFailed())
        return false;
    if (mLayout[mField] == '|')
        ++mField;
    if (mLayout[mField] != field)
        return false;
    ++mField;
    return true;
}

template <typename T>
bool OrderReader::Read(char field, T (DataPacker::*read)(), T& value)
{
    if (!Expect(field))
        return false;
    T result = (mPayload.*read)();
    if (mPayload.HasFailed())
        return false;
    // Written only after a good read, so a default the caller put in value survives when an
    // optional field was left off.
    value = result;
    return true;
}

bool OrderReader::Int(int32_t& value)
{
    return Read('i', &DataPacker::ReadInt, value);
}

bool OrderReader::Float(float& value)
{
    return Read('f', &DataPacker::ReadFloat, value);
}

bool OrderReader::Byte(uint8_t& value)
{
    return Read('b', &DataPacker::ReadByte, value);
}

namespace
{
// A 16-bit length of 0 or below is an empty text and takes no bytes.
bool ReadText(DataPacker& payload, std::string& text)
{
    int length = static_cast<int16_t>(payload.ReadShort());
    if (payload.HasFailed())
        return false;
    std::string read;
    if (length > 0)
    {
        read.resize(static_cast<size_t>(length));
        if (!payload.ReadBytes(&read[0], length))
            return false;
    }
    text = read;
    return true;
}
} // namespace

bool OrderReader::Text(std::string& text)
{
    return Expect('t') && ReadText(mPayload, text);
}

bool OrderReader::Texts(std::vector<std::string>& texts)
{
    if (!Expect('T'))
        return false;
    int count = static_cast<int16_t>(mPayload.ReadShort());
    if (mPayload.HasFailed())
        return false;
    std::vector<std::string> read;
    for (int i = 0; i < count; ++i)
    {
        std::string text;
        if (!ReadText(mPayload, text))
            return false;
        read.push_back(text);
    }
    // The texts are gathered aside first, so a list that breaks off halfway leaves the caller's
    // vector untouched.
    texts = read;
    return true;
}

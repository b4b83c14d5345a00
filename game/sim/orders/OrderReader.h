#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataPacker;
class OrderTable;
struct OrderEntry;

// Reads one order's payload back by its layout, from the start of the
// payload. The bytes come from a peer: every read fails (false, nothing
// taken) when the payload is too short, and also when the receiver asks for
// a field its layout does not have there.
class OrderReader
{
public:
    // Reads the opcode word (when the table has one) and finds its entry;
    // GetEntry is null for an opcode the table does not hold, and then every
    // field read fails.
    OrderReader(const OrderTable& table, DataPacker& payload);
    // Reads the opcode word and then the fields of the given layout, whatever
    // the opcode: the part every order of a kind begins with.
    OrderReader(DataPacker& payload, const char* layout);

    // False when the payload did not even hold its opcode word.
    bool HasOpcode() const { return mHasOpcode; }
    int GetOpcode() const { return mOpcode; }
    const OrderEntry* GetEntry() const { return mEntry; }

    bool Int(int32_t& value);
    bool Float(float& value);
    bool Byte(uint8_t& value);
    bool Text(std::string& text);
    bool Texts(std::vector<std::string>& texts);

private:
    bool Expect(char field);
    template <typename T>
    bool Read(char field, T (DataPacker::*read)(), T& value);

    DataPacker& mPayload;
    const OrderEntry* mEntry = nullptr;
    const char* mLayout = nullptr;
    size_t mField = 0;
    int mOpcode = -1;
    bool mHasOpcode = false;
};

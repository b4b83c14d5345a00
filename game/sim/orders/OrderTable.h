#pragma once

#include <initializer_list>
#include <vector>

// One order a kind of target understands: its opcode, its name and the layout
// of its payload after the opcode word, one letter per field: 'i' int32, 'f'
// float, 'b' byte, 't' a text behind its 16-bit length, 'T' a 16-bit count of
// such texts. The fields after a '|' may be left off by the sender.
struct OrderEntry
{
    int opcode;
    const char* name;
    const char* layout;
};

// The orders of one kind of target (character, vehicle, building, family,
// script manager). The senders build their commands by it and the receivers
// read them back by it (OrderWriter, OrderReader), so that an opcode and its
// payload are written down in one place for both ends of the lockstep.
class OrderTable
{
public:
    // The opcode of the orders of a table without opcode word.
    static const int kNoOpcode = -1;

    OrderTable(const char* kindName, int kind, bool opcodeWord, std::initializer_list<OrderEntry> orders);

    const char* GetKindName() const { return mKindName; }
    int GetKind() const { return mKind; }
    // False for the script manager's orders, whose payload starts with its
    // first field.
    bool HasOpcodeWord() const { return mOpcodeWord; }
    // Null for an opcode the table does not hold.
    const OrderEntry* Find(int opcode) const;
    const std::vector<OrderEntry>& GetOrders() const { return mOrders; }

private:
    const char* mKindName;
    int mKind;
    bool mOpcodeWord;
    std::vector<OrderEntry> mOrders;
};

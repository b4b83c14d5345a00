#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Command;
class OrderTable;

// Builds the command of one order field by field as its layout gives them.
// A field of the wrong kind, or a required field left out, is a sender that
// does not follow its table: Take then refuses the command, so that no
// machine receives an order its receivers would read otherwise.
class OrderWriter
{
public:
    // An order of the table.
    OrderWriter(const OrderTable& table, int opcode);
    // An order whose opcode the caller was given (an ability's, a dialog's),
    // written in the layout of the sender's form.
    OrderWriter(int opcode, const char* layout);
    ~OrderWriter();
    OrderWriter(const OrderWriter&) = delete;
    OrderWriter& operator=(const OrderWriter&) = delete;

    OrderWriter& Int(int32_t value);
    OrderWriter& Float(float value);
    OrderWriter& Byte(uint8_t value);
    OrderWriter& Text(const std::string& text);
    OrderWriter& Texts(const std::vector<std::string>& texts);

    // The finished command, owned by the caller; null when the fields did not
    // follow the layout.
    Command* Take();

private:
    bool Expect(char field);

    int mOpcode;
    const char* mLayout;
    size_t mField = 0;
    bool mBroken = false;
    Command* mCommand;
};

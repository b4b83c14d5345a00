/*
 * Checks that the order tables, the senders that write orders and the readers that take them apart
 * agree on the bytes. Each table entry has an opcode, a name and a layout string with one letter
 * per field, and both OrderWriter and OrderReader are held to that layout. ReadWhole plays the
 * receiver: it walks the layout and accepts a payload only if it fits to the last byte. Senders
 * post into the World behind g_pWorld, so the tests that use a Player set that pointer first and
 * reset it before their World is destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/sim/orders/CharacterOrders.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderReader.h"
#include "game/sim/orders/OrderTable.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/sim/orders/ScriptOrders.h"
#include "game/sim/orders/VehicleOrders.h"

namespace
{
// The first test pairs this list by index with its list of message kinds, so the two must keep the
// same order.
const OrderTable* const kTables[] = {&CharacterOrders::Table(), &VehicleOrders::Table(), &BuildingOrders::Table(),
                                     &FamilyOrders::Table(), &ScriptOrders::Table()};

// Reads every field of the order's layout, as a receiver that takes it whole.
bool ReadWhole(const OrderTable& table, DataPacker& payload)
{
    // The reader takes the opcode from the payload and looks up its entry. There is no entry when
    // the table lacks the opcode or the payload is too short to hold one.
    OrderReader order(table, payload);
    if (order.GetEntry() == nullptr)
        return false;
    for (const char* field = order.GetEntry()->layout; *field != '\0'; ++field)
    {
        // The values are thrown away; only whether each read succeeds matters here.
        int32_t i = 0;
        float f = 0.0f;
        uint8_t b = 0;
        std::string t;
        std::vector<std::string> texts;
        bool read = true;
        switch (*field)
        {
        case '|':
            // The optional fields are there exactly when bytes are left.
            if (payload.GetBytesLeft() == 0)
                return true;
            // Bytes are left, so the optional fields must now be read in full like the others. A
            // payload that stops halfway through them is refused.
            continue;
        case 'i': read = order.Int(i); break;
        case 'f': read = order.Float(f); break;
        case 'b': read = order.Byte(b); break;
        case 't': read = order.Text(t); break;
        case 'T': read = order.Texts(texts); break;
        default: return false;
        }
        if (!read)
            return false;
    }
    // Leftover bytes mean that the sender wrote more than the layout names, which is as wrong as
    // too few.
    return payload.GetBytesLeft() == 0;
}

TEST(OrderTableTest, EachKindHasOneTableWithDistinctOpcodesAndKnownFields)
{
    const int kinds[] = {Message::KIND_CHARACTER, Message::KIND_VEHICLE, Message::KIND_BUILDING,
                         Message::KIND_FAMILY, Message::KIND_SCRIPT};
    for (int k = 0; k < 5; ++k)
    {
        const OrderTable& table = *kTables[k];
        SCOPED_TRACE(table.GetKindName());
        EXPECT_EQ(table.GetKind(), kinds[k]);
        std::set<int> opcodes;
        std::set<std::string> names;
        for (const OrderEntry& entry : table.GetOrders())
        {
            // insert reports false in second when the value was already there, so a repeated
            // opcode or name is caught at its second entry.
            EXPECT_TRUE(opcodes.insert(entry.opcode).second) << entry.name;
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
            // The address is compared, not the content: Find must return this very entry and not a
            // copy or an earlier one with the same opcode.
            EXPECT_EQ(table.Find(entry.opcode), &entry);
            // strspn counts the leading characters that come from the known set. For a layout such
            // as "i|q" it gives 2 against a length of 3, so one unknown letter is enough to fail.
            EXPECT_EQ(std::strspn(entry.layout, "ifbtT|"), std::strlen(entry.layout)) << entry.name;
        }
    }
    EXPECT_EQ(FamilyOrders::Table().Find(45), nullptr);
    EXPECT_FALSE(ScriptOrders::Table().HasOpcodeWord());
}

// The senders and the receivers meet in the table: what every sender of an
// order of the table posts, a receiver reading by the table takes whole.
TEST(OrderTableTest, EverySenderOfATableOrderWritesItsLayoutExactly)
{
    std::unique_ptr<World> world(new World());
    g_pWorld = world.get();
    const VX::Vec2f pos(1.5f, -2.25f);
    // Some senders appear twice with other arguments, such as SendListOrder with its flag false
    // and true, because the arguments may change what is written. A new sender needs a line here
    // to be covered.
    const std::vector<std::function<void(Player&)>> sends = {
        [&](Player& p) { p.GetCharacterSender().SendMoveTo(7, pos, 2); },
        [](Player& p) { p.GetCharacterSender().SendCharacterClick(7, 9, 3); },
        [](Player& p) { p.GetCharacterSender().SendOrderEx(7, CharacterOrders::IN_OFFICE, 11, 1, 0); },
        [](Player& p) { p.GetCharacterSender().SendFloatOrder14(7, 0.5f, 6); },
        [](Player& p) { p.GetCharacterSender().SendExecuteCommand(7, 42); },
        [](Player& p) { p.GetCharacterSender().SendOrder(7, CharacterOrders::HEAL, -1, 0); },
        [](Player& p) { p.GetCharacterSender().SendBuyWeapon(7, 3); },
        [](Player& p) { p.GetCharacterSender().SendTalk(7, 8, 9); },
        [](Player& p) { p.GetVehicleSender().SendDriveKey(2, 3); },
        [](Player& p) { p.GetVehicleSender().SendAllLeave(2, 1); },
        [](Player& p) { p.GetVehicleSender().SendSeatLeave(2, 4); },
        [&](Player& p) { p.GetVehicleSender().SendFireAt(2, pos); },
        [](Player& p) { p.GetBuildingSender().SendListOrder(5, 77, false, 1); },
        [](Player& p) { p.GetBuildingSender().SendListOrder(5, 77, true, 0); },
        [](Player& p) { p.GetBuildingSender().SendOrderWithFlag(5, BuildingOrders::LOCK_DOOR, 1); },
        [](Player& p) { p.GetBuildingSender().SendOrder(5, BuildingOrders::SELL); },
        [](Player& p) { p.GetFamilySender().SendCheat(5, -1); },
        [](Player& p) { p.GetFamilySender().SendCheat(5, 2); },
        [](Player& p) { p.GetFamilySender().SendSetAmmoPool(2); },
        [](Player& p) { p.GetFamilySender().SendSetAutoAttack(1); },
        [](Player& p) { p.GetFamilySender().SendAIOrder(1, 2, 3, 4, 5, 6, 0.75f); },
        [](Player& p) { p.GetFamilySender().SendSetContract(10, 500, 60, 2); },
    };
    for (size_t i = 0; i < sends.size(); ++i)
    {
        Player player(3);
        sends[i](player);
        // Exactly one message must be waiting. This relies on the Clear at the end of each round,
        // without which the front of the queue would still be the previous sender's message.
        ASSERT_EQ(world->GetMessageQueue().size(), 1u) << "sender " << i;
        Message* message = world->GetMessageQueue().front();
        const OrderTable* table = nullptr;
        for (const OrderTable* candidate : kTables)
            table = candidate->GetKind() == message->mKind ? candidate : table;
        ASSERT_NE(table, nullptr);
        // The message still belongs to the world's queue, so it has to be read before the Clear
        // below.
        EXPECT_TRUE(ReadWhole(*table, message->mCommand->mPayload)) << table->GetKindName() << " sender " << i;
        world->Clear();
    }
    g_pWorld = nullptr;
}

TEST(OrderTableTest, AnOrderWrittenAgainstItsLayoutIsRefusedAndPostsNothing)
{
    // The field taken says whether Take should hand out a command. A write that breaks the layout
    // gives null at Take, even if the wrong call came earlier in the chain.
    struct Case
    {
        const char* name;
        std::function<Command*()> write;
        bool taken;
    };
    // Opcode 45 is refused because the writer looks it up in the family table. The last case
    // passes 41 together with a layout, so the writer checks the fields against that layout and
    // needs no table.
    const Case cases[] = {
        {"as laid out", [] { return OrderWriter(FamilyOrders::Table(), FamilyOrders::SET_AMMO_POOL).Int(1).Take(); },
         true},
        {"a float for an int",
         [] { return OrderWriter(FamilyOrders::Table(), FamilyOrders::SET_AMMO_POOL).Float(1.0f).Take(); }, false},
        {"a field left out", [] { return OrderWriter(VehicleOrders::Table(), VehicleOrders::FIRE_AT).Float(1).Take(); },
         false},
        {"a field too many",
         [] { return OrderWriter(VehicleOrders::Table(), VehicleOrders::DRIVE_KEY).Byte(1).Byte(2).Take(); }, false},
        {"an opcode the table lacks", [] { return OrderWriter(FamilyOrders::Table(), 45).Int(1).Int(2).Take(); },
         false},
        {"the optional field left out",
         [] { return OrderWriter(FamilyOrders::Table(), FamilyOrders::CHEAT).Int(5).Take(); }, true},
        {"a given opcode in its form's layout",
         [] { return OrderWriter(41, FamilyOrders::kOrderLayout).Int(1).Int(2).Take(); }, true},
    };
    for (const Case& c : cases)
    {
        // Take passes ownership to the caller, so the pointer frees the command; for a refused
        // order it simply holds null.
        std::unique_ptr<Command> command(c.write());
        EXPECT_EQ(command != nullptr, c.taken) << c.name;
    }

    std::unique_ptr<World> world(new World());
    g_pWorld = world.get();
    Player player(3);
    // A sender may pass the result of Take straight on, so both ways of sending have to accept a
    // null command and leave the queue empty.
    player.GetFamilySender().Post(3, nullptr, false);
    player.GetFamilySender().ExecuteNow(3, nullptr);
    EXPECT_TRUE(world->GetMessageQueue().empty());
    g_pWorld = nullptr;
}

TEST(OrderTableTest, ReadersTakeNothingFromAShortPayloadOrAgainstTheLayout)
{
    Command* whole = OrderWriter(FamilyOrders::Table(), FamilyOrders::SET_CONTRACT).Int(1).Int(2).Int(3).Int(4).Take();
    ASSERT_NE(whole, nullptr);
    const std::vector<uint8_t> bytes(whole->mPayload.GetData(), whole->mPayload.GetData() + whole->mPayload.GetSize());
    delete whole;
    // Each shorter prefix must fail, from the empty payload at cut 0 to the one that lacks just
    // the last byte. This needs an order without optional fields, since a cut exactly before those
    // would still be a whole order.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        DataPacker payload;
        payload.WriteBytes(bytes.data(), static_cast<int>(cut));
        EXPECT_FALSE(ReadWhole(FamilyOrders::Table(), payload)) << "cut at " << cut;
    }

    DataPacker payload;
    payload.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    OrderReader order(FamilyOrders::Table(), payload);
    EXPECT_EQ(order.GetOpcode(), FamilyOrders::SET_CONTRACT);
    float f = 0.0f;
    int32_t value = 0;
    // A refused read must not move the reader on. The Int call after it still gets the first
    // field, which was written as 1.
    EXPECT_FALSE(order.Float(f)) << "the layout has an int there";
    EXPECT_TRUE(order.Int(value));
    EXPECT_EQ(value, 1);

    // The part every building order begins with is read whatever the opcode.
    DataPacker business;
    business.WriteInt(140);
    business.WriteByte(1);
    business.WriteInt(6);
    // Built from a layout instead of a table, this reader has no entry to look up, so it can read
    // the common header before the order itself is known.
    OrderReader header(business, BuildingOrders::kHeaderLayout);
    uint8_t flag = 0;
    EXPECT_EQ(header.GetOpcode(), 140);
    EXPECT_TRUE(header.Byte(flag) && header.Int(value));
    EXPECT_EQ(value, 6);
}

TEST(OrderTableTest, AScriptStartCarriesItsNameAndArgumentsWithoutOpcodeWord)
{
    Command* command = OrderWriter(ScriptOrders::Table(), ScriptOrders::START_DETERMINISTIC_SCRIPT)
                           .Text("data/lua/a.lua")
                           .Texts({"12", ""})
                           .Take();
    ASSERT_NE(command, nullptr);
    // Lengths and counts are two bytes, low byte first. 14, 0 is the length of the name, followed
    // by its 14 characters. Then 2, 0 counts the arguments, 2, 0 is the length of "12", and the
    // last 0, 0 is the empty second argument. That makes 24 bytes with no opcode in front.
    const std::vector<uint8_t> expected = {14, 0, 'd', 'a', 't', 'a', '/', 'l', 'u', 'a', '/', 'a', '.', 'l',
                                           'u', 'a', 2, 0, 2, 0, '1', '2', 0, 0};
    const DataPacker& payload = command->mPayload;
    EXPECT_EQ(std::vector<uint8_t>(payload.GetData(), payload.GetData() + payload.GetSize()), expected);
    OrderReader order(ScriptOrders::Table(), command->mPayload);
    // With no opcode in the payload, the reader has to get its entry from the table alone.
    ASSERT_NE(order.GetEntry(), nullptr);
    std::string name;
    std::vector<std::string> arguments;
    EXPECT_TRUE(order.Text(name) && order.Texts(arguments));
    EXPECT_EQ(name, "data/lua/a.lua");
    EXPECT_EQ(arguments, (std::vector<std::string>{"12", ""}));
    // The reader above works on this command's payload, so the command is deleted only after the
    // last read.
    delete command;

    // A length of 0 or below is an empty text that takes no bytes.
    DataPacker negative;
    // As a signed 16-bit number 0xFFFF is -1, the length of the name; the 0 after it is the
    // argument count.
    negative.WriteShort(0xFFFF);
    negative.WriteShort(0);
    OrderReader empty(ScriptOrders::Table(), negative);
    // Both variables still hold the values from the first reading, so the checks below also show
    // that an empty text or list overwrites what was there.
    EXPECT_TRUE(empty.Text(name) && empty.Texts(arguments));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(arguments.empty());
}
} // namespace

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"

namespace WorldTestSupport
{

// Little-endian bytes of what a sender is expected to pack.
class Bytes
{
public:
    Bytes& I(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mData.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& F(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I(v);
    }
    Bytes& B(uint8_t v)
    {
        mData.push_back(v);
        return *this;
    }
    Bytes& S(int16_t v)
    {
        mData.push_back(static_cast<uint8_t>(v & 0xFF));
        mData.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return mData; }

private:
    std::vector<uint8_t> mData;
};

// An order as a unit receives it, its payload the bytes.
inline Command CommandOf(const std::vector<uint8_t>& bytes)
{
    Command command;
    command.mPayload.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    return command;
}

inline std::vector<uint8_t> PayloadOf(const Command* command)
{
    if (command == nullptr)
        return {};
    const DataPacker& p = command->mPayload;
    return std::vector<uint8_t>(p.GetData(), p.GetData() + p.GetSize());
}

// Brings a character into play the way activation does, without the factory.
inline int Insert(Character* character)
{
    int id = gFreeCharacterIDs.back();
    gFreeCharacterIDs.pop_back();
    gActiveCharacterIDs.push_back(id);
    gCharacterTable[static_cast<size_t>(id)] = character;
    character->SetID(id);
    return id;
}

// One host step packet without its id byte: step, delay, steps ahead, then
// the message records.
struct HostRecord
{
    int8_t family;
    int8_t kind;
    int16_t target;
    std::vector<uint8_t> payload;
};

inline DataPacker HostPacket(int step, int delay, int ahead, const std::vector<HostRecord>& records)
{
    DataPacker packet;
    packet.WriteInt(step);
    packet.WriteShort(static_cast<uint16_t>(delay));
    packet.WriteShort(static_cast<uint16_t>(ahead));
    int size = 0;
    for (const HostRecord& r : records)
        size += static_cast<int>(r.payload.size()) + 13;
    if (size != 0)
        size += 4;
    packet.WriteShort(static_cast<uint16_t>(size));
    if (size != 0)
    {
        packet.WriteShort(static_cast<uint16_t>(records.size()));
        for (const HostRecord& r : records)
        {
            packet.WriteByte(static_cast<uint8_t>(r.family));
            packet.WriteByte(static_cast<uint8_t>(r.kind));
            packet.WriteShort(static_cast<uint16_t>(r.target));
            packet.WriteByte(static_cast<uint8_t>(r.payload.size()));
            packet.WriteBytes(r.payload.data(), static_cast<int>(r.payload.size()));
        }
    }
    return packet;
}

// One world step as a client plays it: the host's empty packet for the
// oldest step that is due, then the step, fast-forwarded.
inline bool StepWithHostPacket(World& world)
{
    const int due = gGameTime.GetStep() - world.GetCommandDelay();
    for (TimeStepCommandSet* set : world.GetOpenCommandSets())
    {
        if (set->mStep <= due && !set->mArrived)
        {
            DataPacker packet = HostPacket(set->mStep, 1, 0, {});
            world.ReceiveMessages(&packet);
            break;
        }
    }
    world.SetFastForward(true);
    return world.Update();
}

} // namespace WorldTestSupport

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "tests/support/TempFolder.h"

namespace WorldTestSupport
{

// A World of its own in a temporary folder, with a small map ini of ours as
// the current map. The World, the families and the clock are program-wide, so
// every test leaves them as it found them.
class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TestSupport::TempFolder("world"));
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gGameTime.SetStep(0);
    }

    void TearDown() override
    {
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        for (Family& family : gFamilies)
        {
            family.mIndex = 0;
            family.Init();
        }
        CloseMap();
        gGameTime.SetStep(0);
        mFolder.reset();
    }

    // Ends the game and forgets its players, so that the next case of a table
    // starts a new one from the same state.
    void EndGame()
    {
        mWorld->Clear();
        mWorld->GetPlayerSetups().clear();
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
    }

    // The map's ini text; "[Logic]\nSetup=\n" and the like.
    void UseMap(const std::string& text)
    {
        CloseMap();
        TestSupport::WriteFile("data/maps/test/map.ini", text);
        gMapIniFile = VX::IniFile::Open("data/maps/test/map.ini", false);
    }

    void CloseMap()
    {
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
    }

    void AddSetup(const std::string& name, int startPosition, int team, bool computer = false)
    {
        mWorld->GetPlayerSetups().push_back(PlayerSetup(name, 5, computer, 0, startPosition, team));
    }

    // Runs one world step, handing it the host's packet for the due step first.
    bool StepWithHostPacket(const std::vector<HostRecord>& records = {}, int delay = 1)
    {
        int due = gGameTime.GetStep() - mWorld->GetCommandDelay();
        for (TimeStepCommandSet* set : mWorld->GetOpenCommandSets())
        {
            if (set->mStep <= due && !set->mArrived)
            {
                DataPacker packet = HostPacket(set->mStep, delay, 0, records);
                mWorld->ReceiveMessages(&packet);
                break;
            }
        }
        mWorld->SetFastForward(true);
        return mWorld->Update();
    }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    std::unique_ptr<World> mWorld;
};

// A map without set-up script or contract pool, so nothing asks for scripts.
inline const char* PlainMap()
{
    return "[Environment]\nStartHour=10\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n";
}

} // namespace WorldTestSupport

#pragma once

// A hosted game without a city for the computer players: the family fixture's
// World with a few computer slots, their settings files written by the test,
// and readers for the orders they leave in the World's queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/Message.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderReader.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/AIPlayer.h"
#include "tests/game/families/FamilyTestSupport.h"
#include "tests/support/TempFolder.h"

namespace AITestSupport
{

// One order as it left: target kind and id, opcode and its numbers.
struct Order
{
    int mKind = -1;
    int mTarget = -1;
    int mOpcode = -1;
    std::vector<int32_t> mInts;
    std::vector<float> mFloats;
};

// The orders queued since the given count, decoded by the layout the opcode
// word is followed by ("i" ints, "f" floats).
inline std::vector<Order> OrdersSince(size_t from)
{
    std::vector<Order> out;
    const auto& queue = g_pWorld->GetMessageQueue();
    for (size_t i = from; i < queue.size(); ++i)
    {
        const Message* message = queue[i];
        Order order;
        order.mKind = message->mKind;
        order.mTarget = message->mTargetId;
        DataPacker copy = message->mCommand->mPayload;
        copy.SetReadPos(0);
        order.mOpcode = copy.ReadInt();
        // Family orders are ints and a trailing float; move orders an int and two floats.
        if (message->mKind == Message::KIND_FAMILY && order.mOpcode == FamilyOrders::AI_ORDER)
        {
            for (int k = 0; k < 6; ++k)
                order.mInts.push_back(copy.ReadInt());
            order.mFloats.push_back(copy.ReadFloat());
        }
        else if (message->mKind == Message::KIND_FAMILY)
            order.mInts.push_back(copy.ReadInt());
        else if (order.mOpcode == 0)
        {
            order.mInts.push_back(copy.ReadInt());
            order.mFloats.push_back(copy.ReadFloat());
            order.mFloats.push_back(copy.ReadFloat());
        }
        else
        {
            // Other character orders carry ints only, as many as they wrote.
            while (copy.GetBytesLeft() >= 4)
                order.mInts.push_back(copy.ReadInt());
        }
        out.push_back(order);
    }
    return out;
}

class AIFixture : public FamilyTestSupport::FamilyFixture
{
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        gRandomAI.Reset();
    }

    void TearDown() override
    {
        AIDebugOverlay::SetEnabled(false);
        FamilyFixture::TearDown();
        if (gMap == &mMap)
            gMap = mSavedMap;
    }

    // A city of 64 x 64 cells of 5 units, each on a tile of its own; the
    // slots given see all of it. Units placed after this stand on its cells.
    void UseCity(std::initializer_list<int> seeing)
    {
        for (int y = 0; y < mMap.GetHeight(); ++y)
        {
            for (int x = 0; x < mMap.GetWidth(); ++x)
            {
                mTiles.push_back(std::make_unique<Tile>());
                MapElement* cell = mMap.GetElementTilePos(VX::Vec2i(x, y));
                cell->mTile = mTiles.back().get();
                // Pavement: every cell is a place to walk to.
                cell->mCost = 1;
                for (int slot : seeing)
                    cell->AddViewer(slot);
            }
        }
        mSavedMap = gMap;
        gMap = &mMap;
    }

    // A hosted game whose slots from computerFrom on are computer players of
    // the given level; the map's extra lines go into its ini.
    void StartHostedGame(int slots, int computerFrom, const std::string& extraMap = "", int level = 3)
    {
        UseMap(std::string(WorldTestSupport::PlainMap()) + extraMap);
        for (int i = 0; i < slots; ++i)
        {
            mWorld->GetPlayerSetups().push_back(
                PlayerSetup("Player" + std::to_string(i), 5, i >= computerFrom, level, i, i));
        }
        mWorld->SetLocalSlot(0);
        mWorld->SetHosting(true, false);
        mWorld->Init(true, true);
    }

    AIPlayer* Computer(int slot) { return dynamic_cast<AIPlayer*>(mWorld->GetPlayer(slot)); }

    // A soldier of the family, seen by it, at the point.
    Mafioso* Soldier(int family, const VX::Vec2f& at, ECharacterType type = GUNMAN)
    {
        Mafioso* unit = Unit(type);
        gFamilies[family].AddSoldier(unit);
        unit->SetFamilyIndex(family);
        unit->SetPos(at.x, at.y);
        gFamilies[family].AddVisibleCharacter(unit);
        return unit;
    }

    // Runs the computer player's turn at the step.
    void ThinkAt(AIPlayer& player, int step)
    {
        gGameTime.SetStep(step);
        player.Update();
    }

    size_t Queued() const { return mWorld->GetMessageQueue().size(); }

    Map mMap{64, 64};
    std::vector<std::unique_ptr<Tile>> mTiles;
    Map* mSavedMap = nullptr;
};

} // namespace AITestSupport

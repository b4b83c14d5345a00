#pragma once

// Buildings without a city: a flat map of pavement, the shipped character
// properties, business properties of the test's own, and floor plans written
// by the test, so that each case shows the rule it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Prospect.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"

namespace BuildingTestSupport
{
// Flags of a floor plan's cells: store manager facing the street, worker,
// defender, entrance.
const unsigned kManager = 0x0008;
const unsigned kWorker = 0x0080;
const unsigned kFortify = 0x1000;
const unsigned kEntrance = 0x2000;

struct Cell
{
    int mCost;
    unsigned mFlags;
};

// A cost map of width x height cells, 3 bytes a cell, rows from row 0.
inline void WriteCostMap(const std::string& path, int width, int height, const std::function<Cell(int, int)>& cell)
{
    std::string bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Cell c = cell(x, y);
            bytes.push_back(static_cast<char>(static_cast<int8_t>(c.mCost)));
            bytes.push_back(static_cast<char>(c.mFlags & 0xFF));
            bytes.push_back(static_cast<char>((c.mFlags >> 8) & 0xFF));
        }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TestSupport::WriteFile(path, bytes);
}

// A building order as a peer sends it: opcode, flag byte, family slot, then
// the order's own fields.
inline Message* Order(int building, int opcode, int family, uint8_t flag = 0)
{
    Command* command = OrderWriter(opcode, "bi").Byte(flag).Int(family).Take();
    return new Message(Message::KIND_BUILDING, building, family, command);
}

// The same with an int of the order's own (a visual type).
inline Message* OrderWithInt(int building, int opcode, int family, uint8_t flag, int value)
{
    Command* command = OrderWriter(opcode, "bii").Byte(flag).Int(family).Int(value).Take();
    return new Message(Message::KIND_BUILDING, building, family, command);
}

// The same with a point (the rally point).
inline Message* OrderWithPoint(int building, int opcode, int family, uint8_t flag, float x, float y)
{
    Command* command = OrderWriter(opcode, "biff").Byte(flag).Int(family).Float(x).Float(y).Take();
    return new Message(Message::KIND_BUILDING, building, family, command);
}

// Carries the order out on its building at once and frees it.
inline bool Execute(Message* message)
{
    Building* building = gBuildings[static_cast<size_t>(message->mTargetId)];
    const bool result = building->ExecuteMessage(*message);
    delete message;
    return result;
}

class BuildingFixture : public WorldTestSupport::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::filesystem::create_directories("data");
        std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "text",
                                                  "data/text");
        UseMap(WorldTestSupport::PlainMap());
        LoadCharacterProperties();
        mMap.reset(new PopulationTestSupport::ScopedMap(24, 24));
        gPathGrid.BuildFromMap(mMap->Get());
        // A new game without its set-up: the character tables and the families.
        mWorld->Init(true, true);
        // The shop: a pawn shop in front of a loan shark's room, both with
        // floors of the test's own.
        WriteCostMap("plan/front.cst", 16, 16, [](int x, int y) {
            if (y == 15 && (x == 7 || x == 8))
                return Cell{1, kEntrance};
            if (y == 3 && x == 7)
                return Cell{1, kManager};
            if (y == 3 && (x == 4 || x == 10))
                return Cell{1, kWorker};
            if (y == 12 && (x == 2 || x == 13))
                return Cell{1, kFortify};
            return Cell{1, 0};
        });
        WriteCostMap("plan/back.cst", 16, 16, [](int, int) { return Cell{1, 0}; });
        BusinessLevelProperties front;
        front.mCost = 2000;
        front.mBuildingMapFile = "plan/front.cst";
        front.mWalkMapFile = "plan/none.wmap";
        front.mCivilianBaseRevenue = 25;
        front.mTableRecruitSize = 2;
        BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
        BusinessLevelProperties back;
        back.mCost = 2500;
        back.mBuildingMapFile = "plan/back.cst";
        back.mWalkMapFile = "plan/none.wmap";
        BusinessProperties::Add(EBusinessType::LOAN_SHARK, 0, back);
    }

    void TearDown() override
    {
        mWorld->Clear();
        Building::DeleteAll();
        gBusinessVisitors.Clear();
        BusinessProperties::Clear();
        gPathGrid.Clear();
        mMap.reset();
        UnloadCharacterProperties();
        WorldFixture::TearDown();
    }

    // The next case of a table starts from a new game.
    void Restart()
    {
        mWorld->Clear();
        Building::DeleteAll();
        gBusinessVisitors.Clear();
        EndGame();
        mWorld->Init(true, true);
    }

    // A building of the type at the tile, with the sizes given and its floor
    // set up again for them; the city's cells under it know it.
    Building* MakeBuilding(EBuildingType type, const VX::Vec2i& tile, const VX::Vec2i& front = VX::Vec2i(2, 2),
                           const VX::Vec2i& back = VX::Vec2i(2, 2))
    {
        Building* building = new Building(type, tile);
        building->SetSizes(front, back);
        building->GetBusiness()->Setup();
        for (int column = 0; column < front.x; ++column)
            for (int row = 0; row < front.y + back.y; ++row)
            {
                VX::Vec2i world;
                building->LocalTileToWorldTile(world, VX::Vec2i(column, row));
                MapElement* element = gMap->GetElementTilePos(world);
                if (element != nullptr)
                    element->mBuilding = building;
            }
        return building;
    }

    // A mafioso of the family in play at the point; business staff are of the
    // worker kind.
    Mafioso* AddMafioso(int family, const VX::Vec2f& at, ECharacterType type = GUNMAN)
    {
        const bool staff = type >= BOYLAWYER && type <= PROSTITUTE;
        Mafioso* mafioso = new Mafioso(type, staff ? Mafioso::kWorker : Mafioso::kSoldier);
        mafioso->InitType();
        WorldTestSupport::Insert(mafioso);
        mafioso->SetFamily(family >= 0 ? &gFamilies[family] : nullptr);
        mafioso->SetPos(at.x, at.y);
        return mafioso;
    }

    // A prospect looking like the type, at the point.
    Character* AddProspect(ECharacterType looks, const VX::Vec2f& at)
    {
        Character* prospect = mWorld->ActivateCharacter(PROSPECT, nullptr, false, looks, -1);
        prospect->SetPos(at.x, at.y);
        return prospect;
    }

    static VX::Vec2f Inside(const Building* building) { return building->LocalToWorld(VX::Vec2f(5.0f, 12.0f)); }

    std::unique_ptr<PopulationTestSupport::ScopedMap> mMap;
};

} // namespace BuildingTestSupport

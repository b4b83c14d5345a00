/*
 * Builds a small live game around a local player and lets a test drive it by hand: soldiers,
 * selection, picked point and held keys go in, and the messages queued in the world and the
 * markers shown come out. Input is written straight into the global picker and keyboard state that
 * the player's code reads. A test marks a point in time, clicks, then looks only at what came
 * after the mark. Setup and teardown also own the global pointers, so they must be set and cleared
 * in step with the objects behind them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "game/sim/Message.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/objects/MoveToMarker.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Mafioso.h"
#include "tests/game/characters/CharacterGridSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/EnglishTexts.h"

namespace LocalPlayerTesting
{
// A soldier whose right-click answers the test sets: the action it names for
// a character, an item or a business query, and whether it may attack.
class TestSoldier : public Mafioso
{
public:
    explicit TestSoldier(ECharacterType type) : Mafioso(type, Mafioso::kSoldier) {}

    // While this is negative the character query is refused; the same answer is given whichever
    // character is asked about.
    int mCharacterAction = -1;
    int mBusinessKind = -1;
    int mBusinessAction = -1;
    bool mCanAttack = false;

protected:
    bool ClassQueryCharacterCommand(Character*, int, int* command) override
    {
        // A refusal leaves *command untouched, so the caller must go by the return value.
        if (mCharacterAction < 0)
            return false;
        *command = mCharacterAction;
        return true;
    }
    bool ClassQueryBusinessCommand(int kind, Business*, int, int* command) override
    {
        if (kind != mBusinessKind)
            return false;
        *command = mBusinessAction;
        return true;
    }
    bool ClassCanTargetCharacter(Character*, int, bool) override { return mCanAttack; }
};

// A 10 x 10 tile city (50 x 50 world units) with its navigation grid, a
// world whose slot 0 is this machine's and slot 1 a rival's, the controller
// bound to slot 0, a picker and the keyboard.
class LocalPlayerTest : public CharacterGridSupport::CharacterGridTest
{
protected:
    void SetUp() override
    {
        CharacterGridTest::SetUp();
        ASSERT_TRUE(TestSupport::UseEnglish());
        // Column 9 is a wall; tiles (6..7, 6..7) form a building.
        std::vector<std::string> rows(10, ".........#");
        // Tiles are 5 units wide, so the building marked below covers 30 to 40 on both axes: (35,
        // 35) is inside it and (28.8, 35) is in the street.
        Build(rows);
        ASSERT_TRUE(Input::Initalize());
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gHumanPlayer = new LocalPlayer();
        for (int k = 0; k < 2; ++k)
            mWorld->GetPlayerSetups().push_back(PlayerSetup(k == 0 ? "boss" : "rival", 5, false, 0, k, k));
        mWorld->AddPlayer("boss", false, true, false);
        mWorld->AddPlayer("rival", false, false, false);
        mPicker.reset(new TilePicker());
        gTilePicker = mPicker.get();
        gWorldInputTarget.Clear();
        mBuilding = new Building(EBuildingType::CONSTRUCTION_COMPANY, VX::Vec2i(6, 6));
        for (int x = 6; x <= 7; ++x)
            for (int y = 6; y <= 7; ++y)
                gMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding = mBuilding;
        // A fixed seed makes the draws from this generator repeat from run to run.
        gRandomLocal.Seed(777u);
    }

    // Selections go first, while the characters and buildings they point to still exist.
    void TearDown() override
    {
        DeselectAllCharacters();
        ClearSelectedVehicle();
        SetSelectedBuilding(nullptr);
        for (Character* character : mCharacters)
        {
            // The ID is read from the character, so its table entry has to be emptied before the
            // delete.
            gCharacterTable[static_cast<size_t>(character->GetID())] = nullptr;
            delete character;
        }
        mCharacters.clear();
        gTilePicker = nullptr;
        mPicker.reset();
        // The world is emptied while g_pWorld still points to it, so code run by Clear can reach
        // it through the global.
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        Input::Deinitialize();
        CharacterGridTest::TearDown();
    }

    // A soldier of the family standing at (x, z).
    TestSoldier* AddSoldier(int family, float x, float z)
    {
        TestSoldier* soldier = CharacterGridSupport::Make<TestSoldier>(GUNMAN, x, z);
        soldier->SetFamily(&gFamilies[family]);
        // The list's length serves as the number: 0 for the first soldier, 1 for the next. A
        // character made by hand must join mCharacters too, or TearDown will not delete it.
        CharacterGridSupport::Register(soldier, static_cast<int>(mCharacters.size()));
        mCharacters.push_back(soldier);
        return soldier;
    }

    void Select(Character* character) { character->GetVisual().SetSelected(true); }

    // Clearing the pick also drops a vehicle set earlier, so a test sets mVehicle after this call.
    void PointAt(float x, float z, Character* character = nullptr)
    {
        TilePickResult& pick = gTilePicker->GetResult();
        pick.Clear();
        pick.mSurfacePoint = VX::Vec3f(x, 0.0f, z);
        pick.mCharacter = character;
    }

    // The key stays down until a later call releases it.
    void Hold(int key, bool held) { gInput->mKeyState[key] = held ? 0x80 : 0; }

    // What was queued and shown since the last mark: the cases of a table
    // share one world.
    void Mark()
    {
        mQueueMark = mWorld->GetMessageQueue().size();
        mMarkerMark = static_cast<size_t>(AllMarkers());
    }

    std::vector<Message*> Queue() const
    {
        // Without a mark the whole queue is returned. The mark is an index, so this holds only
        // while the queue has not shrunk below it.
        const std::deque<Message*>& queue = mWorld->GetMessageQueue();
        return std::vector<Message*>(queue.begin() + static_cast<long>(mQueueMark), queue.end());
    }

    // A marker that went away since the mark lowers the result, even below zero: 3 then and 2 now
    // gives -1.
    int Markers() const { return AllMarkers() - static_cast<int>(mMarkerMark); }

    int AllMarkers() const
    {
        int count = 0;
        // Rally rings are MoveToMarker objects as well and are counted; null entries are skipped.
        for (Dynamic* dynamic : mWorld->GetVisualDynamics())
            count += dynamic != nullptr && dynamic_cast<MoveToMarker*>(dynamic) != nullptr ? 1 : 0;
        return count;
    }

    std::unique_ptr<World> mWorld;
    std::unique_ptr<TilePicker> mPicker;
    std::vector<Character*> mCharacters;
    Building* mBuilding = nullptr;
    size_t mQueueMark = 0;
    size_t mMarkerMark = 0;
};

// The move order's fields: (opcode, mode, x, z).
struct MoveOrder
{
    int mOpcode;
    // A sum of bits: 1 for a double click, 2 for Ctrl, 4 for Shift, so all three give 7.
    int mMode;
    float mX;
    float mZ;
};

// Four fields of 4 bytes each need 16 bytes; a shorter payload gives opcode and mode -1. The
// opcode is not checked here, so the caller compares it with 0 to know it was a move.
inline MoveOrder ReadMove(const Message* message)
{
    const std::vector<uint8_t> bytes = WorldTestSupport::PayloadOf(message->mCommand);
    MoveOrder order{-1, -1, 0.0f, 0.0f};
    if (bytes.size() < 16)
        return order;
    std::memcpy(&order.mOpcode, &bytes[0], 4);
    std::memcpy(&order.mMode, &bytes[4], 4);
    std::memcpy(&order.mX, &bytes[8], 4);
    std::memcpy(&order.mZ, &bytes[12], 4);
    return order;
}
} // namespace LocalPlayerTesting

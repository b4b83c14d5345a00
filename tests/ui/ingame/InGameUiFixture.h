/*
 * Sets up the globals that the in-game UI reads, so its tests need neither a display nor real
 * time. SetUp fills them; a test then adds soldiers and, if needed, a camera, holds keys, turns
 * the clock, and finds what the UI ordered in the world's message queue. The world, picker and
 * camera belong to the fixture's members while the globals only point to them, so TearDown clears
 * each global before its object is deleted.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/Command.h"
#include "game/core/LocaleTable.h"
#include "game/sim/Message.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Mafioso.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/UILayers.h"

namespace InGameUiTesting
{
// Returned by reference so that a test can write Clock() += 20.0. The static sits in an inline
// function, so all sources that include this header share one clock.
inline double& Clock()
{
    static double seconds = 0.0;
    return seconds;
}

// The timer takes a plain function that returns the time by value, which Clock() with its
// reference is not.
inline double TestClock()
{
    return Clock();
}

// The HUD on the null renderer with a clock the test turns, the keyboard, a
// world whose slot 0 is this machine's and slot 1 a rival's, and a picker.
class InGameUiTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ASSERT_TRUE(TestSupport::UseEnglish());
        StartInput();
        Clock() = 100.0;
        // The source is set before Initialize so that the timer starts on the test's clock.
        VX::Timer::SetClockSource(&TestClock);
        VX::Timer::Initialize();
        UILayers::Create();
        UILayers::ShowLayer(1);
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gHumanPlayer = new LocalPlayer();
        for (int k = 0; k < 2; ++k)
            mWorld->GetPlayerSetups().push_back(PlayerSetup(k == 0 ? "boss" : "rival", 5, false, 0, k, k));
        // The third argument is the only flag that differs between the two calls; it marks this
        // machine's player.
        mWorld->AddPlayer("boss", false, true, false);
        mWorld->AddPlayer("rival", false, false, false);
        mPicker.reset(new TilePicker());
        gTilePicker = mPicker.get();
        // This target is a global that outlives a test, so whatever the last one left in it is
        // cleared.
        gWorldInputTarget.Clear();
    }

    void TearDown() override
    {
        // The selection is dropped while the characters still exist, before ForgetCharacters
        // deletes them.
        DeselectAllCharacters();
        ClearSelectedVehicle();
        ForgetCharacters();
        gTilePicker = nullptr;
        mPicker.reset();
        gRtsCamera = nullptr;
        mCamera.reset();
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        // The families are globals too and still hold the visibility marks AddSoldier made; Init
        // keeps them out of the next test.
        for (Family& family : gFamilies)
            family.Init();
        UILayers::Destroy();
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        UiFixture::TearDown();
    }

    // The characters the test made leave the table; a case of a table can
    // then start from empty families.
    void ForgetCharacters()
    {
        for (Character* character : mCharacters)
        {
            // The table keeps its size and only the entry is emptied, so the other ids still fit
            // their places.
            gCharacterTable[static_cast<size_t>(character->GetID())] = nullptr;
            delete character;
        }
        // AddSoldier takes the next id from this list's size, so ids start at 0 again after this.
        mCharacters.clear();
    }

    // A soldier of the family standing at (x, z), drawn where it stands and
    // seen by its family.
    Mafioso* AddSoldier(int family, float x, float z, ECharacterType type = GUNMAN, int kind = Mafioso::kSoldier)
    {
        Mafioso* soldier = new Mafioso(type, kind);
        soldier->SetFamily(&gFamilies[family]);
        soldier->SetPos(x, z);
        soldier->GetVisual().mStepPos = VX::Vec2f(x, z);
        soldier->GetVisual().mStepVel = VX::Vec2f(0.0f, 0.0f);
        // The id is the number of soldiers made so far, and it is also the index in the table: the
        // third soldier gets id 2 and needs a table of at least three entries.
        const int id = static_cast<int>(mCharacters.size());
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = soldier;
        soldier->SetID(id);
        gFamilies[family].mVisibleCharacterIds[id] = 1;
        mCharacters.push_back(soldier);
        return soldier;
    }

    // A strategy camera looking down at the point from the south.
    void UseCamera(const VX::Vec3f& lookAt)
    {
        mCamera.reset(new RtsCamera());
        // Otherwise a test's mouse position near the screen's edge could move the camera.
        mCamera->mEdgeScrolling = false;
        mCamera->SetLimits(-100.0f, -100.0f, 200.0f, 200.0f);
        mCamera->SetPitchRange(0.5f, 1.5f);
        mCamera->SetZoomRange(0.1f, 1.0f);
        // For a point at (10, 0, 30) the camera stands at (10, 40, 10), 20 back along z and at
        // height 40.
        mCamera->Set(VX::Vec3f(lookAt.x, 40.0f, lookAt.z - 20.0f), 0.0f, 1.1f, 0.0f, 0.4f);
        mCamera->LookAt(lookAt);
        gRtsCamera = mCamera.get();
    }

    void Hold(int key, bool held) { gInput->mKeyState[key] = held ? 0x80 : 0; }

    // A copy of the pointers in queue order; the messages themselves are not copied, so use it
    // before the world handles them.
    std::vector<Message*> Queue() const
    {
        const std::deque<Message*>& queue = mWorld->GetMessageQueue();
        return std::vector<Message*>(queue.begin(), queue.end());
    }

    // The family orders queued so far, as their three words.
    std::vector<std::vector<int>> FamilyOrders() const
    {
        std::vector<std::vector<int>> orders;
        for (Message* message : Queue())
        {
            // Three words of four bytes make 12; a shorter payload would be read past its end
            // below.
            if (message->mKind != Message::KIND_FAMILY || message->mCommand == nullptr ||
                message->mCommand->mPayload.GetSize() < 12)
                continue;
            int32_t words[3];
            // Copied out because the payload is raw bytes, which need not be aligned for an
            // int32_t.
            std::memcpy(words, message->mCommand->mPayload.GetData(), sizeof words);
            orders.push_back({words[0], words[1], words[2]});
        }
        return orders;
    }

    std::unique_ptr<World> mWorld;
    std::unique_ptr<TilePicker> mPicker;
    std::unique_ptr<RtsCamera> mCamera;
    // Owns the soldiers AddSoldier made until ForgetCharacters deletes them; a soldier's place
    // here equals its id.
    std::vector<Character*> mCharacters;
};
} // namespace InGameUiTesting

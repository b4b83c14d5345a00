#pragma once

// A game without a city for the family records: the World's character tables,
// the player set-ups of a few slots, slot 0 at this machine, and the
// interface's side of the families recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/sim/StepEvents.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"

namespace FamilyTestSupport
{
const ECharacterType kOwnLooks = static_cast<ECharacterType>(-1);

// The interface's side of the families: what they left on the world's list
// of events, read as the interface would be handed it.
class RecordingPanels
{
public:
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const StepEvent& event : Events())
        {
            if (event.mKind == StepEvent::MESSAGE)
                texts.push_back(event.mText);
        }
        return texts;
    }

    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const StepEvent& event : Events())
        {
            if (event.mKind == StepEvent::COUNTDOWN_START)
                calls.push_back("start " + std::to_string(event.mValue));
            else if (event.mKind == StepEvent::COUNTDOWN_STOP)
                calls.push_back("stop");
            else if (event.mKind == StepEvent::CONTRACT_TIMER)
                calls.push_back(event.mValue != 0 ? "timer on" : "timer off");
        }
        return calls;
    }

    int MinimapMarks() const
    {
        int marks = 0;
        for (const StepEvent& event : Events())
            marks += event.mKind == StepEvent::MINIMAP_CHANGED ? 1 : 0;
        return marks;
    }

    void Clear()
    {
        if (g_pWorld != nullptr)
            g_pWorld->GetStepEvents().Clear();
    }

private:
    static const std::vector<StepEvent>& Events()
    {
        static const std::vector<StepEvent> none;
        return g_pWorld != nullptr ? g_pWorld->GetStepEvents().Get() : none;
    }
};

class FamilyFixture : public WorldTestSupport::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        gGameStatistics.Reset();
        // The shipped texts, which the family shows its player.
        std::filesystem::create_directories("data");
        std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "locale",
                                                  "data/locale");
        ASSERT_TRUE(LocaleTable::Get().SetLanguage("english"));
    }

    void TearDown() override
    {
        gGameStatistics.Reset();
        LocaleTable::Get().Clear();
        mWorld->SetHosting(false, false);
        WorldFixture::TearDown();
    }

    // A game of that many player slots, the later ones computer players when
    // asked, with no start units.
    void StartGame(int slots = 2, int computerFrom = 8, const std::string& extraMap = "")
    {
        UseMap(std::string(WorldTestSupport::PlainMap()) + extraMap);
        for (int i = 0; i < slots; ++i)
            AddSetup("Player" + std::to_string(i), i, i, i >= computerFrom);
        mWorld->SetLocalSlot(0);
        mWorld->Init(true, true);
    }

    Mafioso* Unit(ECharacterType type = GUNMAN)
    {
        Character* character = mWorld->ActivateCharacter(type, nullptr, false, kOwnLooks, -1);
        EXPECT_NE(character, nullptr);
        return dynamic_cast<Mafioso*>(character);
    }

    Character* Civilian()
    {
        return mWorld->ActivateCharacter(CIVILIAN_MALE, nullptr, false, kOwnLooks, -1);
    }

    // The game time of the step after which the next once-a-second pass runs.
    void NextSecond()
    {
        const int target = gFamilyLastSecond + 1001;
        gGameTime.SetStep((target + World::kStepLength - 1) / World::kStepLength);
    }

    static int Stat(int slot, int category) { return gGameStatistics.GetStat(slot, category); }

    RecordingPanels mPanels;
};
} // namespace FamilyTestSupport

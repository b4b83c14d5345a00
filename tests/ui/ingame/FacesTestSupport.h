#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "game/sim/GameTime.h"
#include "game/core/KeyBindingTable.h"
#include "game/families/Family.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"

namespace FacesTesting
{
// A story boss as the HUD reads one: his tracks' ranks and experience
// ranges are what the test gives him.
class TestBoss : public FamilySoldier
{
public:
    TestBoss() : FamilySoldier(PELNO) {}
    bool IsNamedBoss() const override { return true; }
    int GetXPRank() const override { return mXPRank; }
    int GetLeadershipRank() const override { return mLeadershipRank; }
    NamedBossLevelStep GetXPLevelEntry(int offset) const override { return offset == 0 ? mEntry : mNext; }

    int mXPRank = 0;
    int mLeadershipRank = 0;
    NamedBossLevelStep mEntry;
    NamedBossLevelStep mNext;
};

// The HUD's leader bar, info panel and stats window on the null renderer,
// over the fixture's world whose family 0 is this machine's.
class FacesTest : public InGameUiTesting::InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(100);
        gKeyBindingTable.Init();
        gKeyBindingTable.ResetToDefaults();
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(LeaderBar::Init(5, 3));
        ASSERT_TRUE(CharacterInfoPanel::Init(5, -179));
        ASSERT_TRUE(gCharacterStatsWindow.Init());
        gBossDetailViewId = -1;
    }
    void TearDown() override
    {
        gBossDetailViewId = -1;
        gCharacterStatsWindow.Destroy();
        CharacterInfoPanel::Destroy();
        LeaderBar::Destroy();
        HelpBar::Destroy();
        InGameUiTest::TearDown();
    }

    // Puts a character of the test's making into the world's table.
    template <typename T> T* Add(T* character) { return Place(character); }
    template <typename T> T* AddOf(T* character, int family = 0)
    {
        character->SetFamily(&gFamilies[family]);
        return Place(character);
    }
    template <typename T> T* Place(T* character)
    {
        const int id = static_cast<int>(mCharacters.size());
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = character;
        character->SetID(id);
        mCharacters.push_back(character);
        return character;
    }
    Soldier* AddUnit(ECharacterType type = GUNMAN) { return AddOf(new Soldier(type)); }
    TestBoss* AddCapo()
    {
        TestBoss* capo = AddOf(new TestBoss());
        gFamilies[0].SetCapo(capo);
        return capo;
    }
    // Takes a character out of the table as the world does when it leaves.
    void Remove(Character* character) { gCharacterTable[static_cast<size_t>(character->GetID())] = nullptr; }

    LeaderBar& Bar() { return *gHudLeaderBar; }
    // Holds or lets go the key bound to showing stamina.
    void HoldStamina(bool held) { Hold(gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_STAMINA), held); }
};
} // namespace FacesTesting

// The HUD's faces of the family on the null renderer: drawing the leader bar
// with four live portraits of our figures, a full unit hub, the character info panel and the open
// stats window, and the panels' per-step updates. Budget: drawing under 2 %
// of the 64 ms step (1.28 ms), the updates under 0.5 % (0.32 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/family/FamilySoldier.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/LeaderBar.h"

namespace
{
bool StartNullRenderer()
{
    static bool started = false;
    if (!started)
        started = BenchSupport::StartNullRendererInGameCopy("bench_faces");
    return started;
}

// A family with a capo, three capo sottos, 20 members and 10 super units,
// one of them selected, and the panels built in the HUD layer.
struct Scene
{
    Scene()
    {
        VX::TextureManager::Initialize();
        CharacterAnim::InitCharacters();
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        gHudLayer->SetSize(1024, 768);
        g_pWorld = &mWorld;
        gHumanPlayer = new LocalPlayer();
        mWorld.GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, 0, 0));
        mWorld.AddPlayer("boss", false, true, false);
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(100);
        FunctionBar::Init(5, -73);
        LeaderBar::Init(5, 3);
        CharacterInfoPanel::Init(5, -179);
        gCharacterStatsWindow.Init();
        Family& family = gFamilies[0];
        for (int i = 0; i < 34; ++i)
        {
            std::unique_ptr<Soldier> unit(i < 4 ? new FamilySoldier(PELNO) : new Soldier(GUNMAN));
            unit->SetFamily(&family);
            unit->SetID(i);
            unit->SetLevel(i % 3);
            gCharacterTable.resize(size_t(i) + 1, nullptr);
            gCharacterTable[size_t(i)] = unit.get();
            // The leaders stand idle in their portraits.
            if (CharacterAnim* set = CharacterAnim::GetCharacterAnim(unit->GetType()))
                unit->GetVisual().mAnimState = set->GetState(CharacterAnim::GetStateID("IDLE"));
            if (i == 0)
                family.SetCapo(unit.get());
            else if (i < 4)
                family.SetCapoSotto(i - 1, unit.get());
            else if (i < 24)
                family.mMemberIds.push_back(i);
            else
                family.mSuperUnitIds.push_back(i);
            mUnits.push_back(std::move(unit));
        }
        mUnits[0]->SetMemberCapacity(20);
        mUnits[5]->GetVisual().SetSelected(true);
    }
    ~Scene()
    {
        DeselectAllCharacters();
        gBossDetailViewId = -1;
        gCharacterStatsWindow.Destroy();
        CharacterInfoPanel::Destroy();
        LeaderBar::Destroy();
        FunctionBar::Destroy();
        gCharacterTable.clear();
        mUnits.clear();
        mWorld.Clear();
        g_pWorld = nullptr;
        UILayers::Destroy();
        delete gRootContainer;
        gRootContainer = nullptr;
        for (Family& family : gFamilies)
            family.Init();
        CharacterAnim::DeinitCharacters();
        VX::TextureManager::Deinitialize();
    }

    World mWorld;
    std::vector<std::unique_ptr<Soldier>> mUnits;
};

void BM_FacesPerStepUpdates(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene;
    for (auto _ : state)
    {
        LeaderBar::Update();
        CharacterInfoPanel::Update();
    }
}
BENCHMARK(BM_FacesPerStepUpdates)->Unit(benchmark::kMicrosecond);

void BM_FacesDrawBarHubPanelAndStatsWindow(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene;
    LeaderBar::Update();
    CharacterInfoPanel::Update();
    gCharacterStatsWindow.ShowCharacter(0);
    for (auto _ : state)
        gRootContainer->Draw(0, 0);
}
BENCHMARK(BM_FacesDrawBarHubPanelAndStatsWindow)->Unit(benchmark::kMicrosecond);
} // namespace

// The game view's per-frame and per-step interface work with large selections:
// the world input overlay's search for the context action with 200 selected
// soldiers hovering a rival and a door (the pick itself left out), the rubber
// band over 2,000 family characters, and the function bar's rebuild with 200
// selected. Budget: each under 1% of the 64 ms step (0.64 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
bool StartNullRenderer()
{
    static bool started = false;
    if (!started)
        started = BenchSupport::StartNullRendererInGameCopy("bench_commands");
    return started;
}

// A soldier that names an action for every character and business it is
// asked about, as the busiest units do.
class Double : public Mafioso
{
public:
    Double() : Mafioso(GUNMAN, Mafioso::kSoldier) {}

protected:
    bool ClassQueryCharacterCommand(Character*, int, int* command) override
    {
        *command = 2;
        return true;
    }
    bool ClassQueryBusinessCommand(int, Business*, int, int* command) override
    {
        *command = 8;
        return true;
    }
};

// A world of two families, the HUD layer with the overlay and the function
// bar, and count soldiers of family 0 in a 30 x 30 square seen by it.
struct Scene
{
    explicit Scene(int count)
    {
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        WorldInputOverlay::Init();
        FunctionBar::Init(5, -73);
        g_pWorld = &mWorld;
        gHumanPlayer = new LocalPlayer();
        for (int k = 0; k < 2; ++k)
            mWorld.GetPlayerSetups().push_back(PlayerSetup(k == 0 ? "boss" : "rival", 5, false, 0, k, k));
        mWorld.AddPlayer("boss", false, true, false);
        mWorld.AddPlayer("rival", false, false, false);
        gTilePicker = &mPicker;
        gCharacterTable.assign(static_cast<size_t>(count + 1), nullptr);
        uint32_t state = 12345u;
        for (int i = 0; i <= count; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const float x = 10.0f + static_cast<float>((state >> 8) % 3000u) * 0.01f;
            state = state * 1664525u + 1013904223u;
            const float z = 10.0f + static_cast<float>((state >> 8) % 3000u) * 0.01f;
            std::unique_ptr<Double> soldier(new Double());
            soldier->SetFamily(&gFamilies[i == count ? 1 : 0]);
            soldier->SetPos(x, z);
            soldier->GetVisual().mStepPos = VX::Vec2f(x, z);
            soldier->SetID(i);
            gCharacterTable[static_cast<size_t>(i)] = soldier.get();
            if (i < count)
                gFamilies[0].mVisibleCharacterIds.emplace(i, 0);
            mSoldiers.push_back(std::move(soldier));
        }
        // The world deletes the building when it is cleared.
        mBuilding = new Building(EBuildingType::CONSTRUCTION_COMPANY, VX::Vec2i(2, 2));
        mBusiness.reset(new Business(mBuilding, static_cast<EBusinessType>(0)));
    }
    ~Scene()
    {
        DeselectAllCharacters();
        gFamilies[0].mVisibleCharacterIds.clear();
        gTilePicker = nullptr;
        gRtsCamera = nullptr;
        gCharacterTable.clear();
        mSoldiers.clear();
        mBusiness.reset();
        mWorld.Clear();
        g_pWorld = nullptr;
        FunctionBar::Destroy();
        WorldInputOverlay::Destroy();
        UILayers::Destroy();
        delete gRootContainer;
        gRootContainer = nullptr;
        for (Family& family : gFamilies)
            family.Init();
    }

    void SelectFirst(int count)
    {
        for (int i = 0; i < count; ++i)
            mSoldiers[static_cast<size_t>(i)]->GetVisual().SetSelected(true);
    }

    World mWorld;
    TilePicker mPicker;
    std::vector<std::unique_ptr<Double>> mSoldiers;
    Building* mBuilding = nullptr;
    std::unique_ptr<Business> mBusiness;
};

void BM_OverlayUpdateWithTwoHundredSelectedOverARivalAndADoor(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene(200);
    scene.SelectFirst(200);
    TilePickResult& pick = gTilePicker->GetResult();
    pick.mCharacter = scene.mSoldiers.back().get();
    pick.mBuildingFront.mBusiness = scene.mBusiness.get();
    int x = 0;
    for (auto _ : state)
    {
        // A move each frame, so that every update searches.
        gWorldInputOverlay->OnMouseMove(100 + (x++ & 7), 100);
        gWorldInputOverlay->Update();
    }
}
BENCHMARK(BM_OverlayUpdateWithTwoHundredSelectedOverARivalAndADoor)->Unit(benchmark::kMicrosecond);

void BM_RubberBandOverTwoThousandFamilyCharacters(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene(2000);
    gTilePicker = nullptr;
    RtsCamera camera;
    camera.mEdgeScrolling = false;
    camera.SetLimits(-100.0f, -100.0f, 200.0f, 200.0f);
    camera.SetPitchRange(0.5f, 1.5f);
    camera.SetZoomRange(0.1f, 1.0f);
    camera.Set(VX::Vec3f(25.0f, 40.0f, 5.0f), 0.0f, 1.1f, 0.0f, 0.4f);
    camera.LookAt(VX::Vec3f(25.0f, 0.0f, 25.0f));
    gRtsCamera = &camera;
    gWorldInputOverlay->OnMouseMove(200, 150);
    gWorldInputOverlay->OnMouseDown(0, 200, 150);
    int x = 0;
    for (auto _ : state)
    {
        gWorldInputOverlay->OnMouseMove(600 + (x++ & 15), 450);
        gWorldInputOverlay->Update();
    }
    state.counters["selected"] = static_cast<double>(gSelectedCharacters.size());
    gWorldInputOverlay->OnMouseUp(0, 600, 450);
}
BENCHMARK(BM_RubberBandOverTwoThousandFamilyCharacters)->Unit(benchmark::kMicrosecond);

void BM_FunctionBarUpdateWithTwoHundredSelected(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene(200);
    scene.SelectFirst(200);
    for (auto _ : state)
        FunctionBar::Update();
}
BENCHMARK(BM_FunctionBarUpdateWithTwoHundredSelected)->Unit(benchmark::kMicrosecond);
} // namespace

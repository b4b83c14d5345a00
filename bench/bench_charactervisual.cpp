// The drawing of characters: the ten basic animation sets as Launcher::Init
// loads them, and one frame's character pass over a crowd of 2,000 in the
// null renderer, 500 of them on drawn tiles, with character shadows off; and
// the shadow volume's posing per drawn character when shadows are on.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "bench/BenchGameFolder.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const int kCrowd = 2000;
const int kOnDrawnTiles = 500;
// The drawn tiles: an 8 x 8 block in the corner, as a close camera sees it.
const int kDrawnTiles = 8;

void BM_LoadBasicCharacterSets(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_charactervisual"))
    {
        state.SkipWithError("no null renderer in the game folder");
        return;
    }
    for (auto _ : state)
    {
        CharacterAnim::InitCharacters();
        benchmark::DoNotOptimize(CharacterAnim::LoadBasicTypes());
        state.PauseTiming();
        CharacterAnim::DeinitCharacters();
        state.ResumeTiming();
    }
    VX::RendererFactory::CleanUpRenderer();
}

// A city of bare tiles with the crowd standing on it, walking.
struct Crowd
{
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<Map> mMap;
    std::vector<std::unique_ptr<Tile>> mTiles;
    std::vector<std::unique_ptr<Character>> mCharacters;
    std::unique_ptr<SceneRenderer> mScene;
    int mStep = 100;

    bool Build()
    {
        if (!BenchSupport::StartNullRendererInGameCopy("bench_charactervisual"))
            return false;
        VX::Timer::Initialize();
        gGameTime.SetStepLength(100);
        gGameTime.SyncToStep(100);
        CharacterAnim::InitCharacters();
        CharacterAnim::LoadBasicTypes();
        mEngine.reset(new TileEngine());
        gTileEngine = mEngine.get();
        mMap.reset(new Map(BenchCity::kTiles, BenchCity::kTiles));
        gMap = mMap.get();
        for (int y = 0; y < BenchCity::kTiles; ++y)
            for (int x = 0; x < BenchCity::kTiles; ++x)
            {
                mTiles.emplace_back(new Tile());
                Tile* tile = mTiles.back().get();
                tile->mRenderStamp = x < kDrawnTiles && y < kDrawnTiles ? gTileEngine->mRenderStamp : -1;
                gMap->GetElementTilePos(VX::Vec2i(x, y))->mTile = tile;
            }
        const ECharacterType types[] = {CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, GUNMAN, NEWSPAPERBOY};
        BenchCity::Lcg random(7);
        for (int i = 0; i < kCrowd; ++i)
        {
            mCharacters.emplace_back(new Character(types[i % 5]));
            Character* c = mCharacters.back().get();
            c->SetVariantID(i);
            c->InitType();
            const float extent = (i < kOnDrawnTiles ? kDrawnTiles : BenchCity::kTiles) * 5.0f;
            float x = random.Between(0.5f, extent - 0.5f), y = random.Between(0.5f, extent - 0.5f);
            if (i >= kOnDrawnTiles && x < kDrawnTiles * 5.0f && y < kDrawnTiles * 5.0f)
                x += kDrawnTiles * 5.0f;
            c->SetPos(x, y);
            c->SetPos(x + 0.02f, y);
            CharacterAnim* set = CharacterAnim::GetCharacterAnim(c->GetVisualType());
            c->GetVisual().mAnimState = set->GetState(CharacterAnim::GetStateID("WALK"));
        }
        mScene.reset(new SceneRenderer());
        gSceneRenderer = mScene.get();
        return true;
    }

    // One frame: the characters queue themselves, the scene poses and draws them.
    void Frame()
    {
        // Every frame a step later, so every drawn character is posed anew.
        gGameTime.SyncToStep(++mStep);
        gGameTime.MarkStep();
        mScene->BeginFrame();
        // High over the drawn block, looking down on it.
        mScene->SetCamera(VX::MakeViewMatrix(VX::Vec3f(20.0f, 45.0f, 55.0f), VX::Vec3f(1.0f, 1.0f, 1.0f), 0.0f,
                                             0.9f, 0.0f),
                          0.6f, 1.0f, 1000.0f);
        gVisibleCharacters.clear();
        for (auto& c : mCharacters)
            c->Render(false);
        mScene->Render(float(gGameTime.GetRenderTime()) * 0.001f);
    }
    ~Crowd()
    {
        gSceneRenderer = nullptr;
        mCharacters.clear();
        gMap = nullptr;
        gTileEngine = nullptr;
        CharacterAnim::DeinitCharacters();
        VX::RendererFactory::CleanUpRenderer();
    }
};

void BM_CharacterPass(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.Build())
    {
        state.SkipWithError("no null renderer in the game folder");
        return;
    }
    gRenderOptions.SetCharacterCastShadows(false);
    // The engine objects are made on the first frame that draws them.
    crowd.Frame();
    for (auto _ : state)
        crowd.Frame();
    state.counters["characters"] = kCrowd;
    state.counters["queued"] = benchmark::Counter(double(crowd.mScene->GetEntries().size()));
    gRenderOptions.SetCharacterCastShadows(true);
}

// Posing the shadow volume of one drawn character for a new animation time.
void BM_CharacterShadowPose(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.Build())
    {
        state.SkipWithError("no null renderer in the game folder");
        return;
    }
    std::vector<std::unique_ptr<CharacterEngineObject>> objects;
    for (int i = 0; i < kOnDrawnTiles; ++i)
    {
        Character* c = crowd.mCharacters[size_t(i)].get();
        CharacterAnim* set = CharacterAnim::GetCharacterAnim(c->GetVisualType());
        objects.emplace_back(set->MakeCharacterEngineObject(i, false));
        objects.back()->SetAnimState(c->GetVisual().mAnimState);
    }
    SceneRenderContext context;
    const float plane[4] = {0, 1, 0, 0.05f};
    context.mLight = VX::Vec3f(0.5f, -1.0f, 0.2f);
    context.mLightDirectional = true;
    const VX::Matrix identity;
    context.mWorld = &identity;
    int t = 0;
    for (auto _ : state)
    {
        t += 16;
        for (auto& object : objects)
        {
            object->mAnimTime = t;
            object->UpdateShadowVolume(context, plane, false);
        }
    }
    state.SetItemsProcessed(state.iterations() * kOnDrawnTiles);
}
} // namespace

BENCHMARK(BM_LoadBasicCharacterSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterShadowPose)->Unit(benchmark::kMicrosecond);

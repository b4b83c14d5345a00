// A full frame of the sample city's view: the engine started on a copy of the
// game folder, Game::StartGame run for a skirmish of four families, then the
// game's own frame -- Game::Render (the world, the tile engine, the scene
// renderer) and the 2D layer inside the module's BeginFrame/EndFrame -- at
// 1024 x 768 with the camera where the start left it. Without a session no
// step runs after the start, so the fog of war would still cover the city:
// the city is drawn explored by the local family, every tile, as a player
// who has walked it sees it. Beside it its floor: the frame the start hands
// over, the fog over everything but the family's home, which costs what a
// frame costs whatever it shows. With the OpenGL module (needs a display,
// e.g. xvfb-run -a) and, for comparison, with the null module, which accepts
// the draws and draws nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchScratch.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/LocalSeat.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/objects/TileObjectCatalog.h"

namespace
{
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";

// A scratch copy of the built game folder with the module chosen, the engine
// started there through System::Initialize as the game starts it (program
// folder and single-instance lock pointed at the copy), and a game started on
// the sample city. Everything is taken down again in reverse order.
class CityView
{
public:
    CityView(const std::string& module, bool profile, bool explored)
    {
        namespace fs = std::filesystem;
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        const fs::path game = exe.parent_path().parent_path() / "game";
        mPrevious = fs::current_path();
        mFolder = BenchSupport::RunScratchPath("tw_bench_cityview_" + module);
        std::error_code error;
        fs::remove_all(mFolder, error);
        fs::create_directories(mFolder / "Renderers");
        fs::create_directories(mFolder / "config");
        fs::copy_file(game / "Renderers" / module, mFolder / "Renderers" / module);
        fs::copy(game / "data", mFolder / "data", fs::copy_options::recursive, error);
        std::ofstream(mFolder / "config" / "system.ini")
            << "[RendererFactory]\nUsedRendererDLL=Renderers\\" << module << "\n"
            << "[System]\nExitedProperly=1\n"
            << "[Timer]\nProfilerEnabled=0\n";
        fs::current_path(mFolder);
        setenv("TARNWICK_PROGRAM_DIR", mFolder.c_str(), 1);
        setenv("TARNWICK_LOCK_DIR", (mFolder / "lock").c_str(), 1);
        if (!VX::System::Initialize("Renderers/"))
            return;
        mEngine = true;

        gTileObjectCatalog = new TileObjectCatalog();
        gMapIniFile = VX::IniFile::Open(kMapIni);
        g_pWorld = new World();
        mGame = new Game();
        g_pWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, -1, 0),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 1),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 2),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 3)};
        mGame->StartGame();
        mStarted = gMap != nullptr && gMap->GetWidth() == 24;
        if (mStarted && explored)
        {
            const int slot = LocalSeat::GetBoundFamilyIndex();
            for (int y = 0; y < gMap->GetHeight(); ++y)
                for (int x = 0; x < gMap->GetWidth(); ++x)
                    if (MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y)))
                        element->SetExplored(slot);
            mExploredSlot = slot;
            // The fog's tiles are lifted as the world's presentation lifts
            // them after a step, which this frame never takes.
            if (gTileEngine != nullptr && gTileEngine->mFog != nullptr)
                for (int y = 0; y < gMap->GetHeight(); ++y)
                    for (int x = 0; x < gMap->GetWidth(); ++x)
                        gTileEngine->mFog->SetTileState(VX::Vec2i(x, y), 1);
        }
        // Only the frames are profiled, not the start before them.
        if (profile && VX::gTimer)
            VX::gTimer->EnableProfiler(true, false);
    }

    ~CityView()
    {
        if (VX::gTimer && VX::gTimer->IsProfilerEnabled())
        {
            // The mean of each section over its calls, printed on the console.
            VX::gTimer->ReportProfilers();
            VX::gTimer->EnableProfiler(false, false);
        }
        if (mGame)
        {
            mGame->StopGame();
            delete mGame;
        }
        delete g_pWorld;
        g_pWorld = nullptr;
        if (gMapIniFile)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        if (gTileObjectCatalog)
        {
            gTileObjectCatalog->Free();
            delete gTileObjectCatalog;
            gTileObjectCatalog = nullptr;
        }
        if (mEngine)
            VX::System::Destroy();
        unsetenv("TARNWICK_PROGRAM_DIR");
        unsetenv("TARNWICK_LOCK_DIR");
        std::filesystem::current_path(mPrevious);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    // One frame as the game's main loop draws it, without the world's step.
    void Frame()
    {
        if (!gRenderer->BeginFrame())
            return;
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 255));
        mGame->Render();
        VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }

    bool mEngine = false;
    bool mStarted = false;
    int mExploredSlot = -1;

private:
    Game* mGame = nullptr;
    std::filesystem::path mPrevious, mFolder;
};

void DrawCityView(benchmark::State& state, const std::string& module, bool profile, bool explored = true)
{
    if (module != "RendererNull.so")
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
        {
            state.SkipWithError("no X display (run under xvfb-run -a)");
            return;
        }
    }
    CityView view(module, profile, explored);
    if (!view.mEngine)
    {
        state.SkipWithError("the engine did not start with the renderer module");
        return;
    }
    if (!view.mStarted)
    {
        state.SkipWithError("the sample city did not load");
        return;
    }
    // The first frame uploads what the start left for it; it is not timed.
    view.Frame();
    for (auto _ : state)
        view.Frame();
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(gRenderer->GetPolygonCount());
    state.counters["explored_by"] = double(view.mExploredSlot);
    state.counters["width"] = double(width);
    state.counters["height"] = double(height);
}

// The city explored, the camera where the start set it.
void BM_CityViewOpenGL(benchmark::State& state)
{
    DrawCityView(state, "RendererOGL.so", false);
}
BENCHMARK(BM_CityViewOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the frame exactly as Game::StartGame leaves the city, no step yet
// taken that would lift the fog of war.
void BM_CityViewOpenGLFogged(benchmark::State& state)
{
    DrawCityView(state, "RendererOGL.so", false, false);
}
BENCHMARK(BM_CityViewOpenGLFogged)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the null module: what the game's side of the frame costs.
void BM_CityViewNull(benchmark::State& state)
{
    DrawCityView(state, "RendererNull.so", false);
}
BENCHMARK(BM_CityViewNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The OpenGL frame with the profiler on: the world's, the scene renderer's,
// the module's and the 2D layer's sections printed as their mean seconds per
// call when it ends.
void BM_CityViewOpenGLProfiled(benchmark::State& state)
{
    DrawCityView(state, "RendererOGL.so", true);
}
BENCHMARK(BM_CityViewOpenGLProfiled)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

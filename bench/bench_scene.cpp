// The scene renderer's per-frame work. With the null module: culling, light
// assignment and queueing of 10,000 objects under 64 lights, which must leave
// most of a 16 ms frame for drawing. With the OpenGL module (needs a display,
// e.g. xvfb-run -a): whole frames of a 2,000-object scene at 1024 x 768, with
// and without shadows, beside the rasteriser's floor for the same triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"

namespace
{

const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kAmbient(50, 50, 50, 255);

// A folder of its own with the module stored as the renderer choice; the
// modules are found next to the benchmark's build folder.
class ModuleFolder
{
public:
    explicit ModuleFolder(const std::string& module, bool profile = false)
    {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        const std::filesystem::path source = exe.parent_path().parent_path() / "game" / "Renderers" / module;
        mPrevious = std::filesystem::current_path();
        mFolder = BenchSupport::RunScratchPath("tw_bench_scene_" + module);
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder / "Renderers");
        std::filesystem::create_directories(mFolder / "config");
        std::filesystem::copy_file(source, mFolder / "Renderers" / module);
        std::filesystem::current_path(mFolder);
        std::ofstream("config/system.ini") << "[RendererFactory]\nUsedRendererDLL=Renderers\\" << module << "\n"
                                            << "[Timer]\nProfilerEnabled=" << (profile ? 1 : 0) << "\n";
        if (profile)
            VX::Timer::Initialize();
        VX::RendererFactory::SetSearchPath("Renderers/");
        mReady = VX::RendererFactory::InitializeRenderer(true);
    }
    ~ModuleFolder()
    {
        if (VX::gTimer)
        {
            // The mean of each section over its calls, printed on the console.
            VX::gTimer->ReportProfilers();
            VX::Timer::Deinitialize();
        }
        VX::RendererFactory::CleanUpRenderer();
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mFolder);
    }
    bool mReady = false;

private:
    std::filesystem::path mPrevious, mFolder;
};

VX::RenderObject* MakeBox(float size, VX::RenderColor colour)
{
    VX::RenderObject* box = new VX::RenderObject(8);
    for (int i = 0; i < 8; ++i)
    {
        box->mPositions[i] = VX::Vec3f((i & 1) ? size : -size, (i & 2) ? 2 * size : 0.0f, (i & 4) ? size : -size);
        box->mNormals[i] = VX::Vec3f(0, 1, 0);
        box->mColors[i] = colour;
    }
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, colour, colour, colour);
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
    {
        surface->mFaces.emplace_back(q[0], q[1], q[2]);
        surface->mFaces.emplace_back(q[2], q[3], q[0]);
    }
    box->mSurfaces.push_back(surface);
    return box;
}

// A scene object that remembers whether the last frame drew its shadow volume,
// so that the floor below draws the same volumes.
class BenchObject : public SceneObject
{
public:
    using SceneObject::SceneObject;
    void RenderShadowFront(SceneRenderContext& context) override
    {
        mVolumeDrawn = true;
        SceneObject::RenderShadowFront(context);
    }
    bool mVolumeDrawn = false;
};

// A city block of objects on a square grid, the camera over its middle.
struct City
{
    City(int objects, float spacing, bool shadows) : mShadows(shadows)
    {
        const int side = int(std::ceil(std::sqrt(float(objects))));
        for (int i = 0; i < objects; ++i)
        {
            VX::RenderObject* mesh = MakeBox(0.4f, VX::RenderColor(uint8_t(80 + i % 150), 90, 120, 255));
            mObjects.emplace_back(new BenchObject(mesh, shadows && i % 4 == 0 ? new ShadowVolume(mesh) : nullptr));
            VX::Matrix world;
            world.Translate((float(i % side) - side / 2.0f) * spacing, 0.0f, (float(i / side) - side / 2.0f) * spacing);
            mWorlds.push_back(world);
        }
        mCamera.SetLimits(-1000, -1000, 1000, 1000);
        mCamera.Set({0, 40, 30}, 0.3f, 0.9f, 0.0f, 0.6f);
    }

    void Frame(SceneRenderer& scene, int lights, bool render)
    {
        scene.BeginFrame();
        scene.SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        const VX::Vec3f sun(0.4f, -1.0f, 0.2f);
        scene.AddLight(&sun, true, &kWhite, &kAmbient, 1, 0, 0, mShadows);
        for (int i = 1; i < lights; ++i)
        {
            const VX::Vec3f lamp(float((i * 37) % 160 - 80), 4.0f, float((i * 53) % 160 - 80));
            scene.AddLight(&lamp, false, &kWhite, &kAmbient, 1.0f, 0.05f, 0.01f, false);
        }
        for (size_t i = 0; i < mObjects.size(); ++i)
            scene.AddObject(mObjects[i].get(), &mWorlds[i], i % 10 == 0 ? 4 : 2, mObjects[i]->GetShadowVolume(),
                            false);
        if (render)
            scene.Render(0.0f);
    }

    std::vector<std::unique_ptr<BenchObject>> mObjects;
    std::vector<VX::Matrix> mWorlds;
    RtsCamera mCamera;
    bool mShadows;
};

// Culling and queueing alone.
void BM_SceneQueue10000(benchmark::State& state)
{
    ModuleFolder module("RendererNull.so");
    if (!module.mReady)
    {
        state.SkipWithError("null renderer not available");
        return;
    }
    City city(10000, 1.6f, false);
    SceneRenderer scene;
    for (auto _ : state)
        city.Frame(scene, 64, false);
    state.counters["visible"] = double(scene.GetQueue(2).size() + scene.GetQueue(4).size());
}
BENCHMARK(BM_SceneQueue10000)->Unit(benchmark::kMillisecond);

// Culling, queueing, light assignment per object and the passes, with the null
// module accepting the draws.
void BM_SceneFrame10000Lights64(benchmark::State& state)
{
    ModuleFolder module("RendererNull.so");
    if (!module.mReady)
    {
        state.SkipWithError("null renderer not available");
        return;
    }
    City city(10000, 1.6f, false);
    SceneRenderer scene;
    for (auto _ : state)
        city.Frame(scene, 64, true);
    state.counters["visible"] = double(scene.GetQueue(2).size() + scene.GetQueue(4).size());
}
BENCHMARK(BM_SceneFrame10000Lights64)->Unit(benchmark::kMillisecond);

bool HaveDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    state.SkipWithError("no X display (run under xvfb-run -a)");
    return false;
}

// The OpenGL module started in a folder of its own, or null (and the benchmark
// skipped) when there is no display or it does not start.
std::unique_ptr<ModuleFolder> StartOpenGL(benchmark::State& state, bool profile)
{
    if (!HaveDisplay(state))
        return nullptr;
    std::unique_ptr<ModuleFolder> module(new ModuleFolder("RendererOGL.so", profile));
    if (module->mReady)
        return module;
    state.SkipWithError("OpenGL renderer not available");
    return nullptr;
}

void DrawCityFrames(benchmark::State& state, bool shadows, bool profile)
{
    std::unique_ptr<ModuleFolder> module = StartOpenGL(state, profile);
    if (!module)
        return;
    City city(2000, 1.2f, shadows);
    for (auto& object : city.mObjects)
        object->GetRenderObject()->Upload(false, true);
    SceneRenderer scene;
    for (auto _ : state)
    {
        if (!gRenderer->BeginFrame())
            continue;
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        city.Frame(scene, 8, true);
        gRenderer->EndFrame();
    }
    for (auto& object : city.mObjects)
        object->GetRenderObject()->Free();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["visible"] = double(scene.GetQueue(2).size() + scene.GetQueue(4).size());
}

// Whole frames with the OpenGL module: 2,000 boxes, a quarter of them casting
// stencil shadows, eight lights.
void BM_SceneOpenGL2000(benchmark::State& state)
{
    DrawCityFrames(state, true, false);
}
BENCHMARK(BM_SceneOpenGL2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without shadows: no volumes, and the sun casts none, so the stencil
// pass does not run.
void BM_SceneOpenGL2000NoShadows(benchmark::State& state)
{
    DrawCityFrames(state, false, false);
}
BENCHMARK(BM_SceneOpenGL2000NoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadowed frame with the profiler on: the scene renderer's passes and the
// module's calls are printed as their mean seconds per call when it ends.
void BM_SceneOpenGL2000Profiled(benchmark::State& state)
{
    DrawCityFrames(state, true, true);
}
BENCHMARK(BM_SceneOpenGL2000Profiled)->Unit(benchmark::kMillisecond)->UseRealTime();

// Appends one object's triangles, in world coordinates, to a merged mesh.
void Merge(VX::RenderObject* into, VX::RenderObject* mesh, const VX::Matrix& world)
{
    into->Add(mesh, false, const_cast<VX::Matrix*>(&world));
}

// All of a merged mesh's triangles in its first surface, so that one call draws
// them; the vertex colours carry what the surfaces' colours did.
void OneSurface(VX::RenderObject* mesh)
{
    for (size_t i = 1; i < mesh->mSurfaces.size(); ++i)
    {
        std::vector<VX::RenderObjectFace>& faces = mesh->mSurfaces[i]->mFaces;
        mesh->mSurfaces[0]->mFaces.insert(mesh->mSurfaces[0]->mFaces.end(), faces.begin(), faces.end());
        delete mesh->mSurfaces[i];
    }
    if (!mesh->mSurfaces.empty())
        mesh->mSurfaces.resize(1);
}

// The shadow volume's current front or back list as a mesh of its own.
VX::RenderObject* VolumeSide(ShadowVolume* volume, bool front)
{
    const VX::RenderObject* source = volume->GetVolume();
    VX::RenderObject* side = new VX::RenderObject(source->GetNumVertices());
    std::copy(source->GetPositions(), source->GetPositions() + source->GetNumVertices(), side->mPositions);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, kWhite, kWhite, kWhite);
    surface->mFaces = (front ? volume->GetFrontSurface() : volume->GetBackSurface())->mFaces;
    side->mSurfaces.push_back(surface);
    return side;
}

// What the rasteriser needs at least for the shadowed frame: the triangles that
// frame draws, merged into one uploaded mesh per pass and drawn in one call
// each, with the same lights, depth and stencil work: opaque objects, shadow
// volumes' fronts and backs, opaque objects again where the stencil is set
// (under the darkened sun), transparent objects.
void BM_SceneOpenGL2000Floor(benchmark::State& state)
{
    std::unique_ptr<ModuleFolder> module = StartOpenGL(state, false);
    if (!module)
        return;
    City city(2000, 1.2f, true);
    SceneRenderer scene;
    if (gRenderer->BeginFrame())
    {
        city.Frame(scene, 8, true);
        gRenderer->EndFrame();
    }
    VX::RenderObject opaque, transparent, fronts, backs;
    for (VX::RenderObject* merged : {&opaque, &transparent, &fronts, &backs})
        merged->SetColorsEnabled(merged == &opaque || merged == &transparent);
    opaque.SetNormalsEnabled(true);
    transparent.SetNormalsEnabled(true);
    const std::vector<SceneRenderer::SceneEntry>& entries = scene.GetEntries();
    for (uint16_t index : scene.GetQueue(2))
        Merge(&opaque, entries[index].mObject->GetRenderObject(), entries[index].mWorld);
    for (uint16_t index : scene.GetQueue(4))
        Merge(&transparent, entries[index].mObject->GetRenderObject(), entries[index].mWorld);
    for (uint16_t index : scene.GetShadowCasters())
    {
        BenchObject* object = static_cast<BenchObject*>(entries[index].mObject);
        if (!object->mVolumeDrawn)
            continue;
        std::unique_ptr<VX::RenderObject> front(VolumeSide(object->GetShadowVolume(), true));
        std::unique_ptr<VX::RenderObject> back(VolumeSide(object->GetShadowVolume(), false));
        Merge(&fronts, front.get(), entries[index].mWorld);
        Merge(&backs, back.get(), entries[index].mWorld);
    }
    for (VX::RenderObject* merged : {&opaque, &transparent, &fronts, &backs})
    {
        OneSurface(merged);
        merged->Upload(false, false);
    }
    std::vector<SceneLight> lights(scene.GetLights().begin(), scene.GetLights().end());
    SceneLight darkSun = lights[0];
    darkSun.mColor = darkSun.mColorCopy = VX::RenderColor(0, 0, 0, 255);
    const VX::Matrix view = scene.GetViewMatrix(), projection = scene.GetProjectionMatrix();
    for (auto _ : state)
    {
        if (!gRenderer->BeginFrame())
            continue;
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        gRenderer->SetMatrix(&projection, Renderer::MATRIX_PROJECTION);
        Renderer::SetDefaultStates(gRenderer);
        gRenderer->Clear(Renderer::CLEAR_DEPTH | Renderer::CLEAR_STENCIL, VX::RenderColor(0, 0, 0, 0));
        gRenderer->SetMatrix(&view, Renderer::MATRIX_WORLD);
        for (int i = 0; i < 8 && i < int(lights.size()); ++i)
        {
            gRenderer->SetLight(i, &lights[size_t(i)]);
            gRenderer->EnableLight(i, true);
        }
        gRenderer->SetRenderState(3, 1);
        opaque.Render();
        gRenderer->SetRenderState(0, 1);
        gRenderer->SetRenderState(3, 0);
        gRenderer->SetColorWriteMask(false, false, false, false);
        gRenderer->SetRenderState(6, 1);
        gRenderer->SetStencilFunc(7, 1, 255);
        gRenderer->SetStencilOp(0, 0, 3);
        fronts.Render();
        gRenderer->SetStencilOp(0, 0, 4);
        backs.Render();
        gRenderer->SetColorWriteMask(true, true, true, true);
        gRenderer->SetStencilFunc(5, 0, 255);
        gRenderer->SetStencilOp(0, 0, 0);
        gRenderer->SetRenderState(3, 1);
        gRenderer->SetLight(0, &darkSun);
        opaque.Render();
        gRenderer->SetLight(0, &lights[0]);
        gRenderer->SetRenderState(6, 0);
        transparent.Render();
        gRenderer->EndFrame();
    }
    for (VX::RenderObject* merged : {&opaque, &transparent, &fronts, &backs})
        merged->Free();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(gRenderer->GetPolygonCount());
}
BENCHMARK(BM_SceneOpenGL2000Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

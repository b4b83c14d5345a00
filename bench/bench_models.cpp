// Models at character scale: loading a 5,000-triangle model, playing a blended
// animation on it every frame, and its shadow volume (built once, updated every
// frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchScratch.h"
#include "engine/core/VXMath.h"
#include "engine/render/RenderObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "engine/render/VXOWriter.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VertexAnimation.h"
#include "engine/render/VertexAnimationWriter.h"

namespace
{

// Generates a wavy square sheet, writes it to disk as a model with two animations, and times the
// engine's own loading, blending and shadow code on those files. GetFiles writes them once, on
// first use, and hands out their paths. Every benchmark then loads what it needs through the
// normal loaders, so the writers and readers have to agree. Model and keyframes take their heights
// from one function and list vertices in one order, which makes the animations fit the mesh.
const int kGrid = 50; // 50 x 50 quads: 5,000 triangles over 2,601 vertices
const int kKeyframes = 10;
// Normal (0, 1, 0) with a constant of 2: a level plane, handed to the shadow volume's update.
const float kPlane[4] = {0, 1, 0, 2};

// Stays within -0.3 and 0.3. The phase is added along x and subtracted along z, so a new phase
// changes the sheet's shape instead of just lifting it. Phase 0 is the model's rest pose.
float Height(int x, int z, float phase)
{
    return 0.3f * VX::Sin(float(x) * 0.3f + phase) * VX::Cos(float(z) * 0.2f - phase);
}

// Holds the paths of the generated files, and its constructor does all the writing, so once an
// instance exists the files have been written.
struct Files
{
    std::string model, clones, walk, wave;

    Files()
    {
        std::string base = (BenchSupport::RunScratchFolder("bench_models") / "").string();
        model = base + "grid.vxo";
        clones = base + "grid.clone";
        walk = base + "walk.vta";
        wave = base + "wave.vta";
        VX::VXOWriter writer;
        VX::VXOWriter::Material material;
        material.mName = "skin";
        float f[9] = {0.8f, 0.6f, 0.5f, 1, 0, 0, 0.6f, 0, 0};
        std::copy(f, f + 9, material.mF);
        writer.mMaterials.push_back(material);
        VX::VXOWriter::Layer layer;
        layer.mName = "body";
        for (int z = 0; z <= kGrid; ++z)
            for (int x = 0; x <= kGrid; ++x)
            {
                // Position, then texture coordinates from 0 to 1. The cast makes the division a
                // float one: x = 25 gives 0.5, where integers would give 0.
                layer.mVertices.push_back({float(x), Height(x, z, 0), float(z), float(x) / kGrid, float(z) / kGrid});
                // Pushed together with the vertex, so both lists keep the same length of 2,601.
                layer.mCloneGroups.push_back(1);
            }
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x)
            {
                // A row holds 51 vertices, so c lies one row after a: x = 2, z = 1 gives a = 53, b
                // = 54, c = 104, d = 105. The highest index is 2,600. Sixteen bits suffice up to a
                // kGrid of 255, whose last index is 65,535.
                uint16_t a = uint16_t(z * (kGrid + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + kGrid + 1),
                         d = uint16_t(c + 1);
                // Both triangles wind the same way. Their shared edge runs from c to b here and
                // from b to c in the next face, as neighbours on a consistently wound surface
                // must.
                layer.mFaces.push_back({0, a, c, b});
                layer.mFaces.push_back({0, b, c, d});
            }
        writer.mLayers.push_back(layer);
        VX::VXOWriter::SaveFile(model, writer.WriteModel());
        VX::VXOWriter::SaveFile(clones, writer.WriteClones());
        for (int which = 0; which < 2; ++which)
        {
            VX::VertexAnimationWriter animation;
            for (int k = 0; k < kKeyframes; ++k)
            {
                VX::VertexAnimationWriter::Keyframe keyframe;
                // Frame numbers run from 0 to 27 and times from 0 to 0.9 seconds, which is 30
                // frames a second.
                keyframe.mFrameNumber = k * 3;
                keyframe.mTime = float(k) * 0.1f;
                // Different phase steps make walk and wave differ in every keyframe but the first,
                // where both have phase 0 and match the model.
                float phase = float(k) * (which ? 0.4f : 0.7f);
                // The same loop order as for the model's vertices, so position z * 51 + x belongs
                // to the vertex with that index.
                for (int z = 0; z <= kGrid; ++z)
                    for (int x = 0; x <= kGrid; ++x)
                        keyframe.mPositions.push_back(VX::Vec3f(float(x), Height(x, z, phase), float(z)));
                animation.mKeyframes.push_back(keyframe);
            }
            // The scale is chosen from the animation after its keyframes are filled in.
            VX::VXOWriter::SaveFile(which ? wave : walk, animation.Write(animation.ChooseScale()));
        }
    }
};

// Called before each timing loop, so writing the files is not measured.
const Files& GetFiles()
{
    static const Files files;
    return files;
}

void BM_LoadModel(benchmark::State& state)
{
    const Files& files = GetFiles();
    for (auto _ : state)
    {
        // Both pointers are released at the end of each iteration, so the measured time includes
        // freeing the model and the object as well as loading them.
        std::unique_ptr<VX::VXO> model(VX::VXO::Load(files.model.c_str(), files.clones.c_str()));
        std::unique_ptr<VX::RenderObject> object(model->MakeRenderObject(0, nullptr));
        benchmark::DoNotOptimize(object->mPositions);
    }
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMicrosecond);

void BM_ApplyBlendedAnimation(benchmark::State& state)
{
    const Files& files = GetFiles();
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(files.model.c_str(), files.clones.c_str()));
    std::unique_ptr<VX::RenderObject> object(model->MakeRenderObject(0, nullptr));
    std::unique_ptr<VertexAnimation> walk(VertexAnimation::Load(files.walk.c_str(), files.clones.c_str()));
    std::unique_ptr<VertexAnimation> wave(VertexAnimation::Load(files.wave.c_str(), files.clones.c_str()));
    float time = 0;
    for (auto _ : state)
    {
        // Steps of 16 ms, about 60 frames a second. After some 57 iterations the time passes the
        // last keyframe at 0.9 seconds, so long runs also measure times beyond the end.
        time += 0.016f;
        walk->ApplyBlend(object.get(), time, false, 0.7f, wave.get(), time * 0.5f, false);
        // Makes the compiler treat memory as read here, so it can't drop the blended result that
        // nothing else uses.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyBlendedAnimation)->Unit(benchmark::kMicrosecond);

void BM_BuildShadowVolume(benchmark::State& state)
{
    const Files& files = GetFiles();
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(files.model.c_str(), files.clones.c_str()));
    std::unique_ptr<VX::RenderObject> object(model->MakeRenderObject(0, nullptr));
    for (auto _ : state)
    {
        // The constructor is the work being measured, and the volume's destruction at the end of
        // the iteration counts too.
        ShadowVolume volume(object.get());
        benchmark::DoNotOptimize(volume.GetEdges().data());
    }
}
BENCHMARK(BM_BuildShadowVolume)->Unit(benchmark::kMicrosecond);

void BM_UpdateAnimatedShadowVolume(benchmark::State& state)
{
    const Files& files = GetFiles();
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(files.model.c_str(), files.clones.c_str()));
    std::unique_ptr<VX::RenderObject> object(model->MakeRenderObject(0, nullptr));
    std::unique_ptr<VertexAnimation> walk(VertexAnimation::Load(files.walk.c_str(), files.clones.c_str()));
    // Built once outside the loop, unlike in the benchmark above. It is declared after the object
    // it was given, so it is destroyed before it.
    ShadowVolume volume(object.get());
    float time = 0;
    for (auto _ : state)
    {
        time += 0.016f;
        // The pose is applied before the update, so each update works on this frame's shape and
        // not on the previous one.
        volume.ApplyAnimation(walk.get(), time, false);
        volume.Update(VX::Vec3f(0.3f, -1, 0.2f), kPlane, VX::Vec3f(25, 40, -30), true, true);
        benchmark::DoNotOptimize(volume.GetFrontSurface()->mFaces.data());
    }
}
BENCHMARK(BM_UpdateAnimatedShadowVolume)->Unit(benchmark::kMicrosecond);

} // namespace

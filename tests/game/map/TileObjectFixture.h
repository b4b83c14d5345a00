/*
 * Gives the tests a way to write models and a drawing setup without a window. The builder gathers
 * triangles in named layers and saves them as a model file, which a catalog entry then names. The
 * fixture sets the globals that tile objects use, in an order where the renderer comes up first
 * and goes down last. After an object is rendered, TakeQueued turns the scene's entries into plain
 * records and starts a new frame, so that consecutive calls don't see each other's entries.
 */
#pragma once

// Tiny models and a drawing setup for the tile-object tests: models are written
// with our own model writer, the null renderer takes the uploads and a scene
// renderer with a camera over the origin records what the objects queue.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Matrix.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXOWriter.h"
#include "game/map/EditorView.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace TileObjectFixtures
{

using VX::Vec3f;

// The shape methods return the builder, so calls can be chained. Square goes through Floor and
// Floor through Triangle, which is the one place where vertices and faces are added.
class ModelBuilder
{
public:
    ModelBuilder()
    {
        VX::VXOWriter::Material material;
        material.mName = "grey";
        material.mF[0] = material.mF[1] = material.mF[2] = 0.5f;
        material.mF[3] = 1.0f;
        material.mF[6] = 0.6f;
        mWriter.mMaterials.push_back(material);
        // The same struct is stored again under another name, so the two materials differ in name
        // alone. Shapes use index 0 unless Triangle is given another.
        material.mName = "second";
        mWriter.mMaterials.push_back(material);
    }

    VX::VXOWriter::Layer& Layer(const std::string& name)
    {
        // An existing layer is reused, so several shapes with one name add up to a single layer
        // instead of making duplicates.
        for (VX::VXOWriter::Layer& layer : mWriter.mLayers)
            if (layer.mName == name)
                return layer;
        mWriter.mLayers.emplace_back();
        mWriter.mLayers.back().mName = name;
        return mWriter.mLayers.back();
    }
    ModelBuilder& Triangle(const std::string& name, const Vec3f& a, const Vec3f& b, const Vec3f& c, int material = 0)
    {
        VX::VXOWriter::Layer& layer = Layer(name);
        // Triangles share no vertices: the second one in a layer uses 3, 4 and 5. Indices have 16
        // bits, so a layer must stay within 65536 vertices.
        uint16_t first = uint16_t(layer.mVertices.size());
        for (const Vec3f& p : {a, b, c})
        {
            VX::VXOWriter::Vertex v;
            v.mX = p.x;
            v.mY = p.y;
            v.mZ = p.z;
            layer.mVertices.push_back(v);
            // Kept in step with the vertices, one entry for each.
            layer.mCloneGroups.push_back(1);
        }
        VX::VXOWriter::Face face;
        face.mMaterial = material;
        face.mA = first;
        face.mB = uint16_t(first + 1);
        face.mC = uint16_t(first + 2);
        layer.mFaces.push_back(face);
        return *this;
    }
    // An upward-facing rectangle at height y.
    ModelBuilder& Floor(const std::string& name, float x0, float z0, float x1, float z1, float y)
    {
        // The corner order makes both triangles face up, as long as x0 < x1 and z0 < z1. Swapping
        // one pair would turn the floor over.
        Triangle(name, Vec3f(x0, y, z0), Vec3f(x0, y, z1), Vec3f(x1, y, z1));
        return Triangle(name, Vec3f(x0, y, z0), Vec3f(x1, y, z1), Vec3f(x1, y, z0));
    }
    ModelBuilder& Square(const std::string& name, float size = 5.0f, float y = 0.0f)
    {
        // The size is the full edge length: the default 5 reaches from -2.5 to 2.5 around the
        // origin.
        return Floor(name, -size / 2, -size / 2, size / 2, size / 2, y);
    }
    std::string Save(const std::string& path)
    {
        std::string reason;
        // A failed check marks the test as failed but doesn't stop here, so the file is still
        // written and the reason appears in the output.
        EXPECT_TRUE(mWriter.Check(reason)) << reason;
        std::filesystem::path p(path);
        // A bare file name has an empty parent path, which create_directories would report as an
        // error.
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        EXPECT_TRUE(VX::VXOWriter::SaveFile(path, mWriter.WriteModel()));
        return path;
    }

    VX::VXOWriter mWriter;
};

// What one queued scene object became: its pass (5 when it only casts a
// shadow), whether it casts and its close-shadows flag.
struct Queued
{
    const void* mObject;
    int mPass;
    bool mCasts;
    bool mCaps;
};

// Base class for tests that need the catalog and the scene. A derived SetUp has to call this one
// first, as nothing here exists before it.
class TileObjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("Renderers");
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so",
                                   "Renderers/RendererNull.so", std::filesystem::copy_options::overwrite_existing);
        // The renderer factory reads its choice from this file, so it must be written before
        // InitializeRenderer.
        TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
        VX::RendererFactory::SetSearchPath("Renderers/");
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        gRenderOptions = RenderOptions();
        mScene.reset(new SceneRenderer());
        // Looking straight down on the origin from 100 units up.
        VX::Matrix view(true);
        // 1.5707964 is a quarter turn in radians, which points the camera down.
        view.RotateX(1.5707964f).Translate(0.0f, -100.0f, 0.0f);
        mScene->SetCamera(view, 0.5f, 1.0f, 1000.0f);
        // Opens the first frame; later ones are opened by TakeQueued.
        mScene->BeginFrame();
        gSceneRenderer = mScene.get();
        gTileEngine = &mEngine;
        // Comes after the scene and the engine are in place. Teardown goes the other way and drops
        // the catalog, with its loaded objects, while the renderer is still up.
        mCatalog.reset(new TileObjectCatalog());
        gTileObjectCatalog = mCatalog.get();
    }
    void TearDown() override
    {
        gEditorView = EditorView();
        gTileObjectCatalog = nullptr;
        mCatalog.reset();
        gSceneRenderer = nullptr;
        gTileEngine = nullptr;
        mScene.reset();
        VX::RendererFactory::CleanUpRenderer();
        gRenderOptions = RenderOptions();
    }

    std::vector<Queued> TakeQueued()
    {
        std::vector<Queued> queued;
        const std::vector<SceneRenderer::SceneEntry>& entries = mScene->GetEntries();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // Pass 5 stands for "in no queue" and remains if the search below finds the entry
            // nowhere. The queues hold indices into the entries, hence the comparison with i.
            Queued q{entries[i].mObject, 5, false, entries[i].mCaps};
            for (int pass = 0; pass < SceneRenderer::NUM_QUEUES; ++pass)
                for (uint16_t index : mScene->GetQueue(pass))
                    if (index == i)
                        q.mPass = pass;
            for (uint16_t index : mScene->GetShadowCasters())
                if (index == i)
                    q.mCasts = true;
            queued.push_back(q);
        }
        // The entries belong to the scene and are held by reference, so the new frame may start
        // only after they have been copied.
        mScene->BeginFrame();
        return queued;
    }

    // Declared first, so it is created before the other members and destroyed after them.
    TestSupport::TempFolder mFolder{"tile_objects"};
    std::unique_ptr<SceneRenderer> mScene;
    TileEngine mEngine;
    std::unique_ptr<TileObjectCatalog> mCatalog;
};

} // namespace TileObjectFixtures

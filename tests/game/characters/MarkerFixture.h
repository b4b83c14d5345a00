/*
 * Writes small but complete model files with the engine's own writer, so that tests load markers
 * from disk as the game does. WriteAllMarkers calls WriteModel once for each path with the layer
 * names that model needs. The paths are relative, so the working directory must be the test's own
 * folder before either is called. An ASSERT that fails in WriteModel ends only that call;
 * WriteAllMarkers goes on to the next model.
 */
#pragma once
// Tiny marker models for the marker tests: one triangle a layer, its material
// in a colour of its own, written where the game looks for the markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/VXOWriter.h"

namespace MarkerFixture
{
inline void WriteModel(const std::string& path, const std::vector<std::string>& layers)
{
    VX::VXOWriter writer;
    VX::VXOWriter::Material material;
    material.mName = "mark";
    material.mF[0] = 0.2f;
    material.mF[1] = 0.4f;
    material.mF[2] = 0.6f;
    material.mF[3] = 1.0f;
    writer.mMaterials = {material};
    for (const std::string& name : layers)
    {
        writer.mLayers.emplace_back();
        VX::VXOWriter::Layer& layer = writer.mLayers.back();
        layer.mName = name;
        // A triangle flat on the ground, y being 0 at each corner.
        const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        for (const auto& p : corners)
        {
            VX::VXOWriter::Vertex v;
            v.mX = p[0];
            v.mY = p[1];
            v.mZ = p[2];
            layer.mVertices.push_back(v);
            // One entry for each vertex keeps the clone groups as long as the vertex list.
            layer.mCloneGroups.push_back(1);
        }
        VX::VXOWriter::Face f;
        f.mMaterial = 0;
        f.mA = 0;
        f.mB = 1;
        f.mC = 2;
        layer.mFaces.push_back(f);
    }
    std::string reason;
    ASSERT_TRUE(writer.Check(reason)) << reason;
    // Folders that exist already are no error here, which matters because several models share
    // one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(VX::VXOWriter::SaveFile(path, writer.WriteModel()));
}

// Every marker model the game loads, in lower case as the content is written.
inline void WriteAllMarkers(bool withStunStars = true)
{
    // The layer names are part of the fixture: character_selection needs its three, the others
    // have one each.
    const std::string base = "data/models/general/";
    WriteModel(base + "characters/character_shadow/character_shadow.vxo", {"blob"});
    WriteModel(base + "characters/character_selection/character_selection.vxo", {"own", "npc", "enemy"});
    WriteModel(base + "characters/for_hire/for_hire.vxo", {"sign"});
    WriteModel(base + "characters/rage/rage.vxo", {"inside"});
    WriteModel(base + "effects/blood/blood.vxo", {"pool"});
    WriteModel(base + "characters/contract_out/contract_out.vxo", {"sign"});
    WriteModel(base + "characters/favour/favour.vxo", {"sign"});
    // With false this one file is left out and the rest are still written.
    if (withStunStars)
        WriteModel(base + "effects/stun_star/stun_stars.vxo", {"stars"});
    WriteModel(base + "characters/team_color/team_color.vxo", {"ring"});
    WriteModel(base + "characters/team_color/team_color_s.vxo", {"ring"});
    WriteModel(base + "characters/team_color/team_color_s2.vxo", {"ring"});
    WriteModel(base + "characters/trophy/trophy.vxo", {"trophy"});
    WriteModel(base + "characters/eye/eye.vxo", {"eye"});
    WriteModel(base + "characters/speak/speak.vxo", {"bubble"});
    WriteModel(base + "characters/level_up_star/level_up_star.vxo", {"star"});
    WriteModel(base + "characters/level_up_star/level_up_doublestar.vxo", {"stars"});
}
} // namespace MarkerFixture

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{

// Writes ".vxo" models and their clone files byte for byte as VXO::Load reads
// them, so the content tools and the game share one definition of the format.
class VXOWriter
{
public:
    struct Material
    {
        std::string mName;
        float mF[9] = {};
        std::string mTextureName;
    };
    struct Vertex
    {
        float mX = 0.0f, mY = 0.0f, mZ = 0.0f, mU = 0.0f, mV = 0.0f;
    };
    struct Face
    {
        int mMaterial = 0;
        uint16_t mA = 0, mB = 0, mC = 0;
    };
    struct Layer
    {
        std::string mName;
        std::vector<Vertex> mVertices;
        std::vector<Face> mFaces;
        // Consecutive runs of copies of one position (sizes 0 to 255), adding up
        // to the vertex count; they share one smoothed normal.
        std::vector<uint8_t> mCloneGroups;
    };

    std::vector<Material> mMaterials;
    std::vector<Layer> mLayers;

    // False (and the reason) when the model breaks the format's limits: names of
    // more than 127 characters, more than 255 layers, faces naming a missing
    // material or vertex, clone groups that do not add up.
    bool Check(std::string& reason) const;
    std::vector<uint8_t> WriteModel() const;
    std::vector<uint8_t> WriteClones() const;

    // Writes bytes to a file, creating its folders; false when it cannot.
    static bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
};

} // namespace VX

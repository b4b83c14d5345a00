#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Vec3f.h"

namespace VX
{
class File;
class RenderObject;

// A ".vxo" model in memory: materials and named layers of vertices and faces, with
// normals smoothed across the copies that its clone file names. Callers load a
// file, build the render objects of the layers they need and delete the model.
class VXO
{
public:
    // Picks the texture name to load for a material's texture name (a clothing
    // variant, say); a result holding "notexturetest" leaves the surface untextured.
    typedef std::string (*TextureNameCallback)(const std::string& textureName);

    struct Vertex
    {
        Vec3f mPosition;
        Vec3f mNormal;
        float mU = 0.0f, mV = 0.0f;
    };
    struct Face
    {
        uint16_t mA = 0, mB = 0, mC = 0;
        int mMaterial = 0;
    };
    struct Layer
    {
        std::string mName;
        std::vector<Vertex> mVertices;
        std::vector<Face> mFaces;
        int mNumVertices = 0;
        int mNumFaces = 0;
    };
    struct Material
    {
        std::string mName;
        // f1-f3 base colour, f4 its factor in colour 1, f5 grey of colour 2, f7 the
        // base colour's factor in colour 3, f9 transparency; f6 and f8 are unused.
        float mF[9] = {};
        std::string mTextureName;
    };

    // Null for a missing file or a file that is not a whole, consistent model.
    static VXO* Load(const char* path, const char* clonePath);
    virtual ~VXO();
    VXO(const VXO&) = delete;
    VXO& operator=(const VXO&) = delete;

    // A new render object of one layer, not uploaded; an index past the last layer
    // builds the last one.
    RenderObject* MakeRenderObject(int layer, TextureNameCallback callback);
    // By layer name; null means layer 0, "<all>" layer 0 followed by every layer.
    RenderObject* MakeRenderObject(const char* name, TextureNameCallback callback);
    int NameToID(const char* name) const;
    void GetLayerNames(std::vector<std::string>& names, std::vector<int>& indices) const;

    // "_2" or "_4" for the smaller texture variants, or empty.
    static void SetTextureNameAppend(const std::string& append);
    static const std::string& GetTextureNameAppend() { return mTextureNameAppend; }

    int GetNumLayers() const { return mNumLayers; }
    int GetNumMaterials() const { return mNumMaterials; }
    const Layer& GetLayer(int index) const { return mLayers[size_t(index)]; }
    const Material& GetMaterial(int index) const { return mMaterials[size_t(index)]; }

    static std::string mTextureNameAppend;

private:
    VXO() = default;
    bool ReadMaterials(File& file);
    bool ReadLayers(File& file);
    void ApplyClones(File& clones, const char* clonePath);

    int mTotalVertices = 0;
    int mTotalFaces = 0;
    int mNumLayers = 0;
    int mNumMaterials = 0;
    std::vector<Layer> mLayers;
    std::vector<Material> mMaterials;
};

} // namespace VX

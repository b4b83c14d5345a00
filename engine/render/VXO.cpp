/*
 * Parses a binary model into materials and layers, then builds render objects from single layers.
 * Load reads both files into memory, takes materials before layers, lets the optional clone file
 * merge normals across duplicated vertices and normalises last. Counts and face indices are
 * checked while reading, so MakeRenderObject can index the arrays without further tests. Textures
 * are requested only there, through gTextureManager, and one model can produce many render
 * objects.
 */
#include "engine/render/VXO.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/TextureManager.h"

namespace VX
{

// Shared by all models and read when a render object is made, so a change does not affect objects
// that already exist.
std::string VXO::mTextureNameAppend;

namespace
{

// Strings hold at most 127 characters and their terminating zero.
const int kMaxString = 128;
// The smallest record has two empty strings of one zero byte each around nine floats: 1 + 36 + 1 =
// 38 bytes.
const int kMaterialMinBytes = 1 + 9 * 4 + 1;
const int kVertexBytes = 5 * 4;
const int kFaceBytes = 4 + 3 * 2;

// Models and animations are read value by value; reading them from memory keeps
// that cheap for loose files too.
File* ReadIntoMemory(File* file)
{
    // Takes over the file passed in and deletes it once read. After a short read the new file
    // covers just the bytes that arrived.
    if (!file)
        return nullptr;
    int size = file->GetSize();
    unsigned char* bytes = new unsigned char[size_t(size > 0 ? size : 0) + 1];
    int read = file->Read(bytes, size);
    delete file;
    return new File(bytes, read > 0 ? read : 0, false, true);
}

int Remaining(const File& file)
{
    return file.GetSize() - file.Tell();
}

bool ReadString(File& file, std::string& out)
{
    out.clear();
    // The terminating zero must be among the first 128 bytes; a longer string, or data ending
    // before the zero, fails the load.
    for (int i = 0; i < kMaxString; ++i)
    {
        if (Remaining(file) < 1)
            return false;
        char c = char(file.ReadByte());
        if (c == '\0')
            return true;
        out.push_back(c);
    }
    return false;
}

bool ReadCount(File& file, int bytesEach, int& count)
{
    if (Remaining(file) < 4)
        return false;
    count = int(file.ReadInt());
    // Compares the count with the bytes left before anyone allocates for it: with 100 bytes left,
    // 5 vertices of 20 bytes pass and 6 fail. The 64-bit product keeps a huge count from wrapping
    // to a small one.
    return count >= 0 && int64_t(count) * bytesEach <= int64_t(Remaining(file));
}

// Truncated toward zero and reduced to the low 8 bits; values no integer holds
// (and NaN) give 0 instead of an undefined conversion.
uint8_t ChannelByte(float value)
{
    // The test is written as a negation because every comparison with NaN is false, which sends
    // NaN to the return.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    // Values wrap instead of being clamped: 300 gives 44 and -1 gives 255.
    return uint8_t(uint32_t(int32_t(value)));
}

Texture* LoadModelTexture(const std::string& name)
{
    if (!gTextureManager)
        return nullptr;
    const std::string& append = VXO::mTextureNameAppend;
    size_t dot = name.rfind('.');
    // The suffix goes before the extension, so "_low" turns "wall.png" into "wall_low.png". A name
    // with nothing before its dot, or no dot, is loaded as it stands.
    if (append.empty() || dot == std::string::npos || dot == 0)
        return gTextureManager->LoadTexture(name);
    // Most models have no smaller variant of a texture: its absence is no
    // error to show the player, who chose a lower detail, for each texture.
    const std::string smaller = name.substr(0, dot) + append + name.substr(dot);
    std::unique_ptr<File> variant(OpenFile(smaller, false));
    Texture* texture = variant != nullptr ? gTextureManager->LoadTexture(smaller) : nullptr;
    return texture ? texture : gTextureManager->LoadTexture(name);
}

} // namespace

VXO::~VXO()
{
}

void VXO::SetTextureNameAppend(const std::string& append)
{
    mTextureNameAppend = append;
}

VXO* VXO::Load(const char* path, const char* clonePath)
{
    if (!path)
        return nullptr;
    std::unique_ptr<File> file(ReadIntoMemory(OpenFile(path, false)));
    if (!file)
        return nullptr;
    std::unique_ptr<File> clones;
    if (clonePath)
    {
        if (*clonePath)
            clones.reset(ReadIntoMemory(OpenFile(clonePath, false)));
        if (!clones)
            System::CPrint("WARNING, clone file not found in 'VXO::Load' %s", clonePath);
    }

    char magic[4] = {};
    if (file->Read(magic, 4) != 4 || std::memcmp(magic, "VXO1", 4) != 0)
        return nullptr;
    std::unique_ptr<VXO> model(new VXO);
    // Materials have to come first, both in the file and because ReadLayers checks each face
    // against mNumMaterials.
    if (!model->ReadMaterials(*file) || !model->ReadLayers(*file))
        return nullptr;
    // A model without layers has nothing any caller could build.
    if (model->mNumLayers == 0)
        return nullptr;
    // The clones must be applied while the normals are still unscaled sums; normalising first
    // would lose the weight of larger faces.
    if (clones)
        model->ApplyClones(*clones, clonePath);
    for (Layer& layer : model->mLayers)
        for (Vertex& vertex : layer.mVertices)
            if (vertex.mNormal.x != 0.0f || vertex.mNormal.y != 0.0f || vertex.mNormal.z != 0.0f)
                vertex.mNormal.Normalize(); // a vertex no face uses keeps its zero normal
    return model.release();
}

bool VXO::ReadMaterials(File& file)
{
    int count = 0;
    if (!ReadCount(file, kMaterialMinBytes, count))
        return false;
    mMaterials.resize(size_t(count));
    for (Material& material : mMaterials)
    {
        // ReadCount only vouched for the smallest possible records, so longer names can still
        // exhaust the data and each material is checked again.
        if (!ReadString(file, material.mName) || Remaining(file) < 9 * 4)
            return false;
        for (float& f : material.mF)
            f = file.ReadFloat();
        if (!ReadString(file, material.mTextureName))
            return false;
    }
    mNumMaterials = count;
    return true;
}

bool VXO::ReadLayers(File& file)
{
    if (Remaining(file) < 1)
        return false;
    int count = file.ReadByte();
    mLayers.resize(size_t(count));
    for (Layer& layer : mLayers)
    {
        int vertices = 0, faces = 0;
        // Vertices have a fixed size, so this one check covers all the reads in the loop below.
        if (!ReadString(file, layer.mName) || !ReadCount(file, kVertexBytes, vertices))
            return false;
        layer.mVertices.resize(size_t(vertices));
        for (Vertex& vertex : layer.mVertices)
        {
            vertex.mPosition.x = file.ReadFloat();
            vertex.mPosition.y = file.ReadFloat();
            vertex.mPosition.z = file.ReadFloat();
            vertex.mU = file.ReadFloat();
            vertex.mV = file.ReadFloat();
        }
        if (!ReadCount(file, kFaceBytes, faces))
            return false;
        layer.mFaces.resize(size_t(faces));
        for (Face& face : layer.mFaces)
        {
            face.mMaterial = int(file.ReadInt());
            face.mA = file.ReadShort();
            face.mB = file.ReadShort();
            face.mC = file.ReadShort();
            // Faces that name a material or vertex the model lacks make it unusable.
            if (face.mMaterial < 0 || face.mMaterial >= mNumMaterials || face.mA >= vertices ||
                face.mB >= vertices || face.mC >= vertices)
                return false;
            Vec3f normal;
            normal.Cross(layer.mVertices[face.mA].mPosition, layer.mVertices[face.mB].mPosition,
                         layer.mVertices[face.mC].mPosition);
            // The cross product is as long as twice the triangle's area, so large faces pull
            // harder on a shared vertex: legs of 2 and 3 at a right angle add a vector of length
            // 6.
            for (uint16_t corner : {face.mA, face.mB, face.mC})
            {
                Vec3f& n = layer.mVertices[corner].mNormal;
                n = Vec3f(n.x + normal.x, n.y + normal.y, n.z + normal.z);
            }
        }
        layer.mNumVertices = vertices;
        layer.mNumFaces = faces;
        mTotalVertices += vertices;
        mTotalFaces += faces;
    }
    mNumLayers = count;
    return true;
}

// For each layer the file holds a group count and one size byte per group, and groups cover
// consecutive vertices. Sizes 2 and 3 give vertices 0 and 1 one common normal and vertices 2 to 4
// another, which hides the seam between vertices split at one position.
void VXO::ApplyClones(File& clones, const char* clonePath)
{
    for (Layer& layer : mLayers)
    {
        // A clone file that ends early counts as having no groups here, so the remaining layers
        // keep their own normals and a mismatch is merely logged.
        int groups = Remaining(clones) >= 4 ? int(clones.ReadInt()) : 0;
        if (groups < 0)
            groups = 0;
        int64_t start = 0;
        for (int g = 0; g < groups && Remaining(clones) > 0; ++g)
        {
            int size = clones.ReadByte();
            // Groups reaching past the layer's last vertex smooth only what exists.
            int64_t end = std::min<int64_t>(start + size, layer.mNumVertices);
            Vec3f sum;
            for (int64_t i = start; i < end; ++i)
            {
                const Vec3f& n = layer.mVertices[size_t(i)].mNormal;
                sum = Vec3f(sum.x + n.x, sum.y + n.y, sum.z + n.z);
            }
            for (int64_t i = start; i < end; ++i)
                layer.mVertices[size_t(i)].mNormal = sum;
            start += size;
        }
        if (start != layer.mNumVertices)
            System::CPrint("WARNING: Clone file: 'num' doesn't match 'numverts' in VXO::Load %s", clonePath);
    }
}

// The match is exact and case-sensitive, and the first of several layers with the same name wins.
int VXO::NameToID(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < mNumLayers; ++i)
        if (mLayers[size_t(i)].mName == name)
            return i;
    return -1;
}

void VXO::GetLayerNames(std::vector<std::string>& names, std::vector<int>& indices) const
{
    names.clear();
    for (int i = 0; i < mNumLayers; ++i)
    {
        // Unnamed layers are left out but keep their number: layers "a", "" and "b" yield the
        // indices 0 and 2.
        if (mLayers[size_t(i)].mName.empty())
            continue;
        names.push_back(mLayers[size_t(i)].mName);
        indices.push_back(i);
    }
}

RenderObject* VXO::MakeRenderObject(const char* name, TextureNameCallback callback)
{
    if (!name)
        return MakeRenderObject(0, callback);
    if (std::strcmp(name, "<all>") != 0)
    {
        // An unknown name gives null, whereas an index out of range is clamped to an existing
        // layer.
        int index = NameToID(name);
        return index < 0 ? nullptr : MakeRenderObject(index, callback);
    }
    RenderObject* all = MakeRenderObject(0, callback);
    for (int i = 0; all && i < mNumLayers; ++i)
    {
        std::unique_ptr<RenderObject> part(MakeRenderObject(i, nullptr));
        all->Add(part.get(), false, nullptr);
    }
    return all;
}

RenderObject* VXO::MakeRenderObject(int index, TextureNameCallback callback)
{
    if (mNumLayers <= 0)
        return nullptr;
    // With 3 layers, index 7 selects layer 2 and a negative index selects layer 0.
    if (index > mNumLayers - 1)
        index = mNumLayers - 1;
    if (index < 0)
        index = 0;
    const Layer& layer = mLayers[size_t(index)];

    RenderObject* object = new RenderObject(layer.mNumVertices);
    for (int i = 0; i < layer.mNumVertices; ++i)
    {
        const Vertex& vertex = layer.mVertices[size_t(i)];
        object->mPositions[i] = vertex.mPosition;
        object->mNormals[i] = vertex.mNormal;
        object->mTextureCoords[i] = Vec2f(vertex.mU, vertex.mV);
    }

    std::vector<RenderObjectSurface*> byMaterial(size_t(mNumMaterials), nullptr);
    bool textured = false;
    for (const Face& face : layer.mFaces)
    {
        // A reference into the table, so creating the surface also fills the slot and later faces
        // of the same material reuse it. Materials without a face in this layer get no surface.
        RenderObjectSurface*& surface = byMaterial[size_t(face.mMaterial)];
        if (!surface)
        {
            const Material& material = mMaterials[size_t(face.mMaterial)];
            Texture* texture = nullptr;
            std::string name = callback ? callback(material.mTextureName) : material.mTextureName;
            bool refused = callback && name.find("notexturetest") != std::string::npos;
            // The material's own name is tested, so a callback can rename or refuse a texture but
            // cannot give one to a material that names none.
            if (!refused && !material.mTextureName.empty())
                texture = LoadModelTexture(name);
            textured = textured || texture;

            const float* f = material.mF;
            // A loaded texture replaces the material's colour with white, leaving f[3] and f[6] as
            // the only scale. If loading fails, the colour itself is used.
            float red = texture ? 1.0f : f[0], green = texture ? 1.0f : f[1], blue = texture ? 1.0f : f[2];
            // f[8] is transparency: 0 gives alpha 255 and 0.25 gives 191.
            uint8_t alpha = ChannelByte((1.0f - f[8]) * 255.0f);
            RenderColor colour1(ChannelByte(red * f[3] * 255.0f), ChannelByte(green * f[3] * 255.0f),
                                ChannelByte(blue * f[3] * 255.0f), alpha);
            uint8_t grey = ChannelByte(f[4] * 255.0f);
            RenderColor colour2(grey, grey, grey, 255);
            RenderColor colour3(ChannelByte(red * f[6] * 255.0f), ChannelByte(green * f[6] * 255.0f),
                                ChannelByte(blue * f[6] * 255.0f), alpha);
            surface = new RenderObjectSurface(texture, colour1, colour2, colour3);
            surface->mNamesTexture = !material.mTextureName.empty();
            // Opaque surfaces are drawn first (the newest in front), transparent
            // ones last in the order they were made.
            std::vector<RenderObjectSurface*>& surfaces = object->mSurfaces;
            // Opaque A, transparent B and opaque C, met in that order, end up as C, A, B. The
            // comparison is exact, so even 0.001 puts a surface among the transparent ones.
            if (f[8] == 0.0f)
                surfaces.insert(surfaces.begin(), surface);
            else
                surfaces.push_back(surface);
        }
        surface->mFaces.push_back(RenderObjectFace(face.mA, face.mB, face.mC));
    }
    object->SetNormalsEnabled(true);
    // One loaded texture is enough to enable the coordinates for the whole object.
    object->SetTextureCoordsEnabled(textured);
    return object;
}

} // namespace VX

/*
 * Builds small model, clone and texture files on disk, loads them with VXO::Load and checks the
 * layers, surfaces, colours and normals that come out. Data mostly runs from a VXOWriter filled by
 * MakeMaterial and MakeLayer through Save to VXO::Load, and then through MakeRenderObject into a
 * RenderObject; one test takes its files from the modelmaker tool instead. File names are
 * relative, so writing, loading and the tool all depend on the same working directory. The texture
 * manager and the texture name suffix are shared by the whole process, which is why the fixture
 * sets up the first and puts back the second around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VXO.h"
#include "engine/render/VXOWriter.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/support/TempFolder.h"

using VX::RenderColor;
using VX::RenderObject;
using VX::VXO;
using VX::VXOWriter;

namespace
{

void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The range constructor keeps zero bytes, where building the string from a char pointer would
    // stop at the first one.
    TestSupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// A DXT3 DDS file of the given size; the texture's width tells which file loaded.
void WriteDds(const std::string& path, int width, int height)
{
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    // DXT3 stores each 4 by 4 pixel block in 16 bytes, and a partly filled block counts as a whole
    // one. An 8 by 4 texture has 2 * 1 blocks and so 32 bytes.
    uint32_t size = uint32_t(((width + 3) / 4) * ((height + 3) / 4) * 16);
    // The header is 31 words, 124 bytes, and its first word holds that size. Height comes before
    // width, and the words not set here or below stay zero.
    uint32_t header[31] = {124, 0, uint32_t(height), uint32_t(width), size};
    header[18] = 32;                                    // pixel format size
    header[19] = 0x4;                                   // a four-character code follows
    header[20] = 'D' | 'X' << 8 | 'T' << 16 | '3' << 24; // DXT3
    // Words are written low byte first whatever the host's byte order, so 124 becomes 7C 00 00 00.
    for (uint32_t word : header)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    // The pixel data is all zero, since the tests look at a texture's width and not at its
    // picture.
    bytes.resize(bytes.size() + size, 0);
    Save(path, bytes);
}

VXOWriter::Material MakeMaterial(const char* name, float r, float g, float b, float transparency = 0,
                                 const char* texture = "")
{
    VXOWriter::Material material;
    material.mName = name;
    // The order of these nine floats is the order in the file. The first three are the base
    // colour, the fourth scales it, and the last is the transparency that is taken off the alpha:
    // 0.25 gives 255 * 0.75, cut to 191.
    float f[9] = {r, g, b, 1.0f, 0.5f, 0, 0.5f, 0, transparency};
    std::copy(f, f + 9, material.mF);
    material.mTextureName = texture;
    return material;
}

// A layer of n separate triangles, one per listed material.
VXOWriter::Layer MakeLayer(const char* name, const std::vector<int>& materials)
{
    VXOWriter::Layer layer;
    layer.mName = name;
    for (size_t i = 0; i < materials.size(); ++i)
    {
        // Triangles are one unit wide and start two units apart, so neighbours share no position.
        float x = float(i) * 2;
        // The corner offsets serve as texture coordinates too, so each triangle spans the same
        // corner of the texture.
        for (auto p : {std::make_pair(0.f, 0.f), std::make_pair(1.f, 0.f), std::make_pair(0.f, 1.f)})
            layer.mVertices.push_back({x + p.first, p.second, 0, p.first, p.second});
        // Three new vertices per triangle put the fifth one (i = 4) at 12, 13 and 14. Indices are
        // 16 bits wide, which limits how long the material list may be.
        uint16_t first = uint16_t(i * 3);
        layer.mFaces.push_back({materials[i], first, uint16_t(first + 1), uint16_t(first + 2)});
        // Each vertex is a group of its own, so a clone file written from this layer joins no
        // normals. The group sizes have to add up to the number of vertices.
        layer.mCloneGroups.insert(layer.mCloneGroups.end(), {1, 1, 1});
    }
    return layer;
}

class VXOTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without the
    // texture manager.
    void SetUp() override { ASSERT_TRUE(VX::TextureManager::Initialize()); }
    void TearDown() override
    {
        VX::TextureManager::Deinitialize();
        // The suffix is a static setting that outlives each model; without this a suffix set by
        // one test would change which textures the next one loads.
        VXO::SetTextureNameAppend("");
    }

    std::unique_ptr<VXO> LoadWritten(const VXOWriter& writer, bool withClones = false)
    {
        // Both files are written on each call and replace those of the call before. The clone file
        // is there even when withClones is false; it is then just not passed to Load.
        Save("model.vxo", writer.WriteModel());
        Save("model.clone", writer.WriteClones());
        return std::unique_ptr<VXO>(VXO::Load("model.vxo", withClones ? "model.clone" : nullptr));
    }

    // Members are built before SetUp and destroyed after TearDown, so the folder and the renderer
    // outlive the texture manager's use in a test.
    TestSupport::TempFolder mFolder{"vxo"};
    RecordingRenderer mRenderer;
};

std::string RunModelMaker(const std::string& description)
{
    // The quotes in the command keep a build directory with spaces in one piece. The caller gets
    // "out/" only when the tool exits with status 0, so comparing with that string also checks
    // that the tool ran.
    TestSupport::WriteFile("description.txt", description);
    std::string command = std::string("'") + TARNWICK_BINARY_DIR + "/tools/modelmaker/modelmaker' out description.txt";
    return std::system(command.c_str()) == 0 ? "out/" : "";
}

} // namespace

TEST_F(VXOTest, ModelFromOurToolLoadsBackWithNamesSurfacesTexturesAndSmoothedClones)
{
    std::string out = RunModelMaker("model thing\n"
                                    "material red colour=1,0,0 specular=0.5 ambient=0.5\n"
                                    "material wall colour=0.2,0.2,0.2 texture=wall.png\n"
                                    "layer boxes\n"
                                    "box red size=2,2,2\n"
                                    "layer pole\n"
                                    "cylinder wall radius=0.5 height=2 segments=6\n");
    ASSERT_EQ(out, "out/");
    // The material names wall.png but the test supplies only wall.dds. The width of 8 checked
    // below shows that the loader looked for the DDS under the same base name.
    WriteDds("wall.dds", 8, 4);
    std::unique_ptr<VXO> model(VXO::Load("out/thing.vxo", "out/thing.clone"));
    ASSERT_NE(model, nullptr);

    std::vector<std::string> names;
    // The 99 is there to show that GetLayerNames appends to the vectors and does not clear them
    // first.
    std::vector<int> indices = {99};
    model->GetLayerNames(names, indices);
    EXPECT_EQ(names, (std::vector<std::string>{"boxes", "pole"}));
    EXPECT_EQ(indices, (std::vector<int>{99, 0, 1}));
    EXPECT_EQ(model->NameToID("pole"), 1);
    // The lookup is case-sensitive, and an unknown name gives -1.
    EXPECT_EQ(model->NameToID("Pole"), -1);

    // The box: flat faces, so every normal is a unit axis.
    std::unique_ptr<RenderObject> box(model->MakeRenderObject("boxes", nullptr));
    ASSERT_NE(box, nullptr);
    // Six sides with four corners each make 24 vertices. Corners are not shared between sides,
    // because each side needs its own normal; two triangles a side make the 12 faces.
    EXPECT_EQ(box->GetNumVertices(), 24);
    ASSERT_EQ(box->mSurfaces.size(), 1u);
    EXPECT_EQ(box->mSurfaces[0]->mFaces.size(), 12u);
    EXPECT_EQ(box->mSurfaces[0]->mTexture, nullptr);
    // Channels are scaled by 255 and cut, not rounded, so 0.5 becomes 127. The second colour is
    // the grey specular value; the third is the ambient factor times the base colour, which leaves
    // only red.
    EXPECT_EQ(int(box->mSurfaces[0]->mColor1), int(RenderColor(255, 0, 0, 255)));
    EXPECT_EQ(int(box->mSurfaces[0]->mColor2), int(RenderColor(127, 127, 127, 255)));
    EXPECT_EQ(int(box->mSurfaces[0]->mColor3), int(RenderColor(127, 0, 0, 255)));
    EXPECT_TRUE(box->IsNormalsEnabled());
    EXPECT_FALSE(box->IsTextureCoordsEnabled());
    for (int i = 0; i < 24; ++i)
    {
        const VX::Vec3f& n = box->mNormals[i];
        // For a unit vector the absolute components add up to 1 only when it lies along an axis;
        // any slant makes the sum larger.
        EXPECT_FLOAT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f) << "vertex " << i;
    }
    // Faces point outward: a ray from outside hits the top at y = 2.
    float t = 0;
    // The ray starts at y = 5 and moves one unit down per unit of t, so it meets the top after 5 -
    // 2 = 3.
    EXPECT_TRUE(box->HitTriangles(VX::Vec3f(0.1f, 5, 0.1f), VX::Vec3f(0, -1, 0), &t, 0, 100));
    EXPECT_FLOAT_EQ(t, 3.0f);

    // The pole: textured, white base colour, and the seam's two copies share one
    // smoothed, horizontal normal.
    std::unique_ptr<RenderObject> pole(model->MakeRenderObject(1, nullptr));
    ASSERT_EQ(pole->mSurfaces.size(), 1u);
    ASSERT_NE(pole->mSurfaces[0]->mTexture, nullptr);
    EXPECT_EQ(pole->mSurfaces[0]->mTexture->GetWidth(), 8);
    // The description gives the wall a colour of 0.2, but a surface with a texture takes white, so
    // the texture is not darkened.
    EXPECT_EQ(int(pole->mSurfaces[0]->mColor1), int(RenderColor(255, 255, 255, 255)));
    EXPECT_TRUE(pole->IsTextureCoordsEnabled());
    // Vertices 0 and 1 are the seam's two copies: one position with two texture coordinates, which
    // is why they cannot be a single vertex.
    EXPECT_EQ(pole->mPositions[0].x, pole->mPositions[1].x);
    EXPECT_NE(pole->mTextureCoords[0].x, pole->mTextureCoords[1].x);
    EXPECT_GT(pole->mNormals[0].x, 0.95f) << "outward at the seam, from both sides' faces";
    EXPECT_NEAR(pole->mNormals[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(pole->mNormals[0].Len(), 1.0f, 1e-5f);
    EXPECT_EQ(pole->mNormals[0].x, pole->mNormals[1].x);
    EXPECT_EQ(pole->mNormals[0].z, pole->mNormals[1].z);

    // Without the clone file the seam's copies keep the normal of their own side.
    std::unique_ptr<VXO> unsmoothed(VXO::Load("out/thing.vxo", nullptr));
    std::unique_ptr<RenderObject> rough(unsmoothed->MakeRenderObject(1, nullptr));
    // This is the counterpart to the equal z values above: it proves that the clone file, and not
    // the mesh itself, made them equal.
    EXPECT_NE(rough->mNormals[0].z, rough->mNormals[1].z);
}

TEST_F(VXOTest, RefusesFilesThatAreNotWholeConsistentModels)
{
    VXOWriter writer;
    writer.mMaterials = {MakeMaterial("a", 1, 1, 1)};
    writer.mLayers = {MakeLayer("only", {0})};
    // Each bad file below differs from this one in a single place, so a refusal can be traced to
    // that one defect.
    const std::vector<uint8_t> good = writer.WriteModel();
    // Offsets: magic 4, count 4, material "a\0" 2 + 36 + "\0" 1 = 47; layer count
    // at 47; layer name "only\0" at 48; vertex count at 53; vertices at 57;
    // face count at 117; the face at 121 (material, then a, b, c).
    auto with = [&](size_t offset, std::vector<uint8_t> bytes) {
        // The bytes are patched into a copy and overwrite what is there, so the length and the
        // offsets of the other fields stay the same.
        std::vector<uint8_t> changed = good;
        std::copy(bytes.begin(), bytes.end(), changed.begin() + long(offset));
        return changed;
    };
    std::vector<uint8_t> longName = good;
    // Offset 8 is where the material's name begins. This case inserts bytes, so the name grows and
    // everything behind it moves along.
    longName.insert(longName.begin() + 8, 128, 'x');
    // The numbers sit just outside what is valid. With one material only index 0 exists, so 1 is
    // refused; with three vertices the last index is 2, so 3 is refused. The third index of the
    // face lies at 121 + 4 + 2 + 2 = 129. The cut at 100 falls inside the vertices, and the cut at
    // 9 falls right after the name's only letter, before its terminator.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", with(0, {'V', 'X', 'O', '2'})},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"string without its end", std::vector<uint8_t>(good.begin(), good.begin() + 9)},
        {"name of 128 characters", longName},
        {"no layers", with(47, {0})},
        {"negative vertex count", with(53, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"more faces than bytes", with(117, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"material index beyond the materials", with(121, {1, 0, 0, 0})},
        {"negative material index", with(121, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"vertex index beyond the vertices", with(129, {3, 0})},
    };
    // Guards the offsets used above: if the layout changes length, this stops the test before the
    // patches hit the wrong fields.
    ASSERT_EQ(good.size(), 131u);
    Save("good.vxo", good);
    // The undamaged file has to load, or the refusals below would prove nothing.
    EXPECT_NE(std::unique_ptr<VXO>(VXO::Load("good.vxo", nullptr)), nullptr);
    for (const Case& c : cases)
    {
        Save("bad.vxo", c.bytes);
        // A refused model must print nothing; the null result is the only signal the caller gets.
        testing::internal::CaptureStdout();
        std::unique_ptr<VXO> model(VXO::Load("bad.vxo", nullptr));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(model, nullptr) << c.name;
    }
    EXPECT_EQ(VXO::Load("missing.vxo", nullptr), nullptr);
}

// An opaque material goes to the front of the list when first met, and a transparent one goes to
// the end. Faces use m0, m1, m2, m3, m0, which gives m2, m0, m1, m3.
TEST_F(VXOTest, SurfacesPutOpaqueFirstNewestInFrontAndTransparentLastInOrder)
{
    VXOWriter writer;
    writer.mMaterials = {MakeMaterial("m0", 0.5f, 0, 0), MakeMaterial("m1", 0, 0.5f, 0, 0.5f),
                         MakeMaterial("m2", 1, 1, 0), MakeMaterial("m3", 0, 0, 1, 0.25f),
                         MakeMaterial("unused", 1, 1, 1)};
    writer.mMaterials[2].mF[3] = 1.2f; // 306 wraps to 50
    writer.mLayers = {MakeLayer("layer", {0, 1, 2, 3, 0})};
    std::unique_ptr<VXO> model = LoadWritten(writer);
    ASSERT_NE(model, nullptr);
    std::unique_ptr<RenderObject> object(model->MakeRenderObject(0, nullptr));
    // There are five materials but four surfaces, because a material that no face uses gets none.
    ASSERT_EQ(object->mSurfaces.size(), 4u);
    // Listed in surface order, not material order. The alphas 127 and 191 come from transparencies
    // 0.5 and 0.25.
    const RenderColor expected1[4] = {{50, 50, 0, 255}, {127, 0, 0, 255}, {0, 127, 0, 127}, {0, 0, 255, 191}};
    const size_t faces[4] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(int(object->mSurfaces[size_t(i)]->mColor1), int(expected1[i])) << "surface " << i;
        EXPECT_EQ(object->mSurfaces[size_t(i)]->mFaces.size(), faces[i]) << "surface " << i;
    }
    // The fifth triangle starts at vertex 4 * 3 = 12 and is the second face of m0's surface.
    EXPECT_EQ(object->mSurfaces[1]->mFaces[1].a, 12) << "the fifth triangle joins its material's surface";
}

TEST_F(VXOTest, LayerIndicesAndNamesPickLayersAndAllMergesEveryLayerAfterTheFirst)
{
    VXOWriter writer;
    writer.mMaterials = {MakeMaterial("m", 1, 1, 1)};
    writer.mLayers = {MakeLayer("first", {0}), MakeLayer("", {0, 0}), MakeLayer("bare", {})};
    // This layer has vertices but no faces, which gives an object without surfaces. Its one clone
    // group covers all four vertices.
    writer.mLayers[2].mVertices.resize(4);
    writer.mLayers[2].mCloneGroups = {4};
    std::unique_ptr<VXO> model = LoadWritten(writer);
    ASSERT_NE(model, nullptr);

    // An index past the end is clamped to the last layer, here 2, and a negative one to the first.
    std::unique_ptr<RenderObject> last(model->MakeRenderObject(7, nullptr));
    EXPECT_EQ(last->GetNumVertices(), 4);
    EXPECT_TRUE(last->mSurfaces.empty());
    EXPECT_FALSE(last->IsTextureCoordsEnabled());
    EXPECT_TRUE(last->IsNormalsEnabled());
    // With no faces the sum of normals has length zero, and it has to stay zero instead of being
    // divided by that length.
    EXPECT_EQ(last->mNormals[0].x, 0.0f) << "an unused vertex keeps a zero normal";

    EXPECT_EQ(std::unique_ptr<RenderObject>(model->MakeRenderObject(-3, nullptr))->GetNumVertices(), 3);
    EXPECT_EQ(std::unique_ptr<RenderObject>(model->MakeRenderObject(static_cast<const char*>(nullptr), nullptr))
                  ->GetNumVertices(),
              3);
    // An unknown name gives null, unlike an index out of range, which is clamped.
    EXPECT_EQ(model->MakeRenderObject("missing", nullptr), nullptr);

    // The merge starts with the first layer and then adds every layer, the first one included, so
    // it counts 3 vertices twice. All faces share one material and end up in one surface.
    std::unique_ptr<RenderObject> all(model->MakeRenderObject("<all>", nullptr));
    EXPECT_EQ(all->GetNumVertices(), 3 + 3 + 6 + 4);
    ASSERT_EQ(all->mSurfaces.size(), 1u);
    EXPECT_EQ(all->mSurfaces[0]->mFaces.size(), 1u + 1u + 2u) << "layer 0 is there twice";
}

TEST_F(VXOTest, TextureNamesPassTheCallbackAndTheDetailSuffix)
{
    WriteDds("roof_4.dds", 4, 4);
    WriteDds("roof.dds", 8, 8);
    WriteDds("wall.dds", 16, 16);
    // This file is a trap: if the suffix were put before the leading dot of ".hidden", the loader
    // would find this width of 4 instead of the 32 of ".dds".
    WriteDds("_4.dds", 4, 4);
    WriteDds(".dds", 32, 32);
    // The suffix goes before the extension, so roof.dds with _4 loads roof_4.dds, 4 wide. A
    // callback may swap the name for another, as in the row that ends up with the wall's width of
    // 16.
    struct Case
    {
        const char* texture;
        const char* append;
        VXO::TextureNameCallback callback;
        int width; // 0: untextured
    } cases[] = {
        {"roof.dds", "", nullptr, 8},
        {"roof.dds", "_4", nullptr, 4},
        {"wall.png", "_4", nullptr, 16}, // no wall_4: the plain name
        {".hidden", "_4", nullptr, 32},  // a dot only in first place: unchanged
        {"noext", "_4", nullptr, 0},
        {"roof.dds", "", [](const std::string&) { return std::string("wall.png"); }, 16},
        {"roof.dds", "", [](const std::string& n) { return n + "notexturetest"; }, 0},
        {"", "", [](const std::string&) { return std::string("wall.png"); }, 0},
    };
    for (const Case& c : cases)
    {
        VXO::SetTextureNameAppend(c.append);
        VXOWriter writer;
        writer.mMaterials = {MakeMaterial("m", 0.2f, 0.4f, 0.6f, 0, c.texture)};
        writer.mLayers = {MakeLayer("layer", {0})};
        // Capture covers both loading the model and building the object, so a message printed in
        // either step is seen.
        testing::internal::CaptureStdout();
        std::unique_ptr<VXO> model = LoadWritten(writer);
        std::unique_ptr<RenderObject> object(model->MakeRenderObject(0, c.callback));
        const std::string output = testing::internal::GetCapturedStdout();
        // A smaller variant that is not there is no error: the plain one stands in.
        if (c.width != 0)
        {
            EXPECT_EQ(std::string::npos, output.find("Error loading texture")) << c.texture << ": " << output;
        }
        // An untextured surface has a null pointer, which the next line turns into width 0.
        VX::Texture* texture = object->mSurfaces[0]->mTexture;
        EXPECT_EQ(texture ? texture->GetWidth() : 0, c.width) << c.texture << " " << c.append;
        EXPECT_EQ(object->IsTextureCoordsEnabled(), c.width != 0) << c.texture;
        // The fallback colour is 0.2 * 255 = 51; a surface that found its texture is white
        // instead.
        EXPECT_EQ(object->mSurfaces[0]->mColor1.r, c.width ? 255 : 51) << c.texture;
    }
}

TEST_F(VXOTest, CloneFilesThatDoNotFitWarnAndTheModelStillLoads)
{
    VXOWriter writer;
    writer.mMaterials = {MakeMaterial("m", 1, 1, 1)};
    writer.mLayers = {MakeLayer("layer", {0, 0})};
    // Both triangles' first corners share a position, one group with a 0 before it.
    writer.mLayers[0].mVertices[3] = writer.mLayers[0].mVertices[0];
    writer.mLayers[0].mVertices[3].mZ = 0;
    Save("model.vxo", writer.WriteModel());
    // A clone file is a 32-bit count, low byte first, followed by one byte per group. The layer
    // has six vertices, and the first case has four groups of 0 + 2 + 3 + 1 = 6. The others cover
    // 2 vertices, run to 205, or end before the count is complete.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> clones;
        const char* warning;
    } cases[] = {
        {"groups that fit, one of size 0", {4, 0, 0, 0, 0, 2, 3, 1}, nullptr},
        {"too few", {1, 0, 0, 0, 2}, "WARNING: Clone file: 'num' doesn't match 'numverts' in VXO::Load clones"},
        {"past the last vertex", {2, 0, 0, 0, 5, 200}, "doesn't match 'numverts'"},
        {"cut short", {9, 0, 0}, "doesn't match 'numverts'"},
    };
    for (const Case& c : cases)
    {
        Save("clones", c.clones);
        testing::internal::CaptureStdout();
        std::unique_ptr<VXO> model(VXO::Load("model.vxo", "clones"));
        std::string output = testing::internal::GetCapturedStdout();
        // A clone file that does not fit costs only the smoothing, so the model must still come
        // back.
        ASSERT_NE(model, nullptr) << c.name;
        if (c.warning)
            EXPECT_NE(output.find(c.warning), std::string::npos) << c.name << ": " << output;
        else
            EXPECT_EQ(output, "") << c.name;
    }
    // A clone path that leads to no file is a warning too, and the message ends with the path that
    // was asked for.
    for (const char* path : {"", "nothere.clone"})
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<VXO> model(VXO::Load("model.vxo", path));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(model, nullptr);
        EXPECT_NE(output.find(std::string("WARNING, clone file not found in 'VXO::Load' ") + path), std::string::npos);
    }
}

TEST_F(VXOTest, ACloneGroupSharesTheNormalisedSumOfItsFaceNormals)
{
    // Two triangles at a right angle meet along the x axis; the shared corners are
    // copies, grouped in pairs.
    VXOWriter writer;
    writer.mMaterials = {MakeMaterial("m", 1, 1, 1)};
    VXOWriter::Layer layer;
    layer.mName = "fold";
    layer.mVertices = {{0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 1, 0},
                       {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}};
    // Each face is a material and then three corners. The first turns from +x to +y and faces +z;
    // the second turns from +z to +x and faces +y. Swapping two corners would flip a normal.
    layer.mFaces = {{0, 0, 2, 4}, {0, 1, 5, 3}};
    // Groups take vertices in order: 0 and 1, then 2 and 3, while 4 and 5 stand alone. Copies
    // therefore have to be neighbours in the vertex list.
    layer.mCloneGroups = {2, 2, 1, 1};
    writer.mLayers = {layer};
    std::unique_ptr<VXO> model = LoadWritten(writer, true);
    ASSERT_NE(model, nullptr);
    // The normals are read straight from the layer, so they are already finished when Load
    // returns.
    const VXO::Layer& loaded = model->GetLayer(0);
    // The sum of (0, 0, 1) and (0, 1, 0) has length sqrt(2), so each part becomes 1 / sqrt(2), the
    // same as sqrt(0.5).
    const float half = std::sqrt(0.5f);
    for (int i : {0, 1, 2, 3})
    {
        EXPECT_NEAR(loaded.mVertices[size_t(i)].mNormal.y, half, 1e-6f) << i;
        EXPECT_NEAR(loaded.mVertices[size_t(i)].mNormal.z, half, 1e-6f) << i;
    }
    EXPECT_EQ(loaded.mVertices[0].mNormal.z, loaded.mVertices[1].mNormal.z);
    // Vertex 4 belongs to the first triangle only and keeps that face's plain normal.
    EXPECT_FLOAT_EQ(loaded.mVertices[4].mNormal.z, 1.0f);
}

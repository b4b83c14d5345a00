// modelmaker: writes the game's ".vxo" models, their clone files and the vertex
// animations of jointed figures from plain-text descriptions.
//
//   modelmaker <output folder> <description> [description ...]
//
// A description holds one command per line ('#' starts a comment):
//   model <name>            a new model: <name>.vxo and <name>.clone
//   material <name> colour=r,g,b [diffuse=f] [specular=f] [ambient=f]
//            [transparency=f] [texture=<file>]
//   layer <name>            a new layer of the model (the name may hold blanks)
//   box <material> size=x,y,z [at=x,y,z] [turn=degrees]         flat faces
//   prism <material> radius=r height=h [sides=n] [at=] [turn=]  flat sides
//   cylinder <material> radius=r height=h [segments=n] [at=]    smooth sides
//   plane <material> size=x,z [at=] [repeat=u,v]                facing up
//   ring <material> radius=r width=w [segments=n] [at=]         flat, facing up
//   star <material> radius=r [inner=r] [points=n] [at=] [turn=] upright, both sides
//   figure skin=<m> body=<m> legs=<m> [height=h] [at=] [turn=]  jointed figure
//          [hands=<m>] [skirt=<m>] [hat=<m>]
//            hands: a triangle below each sleeve, the right hand first, each
//            with its right-angle corner first: the weapon sockets
//   animation <name> keyframes=n duration=seconds [swing=degrees]
//            the figure's limbs swinging about hips and shoulders, written as
//            <model>_<name>.vta for the model's single layer
//   animation <name> duration=seconds  followed by key lines: a keyed pose
//   key time=seconds [legs=l,r] [arms=l,r] [fall=degrees] [drop=units]
//            joint angles in degrees, forward positive; fall tips the whole
//            figure backwards about its heels, drop lowers it by that share
//            of its height (sitting)
//   picture <file> colour=r,g,b [detail=r,g,b] [pattern=plain|stripes|buttons|belt|check]
//            a small texture, written under the output folder
//   import <file>           reads another description (relative to this one)
// Boxes, prisms and cylinders stand on their base at 'at'; 'turn' turns them
// about the vertical axis. A model name may hold folders ("man/man").

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VXOWriter.h"
#include "engine/render/VertexAnimationWriter.h"
#include "PngWriter.h"

namespace
{

const float kPi = 3.14159265358979f;

using VX::Vec3f;

// A limb of a figure: the distinct vertices it moves and the joint it turns about.
struct Limb
{
    int mFirstGroup = 0;
    int mGroupCount = 0;
    Vec3f mPivot;
    Vec3f mAxis; // unit length: the figure's sideways direction
    float mSign = 1.0f;
    // 0 left leg, 1 right leg, 2 left arm, 3 right arm (the figure faces -z,
    // so its right is +x).
    int mJoint = 0;
};

// Joint angles of a keyed pose at one time.
struct Key
{
    float mTime = 0.0f;
    float mJoints[4] = {0, 0, 0, 0};
    float mFall = 0.0f;
    float mDrop = 0.0f;
};

struct Animation
{
    std::string mName;
    int mKeyframes = 2;
    float mDuration = 1.0f;
    float mSwing = 30.0f;
    std::vector<Key> mKeys; // empty: the plain swing
};

struct Picture
{
    std::string mFile;
    float mColour[3] = {1, 1, 1};
    float mDetail[3] = {0, 0, 0};
    std::string mPattern = "plain";
};

struct Model
{
    std::string mName;
    VX::VXOWriter mWriter;
    std::map<std::string, int> mMaterialIndex;
    std::vector<Limb> mLimbs;
    std::vector<Animation> mAnimations;
    float mFigureDepth = 0.0f; // the torso's depth: the heels' line lies half of it behind
    float mFigureHeight = 0.0f;
};

std::vector<Picture> gPictures;

struct Placement
{
    Vec3f mAt;
    float mTurn = 0.0f; // radians about y

    Vec3f Apply(const Vec3f& p) const
    {
        float c = VX::Cos(mTurn), s = VX::Sin(mTurn);
        return Vec3f(mAt.x + p.x * c + p.z * s, mAt.y + p.y, mAt.z - p.x * s + p.z * c);
    }
    Vec3f ApplyDir(const Vec3f& d) const
    {
        float c = VX::Cos(mTurn), s = VX::Sin(mTurn);
        return Vec3f(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
    }
};

// Builds one layer: vertices come in consecutive groups of copies of one position.
class LayerBuilder
{
public:
    explicit LayerBuilder(VX::VXOWriter::Layer& layer) : mLayer(layer) {}

    int GroupCount() const { return int(mLayer.mCloneGroups.size()); }

    // Copies of one position with their texture coordinates; returns the first index.
    int AddGroup(const Vec3f& p, const std::vector<std::pair<float, float>>& uvs)
    {
        int first = int(mLayer.mVertices.size());
        for (const auto& uv : uvs)
        {
            VX::VXOWriter::Vertex vertex;
            vertex.mX = p.x;
            vertex.mY = p.y;
            vertex.mZ = p.z;
            vertex.mU = uv.first;
            vertex.mV = uv.second;
            mLayer.mVertices.push_back(vertex);
        }
        mLayer.mCloneGroups.push_back(uint8_t(uvs.size()));
        return first;
    }
    int AddVertex(const Vec3f& p, float u, float v) { return AddGroup(p, {{u, v}}); }

    // Wound so that the face's normal points along outward.
    void AddTriangle(int material, int a, int b, int c, const Vec3f& outward)
    {
        Vec3f pa = Position(a), pb = Position(b), pc = Position(c);
        Vec3f normal;
        normal.Cross(pa, pb, pc);
        VX::VXOWriter::Face face;
        face.mMaterial = material;
        face.mA = uint16_t(a);
        face.mB = uint16_t(normal.Dot(outward) >= 0.0f ? b : c);
        face.mC = uint16_t(normal.Dot(outward) >= 0.0f ? c : b);
        mLayer.mFaces.push_back(face);
    }
    void AddQuad(int material, int a, int b, int c, int d, const Vec3f& outward)
    {
        AddTriangle(material, a, b, c, outward);
        AddTriangle(material, a, c, d, outward);
    }

private:
    Vec3f Position(int index) const
    {
        const VX::VXOWriter::Vertex& v = mLayer.mVertices[size_t(index)];
        return Vec3f(v.mX, v.mY, v.mZ);
    }

    VX::VXOWriter::Layer& mLayer;
};

void AddBox(LayerBuilder& builder, int material, const Vec3f& size, const Placement& place)
{
    const Vec3f half(size.x / 2, size.y / 2, size.z / 2);
    // Outward normal and the two in-face axes of each side.
    const Vec3f sides[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& side : sides)
    {
        int index[4];
        for (int k = 0; k < 4; ++k)
        {
            Vec3f local(0, half.y, 0); // the box stands on its base
            const Vec3f* axes[3] = {&side[0], &side[1], &side[2]};
            float f[3] = {1.0f, corners[k][0], corners[k][1]};
            for (int a = 0; a < 3; ++a)
            {
                local.x += axes[a]->x * f[a] * half.x;
                local.y += axes[a]->y * f[a] * half.y;
                local.z += axes[a]->z * f[a] * half.z;
            }
            index[k] = builder.AddVertex(place.Apply(local), (corners[k][0] + 1) / 2, (1 - corners[k][1]) / 2);
        }
        builder.AddQuad(material, index[0], index[1], index[2], index[3], place.ApplyDir(side[0]));
    }
}

void AddPrism(LayerBuilder& builder, int material, float radius, float height, int sides, const Placement& place,
              bool smooth)
{
    auto ring = [&](int j, float y) {
        float angle = 2 * kPi * float(j % sides) / float(sides);
        return Vec3f(radius * VX::Cos(angle), y, radius * VX::Sin(angle));
    };
    if (smooth)
    {
        // One group per ring position: the side vertex and, at the seam, its
        // copy with u = 1, so the sides share smoothed normals.
        std::vector<int> bottom(size_t(sides) + 1), top(size_t(sides) + 1);
        for (int j = 0; j < sides; ++j)
        {
            float u = float(j) / float(sides);
            std::vector<std::pair<float, float>> low = {{u, 1}}, high = {{u, 0}};
            if (j == 0)
            {
                low.push_back({1, 1});
                high.push_back({1, 0});
            }
            bottom[size_t(j)] = builder.AddGroup(place.Apply(ring(j, 0)), low);
            top[size_t(j)] = builder.AddGroup(place.Apply(ring(j, height)), high);
            if (j == 0)
            {
                bottom[size_t(sides)] = bottom[0] + 1;
                top[size_t(sides)] = top[0] + 1;
            }
        }
        for (int j = 0; j < sides; ++j)
        {
            Vec3f out = ring(j, 0);
            Vec3f next = ring(j + 1, 0);
            Vec3f mid((out.x + next.x) / 2, 0, (out.z + next.z) / 2);
            builder.AddQuad(material, bottom[size_t(j)], bottom[size_t(j) + 1], top[size_t(j) + 1], top[size_t(j)],
                            place.ApplyDir(mid));
        }
    }
    else
        for (int j = 0; j < sides; ++j)
        {
            Vec3f a = ring(j, 0), b = ring(j + 1, 0);
            Vec3f mid((a.x + b.x) / 2, 0, (a.z + b.z) / 2);
            int i0 = builder.AddVertex(place.Apply(a), 0, 1);
            int i1 = builder.AddVertex(place.Apply(b), 1, 1);
            int i2 = builder.AddVertex(place.Apply(ring(j + 1, height)), 1, 0);
            int i3 = builder.AddVertex(place.Apply(ring(j, height)), 0, 0);
            builder.AddQuad(material, i0, i1, i2, i3, place.ApplyDir(mid));
        }
    // Flat caps with vertices of their own.
    for (float y : {0.0f, height})
    {
        Vec3f outward(0, y > 0 ? 1.0f : -1.0f, 0);
        int centre = builder.AddVertex(place.Apply(Vec3f(0, y, 0)), 0.5f, 0.5f);
        int first = -1;
        for (int j = 0; j < sides; ++j)
        {
            Vec3f p = ring(j, y);
            int index = builder.AddVertex(place.Apply(p), 0.5f + p.x / (2 * radius), 0.5f + p.z / (2 * radius));
            if (j == 0)
                first = index;
        }
        for (int j = 0; j < sides; ++j)
            builder.AddTriangle(material, centre, first + j, first + (j + 1) % sides, outward);
    }
}

void AddPlane(LayerBuilder& builder, int material, float sizeX, float sizeZ, float repeatU, float repeatV,
              const Placement& place)
{
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    int index[4];
    for (int k = 0; k < 4; ++k)
        index[k] = builder.AddVertex(place.Apply(Vec3f(corners[k][0] * sizeX, 0, corners[k][1] * sizeZ)),
                                     (corners[k][0] + 0.5f) * repeatU, (corners[k][1] + 0.5f) * repeatV);
    builder.AddQuad(material, index[0], index[1], index[2], index[3], Vec3f(0, 1, 0));
}

// A flat band between radius - width and radius, lying at height 0 (the
// marker rings under a character's feet).
void AddRing(LayerBuilder& builder, int material, float radius, float width, int segments, const Placement& place)
{
    const float inner = radius - width;
    std::vector<int> outside, in;
    for (int j = 0; j < segments; ++j)
    {
        const float angle = 2 * kPi * float(j) / float(segments);
        const float c = VX::Cos(angle), s = VX::Sin(angle);
        outside.push_back(builder.AddVertex(place.Apply(Vec3f(radius * c, 0, radius * s)), float(j) / float(segments), 0));
        in.push_back(builder.AddVertex(place.Apply(Vec3f(inner * c, 0, inner * s)), float(j) / float(segments), 1));
    }
    for (int j = 0; j < segments; ++j)
    {
        const size_t a = size_t(j), b = size_t((j + 1) % segments);
        builder.AddQuad(material, outside[a], outside[b], in[b], in[a], Vec3f(0, 1, 0));
    }
}

// A flat star standing upright in the x-y plane, its centre at height radius
// above 'at', seen from the front and the back.
void AddStar(LayerBuilder& builder, int material, float radius, float inner, int points, const Placement& place)
{
    for (float side : {1.0f, -1.0f})
    {
        const Vec3f outward = place.ApplyDir(Vec3f(0, 0, side));
        const int centre = builder.AddVertex(place.Apply(Vec3f(0, radius, 0)), 0.5f, 0.5f);
        std::vector<int> rim;
        for (int j = 0; j < 2 * points; ++j)
        {
            const float angle = kPi / 2 + kPi * float(j) / float(points);
            const float r = (j % 2) ? inner : radius;
            const float x = r * VX::Cos(angle), y = r * VX::Sin(angle);
            rim.push_back(builder.AddVertex(place.Apply(Vec3f(x, radius + y, 0)), 0.5f + x / (2 * radius),
                                            0.5f - y / (2 * radius)));
        }
        for (size_t j = 0; j < rim.size(); ++j)
            builder.AddTriangle(material, centre, rim[j], rim[(j + 1) % rim.size()], outward);
    }
}

// Legs, torso, head and arms as boxes; legs swing about the hips and arms about
// the shoulders, each arm against the leg on its side.
struct FigureExtras
{
    int hands = -1, skirt = -1, hat = -1;
};

void AddFigure(Model& model, LayerBuilder& builder, int skin, int body, int legs, float h, const Placement& place,
               const FigureExtras& extras, VX::VXOWriter::Layer& layer)
{
    struct Part
    {
        int material;
        Vec3f size, base, pivot;
        float sign; // 0: does not move
    };
    const float hip = 0.48f * h, shoulder = 0.78f * h;
    model.mFigureDepth = 0.22f * h; // the hat, the deepest part
    model.mFigureHeight = h;
    // The hands' corners, kept for the faces written after every part.
    int hand[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    int joint = 0;
    const Part parts[] = {
        {legs, {0.13f * h, hip, 0.13f * h}, {-0.075f * h, 0, 0}, {-0.075f * h, hip, 0}, 1.0f},
        {legs, {0.13f * h, hip, 0.13f * h}, {0.075f * h, 0, 0}, {0.075f * h, hip, 0}, -1.0f},
        {body, {0.30f * h, 0.32f * h, 0.16f * h}, {0, hip, 0}, {}, 0.0f},
        {skin, {0.15f * h, 0.16f * h, 0.15f * h}, {0, 0.82f * h, 0}, {}, 0.0f},
        {body, {0.08f * h, 0.36f * h, 0.09f * h}, {-0.195f * h, shoulder - 0.36f * h, 0}, {-0.195f * h, shoulder, 0},
         -1.0f},
        {body, {0.08f * h, 0.36f * h, 0.09f * h}, {0.195f * h, shoulder - 0.36f * h, 0}, {0.195f * h, shoulder, 0},
         1.0f},
    };
    for (const Part& part : parts)
    {
        Limb limb;
        limb.mFirstGroup = builder.GroupCount();
        Placement at = place;
        at.mAt = place.Apply(part.base);
        AddBox(builder, part.material, part.size, at);
        limb.mGroupCount = builder.GroupCount() - limb.mFirstGroup;
        limb.mPivot = place.Apply(part.pivot);
        limb.mAxis = place.ApplyDir(Vec3f(1, 0, 0));
        limb.mSign = part.sign;
        bool isArm = part.base.y > 0.0f && part.sign != 0.0f;
        if (isArm && extras.hands >= 0)
        {
            // A right-angled triangle below the sleeve, right angle first: for
            // the right hand the second corner lies inwards and the third up
            // the arm, for the left hand the other way round, so each socket's
            // forward axis runs down the arm and its normal faces up when aimed.
            const float d = 0.07f * h, y = shoulder - 0.41f * h;
            const float x = part.base.x;
            const float in = x > 0 ? -d : d;
            Vec3f a(x, y, 0), side(x + in, y, 0), up(x, y + d, 0);
            int slot = x > 0 ? 0 : 1;
            hand[slot][0] = builder.AddVertex(place.Apply(a), 0.5f, 0.5f);
            hand[slot][1] = builder.AddVertex(place.Apply(slot == 0 ? side : up), 0.0f, 0.5f);
            hand[slot][2] = builder.AddVertex(place.Apply(slot == 0 ? up : side), 0.5f, 0.0f);
            limb.mGroupCount = builder.GroupCount() - limb.mFirstGroup;
        }
        if (part.sign != 0.0f)
        {
            limb.mJoint = joint++;
            model.mLimbs.push_back(limb);
        }
    }
    if (extras.skirt >= 0)
    {
        Placement at = place;
        at.mAt = place.Apply(Vec3f(0, hip - 0.2f * h, 0));
        AddBox(builder, extras.skirt, Vec3f(0.34f * h, 0.22f * h, 0.2f * h), at);
    }
    if (extras.hat >= 0)
    {
        Placement at = place;
        at.mAt = place.Apply(Vec3f(0, 0.97f * h, 0));
        AddBox(builder, extras.hat, Vec3f(0.2f * h, 0.06f * h, 0.22f * h), at);
    }
    // Right hand first: socket 0 is the right hand.
    for (auto& corners : hand)
        if (corners[0] >= 0)
        {
            VX::VXOWriter::Face face;
            face.mMaterial = extras.hands;
            face.mA = uint16_t(corners[0]);
            face.mB = uint16_t(corners[1]);
            face.mC = uint16_t(corners[2]);
            layer.mFaces.push_back(face);
        }
}

bool ParseFloats(const std::string& text, float* out, int count)
{
    std::stringstream in(text);
    for (int i = 0; i < count; ++i)
    {
        std::string item;
        if (!std::getline(in, item, ','))
            return false;
        char* end = nullptr;
        out[i] = std::strtof(item.c_str(), &end);
        if (end == item.c_str() || *end != '\0')
            return false;
    }
    std::string rest;
    return !std::getline(in, rest, ',');
}

class Parser
{
public:
    Parser(const std::string& file) : mFile(file) {}

    bool Fail(int line, const std::string& message)
    {
        std::fprintf(stderr, "modelmaker: %s:%d: %s\n", mFile.c_str(), line, message.c_str());
        return false;
    }

    bool Run(std::vector<Model>& models)
    {
        std::ifstream in(mFile);
        if (!in)
        {
            std::fprintf(stderr, "modelmaker: cannot read '%s'\n", mFile.c_str());
            return false;
        }
        std::string text;
        for (int line = 1; std::getline(in, text); ++line)
        {
            size_t hash = text.find('#');
            if (hash != std::string::npos)
                text.erase(hash);
            std::stringstream words(text);
            std::string command;
            if (!(words >> command))
                continue;
            std::vector<std::string> positional;
            mOptions.clear();
            for (std::string word; words >> word;)
            {
                size_t equals = word.find('=');
                if (equals == std::string::npos)
                    positional.push_back(word);
                else
                    mOptions[word.substr(0, equals)] = word.substr(equals + 1);
            }
            std::string error;
            if (!Command(models, command, positional, error))
                return Fail(line, error);
            for (const auto& option : mOptions)
                if (!mUsed.count(option.first))
                    return Fail(line, "unknown option '" + option.first + "'");
            mUsed.clear();
        }
        return true;
    }

private:
    bool Get(const char* key, float* out, int count, bool required, std::string& error)
    {
        mUsed[key] = true;
        auto it = mOptions.find(key);
        if (it == mOptions.end())
        {
            if (required)
                error = std::string("'") + key + "=' is missing";
            return !required;
        }
        if (!ParseFloats(it->second, out, count))
        {
            error = std::string("'") + key + "' needs " + std::to_string(count) + " number(s)";
            return false;
        }
        return true;
    }
    std::string GetText(const char* key)
    {
        mUsed[key] = true;
        auto it = mOptions.find(key);
        return it == mOptions.end() ? std::string() : it->second;
    }
    bool GetPlacement(Placement& place, std::string& error)
    {
        float at[3] = {0, 0, 0}, turn = 0;
        if (!Get("at", at, 3, false, error) || !Get("turn", &turn, 1, false, error))
            return false;
        place.mAt = Vec3f(at[0], at[1], at[2]);
        place.mTurn = turn * kPi / 180.0f;
        return true;
    }
    bool GetMaterial(Model& model, const std::string& name, int& index, std::string& error)
    {
        auto it = model.mMaterialIndex.find(name);
        if (it == model.mMaterialIndex.end())
        {
            error = "unknown material '" + name + "'";
            return false;
        }
        index = it->second;
        return true;
    }

    bool Command(std::vector<Model>& models, const std::string& command, const std::vector<std::string>& words,
                 std::string& error)
    {
        if (command == "import")
        {
            if (words.size() != 1)
                return (error = "import needs one file", false);
            std::string path = (std::filesystem::path(mFile).parent_path() / words[0]).string();
            Parser nested(path);
            if (!nested.Run(models))
                return (error = "in the imported '" + words[0] + "'", false);
            return true;
        }
        if (command == "picture")
        {
            if (words.size() != 1)
                return (error = "picture needs one file", false);
            Picture picture;
            picture.mFile = words[0];
            if (!Get("colour", picture.mColour, 3, true, error) || !Get("detail", picture.mDetail, 3, false, error))
                return false;
            std::string pattern = GetText("pattern");
            if (!pattern.empty())
                picture.mPattern = pattern;
            if (picture.mPattern != "plain" && picture.mPattern != "stripes" && picture.mPattern != "buttons" &&
                picture.mPattern != "belt" && picture.mPattern != "check")
                return (error = "unknown pattern '" + picture.mPattern + "'", false);
            gPictures.push_back(picture);
            return true;
        }
        if (command == "model")
        {
            if (words.size() != 1)
                return (error = "model needs one name", false);
            models.emplace_back();
            models.back().mName = words[0];
            return true;
        }
        if (models.empty())
            return (error = "'" + command + "' before any 'model'", false);
        Model& model = models.back();
        VX::VXOWriter& writer = model.mWriter;
        if (command == "material")
        {
            if (words.size() != 1)
                return (error = "material needs one name", false);
            VX::VXOWriter::Material material;
            material.mName = words[0];
            float* f = material.mF;
            f[3] = 1.0f;  // diffuse
            f[4] = 0.0f;  // specular grey
            f[6] = 0.6f;  // ambient
            if (!Get("colour", f, 3, true, error) || !Get("diffuse", &f[3], 1, false, error) ||
                !Get("specular", &f[4], 1, false, error) || !Get("ambient", &f[6], 1, false, error) ||
                !Get("transparency", &f[8], 1, false, error))
                return false;
            material.mTextureName = GetText("texture");
            model.mMaterialIndex[material.mName] = int(writer.mMaterials.size());
            writer.mMaterials.push_back(material);
            return true;
        }
        if (command == "layer")
        {
            if (words.empty())
                return (error = "layer needs a name", false);
            // Names may hold blanks ("door closed"): the words joined by one blank.
            std::string name = words[0];
            for (size_t i = 1; i < words.size(); ++i)
                name += " " + words[i];
            writer.mLayers.emplace_back();
            writer.mLayers.back().mName = name;
            return true;
        }
        if (command == "key")
        {
            if (model.mAnimations.empty() || !words.empty())
                return (error = "a key follows its animation and takes options only", false);
            Animation& animation = model.mAnimations.back();
            Key key;
            float legs[2] = {0, 0}, arms[2] = {0, 0};
            if (!Get("time", &key.mTime, 1, true, error) || !Get("legs", legs, 2, false, error) ||
                !Get("arms", arms, 2, false, error) || !Get("fall", &key.mFall, 1, false, error) ||
                !Get("drop", &key.mDrop, 1, false, error))
                return false;
            if (!(key.mTime >= 0 && key.mTime <= animation.mDuration) ||
                (!animation.mKeys.empty() && !(key.mTime > animation.mKeys.back().mTime)))
                return (error = "key times rise within the animation's duration", false);
            key.mJoints[0] = legs[0];
            key.mJoints[1] = legs[1];
            key.mJoints[2] = arms[0];
            key.mJoints[3] = arms[1];
            animation.mKeys.push_back(key);
            return true;
        }
        if (command == "animation")
        {
            if (words.size() != 1)
                return (error = "animation needs one name", false);
            Animation animation;
            animation.mName = words[0];
            // Without keyframes= the animation is keyed: its key lines follow.
            float keyframes = -1;
            if (!Get("keyframes", &keyframes, 1, false, error) || !Get("duration", &animation.mDuration, 1, true, error) ||
                !Get("swing", &animation.mSwing, 1, false, error))
                return false;
            if (keyframes < 0)
                keyframes = 2; // keyed: the key lines decide the frames
            if (keyframes < 1 || keyframes > 1000 || !(animation.mDuration > 0))
                return (error = "an animation has 1 to 1000 keyframes and a positive duration", false);
            animation.mKeyframes = int(keyframes);
            model.mAnimations.push_back(animation);
            return true;
        }
        if (writer.mLayers.empty())
            return (error = "'" + command + "' before any 'layer'", false);
        LayerBuilder builder(writer.mLayers.back());
        Placement place;
        if (!GetPlacement(place, error))
            return false;
        if (command == "figure")
        {
            int skin = 0, body = 0, legs = 0;
            float height = 1.8f;
            if (!GetMaterial(model, GetText("skin"), skin, error) || !GetMaterial(model, GetText("body"), body, error) ||
                !GetMaterial(model, GetText("legs"), legs, error) || !Get("height", &height, 1, false, error))
                return false;
            if (writer.mLayers.size() != 1 || !model.mLimbs.empty())
                return (error = "a figure is the only figure of a one-layer model", false);
            FigureExtras extras;
            for (auto option : {std::make_pair("hands", &extras.hands), std::make_pair("skirt", &extras.skirt),
                                std::make_pair("hat", &extras.hat)})
            {
                std::string name = GetText(option.first);
                if (!name.empty() && !GetMaterial(model, name, *option.second, error))
                    return false;
            }
            AddFigure(model, builder, skin, body, legs, height, place, extras, writer.mLayers.back());
            return true;
        }
        if (words.size() != 1)
            return (error = command + " needs one material", false);
        int material = 0;
        if (!GetMaterial(model, words[0], material, error))
            return false;
        if (command == "box")
        {
            float size[3];
            if (!Get("size", size, 3, true, error))
                return false;
            AddBox(builder, material, Vec3f(size[0], size[1], size[2]), place);
            return true;
        }
        if (command == "prism" || command == "cylinder")
        {
            bool smooth = command == "cylinder";
            float radius = 0, height = 0, sides = smooth ? 12.0f : 3.0f;
            if (!Get("radius", &radius, 1, true, error) || !Get("height", &height, 1, true, error) ||
                !Get(smooth ? "segments" : "sides", &sides, 1, false, error))
                return false;
            if (sides < 3 || sides > 64)
                return (error = "3 to 64 sides", false);
            AddPrism(builder, material, radius, height, int(sides), place, smooth);
            return true;
        }
        if (command == "ring")
        {
            float radius = 0, width = 0, segments = 24;
            if (!Get("radius", &radius, 1, true, error) || !Get("width", &width, 1, true, error) ||
                !Get("segments", &segments, 1, false, error))
                return false;
            if (segments < 3 || segments > 128 || !(radius > 0) || !(width > 0) || width > radius)
                return (error = "a ring has 3 to 128 segments and a width within its radius", false);
            AddRing(builder, material, radius, width, int(segments), place);
            return true;
        }
        if (command == "star")
        {
            float radius = 0, inner = -1, points = 5;
            if (!Get("radius", &radius, 1, true, error) || !Get("inner", &inner, 1, false, error) ||
                !Get("points", &points, 1, false, error))
                return false;
            if (inner < 0)
                inner = radius * 0.45f;
            if (points < 3 || points > 32 || !(radius > 0) || !(inner > 0) || inner > radius)
                return (error = "a star has 3 to 32 points and an inner radius within its radius", false);
            AddStar(builder, material, radius, inner, int(points), place);
            return true;
        }
        if (command == "plane")
        {
            float size[2], repeat[2] = {1, 1};
            if (!Get("size", size, 2, true, error) || !Get("repeat", repeat, 2, false, error))
                return false;
            AddPlane(builder, material, size[0], size[1], repeat[0], repeat[1], place);
            return true;
        }
        error = "unknown command '" + command + "'";
        return false;
    }

    std::string mFile;
    std::map<std::string, std::string> mOptions;
    std::map<std::string, bool> mUsed;
};

// p turned by angle about the axis k through pivot (Rodrigues' rotation).
Vec3f Turn(const Vec3f& p, const Vec3f& pivot, const Vec3f& k, float angle)
{
    float c = VX::Cos(angle), s = VX::Sin(angle);
    Vec3f r(p.x - pivot.x, p.y - pivot.y, p.z - pivot.z);
    Vec3f kr;
    kr.Cross(k, r);
    float along = k.Dot(r) * (1 - c);
    return Vec3f(pivot.x + r.x * c + kr.x * s + k.x * along, pivot.y + r.y * c + kr.y * s + k.y * along,
                 pivot.z + r.z * c + kr.z * s + k.z * along);
}

// The keys' angles at time t, straight between neighbouring keys and held
// before the first and after the last.
Key KeyAt(const std::vector<Key>& keys, float t)
{
    if (t <= keys.front().mTime)
        return keys.front();
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].mTime)
        {
            const Key &a = keys[i - 1], &b = keys[i];
            float u = (t - a.mTime) / (b.mTime - a.mTime);
            Key key;
            key.mTime = t;
            for (int j = 0; j < 4; ++j)
                key.mJoints[j] = a.mJoints[j] + (b.mJoints[j] - a.mJoints[j]) * u;
            key.mFall = a.mFall + (b.mFall - a.mFall) * u;
            key.mDrop = a.mDrop + (b.mDrop - a.mDrop) * u;
            return key;
        }
    return keys.back();
}

// Frames at 15 a second (numbered at 30), so limbs turn smoothly between keys.
VX::VertexAnimationWriter MakeKeyedAnimation(const Model& model, const Animation& animation,
                                             const std::vector<int>& firstOfGroup,
                                             const std::vector<const Limb*>& limbOfGroup)
{
    const VX::VXOWriter::Layer& layer = model.mWriter.mLayers[0];
    VX::VertexAnimationWriter writer;
    int count = int(VX::Round(animation.mDuration * 15.0f)) + 1;
    if (count < 2)
        count = 2;
    const Vec3f sideways(1, 0, 0);
    const Vec3f heels(0, 0, model.mFigureDepth / 2);
    for (int k = 0; k < count; ++k)
    {
        VX::VertexAnimationWriter::Keyframe keyframe;
        keyframe.mTime = animation.mDuration * float(k) / float(count - 1);
        keyframe.mFrameNumber = int(VX::Round(keyframe.mTime * 30.0f));
        Key key = KeyAt(animation.mKeys, keyframe.mTime);
        key.mDrop *= model.mFigureHeight;
        for (size_t g = 0; g < firstOfGroup.size(); ++g)
        {
            const VX::VXOWriter::Vertex& v = layer.mVertices[size_t(firstOfGroup[g])];
            Vec3f p(v.mX, v.mY, v.mZ);
            if (const Limb* limb = limbOfGroup[g])
                p = Turn(p, limb->mPivot, limb->mAxis, key.mJoints[limb->mJoint] * kPi / 180.0f);
            p.y -= key.mDrop;
            // Forward is -z, so a positive turn about +x tips the head backwards.
            p = Turn(p, Vec3f(heels.x, heels.y - key.mDrop, heels.z), sideways, key.mFall * kPi / 180.0f);
            keyframe.mPositions.push_back(p);
        }
        writer.mKeyframes.push_back(keyframe);
    }
    return writer;
}

// The pose of keyframe k: every limb turned about the sideways axis through its
// joint; the distinct vertices are the first copies of the layer's groups.
VX::VertexAnimationWriter MakeAnimation(const Model& model, const Animation& animation)
{
    const VX::VXOWriter::Layer& layer = model.mWriter.mLayers[0];
    std::vector<int> firstOfGroup;
    std::vector<const Limb*> limbOfGroup;
    int vertex = 0;
    for (uint8_t size : layer.mCloneGroups)
    {
        firstOfGroup.push_back(vertex);
        vertex += size;
    }
    limbOfGroup.assign(firstOfGroup.size(), nullptr);
    for (const Limb& limb : model.mLimbs)
        for (int g = limb.mFirstGroup; g < limb.mFirstGroup + limb.mGroupCount; ++g)
            limbOfGroup[size_t(g)] = &limb;

    VX::VertexAnimationWriter writer;
    if (!animation.mKeys.empty())
        return MakeKeyedAnimation(model, animation, firstOfGroup, limbOfGroup);
    const int count = animation.mKeyframes;
    for (int k = 0; k < count; ++k)
    {
        float phase = count > 1 ? float(k) / float(count - 1) : 0.0f;
        VX::VertexAnimationWriter::Keyframe keyframe;
        keyframe.mTime = phase * animation.mDuration;
        keyframe.mFrameNumber = int(VX::Round(keyframe.mTime * 30.0f));
        float swing = animation.mSwing * kPi / 180.0f * VX::Sin(2 * kPi * phase);
        for (size_t g = 0; g < firstOfGroup.size(); ++g)
        {
            const VX::VXOWriter::Vertex& v = layer.mVertices[size_t(firstOfGroup[g])];
            Vec3f p(v.mX, v.mY, v.mZ);
            if (const Limb* limb = limbOfGroup[g])
            {
                // Rodrigues' rotation of the vertex about the joint's axis.
                float angle = swing * limb->mSign;
                float c = VX::Cos(angle), s = VX::Sin(angle);
                const Vec3f& k = limb->mAxis;
                Vec3f r(p.x - limb->mPivot.x, p.y - limb->mPivot.y, p.z - limb->mPivot.z);
                Vec3f kr;
                kr.Cross(k, r);
                float along = k.Dot(r) * (1 - c);
                p = Vec3f(limb->mPivot.x + r.x * c + kr.x * s + k.x * along,
                          limb->mPivot.y + r.y * c + kr.y * s + k.y * along,
                          limb->mPivot.z + r.z * c + kr.z * s + k.z * along);
            }
            keyframe.mPositions.push_back(p);
        }
        writer.mKeyframes.push_back(keyframe);
    }
    return writer;
}

// 16 x 16 pixels: enough for flat-shaded figures, and the patterns read at a distance.
bool WritePicture(const Picture& picture, const std::string& folder)
{
    const int size = 16;
    std::vector<uint8_t> rgba(size_t(size * size * 4));
    auto byte = [](float f) { return uint8_t(f <= 0 ? 0 : f >= 1 ? 255 : int(f * 255.0f + 0.5f)); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            bool detail = false;
            if (picture.mPattern == "stripes")
                detail = x % 4 == 0;
            else if (picture.mPattern == "buttons")
                detail = x >= 7 && x <= 8 && y % 5 == 2;
            else if (picture.mPattern == "belt")
                detail = y >= 12 && y <= 13;
            else if (picture.mPattern == "check")
                detail = ((x / 4) + (y / 4)) % 2 == 1;
            // A slight shade towards the bottom keeps flat faces from looking printed.
            float shade = 1.0f - 0.12f * float(y) / float(size - 1);
            const float* c = detail ? picture.mDetail : picture.mColour;
            uint8_t* p = &rgba[size_t((y * size + x) * 4)];
            p[0] = byte(c[0] * shade);
            p[1] = byte(c[1] * shade);
            p[2] = byte(c[2] * shade);
            p[3] = 255;
        }
    std::filesystem::path path = std::filesystem::path(folder) / picture.mFile;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return PngWriter::Write(path.string(), size, size, rgba.data(), "modelmaker");
}

bool WriteModel(const Model& model, const std::string& folder)
{
    std::string reason;
    if (!model.mWriter.Check(reason))
    {
        std::fprintf(stderr, "modelmaker: model '%s': %s\n", model.mName.c_str(), reason.c_str());
        return false;
    }
    std::string base = folder + "/" + model.mName;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ignored);
    if (!VX::VXOWriter::SaveFile(base + ".vxo", model.mWriter.WriteModel()) ||
        !VX::VXOWriter::SaveFile(base + ".clone", model.mWriter.WriteClones()))
    {
        std::fprintf(stderr, "modelmaker: cannot write '%s'\n", base.c_str());
        return false;
    }
    if (!model.mAnimations.empty() && (model.mWriter.mLayers.size() != 1 || model.mLimbs.empty()))
    {
        std::fprintf(stderr, "modelmaker: model '%s': animations need a one-layer model with a figure\n",
                     model.mName.c_str());
        return false;
    }
    for (const Animation& animation : model.mAnimations)
    {
        VX::VertexAnimationWriter writer = MakeAnimation(model, animation);
        float scale = writer.ChooseScale();
        std::string path = base + "_" + animation.mName + ".vta";
        if (!writer.Check(scale, reason) || !VX::VXOWriter::SaveFile(path, writer.Write(scale)))
        {
            std::fprintf(stderr, "modelmaker: cannot write '%s' %s\n", path.c_str(), reason.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: modelmaker <output folder> <description> [description ...]\n");
        return 2;
    }
    std::vector<Model> models;
    for (int i = 2; i < argc; ++i)
    {
        Parser parser(argv[i]);
        if (!parser.Run(models))
            return 1;
    }
    for (const Model& model : models)
        if (!WriteModel(model, argv[1]))
            return 1;
    for (const Picture& picture : gPictures)
        if (!WritePicture(picture, argv[1]))
            return 1;
    return 0;
}

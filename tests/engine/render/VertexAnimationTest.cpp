/*
 * Writes small vertex animations to disk, loads them and checks the positions that playing and
 * blending put into a RenderObject. MakeWriter makes keyframes whose positions follow simple
 * formulas, so the expected values can be worked out by hand, and the fixture's Write saves and
 * reloads them with an optional clone file. Clone counts say how many target positions each
 * distinct vertex fills, which ties an animation to the vertex order of its model. The last two
 * tests run the modelmaker tool and play its animations on the model written along with them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VertexAnimation.h"
#include "engine/render/VertexAnimationWriter.h"
#include "tests/support/TempFolder.h"

using VX::RenderObject;
using VX::Vec3f;

namespace
{

void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TestSupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Packs the counts as a clone file: a 32-bit number of entries, low byte first, then one byte
// each. {2, 0, 1} becomes 3 0 0 0 2 0 1.
std::vector<uint8_t> CloneBytes(const std::vector<uint8_t>& counts)
{
    std::vector<uint8_t> bytes;
    uint32_t n = uint32_t(counts.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(n >> (8 * i)));
    bytes.insert(bytes.end(), counts.begin(), counts.end());
    return bytes;
}

// Keyframes at the given times; distinct vertex i of keyframe k sits at
// (10 k + i, -2 k, i / 2), exact in steps of the scale 0.5.
VX::VertexAnimationWriter MakeWriter(const std::vector<float>& times, int vertices)
{
    VX::VertexAnimationWriter writer;
    for (size_t k = 0; k < times.size(); ++k)
    {
        VX::VertexAnimationWriter::Keyframe keyframe;
        // Frame numbers go up by 10 per keyframe. With keyframes one second apart that makes the
        // frame rate of 10 that the first test expects.
        keyframe.mFrameNumber = int(k) * 10;
        keyframe.mTime = times[k];
        // Since x grows by 10 per keyframe and y falls by 2, y is always -x / 5 for vertex 0, and
        // z does not change over time.
        for (int i = 0; i < vertices; ++i)
            keyframe.mPositions.push_back(Vec3f(10.0f * float(k) + float(i), -2.0f * float(k), float(i) / 2));
        writer.mKeyframes.push_back(keyframe);
    }
    return writer;
}

class VertexAnimationTest : public ::testing::Test
{
protected:
    // Returns null when the loader refuses the file, so callers check before they play it. The
    // name is used for both files, and two animations in one test need different names only if
    // both files are to be kept.
    std::unique_ptr<VertexAnimation> Write(const VX::VertexAnimationWriter& writer, const char* name,
                                           const std::vector<uint8_t>* clones = nullptr)
    {
        std::string path = std::string(name) + ".vta";
        Save(path, writer.Write(0.5f));
        std::string clonePath = std::string(name) + ".clone";
        if (clones)
            Save(clonePath, CloneBytes(*clones));
        // A null clone path means that no clone file is wanted, which is not the same as naming
        // one that is missing: that makes Load fail.
        return std::unique_ptr<VertexAnimation>(VertexAnimation::Load(path.c_str(), clones ? clonePath.c_str() : nullptr));
    }

    TestSupport::TempFolder mFolder{"vertex_animation"};
};

} // namespace

TEST_F(VertexAnimationTest, PlaysKeyframesLoopedAndClamped)
{
    std::unique_ptr<VertexAnimation> animation = Write(MakeWriter({0, 1, 2}, 3), "three");
    ASSERT_NE(animation, nullptr);
    // The duration is 2 although there are three keyframes: it is the time of the last one, not
    // their number.
    EXPECT_EQ(animation->GetDuration(), 2.0f);
    EXPECT_EQ(animation->GetFrameRate(), 10.0f);
    // Between keyframes positions are linear: 1.75 lies three quarters of the way from 10 to 20,
    // so x is 17.5. The same time of 2 gives 0 when looping and 20 when clamped, so the flag
    // decides what the end means.
    struct Case
    {
        float time;
        bool clamp;
        float x; // of distinct vertex 0; vertex i is x + i
    } cases[] = {
        {0, false, 0},     {1, false, 10},   {0.5f, false, 5}, {1.75f, false, 17.5f},
        {2.5f, false, 5},  // wraps to 0.5
        {-0.5f, false, 15}, // wraps to 1.5
        {2, false, 0},     // the end of the loop is its start
        {3, true, 20},     {-1, true, 0},    {2, true, 20},    {0.25f, true, 2.5f},
    };
    // One target serves every case, because Apply overwrites all three positions and keeps nothing
    // from the call before.
    RenderObject target(3);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(animation->Apply(&target, c.time, c.clamp));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(target.mPositions[i].x, c.x + float(i)) << c.time << (c.clamp ? " clamped" : "");
        // Vertex 1 has the same y as vertex 0, so at x = 17.5 it is -3.5. This checks that y is
        // interpolated with the same fraction as x.
        EXPECT_FLOAT_EQ(target.mPositions[1].y, -c.x / 5) << c.time;
        EXPECT_FLOAT_EQ(target.mPositions[1].z, 0.5f) << c.time;
    }
}

// With one keyframe there is no second pose to mix in and no span of time to divide by, so looping
// and clamping must both give that pose, before and after its own time as well.
TEST_F(VertexAnimationTest, ASingleKeyframeIsItsPoseAtEveryTime)
{
    VX::VertexAnimationWriter writer = MakeWriter({0.5f}, 2);
    std::unique_ptr<VertexAnimation> animation = Write(writer, "single");
    ASSERT_NE(animation, nullptr);
    RenderObject target(2);
    for (float time : {-3.0f, 0.0f, 0.5f, 7.0f})
        for (bool clamp : {false, true})
        {
            // Spoils the position first, so that a call which writes nothing cannot pass on the
            // result of the one before.
            target.mPositions[1] = Vec3f(99, 99, 99);
            animation->Apply(&target, time, clamp);
            EXPECT_EQ(target.mPositions[1].x, 1.0f) << time;
            EXPECT_EQ(target.mPositions[1].z, 0.5f) << time;
        }
}

TEST_F(VertexAnimationTest, CloneCountsFanPosesOutWithinTheTarget)
{
    // Vertex 0 fills positions 0 and 1, vertex 1 fills none, and vertex 2 fills position 2. That
    // makes three positions in all, one fewer than the target has.
    const std::vector<uint8_t> counts = {2, 0, 1};
    std::unique_ptr<VertexAnimation> animation = Write(MakeWriter({0, 1}, 3), "clones", &counts);
    ASSERT_NE(animation, nullptr);
    RenderObject target(4);
    // A marker value in the position beyond the counts shows whether Apply writes too far.
    target.mPositions[3] = Vec3f(-7, -7, -7);
    animation->Apply(&target, 0, true);
    EXPECT_EQ(target.mPositions[0].x, 0.0f);
    EXPECT_EQ(target.mPositions[1].x, 0.0f);
    EXPECT_EQ(target.mPositions[2].x, 2.0f) << "the second distinct vertex has no copies";
    EXPECT_EQ(target.mPositions[3].x, -7.0f) << "only the counted positions are written";

    // A target smaller than the counts is filled and not overrun.
    RenderObject small(1);
    // Only the first of the three counted positions fits here. At time 1 it takes vertex 0 of the
    // second keyframe, x = 10.
    animation->Apply(&small, 1, true);
    EXPECT_EQ(small.mPositions[0].x, 10.0f);
    // These counts ask for 3 * 255 = 765 positions, so the blend has to stop at the target's
    // single one.
    const std::vector<uint8_t> many = {255, 255, 255};
    std::unique_ptr<VertexAnimation> greedy = Write(MakeWriter({0, 1}, 3), "greedy", &many);
    // Both animations have the same keyframes, and vertex 0 is at x = 5 halfway through, so mixing
    // them at any weight gives 5.
    greedy->ApplyBlend(&small, 0.5f, false, 0.5f, animation.get(), 0.5f, false);
    EXPECT_EQ(small.mPositions[0].x, 5.0f);
}

TEST_F(VertexAnimationTest, ACloneFileOfAnotherCountWarnsAndWritesOneEach)
{
    // Two counts for three distinct vertices cannot be matched up. The loader drops the whole list
    // and gives each vertex one position, instead of using the part that would fit.
    const std::vector<uint8_t> counts = {3, 3};
    testing::internal::CaptureStdout();
    std::unique_ptr<VertexAnimation> animation = Write(MakeWriter({0, 1}, 3), "mismatch", &counts);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning: Clone file doesn't match vta file"),
              std::string::npos);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetCloneCounts(), (std::vector<uint8_t>{1, 1, 1}));
}

TEST_F(VertexAnimationTest, RefusesMissingFilesAndDamagedAnimations)
{
    Save("good.vta", MakeWriter({0, 1}, 2).Write(0.5f));
    EXPECT_EQ(VertexAnimation::Load("missing.vta", nullptr), nullptr);
    // A clone file that was asked for but is missing refuses the animation, while one with the
    // wrong number of counts only warns.
    EXPECT_EQ(VertexAnimation::Load("good.vta", "missing.clone"), nullptr);
    EXPECT_EQ(VertexAnimation::Load("good.vta", ""), nullptr);

    std::vector<uint8_t> good = MakeWriter({0, 1}, 2).Write(0.5f);
    std::vector<uint8_t> mixed = good;
    std::vector<uint8_t> third = MakeWriter({2}, 3).Write(0.5f);
    // The first four bytes are the scale, which stands once at the start of a file. Skipping them
    // joins the third keyframe on as if it belonged there, with 3 vertices after two keyframes of
    // 2.
    mixed.insert(mixed.end(), third.begin() + 4, third.end());
    std::vector<uint8_t> negative = good;
    // The first keyframe's vertex count sits at byte 12, after the scale and two more four-byte
    // fields. Four bytes of FF read as -1.
    negative[12] = negative[13] = negative[14] = negative[15] = 0xFF;
    // The cuts follow the same layout: 4 bytes leave just the scale, 10 end inside the first
    // keyframe's header, and dropping the last byte leaves the final position incomplete.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"a scale and no keyframes", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
        {"a cut keyframe header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"cut positions", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"keyframes of different vertex counts", mixed},
        {"a negative vertex count", negative},
    };
    for (const Case& c : cases)
    {
        Save("bad.vta", c.bytes);
        // Load returns null here, so there is nothing to free; a pointer that is not null would
        // belong to the caller.
        EXPECT_EQ(VertexAnimation::Load("bad.vta", nullptr), nullptr) << c.name;
    }
}

// The weight is the share of the animation the call is made on; the partner gets the rest. Weights
// outside 0 to 1 act like the nearer end.
TEST_F(VertexAnimationTest, BlendsTwoAnimationsByAClampedWeight)
{
    std::unique_ptr<VertexAnimation> walk = Write(MakeWriter({0, 1, 2}, 3), "walk");
    VX::VertexAnimationWriter standWriter = MakeWriter({0}, 3);
    // Lifts the standing pose to y = 4, so that the two animations differ in height as well as in
    // x.
    for (Vec3f& p : standWriter.mKeyframes[0].mPositions)
        p = Vec3f(p.x, 4, p.z);
    std::unique_ptr<VertexAnimation> stand = Write(standWriter, "stand");
    std::unique_ptr<VertexAnimation> tiny = Write(MakeWriter({0}, 1), "tiny");
    ASSERT_TRUE(walk && stand && tiny);
    RenderObject alone(3), blended(3);
    walk->Apply(&alone, 1.5f, false);
    // Vertex 1 of the walk at 1.5 is (16, -3) and of the standing pose (1, 4). A weight of 0.25
    // gives x = 4 + 0.75 = 4.75 and y = -0.75 + 3 = 2.25.
    struct Case
    {
        float weight;
        float x1, y1; // distinct vertex 1
    } cases[] = {{1.7f, 16, -3}, {1, 16, -3}, {0, 1, 4}, {-2, 1, 4}, {0.25f, 0.25f * 16 + 0.75f, 0.25f * -3 + 3}};
    for (const Case& c : cases)
    {
        walk->ApplyBlend(&blended, 1.5f, false, c.weight, stand.get(), 0, true);
        EXPECT_FLOAT_EQ(blended.mPositions[1].x, c.x1) << c.weight;
        EXPECT_FLOAT_EQ(blended.mPositions[1].y, c.y1) << c.weight;
    }
    walk->ApplyBlend(&blended, 1.5f, false, 1.0f, stand.get(), 0, true);
    // At full weight the blend has to match plain Apply exactly, so there is no jump when a blend
    // ends.
    EXPECT_EQ(blended.mPositions[2].x, alone.mPositions[2].x);

    // A partner with fewer distinct vertices blends what it has; the rest keep
    // this animation's own pose.
    walk->ApplyBlend(&blended, 1.5f, false, 0.5f, tiny.get(), 0, true);
    // Vertex 0 exists in both, so it is 0.5 * 15 + 0.5 * 0 = 7.5. Vertex 2 exists only in the walk
    // and stays at 15 + 2 = 17, unweighted.
    EXPECT_FLOAT_EQ(blended.mPositions[0].x, 7.5f);
    EXPECT_FLOAT_EQ(blended.mPositions[2].x, 17.0f);
}

// Checks that the tool's model and animation fit together: both are loaded with the same clone
// file, so their vertices expand in the same order.
TEST_F(VertexAnimationTest, OurToolsFigureWalksFromItsRestPose)
{
    TestSupport::WriteFile("figure.txt", "model man\n"
                                         "material skin colour=1,0.8,0.7\n"
                                         "layer body\n"
                                         "figure skin=skin body=skin legs=skin height=2\n"
                                         "animation walk keyframes=5 duration=1 swing=30\n");
    std::string command = std::string("'") + TARNWICK_BINARY_DIR + "/tools/modelmaker/modelmaker' out figure.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::unique_ptr<VX::VXO> model(VX::VXO::Load("out/man.vxo", "out/man.clone"));
    std::unique_ptr<VertexAnimation> walk(VertexAnimation::Load("out/man_walk.vta", "out/man.clone"));
    ASSERT_TRUE(model && walk);
    std::unique_ptr<RenderObject> body(model->MakeRenderObject(0, nullptr));
    const int vertices = body->GetNumVertices();
    // The animation's vertex count has to equal the model's, or Apply would move the wrong
    // vertices or leave some at rest.
    EXPECT_EQ(walk->GetNumVertices(), vertices);
    EXPECT_EQ(walk->GetNumKeyframes(), 5);
    EXPECT_FLOAT_EQ(walk->GetDuration(), 1.0f);

    // Copies the rest positions first, because Apply writes over the body's own array.
    std::vector<Vec3f> rest(body->mPositions, body->mPositions + vertices);
    walk->Apply(body.get(), 0, false);
    float largest = 0;
    // Takes the largest distance over all vertices, so a single stray one fails the test; an
    // average could hide it.
    for (int i = 0; i < vertices; ++i)
        largest = std::max(largest, body->mPositions[i].Dist(rest[size_t(i)]));
    EXPECT_LT(largest, 0.001f) << "keyframe 0 is the rest pose";

    // A quarter through, the limbs have swung; the first leg's foot (vertex 0)
    // has left its rest place but keeps its distance from the hip.
    walk->Apply(body.get(), 0.25f, false);
    // The hip is taken straight above the foot at y = 0.96. A swing about that point keeps the
    // distance to it, while a foot that was merely shifted would change it.
    const Vec3f hip(rest[0].x, 0.96f, 0);
    EXPECT_GT(body->mPositions[0].Dist(rest[0]), 0.2f);
    EXPECT_NEAR(body->mPositions[0].Dist(hip), rest[0].Dist(hip), 0.002f);
}

TEST_F(VertexAnimationTest, OurToolsKeyedFigureHasSocketHandsTexturesAndFolders)
{
    // Poses are given only at the two ends, so the tool has to fill in the keyframes between them.
    TestSupport::WriteFile("poses/arms.poses", "animation aim duration=1\n"
                                               "key time=0\n"
                                               "key time=1 arms=0,90 fall=90\n");
    // The model name contains a folder, so the tool has to create out/man and put the model, the
    // clone file and the animation there. The picture's path is placed under out in the same way.
    TestSupport::WriteFile("figure.txt", "picture man/man_01_coat.png colour=1,0,0 detail=0,0,1 pattern=stripes\n"
                                         "model man/man\n"
                                         "material skin colour=1,0.8,0.7 texture=man_skin.png\n"
                                         "material hands colour=1,0.8,0.7\n"
                                         "layer body\n"
                                         "figure skin=skin body=skin legs=skin hands=hands height=2\n"
                                         "import poses/arms.poses\n");
    std::string command = std::string("'") + TARNWICK_BINARY_DIR + "/tools/modelmaker/modelmaker' out figure.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(TestSupport::FileExists("out/man/man_01_coat.png"));
    std::unique_ptr<VX::VXO> model(VX::VXO::Load("out/man/man.vxo", "out/man/man.clone"));
    std::unique_ptr<VertexAnimation> aim(VertexAnimation::Load("out/man/man_aim.vta", "out/man/man.clone"));
    ASSERT_TRUE(model && aim);
    // The callback replaces each texture name, because this test supplies no texture files and its
    // fixture does not start the texture manager. Which materials name a texture can still be read
    // from the surfaces.
    std::unique_ptr<RenderObject> body(model->MakeRenderObject(0, [](const std::string&) {
        return std::string("notexturetest");
    }));
    // The hands are the only surface whose material names no texture: two
    // triangles, the right hand (+x) first, each with its right angle first.
    const VX::RenderObjectSurface* hands = nullptr;
    for (const VX::RenderObjectSurface* surface : body->GetSurfaces())
        if (!surface->mNamesTexture)
        {
            // Fails if a second surface without a texture name turns up, so the pointer cannot
            // silently end on the wrong one.
            EXPECT_EQ(hands, nullptr);
            hands = surface;
        }
    ASSERT_TRUE(hands);
    ASSERT_EQ(hands->mFaces.size(), 2u);
    // This points into the body's live array: after Apply the same pointer shows the animated
    // pose, not the rest pose.
    const Vec3f* p = body->mPositions;
    for (int i = 0; i < 2; ++i)
    {
        const VX::RenderObjectFace& f = hands->mFaces[size_t(i)];
        // The two edges leave the face's first corner, and a dot product of zero means that they
        // meet there at a right angle. Code that finds a socket by that corner depends on this
        // order.
        Vec3f ab(p[f.b].x - p[f.a].x, p[f.b].y - p[f.a].y, p[f.b].z - p[f.a].z);
        Vec3f ac(p[f.c].x - p[f.a].x, p[f.c].y - p[f.a].y, p[f.c].z - p[f.a].z);
        EXPECT_NEAR(ab.Dot(ac), 0.0f, 1e-5f) << "socket " << i;
        EXPECT_EQ(p[f.a].x > 0, i == 0) << "socket " << i;
    }
    // Keyed: frames at 15 a second, numbered at 30.
    EXPECT_EQ(aim->GetNumKeyframes(), 16);
    EXPECT_NEAR(aim->GetFrameRate(), 30.0f, 1e-3f);
    // At the end the right arm points forward (-z) and the figure lies on its
    // back: the right hand is up above the ground, the head lies behind (+z).
    const int rightHand = hands->mFaces[0].a;
    // The height is copied before Apply, since reading it through p afterwards would give the new
    // pose. The index stays valid, because Apply moves vertices without renumbering them.
    const float restY = p[rightHand].y;
    // Clamped, because a looped time of 1 would wrap round to the start and show the standing
    // pose.
    aim->Apply(body.get(), 1.0f, true);
    // The y of -1000 marks that no vertex has been taken yet, so the first is accepted whatever
    // its z; after that only a larger z replaces it.
    Vec3f top(0, -1000, 0);
    for (int i = 0; i < body->GetNumVertices(); ++i)
        if (p[i].z > top.z || top.y == -1000)
            top = p[i];
    EXPECT_GT(top.z, 1.5f) << "the head lies behind the heels";
    EXPECT_GT(p[rightHand].y, restY * 0.5f) << "the aimed arm points up from the lying body";
}

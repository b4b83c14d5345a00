/*
 * Drives a mirror object against a recording null renderer. Items are begun and filled first,
 * Render then consumes one of them per pass, and the next BeginItem after a drawn pass starts a
 * fresh list. The tests read the mirror's own fields as well as the recorded renderer calls, so
 * both the bookkeeping and the exact order of state changes are pinned. The fixture shares one
 * world matrix, one eye at height 10 and one log between them.
 */
#include <gtest/gtest.h>

#include "engine/render/MirrorObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{

const VX::RenderColor kFloor(100, 100, 120, 255);

class MirrorObjectTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        mContext.mWorld = &mWorld;
        mContext.mEye = VX::Vec3f(0, 10, 0);
    }

    VX::Matrix mWorld;
    SceneRenderContext mContext;
    std::vector<std::string> mLog;
};

TEST_F(MirrorObjectTest, ItemsAreKeptUntilAPassHasDrawnThem)
{
    MirrorObject mirror(MakeGround(2, 0, kFloor));
    LoggingObject chair(&mLog, "chair");
    VX::Matrix identity;
    EXPECT_EQ(mirror.BeginItem(), 0);
    EXPECT_EQ(mirror.BeginItem(), 1);
    ASSERT_EQ(mirror.mItems.size(), 2u);
    // Two items exist, so index 2 is one past the end; the call must leave both lists as they
    // were.
    mirror.AddToItem(&chair, &identity, 2);
    EXPECT_TRUE(mirror.mItems[0].mObjects.empty() && mirror.mItems[1].mObjects.empty()) << "no such item";
    mirror.AddToItem(&chair, &identity, 1);
    EXPECT_EQ(mirror.mItems[1].mObjects.size(), 1u);

    mirror.Render(mContext);
    EXPECT_TRUE(mirror.mDrawn);
    // One pass uses up one of the two items; the second would serve another pass of the same
    // frame.
    EXPECT_EQ(mirror.mNextItem, 1u);
    // The drawn flag makes this call clear both old items before adding its own, hence index 0 and
    // a size of 1.
    EXPECT_EQ(mirror.BeginItem(), 0) << "a drawn frame's items are dropped";
    EXPECT_EQ(mirror.mItems.size(), 1u);
    EXPECT_FALSE(mirror.mDrawn);
}

TEST_F(MirrorObjectTest, SourceWithoutFacesDrawsNothing)
{
    VX::RenderObject* flat = new VX::RenderObject(3);
    MirrorObject mirror(flat);
    // Recording starts after construction, so only calls made by Render count.
    StartRecording();
    mirror.Render(mContext);
    EXPECT_TRUE(mRecording->mCalls.empty());
    EXPECT_FALSE(mirror.mDrawn);
}

TEST_F(MirrorObjectTest, ReflectsThroughTheStencilMarkAndConsumesOneItemPerPass)
{
    MirrorObject mirror(MakeGround(2, 1.0f, kFloor)); // the plane y = 1
    VX::RenderObject* lamp = MakeBox({0, 2, 0}, {1, 3, 1}, kFloor);
    mirror.mReflectedRenderObjects.push_back(lamp);
    LoggingObject chair(&mLog, "chair");
    VX::Matrix chairAt;
    chairAt.Translate(0, 4, 0);
    mirror.BeginItem();
    mirror.AddToItem(&chair, &chairAt, 0);

    StartRecording();
    mirror.Render(mContext);
    // Calls keeps just the named operations, in order. The draws with 4 vertices are the mirror's
    // own quad, three times; the one with 8 is the lamp's box. The chair only writes to the log.
    EXPECT_EQ(Calls({"SetRenderState", "SetStencilFunc", "SetStencilOp", "SetColorWriteMask", "DrawRenderObject"}),
              std::vector<std::string>({"SetRenderState 6,1", "SetStencilFunc 7,1,255", "SetColorWriteMask 0,0,0,0",
                                        "SetStencilOp 0,0,2", "DrawRenderObject 0,4,1", "SetStencilFunc 2,1,255",
                                        "SetStencilOp 0,0,0", "SetRenderState 4,7", "DrawRenderObject 0,4,1",
                                        "SetRenderState 4,3", "SetColorWriteMask 1,1,1,1", "SetRenderState 2,2",
                                        "DrawRenderObject 0,8,1", "SetRenderState 2,1", "SetStencilFunc 7,0,255",
                                        "SetStencilOp 0,0,2", "DrawRenderObject 0,4,1", "SetRenderState 6,0"}));
    EXPECT_EQ(mLog, std::vector<std::string>({"chair"}));

    // The reflection through y = 1 maps y to 2 - y.
    auto matrices = mRecording->Find("SetMatrix");
    ASSERT_EQ(matrices.size(), 3u);
    VX::Matrix reflection(matrices[1]->mMatrix.data());
    // With the mirror at y = 1 the height 5 becomes 2 - 5 = -3, while x and z stay.
    VX::Vec3f image = reflection.Transform(VX::Vec3f(3, 5, -2));
    EXPECT_NEAR(image.x, 3.0f, 1e-5);
    EXPECT_NEAR(image.y, -3.0f, 1e-5);
    EXPECT_NEAR(image.z, -2.0f, 1e-5);

    // The depth copy lies 50 units farther from the eye (0, 10, 0) along each line of sight.
    auto draws = mRecording->Find("DrawRenderObject");
    const VX::Vec3f source = mirror.GetRenderObject()->mPositions[0];
    const VX::Vec3f pushed = draws[1]->mPositions[0];
    EXPECT_NEAR(pushed.Dist(VX::Vec3f(0, 10, 0)) - source.Dist(VX::Vec3f(0, 10, 0)), 50.0f, 1e-3);

    // A second pass of the same frame: the lamp again, the chair no more.
    mRecording->Clear();
    mirror.Render(mContext);
    EXPECT_EQ(mLog.size(), 1u);
    // Three draws of the quad and one of the lamp: reflected render objects stay for later passes,
    // items do not.
    EXPECT_EQ(mRecording->Find("DrawRenderObject").size(), 4u);
    // The mirror's list holds the bare pointer, so the lamp may go only after the last pass.
    delete lamp;
}

} // namespace

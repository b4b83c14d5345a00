/*
 * Loads the marker models from files written beforehand and checks their colours, the static
 * pointers that hold them and the way they are uploaded. A recording renderer counts the uploads
 * and notes which objects keep their vertices. Each test writes the markers, calls Load and then
 * reads the statics, which outlive the fixture and are therefore unloaded in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/RageEffect.h"
#include "game/characters/ShadowBlobObject.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/characters/MarkerFixture.h"
#include "tests/support/TempFolder.h"

namespace
{
class UploadRecorder : public RecordingRenderer
{
public:
    void* UploadRenderObject(VX::RenderObject* object, bool dynamic, bool keep) override
    {
        // A bool adds 0 or 1, so mDynamic counts the dynamic uploads.
        mDynamic += dynamic;
        if (keep)
            mKept.push_back(object);
        ++mUploads;
        // A non-null handle; null could be read as a failed upload.
        return this;
    }
    int mUploads = 0, mDynamic = 0;
    std::vector<VX::RenderObject*> mKept;
};

bool Same(const VX::RenderColor& a, const VX::RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

::testing::AssertionResult HasColours(SceneObject* ring, VX::RenderColor first, VX::RenderColor third)
{
    // A missing ring ends as a readable failure instead of a null dereference, so callers may pass
    // on what Ring returns unchecked.
    if (!ring || !ring->GetRenderObject() || ring->GetRenderObject()->GetSurfaces().empty())
        return ::testing::AssertionFailure() << "no ring";
    const VX::RenderObjectSurface* s = ring->GetRenderObject()->GetSurfaces()[0];
    if (!Same(s->mColor1, first) || !Same(s->mColor3, third))
        return ::testing::AssertionFailure()
               << "first (" << int(s->mColor1.r) << ", " << int(s->mColor1.g) << ", " << int(s->mColor1.b) << ", "
               << int(s->mColor1.a) << ") third (" << int(s->mColor3.r) << ", " << int(s->mColor3.g) << ", "
               << int(s->mColor3.b) << ", " << int(s->mColor3.a) << ")";
    return ::testing::AssertionSuccess();
}

class CharacterMarkerModelsTest : public ::testing::Test
{
protected:
    void TearDown() override { CharacterMarkerModels::Unload(); }
    TestSupport::TempFolder mFolder{"marker_models"};
    UploadRecorder mRenderer;
};
} // namespace

TEST_F(CharacterMarkerModelsTest, TeamRingsAreDarkOutsideAndFullInsideInTheTenColours)
{
    MarkerFixture::WriteAllMarkers();
    ASSERT_TRUE(CharacterMarkerModels::Load());
    struct Case
    {
        int k;
        // Dark is a third of the full colour and darkFirst two thirds, both rounded down with
        // alpha kept: 194 gives 194 / 3 = 64 and 2 * 194 / 3 = 129.
        VX::RenderColor full, dark, darkFirst;
    };
    const Case cases[] = {
        {0, {194, 2, 2, 255}, {64, 0, 0, 255}, {129, 1, 1, 255}},
        {1, {0, 50, 194, 255}, {0, 16, 64, 255}, {0, 33, 129, 255}},
        {2, {193, 104, 11, 255}, {64, 34, 3, 255}, {128, 69, 7, 255}},
        {3, {25, 146, 0, 255}, {8, 48, 0, 255}, {16, 97, 0, 255}},
        {4, {96, 145, 184, 255}, {32, 48, 61, 255}, {64, 96, 122, 255}},
        {5, {64, 0, 98, 255}, {21, 0, 32, 255}, {42, 0, 65, 255}},
        {6, {176, 174, 132, 255}, {58, 58, 44, 255}, {117, 116, 88, 255}},
        {7, {174, 69, 135, 255}, {58, 23, 45, 255}, {116, 46, 90, 255}},
        {8, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {9, {255, 255, 255, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}},
    };
    for (const Case& c : cases)
    {
        using M = CharacterMarkerModels;
        // Full rings are drawn unlit: the colour is their first colour too.
        EXPECT_TRUE(HasColours(M::Ring(M::RINGS_PLAIN, c.k, true), c.full, c.full)) << "plain full " << c.k;
        EXPECT_TRUE(HasColours(M::Ring(M::RINGS_PLAIN, c.k, false), c.darkFirst, c.dark)) << "plain dark " << c.k;
        // A set has two slots for a colour, and the dark ring takes the even one: colour 3 is in
        // slot 6.
        EXPECT_EQ(M::sTeamRings[M::RINGS_PLAIN][2 * c.k], M::Ring(M::RINGS_PLAIN, c.k, false));
        for (int set : {M::RINGS_NPC_BOSS, M::RINGS_WORKERS})
        {
            EXPECT_TRUE(HasColours(M::Ring(set, c.k, true), c.full, c.full)) << "set " << set << " " << c.k;
            EXPECT_TRUE(HasColours(M::Ring(set, c.k, false), c.darkFirst, c.dark)) << "set " << set << " " << c.k;
        }
    }
    // Colours run from 0 to 9 and sets from 0 to 2; an index outside gives null rather than a read
    // past the table.
    EXPECT_EQ(CharacterMarkerModels::Ring(0, 10, true), nullptr);
    EXPECT_EQ(CharacterMarkerModels::Ring(0, -1, false), nullptr);
    EXPECT_EQ(CharacterMarkerModels::Ring(3, 0, false), nullptr);
}

TEST_F(CharacterMarkerModelsTest, LoadsEveryMarkerStaticAndHandsTheBloodPoolToTheDying)
{
    MarkerFixture::WriteAllMarkers();
    ASSERT_TRUE(CharacterMarkerModels::Load());
    using M = CharacterMarkerModels;
    // The cast gives the list one element type; without it the braces would mix ShadowBlobObject*
    // with SceneObject* and not compile.
    for (SceneObject* object : {static_cast<SceneObject*>(M::sShadow), M::sHighlightOwn, M::sHighlightNeutral,
                                M::sHighlightEnemy, M::sForHire, M::sContract, M::sFavour, M::sStunStars, M::sTrophy,
                                M::sBribedEye, M::sSpeech, M::sProspectEye})
        EXPECT_NE(object, nullptr);
    ASSERT_NE(M::sRage, nullptr);
    ASSERT_NE(M::sRage->mInside, nullptr);
    EXPECT_EQ(M::sRage->mInside->GetSurfaces()[0]->mColor3.a, 20);
    EXPECT_EQ(M::sHighlightOwn->GetRenderObject()->GetSurfaces()[0]->mColor3.a, 70);
    EXPECT_EQ(M::sShadow->mSecondPart, nullptr);
    EXPECT_NE(M::sBribedEye, M::sProspectEye);
    ASSERT_NE(M::sBlood, nullptr);
    EXPECT_EQ(CharacterEngineObject::sBloodModel, M::sBlood);
    // Everything static; only the blood pool keeps its vertices for its alpha.
    EXPECT_EQ(mRenderer.mDynamic, 0);
    ASSERT_EQ(mRenderer.mKept.size(), 1u);
    EXPECT_EQ(mRenderer.mKept[0], M::sBlood);
    // The 60 are the team rings: 3 sets of 10 colours, full and dark.
    EXPECT_EQ(mRenderer.mUploads, 13 + 1 + 60);

    CharacterMarkerModels::Unload();
    // This pointer aliases sBlood, so Unload has to clear both or this one would dangle.
    EXPECT_EQ(CharacterEngineObject::sBloodModel, nullptr);
    EXPECT_EQ(M::sShadow, nullptr);
    EXPECT_EQ(M::sRage, nullptr);
    // The last slot of the table, set 2 and colour 9: 2 * 9 + 1 = 19.
    EXPECT_EQ(M::sTeamRings[2][19], nullptr);
}

TEST_F(CharacterMarkerModelsTest, AMissingModelLeavesOnlyItsMarkerOut)
{
    // Passing false leaves out the stun stars' file; the shadow's file is removed by hand on the
    // next line.
    MarkerFixture::WriteAllMarkers(false);
    std::filesystem::remove("data/models/general/characters/character_shadow/character_shadow.vxo");
    testing::internal::CaptureStdout();
    // Load succeeds even with files missing, so users of a marker have to check it for null.
    ASSERT_TRUE(CharacterMarkerModels::Load());
    const std::string lines = testing::internal::GetCapturedStdout();
    // Only the stun stars report.
    EXPECT_EQ(lines, "Error loading Stun_stars.vxo\n");
    EXPECT_EQ(CharacterMarkerModels::sStunStars, nullptr);
    EXPECT_EQ(CharacterMarkerModels::sShadow, nullptr);
    EXPECT_NE(CharacterMarkerModels::sTrophy, nullptr);
    EXPECT_NE(CharacterMarkerModels::Ring(0, 3, true), nullptr);
}

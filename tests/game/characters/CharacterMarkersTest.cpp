/*
 * Draws single characters with CharacterMarkers::Draw into a real SceneRenderer and checks which
 * markers are queued, in which queue and at what position. The marker models are replaced by
 * distinct empty objects, so a pointer comparison identifies a marker. A small world makes family
 * 0 the local one with colour 3 and family 1 a rival with colour 5. Families, world, statistics,
 * render options and the level-up star are global, so the fixture sets them up and puts them back
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/VXMath.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/CharacterMarkers.h"
#include "game/characters/LevelUpStar.h"
#include "game/characters/RageEffect.h"
#include "game/characters/ShadowBlobObject.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/RenderOptions.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/BlessCurseParticleSystem.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "tests/engine/render/RecordingRenderer.h"

namespace
{
// A family unit whose signs and modifiers the test sets.
class Unit : public Mafioso
{
public:
    // A family of -1 makes a unit without a family.
    explicit Unit(int family, int mafiosoType = 1) : Mafioso(GUNMAN, mafiosoType)
    {
        InitType();
        SetFamilyIndex(family);
    }
    // Mode 1 brings up the contract sign whoever the family is; mode 2 brings up the favour sign,
    // but only if the family is the local one.
    void Contract(int mode, Family* family)
    {
        mContractMode = mode;
        ContractFamily = family;
    }
    // 1.0 is neutral for both. Ammo above 1 shows the rage effect; armour above 1 counts as a
    // blessing and below 1 as a curse, and either of these gives the sparkle.
    void Modifiers(float armour, float ammo)
    {
        mArmorModifier = armour;
        mAmmoModifier = ammo;
    }
    // The time is on the render clock, so tests add to gGameTime.GetRenderTime().
    void Paralyse(int until) { miParalyzeUntilTime = until; }
};

class Bystander : public Civilian
{
public:
    Bystander() : Civilian(PROSPECT) { InitType(); }
    void BribedBy(int family) { mBribeFamilyID = family; }
};

// Every marker a distinct object without a body (always in the view), so a
// queued entry tells which marker it is.
struct FakeMarkers
{
    // Holding pointers keeps the objects' addresses fixed while the vector grows; the statics
    // point straight at them.
    std::vector<std::unique_ptr<SceneObject>> owned;
    SceneObject* Make()
    {
        owned.emplace_back(new SceneObject());
        return owned.back().get();
    }
    FakeMarkers()
    {
        using M = CharacterMarkerModels;
        // The shadow and the rage effect have types of their own, so they stay out of the owned
        // list and the destructor deletes them by hand.
        M::sShadow = new ShadowBlobObject(nullptr, nullptr);
        M::sRage = new RageEffect();
        M::sHighlightOwn = Make();
        M::sHighlightNeutral = Make();
        M::sHighlightEnemy = Make();
        M::sForHire = Make();
        M::sContract = Make();
        M::sFavour = Make();
        M::sStunStars = Make();
        M::sTrophy = Make();
        M::sBribedEye = Make();
        M::sSpeech = Make();
        M::sProspectEye = Make();
        // Fills all three sets, so that a ring of the wrong set or colour is a different pointer
        // and cannot pass for the right one.
        for (auto& set : M::sTeamRings)
            for (SceneObject*& ring : set)
                ring = Make();
    }
    ~FakeMarkers()
    {
        using M = CharacterMarkerModels;
        delete M::sShadow;
        delete M::sRage;
        M::sShadow = nullptr;
        M::sRage = nullptr;
        // The statics live longer than this object, so they are nulled before the owned markers
        // are freed; otherwise the next test could see dead pointers.
        for (SceneObject** p : {&M::sHighlightOwn, &M::sHighlightNeutral, &M::sHighlightEnemy, &M::sForHire,
                                &M::sContract, &M::sFavour, &M::sStunStars, &M::sTrophy, &M::sBribedEye, &M::sSpeech,
                                &M::sProspectEye})
            *p = nullptr;
        for (auto& set : M::sTeamRings)
            for (SceneObject*& ring : set)
                ring = nullptr;
    }
};

// One scene entry joined with the queue that refers to it; the queue is -1 if none does. The
// object is not owned.
struct Queued
{
    SceneObject* object;
    int queue;
    VX::Matrix world;
};

class CharacterMarkersTest : public ::testing::Test
{
protected:
    // The tests rely on the outcome of this order: families reset, world in place, player setups
    // added, then the players themselves. Player 0 must end up local, since family 0 is taken as
    // the viewer's throughout; if that assertion fails, the test body does not run.
    void SetUp() override
    {
        mSavedCast = gRenderOptions.GetCharacterCastShadows();
        for (Family& family : gFamilies)
            family.Init();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        // The local player on start position 3 (colour 3), a rival on 5.
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 3, 0));
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 5, 1));
        // Captured only to keep the output of adding players out of the test log.
        testing::internal::CaptureStdout();
        g_pWorld->AddPlayer("me", false, true, false);
        g_pWorld->AddPlayer("rival", false, false, false);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(g_pWorld->GetLocalPlayerNumber(), 0);
        mLevelUpStar.reset(new LevelUpStar());
        gLevelUpStar = mLevelUpStar.get();
    }
    // Global pointers are cleared before what they point to is freed, and the world is cleared
    // while g_pWorld still refers to it. The start positions are released so that the next SetUp
    // can hand out 3 and 5 again.
    void TearDown() override
    {
        gLevelUpStar = nullptr;
        mLevelUpStar.reset();
        gRenderOptions.SetCharacterCastShadows(mSavedCast);
        gGameStatistics.Reset();
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Family& family : gFamilies)
            family.Init();
        for (bool& taken : gStartPositionTaken)
            taken = false;
    }

    // The markers of one character drawn at (10, 0, 20), in queuing order.
    std::vector<Queued> Draw(Character& c, bool full = true, bool inside = false, float angle = 0.0f)
    {
        // The scene lives only for this call, so its entries are copied out. The queues hold
        // indices into the entry list, which is why the entries are read first with queue -1 and
        // the queue numbers filled in afterwards.
        SceneRenderer scene;
        scene.BeginFrame();
        VX::Matrix view;
        view.Translate(0.0f, 0.0f, -20.0f);
        scene.SetCamera(view, 0.6f, 1.0f, 100.0f);
        CharacterMarkers::Draw(c, &scene, full, inside, VX::Vec3f(10.0f, 0.0f, 20.0f), angle);
        std::vector<Queued> out(scene.GetEntries().size());
        for (size_t i = 0; i < out.size(); ++i)
        {
            out[i].object = scene.GetEntries()[i].mObject;
            out[i].world = scene.GetEntries()[i].mWorld;
            out[i].queue = -1;
        }
        for (int q = 0; q < SceneRenderer::NUM_QUEUES; ++q)
            for (uint16_t index : scene.GetQueue(q))
                out[index].queue = q;
        EXPECT_TRUE(scene.GetShadowCasters().empty()) << "no marker casts a shadow";
        return out;
    }
    // Returns the first match, or null. The result points into the vector passed in, so a caller
    // that reads its fields must keep that vector; calls on a temporary may only compare with
    // null.
    static const Queued* Find(const std::vector<Queued>& queued, const SceneObject* object)
    {
        for (const Queued& q : queued)
            if (q.object == object)
                return &q;
        return nullptr;
    }
    // The phase of the bobbing in radians: a render time of 1000 gives about 3.33. It must be read
    // at the same render time as the draw it is compared with.
    static float T() { return float(gGameTime.GetRenderTime()) * 0.0033333f; }

    // Declared first and so destroyed last, after the world and the star.
    FakeMarkers mMarkers;
    std::unique_ptr<World> mWorld;
    std::unique_ptr<LevelUpStar> mLevelUpStar;
    RecordingRenderer mRenderer;
    bool mSavedCast = true;
};
} // namespace

TEST_F(CharacterMarkersTest, SignsStackAboveEachOtherAndBob)
{
    using M = CharacterMarkerModels;
    // The trophy cases depend on this: the record below is set for the type GUNMAN.
    ASSERT_GE(GameStatistics::GetCategoryOfType(GUNMAN), 0);
    struct Case
    {
        int contract;
        bool favourOfLocal;
        bool trophy;
        float contractHeight, favourHeight, trophyHeight; // without the bob; < 0: not shown
    };
    // A lone trophy hangs at 3.0. With a contract or favour sign at 2.5 below it, it moves up to
    // 4.0. A favour for another family shows nothing and so leaves the trophy at 3.0.
    const Case cases[] = {
        {0, false, true, -1, -1, 3.0f},     {1, false, true, 2.5f, -1, 4.0f},
        {2, true, true, -1, 2.5f, 4.0f},    {2, false, true, -1, -1, 3.0f},
        {1, false, false, 2.5f, -1, -1},
    };
    for (const Case& c : cases)
    {
        Unit unit(1);
        unit.SetID(7);
        unit.Contract(c.contract, c.favourOfLocal ? &gFamilies[0] : &gFamilies[1]);
        // The statistics are global; without the reset a record from the case before would still
        // show a trophy in the last one.
        gGameStatistics.Reset();
        if (c.trophy)
            gGameStatistics.SetRecordHolder(7, GUNMAN);
        const std::vector<Queued> queued = Draw(unit);
        // The swing is a sixth of a unit either way, so a trophy at 3.0 moves between about 2.83
        // and 3.17.
        const float bob = VX::Sin(T()) / 6.0f;
        const std::pair<SceneObject*, float> signs[] = {
            {M::sContract, c.contractHeight}, {M::sFavour, c.favourHeight}, {M::sTrophy, c.trophyHeight}};
        for (const auto& sign : signs)
        {
            const Queued* q = Find(queued, sign.first);
            if (sign.second < 0)
            {
                EXPECT_EQ(q, nullptr) << "contract " << c.contract;
                continue;
            }
            ASSERT_NE(q, nullptr) << "contract " << c.contract;
            EXPECT_EQ(q->queue, 0);
            // Elements 12, 13 and 14 of the matrix are the position: x and z come from the point
            // given to Draw, and only the height changes with the signs.
            EXPECT_NEAR(q->world.m[13], bob + sign.second, 1e-4f) << "contract " << c.contract;
            EXPECT_FLOAT_EQ(q->world.m[12], 10.0f);
            EXPECT_FLOAT_EQ(q->world.m[14], 20.0f);
        }
    }
}

TEST_F(CharacterMarkersTest, InsideABuildingTheRingIsFullAndUnlitWithABlobShadow)
{
    using M = CharacterMarkerModels;
    struct Case
    {
        bool inside, cast;
        bool full; // which ring
        int queue;
        bool blob;
    };
    // Inside, the shadow option makes no difference: full ring in queue 3 and a blob. Outside, the
    // ring is the dark one in queue 4, and the blob appears only when characters cast no shadows
    // of their own.
    const Case cases[] = {
        {true, true, true, 3, true},
        {true, false, true, 3, true},
        {false, true, false, 4, false},
        {false, false, false, 4, true},
    };
    for (const Case& c : cases)
    {
        gRenderOptions.SetCharacterCastShadows(c.cast);
        Unit unit(0);
        const std::vector<Queued> queued = Draw(unit, true, c.inside);
        // The local family stands on start position 3: colour 3.
        const Queued* ring = Find(queued, M::Ring(M::RINGS_PLAIN, 3, c.full));
        ASSERT_NE(ring, nullptr) << c.inside << c.cast;
        EXPECT_EQ(ring->queue, c.queue);
        // The two versions exclude each other; queuing both would draw one ring over the other.
        EXPECT_EQ(Find(queued, M::Ring(M::RINGS_PLAIN, 3, !c.full)), nullptr);
        const Queued* blob = Find(queued, M::sShadow);
        EXPECT_EQ(blob != nullptr, c.blob) << c.inside << c.cast;
        if (blob)
        {
            EXPECT_EQ(blob->queue, 3);
        }
    }
    // A business worker wears the workers' ring; a rival its own colour.
    Unit worker(0, Mafioso::kWorker);
    // The worker belongs to the local family, so the colour is still 3 and only the set changes.
    EXPECT_NE(Find(Draw(worker), M::Ring(M::RINGS_WORKERS, 3, false)), nullptr);
    Unit rival(1);
    EXPECT_NE(Find(Draw(rival), M::Ring(M::RINGS_PLAIN, 5, false)), nullptr);
    // Not full (a model view): no ring at all.
    Unit shown(0);
    for (const Queued& q : Draw(shown, false))
        for (auto& set : M::sTeamRings)
            for (SceneObject* ring : set)
                EXPECT_NE(q.object, ring);
}

TEST_F(CharacterMarkersTest, HighlightRingsByFamilyAndTheOverlayList)
{
    using M = CharacterMarkerModels;
    Unit own(0), rival(1), loner(-1);
    Bystander civilian;
    struct Case
    {
        Character* c;
        SceneObject* ring;
        // Whether the draw also puts the character on the level-up star's list.
        bool listed;
    };
    const Case cases[] = {
        {&own, M::sHighlightOwn, true},
        {&rival, M::sHighlightEnemy, false},
        {&loner, M::sHighlightEnemy, false},
        {&civilian, M::sHighlightNeutral, false},
    };
    for (const Case& c : cases)
    {
        // A highlight lasts for one draw, which clears the flag, so it has to be set again for
        // each case.
        c.c->GetVisual().SetHighlighted(true);
        const std::vector<Queued> queued = Draw(*c.c);
        const Queued* ring = Find(queued, c.ring);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->queue, 3);
        EXPECT_FALSE(c.c->GetVisual().IsHighlighted()) << "cleared once drawn";
        EXPECT_EQ(!mLevelUpStar->GetCharacters().empty(), c.listed);
        // Drawn again without a new highlight: no ring.
        EXPECT_EQ(Find(Draw(*c.c), c.ring), nullptr);
        // Rendering the star empties its list. Without this the own unit would still be listed
        // when the rival's case expects an empty list.
        SceneRenderContext context;
        mLevelUpStar->Render(context);
    }
    // A mafioso without a family and without a group wears no team ring.
    for (const Queued& q : Draw(loner))
        for (auto& set : M::sTeamRings)
            for (SceneObject* r : set)
                EXPECT_NE(q.object, r);
}

// The eye over a civilian tells the local family that it bribed him; the eye
// over the unit a family's last favour brought in shows to that family only,
// and to any other family he wears no ring at all.
TEST_F(CharacterMarkersTest, TheBribedAndTheFavourEyesShowOnlyToTheFamilyTheyServe)
{
    using M = CharacterMarkerModels;
    // The slots the game gives the families as it sets them up.
    for (int i = 0; i < Family::kNumFamilies; ++i)
        gFamilies[i].mIndex = i;
    struct Bribe
    {
        int family;
        bool eye;
    };
    // Only a bribe by the local family shows the eye; -1 stands for nobody.
    for (const Bribe& b : {Bribe{0, true}, Bribe{1, false}, Bribe{-1, false}})
    {
        Bystander civilian;
        civilian.BribedBy(b.family);
        EXPECT_EQ(Find(Draw(civilian), M::sBribedEye) != nullptr, b.eye) << "bribed by " << b.family;
    }

    struct Favour
    {
        int family;
        bool favourProspect;
        bool eye;
        bool ring;
    };
    // The third case is the telling one: a rival's favour unit gets neither eye nor ring, so
    // nothing marks him as the rival's. Once he is no longer the favour unit, his ring returns.
    const Favour cases[] = {
        {0, true, true, true},
        {0, false, false, true},
        {1, true, false, false},
        {1, false, false, true},
    };
    for (const Favour& c : cases)
    {
        Unit unit(c.family);
        unit.SetID(40 + c.family);
        // -1 matches neither unit, whose IDs are 40 and 41.
        gFamilies[c.family].mFavorProspectId = c.favourProspect ? unit.GetID() : -1;
        const std::vector<Queued> queued = Draw(unit);
        const int colour = CharacterMarkers::FamilyColourIndex(&gFamilies[c.family]);
        EXPECT_EQ(Find(queued, M::sProspectEye) != nullptr, c.eye) << "family " << c.family;
        EXPECT_EQ(Find(queued, M::Ring(M::RINGS_PLAIN, colour, false)) != nullptr, c.ring) << "family " << c.family;
        // The family outlives the case, so the ID is taken back here.
        gFamilies[c.family].mFavorProspectId = -1;
    }
}

// A soldier under the NPC boss wears the boss's ring in his family's colour;
// a mafioso without a family wears the colour of his task force (8 or 9),
// none for any other index. Highlighted, the boss's soldier is neutral and
// listed while the boss leads the family (boss modes 1 and 2), else an enemy.
TEST_F(CharacterMarkersTest, TheNPCBossAndTaskForceRingsAndTheBossSoldiersHighlight)
{
    using M = CharacterMarkerModels;
    Unit bossMan(0);
    bossMan.SetNPCBossControlled(true);
    EXPECT_NE(Find(Draw(bossMan), M::Ring(M::RINGS_NPC_BOSS, 3, false)), nullptr);
    // The boss's ring replaces the plain one rather than joining it.
    EXPECT_EQ(Find(Draw(bossMan), M::Ring(M::RINGS_PLAIN, 3, false)), nullptr);
    struct Group
    {
        int index;
        int colour;
    };
    // The colour is 8 plus the index: 0 gives 8 and 1 gives 9. Index 2 would give 10, outside the
    // ten colours, so no ring is drawn.
    for (const Group& g : {Group{0, 8}, Group{1, 9}, Group{2, -1}})
    {
        Unit loner(-1);
        loner.SetTaskForceIndex(g.index);
        const std::vector<Queued> queued = Draw(loner);
        if (g.colour < 0)
        {
            for (const Queued& q : queued)
                for (auto& set : M::sTeamRings)
                    for (SceneObject* r : set)
                        EXPECT_NE(q.object, r) << g.index;
        }
        else
        {
            EXPECT_NE(Find(queued, M::Ring(M::RINGS_PLAIN, g.colour, false)), nullptr) << g.index;
        }
    }
    struct Mode
    {
        int bossMode;
        SceneObject* ring;
        bool listed;
    };
    for (const Mode& m : {Mode{0, M::sHighlightEnemy, false}, Mode{1, M::sHighlightNeutral, true},
                          Mode{2, M::sHighlightNeutral, true}, Mode{3, M::sHighlightEnemy, false}})
    {
        // The mode belongs to the family, not the soldier; bossMan is in family 0.
        gFamilies[0].mBossMode = m.bossMode;
        bossMan.GetVisual().SetHighlighted(true);
        EXPECT_NE(Find(Draw(bossMan), m.ring), nullptr) << m.bossMode;
        EXPECT_EQ(!mLevelUpStar->GetCharacters().empty(), m.listed) << m.bossMode;
        SceneRenderContext context;
        // Empties the star's list, so that mode 3 is not judged by what mode 2 left there.
        mLevelUpStar->Render(context);
    }
    gFamilies[0].mBossMode = 0;
}

TEST_F(CharacterMarkersTest, RageStunAndTheSparkleOfABlessing)
{
    using M = CharacterMarkerModels;
    Unit unit(0);
    // Only the ammo is raised, so rage must show without a sparkle.
    unit.Modifiers(1.0f, 1.5f);
    unit.Paralyse(gGameTime.GetRenderTime() + 1000);
    std::vector<Queued> queued = Draw(unit);
    const Queued* rage = Find(queued, M::sRage);
    ASSERT_NE(rage, nullptr);
    EXPECT_EQ(rage->queue, 3);
    // The stars are one object queued twice, so they are counted; Find would stop at the first.
    int stars = 0;
    for (const Queued& q : queued)
        if (q.object == M::sStunStars)
        {
            ++stars;
            EXPECT_EQ(q.queue, 3);
        }
    EXPECT_EQ(stars, 2);
    EXPECT_EQ(unit.GetVisual().mBlessCurse, nullptr);

    // Blessed: a sparkle joins the world's visual dynamics and ends with the blessing.
    unit.Modifiers(1.5f, 1.0f);
    Draw(unit);
    // Kept because the unit drops its own pointer when the blessing ends, while the test still has
    // to see the flag on the sparkle.
    BlessCurseParticleSystem* sparkle = unit.GetVisual().mBlessCurse;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FALSE(sparkle->mRemoveWhenEmpty);
    EXPECT_EQ(Find(Draw(unit), M::sRage), nullptr);
    // Back to neutral: the next draw tells the sparkle to finish and lets go of it. It is not
    // deleted on the spot, so its last particles can fade out.
    unit.Modifiers(1.0f, 1.0f);
    Draw(unit);
    EXPECT_EQ(unit.GetVisual().mBlessCurse, nullptr);
    EXPECT_TRUE(sparkle->mRemoveWhenEmpty) << "told to finish";

    // Cursed, then dead: the drawing stops, and so does the sparkle.
    unit.Modifiers(0.5f, 1.0f);
    Draw(unit);
    sparkle = unit.GetVisual().mBlessCurse;
    ASSERT_NE(sparkle, nullptr);
    // Draw is what normally ends a sparkle. A character that is no longer drawn needs this call,
    // or the sparkle would go on.
    CharacterMarkers::EndBlessCurse(unit);
    EXPECT_TRUE(sparkle->mRemoveWhenEmpty);
}

TEST_F(CharacterMarkersTest, TheColourIndexIsTheWorldsColourOfTheFamily)
{
    EXPECT_EQ(CharacterMarkers::FamilyColourIndex(&gFamilies[0]), 3);
    EXPECT_EQ(CharacterMarkers::FamilyColourIndex(&gFamilies[1]), 5);
    EXPECT_EQ(CharacterMarkers::FamilyColourIndex(nullptr), -1);
    // This family has no player in the world, so its colour matches none and the answer is -1, the
    // same as for null.
    Family stranger;
    stranger.mColor = 0x123456;
    EXPECT_EQ(CharacterMarkers::FamilyColourIndex(&stranger), -1);
}

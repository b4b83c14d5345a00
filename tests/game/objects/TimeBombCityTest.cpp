// A time bomb planted in a building of the sample city, in a world stepped
// through the lockstep's host packets: the blast kills everyone inside, hurts
// the one standing at the wall, leaves the building a ruin and throws its
// rubble; three seconds later the bodies are gone, but for the family capo's.
// Played twice in a row, the synchronisation values and the world digest
// agree at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/BuildingExplosion.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/objects/Debris.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/Dynamite.h"
#include "game/objects/Explosion.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/Grenade.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Rocket.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/TimeBomb.h"
#include "game/play/WeaponEffects.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 200;
const float kFuse = 1.0f;

// A unit that stands where it is put: only the blast moves anything here.
class Bystander : public Mafioso
{
public:
    Bystander(ECharacterType type, Family* family, const VX::Vec2f& at, bool familySoldier = false)
        : Mafioso(type), mFamilySoldier(familySoldier)
    {
        InitType();
        SetFamily(family);
        SetPos(at.x, at.y);
    }
    void Update() override {}
    bool IsFamilySoldier() const override { return mFamilySoldier; }
    bool mFamilySoldier;
};

struct Play
{
    std::vector<StepRecord> steps;
    int blastStep = -1;        // the step the building went
    int clearedStep = -1;      // the step the bodies went
    int explosionGone = -1;    // the step the ruin stopped sinking
    int rubble = 0;            // pieces made in the blast's step
    int expectedRubble = -1;
    bool demolished = false;
    bool insideDeadAtBlast = false;
    int ringDamage = -1;       // what the unit at the wall took, after its armour
    bool bodiesGone = false;
    bool capoStays = false;
    bool headline = false;
    // What this machine showed of the ruin, made after the steps: the most
    // fire blasts and smoke particles standing at once, and whether the
    // smoke was let go to fade once the ruin was gone.
    size_t mostBlasts = 0;
    size_t mostSmoke = 0;
    bool smokeFading = false;
    // Whether the local generator moved in each step.
    std::vector<bool> localDrawn;
};

class TimeBombCityTest : public TestSupport::SampleCityFixture
{
protected:
    TimeBombCityTest() : SampleCityFixture("time_bomb_city") {}

    // The first ordinary building of at least 2 x 2 cells with a street cell
    // at its left wall.
    static Building* PickBuilding(VX::Vec2i& street)
    {
        for (Building* building : gBuildings)
        {
            if (building == nullptr || building->GetBusinessKind() == EBusinessKind::DEMOLISHED ||
                building->GetCornerType() != 0 || building->GetBuildingType() == static_cast<EBuildingType>(9))
                continue;
            VX::Vec2i footprint;
            building->GetFootprint(footprint);
            if (footprint.x < 2 || footprint.y < 2)
                continue;
            building->LocalTileToWorldTile(street, VX::Vec2i(-1, 0));
            const MapElement* element = gMap->GetElementTilePos(street);
            if (element != nullptr && element->mBuilding == nullptr)
                return building;
        }
        return nullptr;
    }

    template <typename T>
    static std::vector<T*> OfKind(const std::vector<Dynamic*>& dynamics)
    {
        std::vector<T*> found;
        for (Dynamic* dynamic : dynamics)
            if (T* of = dynamic_cast<T*>(dynamic))
                found.push_back(of);
        return found;
    }

    static VX::Vec2f CellCentre(const VX::Vec2i& cell)
    {
        return VX::Vec2f(5.0f * static_cast<float>(cell.x) + 2.5f, 5.0f * static_cast<float>(cell.y) + 2.5f);
    }

    // With `presented`, the world's presentation runs after every step, as
    // the frame does.
    Play PlayOnce(bool presented = false)
    {
        Play play;
        EXPECT_TRUE(Debris::LoadResources());
        // The buildings take their kinds from the business properties.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(BusinessProperties::Load(nullptr));
        // The suite's other tests count on the files' defaults: kept, and put back.
        const std::vector<CharacterProperties> savedProperties(std::begin(gCharacterProperties),
                                                               std::end(gCharacterProperties));
        const int savedMultipliers[5] = {gSittingAccuracyMultiplier, gSittingArmorMultiplier,
                                         gStandingArmorMultiplier, gFortifyingAccuracyMultiplier,
                                         gFortifyingArmorMultiplier};
        LoadCharacterProperties();
        testing::internal::GetCapturedStdout();
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("timebombcity.ini",
                               std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        NewspaperBoy::ClearHeadlines();
        TestSupport::CityGame game("timebombcity.ini", 2027);
        World& world = game.GetWorld();

        VX::Vec2i streetCell;
        Building* building = PickBuilding(streetCell);
        EXPECT_NE(building, nullptr) << "the sample city has a plain building by a street";
        if (building == nullptr)
            return play;
        VX::Vec2i footprint;
        building->GetFootprint(footprint);
        play.expectedRubble = BuildingExplosion::RubbleCount(footprint.x, footprint.y, 0);
        VX::Vec2i first, second;
        building->LocalTileToWorldTile(first, VX::Vec2i(0, 0));
        building->LocalTileToWorldTile(second, VX::Vec2i(1, 1));

        // The bomber and a guest inside, the family's capo in the back, and
        // a passer-by at the wall.
        Bystander* bomber = new Bystander(GUNMAN, &gFamilies[0], CellCentre(first));
        Bystander* lawyer = new Bystander(BOYLAWYER, &gFamilies[1], CellCentre(second));
        Bystander* capo = new Bystander(GUNMAN, &gFamilies[1], CellCentre(second), true);
        capo->SetRank(2);
        Bystander* passer = new Bystander(GUNMAN, &gFamilies[1], CellCentre(streetCell));
        const int ringBefore = passer->GetDamage();
        for (Character* unit : std::vector<Character*>{bomber, lawyer, capo, passer})
            WorldTestSupport::Insert(unit);
        const int bomberId = bomber->GetID(), lawyerId = lawyer->GetID(), capoId = capo->GetID();

        const VX::Vec2f at = CellCentre(second);
        TimeBomb* bomb = new TimeBomb(bomber, at, kFuse);
        world.AddDeterministicDynamic(bomb);
        const int bombSlot = bomb->mIndex;
        const int buildingId = building->GetId();
        SmokeParticleSystem* smoke = nullptr;

        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            const uint32_t localBefore[2] = {gRandomLocal.mWord0, gRandomLocal.mWord1};
            if (!WorldTestSupport::StepWithHostPacket(world))
                break;
            play.localDrawn.push_back(gRandomLocal.mWord0 != localBefore[0] || gRandomLocal.mWord1 != localBefore[1]);
            if (presented)
            {
                // Counted before the view moves them: a blast without its
                // pictures loaded is over at its first update.
                world.UpdatePresentation();
                const std::vector<Explosion*> blasts = OfKind<Explosion>(world.GetVisualDynamics());
                play.mostBlasts = std::max(play.mostBlasts, blasts.size());
                world.UpdateView();
                if (smoke == nullptr)
                    smoke = BuildingSmokeOf(world, buildingId);
                const std::vector<SmokeParticleSystem*> clouds = OfKind<SmokeParticleSystem>(world.GetVisualDynamics());
                if (smoke != nullptr && std::find(clouds.begin(), clouds.end(), smoke) != clouds.end())
                {
                    play.mostSmoke = std::max(play.mostSmoke, smoke->GetParticleList(0).size());
                    play.smokeFading = smoke->mRemoveWhenEmpty;
                }
            }
            play.steps.push_back(StepRecord::Take(gGameTime.GetStep(), world.GetDigest()));
            const int index = static_cast<int>(play.steps.size()) - 1;
            const std::vector<Dynamic*>& dynamics = world.GetDeterministicDynamics();
            const bool exploding = std::any_of(dynamics.begin(), dynamics.end(), [](Dynamic* d) {
                return dynamic_cast<BuildingExplosion*>(d) != nullptr;
            });
            if (play.blastStep < 0 && exploding)
            {
                play.blastStep = index;
                play.demolished = building->GetBusinessKind() == EBusinessKind::DEMOLISHED;
                play.insideDeadAtBlast = bomber->GetHitPoints() <= 0 && lawyer->GetHitPoints() <= 0 &&
                                         capo->GetHitPoints() <= 0;
                play.ringDamage = passer->GetDamage() - ringBefore;
                const float now = static_cast<float>(gGameTime.GetTime()) * 0.001f;
                for (Dynamic* dynamic : dynamics)
                {
                    const Debris* piece = dynamic_cast<const Debris*>(dynamic);
                    play.rubble += piece != nullptr && piece->mSpawnTime == now && piece->mKind < Debris::HANDGRENADE;
                }
                const std::vector<NewspaperBoy::Headline>& headlines = NewspaperBoy::GetHeadlines();
                play.headline = std::any_of(headlines.begin(), headlines.end(),
                                            [](const NewspaperBoy::Headline& h) { return h.mHeadline == 76; });
            }
            const bool bombThere = dynamics.size() > static_cast<size_t>(bombSlot) &&
                                   dynamics[static_cast<size_t>(bombSlot)] == bomb;
            if (play.blastStep >= 0 && play.clearedStep < 0 && !bombThere)
            {
                play.clearedStep = index;
                play.bodiesGone = gCharacterTable[static_cast<size_t>(bomberId)] == nullptr &&
                                  gCharacterTable[static_cast<size_t>(lawyerId)] == nullptr;
                play.capoStays = gCharacterTable[static_cast<size_t>(capoId)] == capo;
            }
            if (play.blastStep >= 0 && play.explosionGone < 0 && !exploding)
                play.explosionGone = index;
        }
        testing::internal::GetCapturedStdout();

        game.Stop();
        NewspaperBoy::ClearHeadlines();
        Debris::FreeResources();
        gBusinessVisitors.Clear();
        UnloadCharacterProperties();
        std::copy(savedProperties.begin(), savedProperties.end(), std::begin(gCharacterProperties));
        gSittingAccuracyMultiplier = savedMultipliers[0];
        gSittingArmorMultiplier = savedMultipliers[1];
        gStandingArmorMultiplier = savedMultipliers[2];
        gFortifyingAccuracyMultiplier = savedMultipliers[3];
        gFortifyingArmorMultiplier = savedMultipliers[4];
        return play;
    }
};

TEST_F(TimeBombCityTest, AProjectileAcrossACutCornerIsMirroredAboutTheDoorLine)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(BusinessProperties::Load(nullptr));
    testing::internal::GetCapturedStdout();
    Load();
    ASSERT_NE(gMap, nullptr);
    Building* corner = nullptr;
    for (Building* building : gBuildings)
        if (building != nullptr && building->GetCornerType() != 0 && corner == nullptr)
            corner = building;
    ASSERT_NE(corner, nullptr) << "the sample city has a corner shop";
    VX::Vec2i front, back;
    corner->GetSizes(front, back);
    const float w = 5.0f * static_cast<float>(front.x);
    const float d = 5.0f * static_cast<float>(front.y + back.y);
    // Both points lie in the corner's cell, either side of its cut: the far
    // front corner (type 1) or the near one (type 2).
    const bool far = corner->GetCornerType() == 1;
    const VX::Vec2f street = corner->LocalToWorld(VX::Vec2f(far ? w - 2.0f : 2.0f, d - 2.0f));
    const VX::Vec2f inside = corner->LocalToWorld(VX::Vec2f(far ? w - 3.0f : 3.0f, d - 3.0f));
    ASSERT_TRUE(corner->IsPointOutside(street));
    ASSERT_FALSE(corner->IsPointOutside(inside));
    ASSERT_EQ(gMap->GetElement(street), gMap->GetElement(inside));

    gGameTime.SetStepLength(64);
    gGameTime.SetStep(0);
    Grenade grenade;
    grenade.mRestitution = 1.0f;
    grenade.mGravity = 0.0f;
    grenade.mCollideWithGround = false;
    grenade.mPosition = VX::Vec3f(street.x, 20.0f, street.y);
    const float speed = 1.5f / 0.064f;
    const VX::Vec2f towards((inside.x - street.x) / 1.4142135f, (inside.y - street.y) / 1.4142135f);
    grenade.mVelocity = VX::Vec3f(towards.x * speed, 0.0f, towards.y * speed);
    gGameTime.SetStep(1);
    grenade.Update();

    VX::Vec2f a, b;
    corner->GetDoorSegment(a, b);
    VX::Vec2f n(b.x - a.x, b.y - a.y);
    const float length = n.Len();
    ASSERT_GT(length, 0.0f);
    n = VX::Vec2f(n.x / length, n.y / length);
    const float along = towards.x * speed * n.x + towards.y * speed * n.y;
    const VX::Vec2f mirrored(towards.x * speed - 2.0f * along * n.x, towards.y * speed - 2.0f * along * n.y);
    EXPECT_NEAR(grenade.mVelocity.x, mirrored.x, 1e-3f);
    EXPECT_NEAR(grenade.mVelocity.z, mirrored.y, 1e-3f);
    // Back where it was, then on along the mirrored velocity.
    EXPECT_NEAR(grenade.mPosition.x, street.x + mirrored.x * 0.064f, 1e-3f);
    EXPECT_NEAR(grenade.mPosition.z, street.y + mirrored.y * 0.064f, 1e-3f);
    BusinessProperties::Clear();
    MapLoader::Unload();
}

TEST_F(TimeBombCityTest, TheShippedBlastModelsAndPicturesLoad)
{
    EXPECT_TRUE(Dynamite::LoadResources());
    EXPECT_TRUE(GasGrenade::LoadResources());
    EXPECT_TRUE(DoorBomb::LoadResources());
    testing::internal::CaptureStdout();
    const bool rocket = Rocket::LoadResources();
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rocket) << lines;
    EXPECT_NE(Dynamite::sModel, nullptr);
    EXPECT_NE(GasGrenade::sModel, nullptr);
    EXPECT_NE(DoorBomb::sModel, nullptr);
    ASSERT_NE(Rocket::sModel, nullptr);
    ASSERT_NE(Rocket::sGlow, nullptr);
    ASSERT_FALSE(Rocket::sGlow->mRenderObject->mSurfaces.empty());
    EXPECT_EQ(Rocket::sGlow->mRenderObject->mSurfaces[0]->mColor3.a, 30);
    EXPECT_EQ(GrenadeExplosion::sFrames.size(), static_cast<size_t>(GrenadeExplosion::kFrameCount));
    // A stick lies on the ground as high as its model is round.
    Dynamite stick;
    EXPECT_EQ(stick.mModel, Dynamite::sModel);
    EXPECT_GT(stick.mModelHeight, 0.0f);
    Rocket::FreeResources();
    DoorBomb::FreeResources();
    GasGrenade::FreeResources();
    Dynamite::FreeResources();
    EXPECT_EQ(Rocket::sModel, nullptr);
    EXPECT_TRUE(GrenadeExplosion::sFrames.empty());
}

TEST_F(TimeBombCityTest, ABombBringsTheBuildingDownAndClearsItAlikeTwice)
{
    const Play first = PlayOnce();
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));

    // The fuse of a second runs out in the sixteenth step of 64 ms.
    ASSERT_GE(first.blastStep, 0);
    EXPECT_EQ(first.blastStep, 15);
    EXPECT_TRUE(first.demolished);
    EXPECT_TRUE(first.insideDeadAtBlast) << "everyone inside dies";
    EXPECT_GT(first.ringDamage, 0) << "the one at the wall is hurt";
    EXPECT_GT(first.expectedRubble, 0);
    EXPECT_EQ(first.rubble, first.expectedRubble);
    EXPECT_TRUE(first.headline);

    // Three seconds on, the bodies go but the capo's, and the bomb with them.
    ASSERT_GT(first.clearedStep, first.blastStep);
    EXPECT_GE((first.clearedStep - first.blastStep) * 64, 3000);
    EXPECT_LE((first.clearedStep - first.blastStep) * 64, 3000 + 2 * 64);
    EXPECT_TRUE(first.bodiesGone);
    EXPECT_TRUE(first.capoStays);
    // The ruin sinks for a few seconds and is gone well inside the run.
    EXPECT_GT(first.explosionGone, first.blastStep);

    const Play second = PlayOnce();
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.blastStep, first.blastStep);
    EXPECT_EQ(second.clearedStep, first.clearedStep);
    EXPECT_EQ(second.explosionGone, first.explosionGone);
}

// The ruin's fire and smoke are this machine's own look: made after the step
// by the world's presentation, they change nothing any step computes, and a
// world stepped without them draws nothing of the local generator.
TEST_F(TimeBombCityTest, TheRuinsFireAndSmokeShowAfterTheStepsAndChangeNoStep)
{
    const Play shown = PlayOnce(true);
    const Play unshown = PlayOnce(false);
    ASSERT_EQ(shown.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(unshown.steps.size(), shown.steps.size());
    for (size_t i = 0; i < shown.steps.size(); ++i)
        ASSERT_TRUE(shown.steps[i] == unshown.steps[i]) << "apart at step " << shown.steps[i].step;
    ASSERT_EQ(shown.blastStep, unshown.blastStep);
    ASSERT_GE(shown.blastStep, 0);

    // A plain building bursts five blasts out of its front at once and four
    // times more in its first 0.7 s; its smoke pours out of its open sides.
    EXPECT_GE(shown.mostBlasts, 5u);
    EXPECT_GT(shown.mostSmoke, 50u);
    EXPECT_TRUE(shown.smokeFading) << "the smoke fades once the ruin has sunk";
    EXPECT_GT(shown.explosionGone, shown.blastStep);
    EXPECT_EQ(unshown.mostBlasts, 0u);
    // While the ruin burns and smokes no step draws the local generator (a
    // newspaper boy made later picks his idle look from it).
    for (const Play* play : {&shown, &unshown})
        for (int i = play->blastStep; i <= play->explosionGone; ++i)
            EXPECT_FALSE(play->localDrawn[static_cast<size_t>(i)]) << "drawn in step " << i;
}
} // namespace

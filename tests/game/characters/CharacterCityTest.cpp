// Characters in the sample city, loaded as a game start loads it: many come
// into play and leave it, are selected and look around, and everything that
// points at them (the cells, the viewer counts, the selection) must agree with
// the characters in play after every step. Played twice from the same seed,
// the synchronised generators and the world's digest agree at every step.
// Drawn at 60 or at 5 frames a second, or not at all, the steps end alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterInspector.h"
#include "game/characters/CharacterInspectorView.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/CharacterVisual.h"
#include "game/characters/LevelUpStar.h"
#include "game/characters/RageEffect.h"
#include "engine/ui/Container.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/MapFileNames.h"
#include "game/play/MapLoader.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/StepRecord.h"

namespace
{
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";
const int kSteps = 100;
const int kActivations = 500;
const int kSlots = 4;
const ECharacterType kNoType = static_cast<ECharacterType>(-1);
// The types with shipped property files, which the city's people are made of.
const ECharacterType kTypes[] = {CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, HOODLUMLEADER, NPCSTOREMANAGER,
                                 NEWSPAPERBOY,  GUNMAN,          STREETGIRL, BOUNCER,      HENCHMAN,
                                 PELNO,         HOODLUM,         PROSPECT,   CONSTRUCTIONWORKER};

// The test's own choice of what happens; the game's generators are the
// subject, so the script draws from none of them.
class Script
{
public:
    uint32_t Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return mState >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t mState = 20261217u;
};

// The signs and modifiers that the abilities and contracts will set, reached
// the way a unit class reaches them.
struct MarkedState : Character
{
    static void Mark(Character& c, uint32_t what, int now)
    {
        float Character::*armour = &MarkedState::mArmorModifier;
        float Character::*ammo = &MarkedState::mAmmoModifier;
        int Character::*contract = &MarkedState::mContractMode;
        int Character::*paralysed = &MarkedState::miParalyzeUntilTime;
        c.*armour = what == 0 ? 1.5f : what == 1 ? 0.5f : 1.0f;
        c.*ammo = what == 2 ? 1.5f : 1.0f;
        c.*contract = what == 3 ? 1 : 0;
        c.*paralysed = what == 4 ? now + 400 : -1;
    }
};

class CharacterCityTest : public TestSupport::SampleCityFixture
{
protected:
    CharacterCityTest() : SampleCityFixture("character_city") {}

    void SetUp() override
    {
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoadCharacterProperties();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
    }

    void TearDown() override
    {
        g_pWorld = nullptr;
        mWorld.reset();
        UnloadCharacterProperties();
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
        SampleCityFixture::TearDown();
    }

    // The map's steps of a game start, over the copies of the shipped files,
    // into a new tile engine, helper manager and visibility map.
    void LoadCity()
    {
        gMapIniFile = VX::IniFile::Open(kMapIni, false);
        ASSERT_NE(gMapIniFile, nullptr);
        const MapFileNames names = MapFileNames::FromMapIni(*gMapIniFile);
        mEngine.reset(new TileEngine());
        gTileEngine = mEngine.get();
        mHelpers.reset(new HelperManager());
        gHelperManager = mHelpers.get();
        mVisibility.reset(new VisibilityMap());
        gVisibilityMap = mVisibility.get();
        testing::internal::CaptureStdout();
        const bool visibility = MapLoader::LoadVisibility(names.mVisibility);
        const bool tiles = MapLoader::LoadTileMap(names.mTileMap);
        if (tiles)
        {
            MapLoader::BuildMap();
            MapLoader::InitBuildings();
            MapLoader::LoadOrGenerateSeekCover(names.mSeekCoverMap);
            MapLoader::LoadOrGenerateRooms(names.mRoomMap);
        }
        const std::string lines = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(visibility && tiles) << lines;
        ASSERT_NE(gMap, nullptr);
    }

    // Characters go before the map: they leave their cells as they go.
    void UnloadCity()
    {
        mWorld->Clear();
        MapLoader::Unload();
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
    }

    static int SlotOf(const Character* character) { return character->GetID() % kSlots; }

    static VX::Vec2i TileOf(const Character* character) { return gMap->GetTilePos(character->GetPos()); }

    // A unit class looks from its tile in its facing once per step.
    static void Look(Character* character)
    {
        const VX::Vec2i tile = TileOf(character);
        character->UpdateVisibleArea(tile.x, tile.y, character->GetDirectionIndex(), false, SlotOf(character), false);
    }

    // A character that leaves play first takes its sight off the map.
    void Remove(int id)
    {
        Character* character = Character::FromID(id);
        ASSERT_NE(character, nullptr);
        character->UpdateVisibleArea(-1, -1, 0, false, SlotOf(character), false);
        mSelected.erase(id);
        mWorld->DeActivateCharacter(id, false);
        EXPECT_EQ(Character::FromID(id), nullptr);
    }

    // What points at the characters agrees with the characters in play.
    void ExpectConsistent(int step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        std::map<const MapElement*, int> standing;
        std::vector<int> viewers(static_cast<size_t>(gMap->GetWidth() * gMap->GetHeight() * kSlots), 0);
        const int width = gMap->GetWidth();
        for (int id : gActiveCharacterIDs)
        {
            const Character* character = Character::FromID(id);
            ASSERT_NE(character, nullptr) << id;
            ASSERT_EQ(character->GetCurrentElement(), gMap->GetElement(character->GetPos())) << id;
            ++standing[character->GetCurrentElement()];
            if (character->GetSightX() == -1 && character->GetSightY() == -1)
                continue;
            const int range = GetCharacterProperties(character->GetVisualType())->mVisualRange / 5;
            gVisibilityMap->BeginQuery(character->GetSightX(), character->GetSightY(),
                                       character->GetDirectionIndex(), range, false, false);
            while (gVisibilityMap->HasNext())
            {
                const VX::Vec2i tile = gVisibilityMap->Next();
                if (gMap->IsLegal(tile))
                    ++viewers[static_cast<size_t>((tile.y * width + tile.x) * kSlots + SlotOf(character))];
            }
        }
        for (int y = 0; y < gMap->GetHeight(); ++y)
            for (int x = 0; x < width; ++x)
            {
                const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
                ASSERT_EQ(static_cast<int>(element->mCharacters.size()), standing[element]) << x << ", " << y;
                for (const Character* character : element->mCharacters)
                    ASSERT_EQ(Character::FromID(character->GetID()), character) << "a character out of play";
                for (int slot = 0; slot < kSlots; ++slot)
                    ASSERT_EQ(element->mViewers[slot], viewers[static_cast<size_t>((y * width + x) * kSlots + slot)])
                        << x << ", " << y << " slot " << slot;
            }
        std::set<int> selected;
        for (const Character* character : gSelectedCharacters)
        {
            ASSERT_EQ(Character::FromID(character->GetID()), character) << "a selected character out of play";
            ASSERT_TRUE(selected.insert(character->GetID()).second) << "selected twice";
        }
        ASSERT_EQ(selected, mSelected);
    }

    // Draws every character in play, the way the world's drawing pass does:
    // the ones on drawn tiles and those fading out, then the scene.
    void DrawFrame()
    {
        gGameTime.MarkStep();
        mScene.BeginFrame();
        VX::Matrix view;
        view.Translate(-60.0f, -80.0f, -50.0f);
        mScene.SetCamera(view, 1.2f, 1.0f, 1000.0f);
        // A frame of 30 ms: the sparkle emits two particles a character.
        if (mDecorate && gTileEngine != nullptr)
            gTileEngine->mFrameTime = 30;
        for (int id : gActiveCharacterIDs)
        {
            Character* character = Character::FromID(id);
            if (mDecorate)
                character->GetVisual().SetHighlighted(true);
            character->Render(false);
            character->Render(true);
        }
        if (mDecorate && gLevelUpStar != nullptr)
        {
            mOverlaid += gLevelUpStar->GetCharacters().size();
            gLevelUpStar->AddToScene();
        }
        if (mDecorate)
            for (const SceneRenderer::SceneEntry& entry : mScene.GetEntries())
                mMarkersQueued += entry.mObject == static_cast<SceneObject*>(CharacterMarkerModels::sRage) ||
                                  entry.mObject == CharacterMarkerModels::sStunStars ||
                                  entry.mObject == CharacterMarkerModels::sContract ||
                                  entry.mObject == CharacterMarkerModels::sHighlightEnemy;
        mScene.Render(float(gGameTime.GetRenderTime()) * 0.001f);
        if (mDecorate && gCharacterInspector.mView != nullptr)
        {
            // A click on every line in turn folds and unfolds the groups.
            gCharacterInspector.mView->OnMouseUp(0, 5, (mFramesDrawn * 15) % 300);
            for (const std::string& line : gCharacterInspector.mView->mLines)
                mInspectedLines += !line.empty();
        }
        mFramesDrawn += 1;
    }

    // framesPerStep frames after every stepsPerFrame-th step; 0 draws none.
    std::vector<StepRecord> Play(int framesPerStep = 0, int stepsPerFrame = 1)
    {
        std::vector<StepRecord> records;
        LoadCity();
        if (HasFatalFailure())
            return records;
        DeterministicRandom::SeedGame(DeterministicRandom::SessionSeed(31337));
        gGameTime.SetStep(0);
        mWorld->Init(true, true);
        Script script;
        int activated = 0;
        for (int step = 0; step < kSteps; ++step)
        {
            gGameTime.SetStep(step);
            // Five come into play each step, from the back of the free ids.
            for (int i = 0; i < kActivations / kSteps; ++i)
            {
                const ECharacterType type = kTypes[script.Below(sizeof(kTypes) / sizeof(kTypes[0]))];
                Character* character = mWorld->ActivateCharacter(type, nullptr, false, kNoType, -1);
                if (character == nullptr)
                {
                    ADD_FAILURE() << "no character at step " << step;
                    return records;
                }
                ++activated;
                character->ResetStateChangeTime();
                if (script.Below(3) == 0)
                {
                    character->GetVisual().SetVisible(true);
                    mSelected.insert(character->GetID());
                }
            }
            // Some walk a little or jump, turn, and are selected or let go.
            for (int id : gActiveCharacterIDs)
            {
                Character* character = Character::FromID(id);
                const uint32_t what = script.Below(8);
                if (what < 3)
                    character->SetPos(character->GetPosX() + static_cast<float>(script.Below(9)) - 4.0f,
                                      character->GetPosY() + static_cast<float>(script.Below(9)) - 4.0f);
                else if (what == 3)
                    character->SetPos(static_cast<float>(script.Below(130)) - 5.0f,
                                      static_cast<float>(script.Below(110)) - 5.0f);
                else if (what == 4)
                    character->FaceTowards(static_cast<float>(script.Below(5)) - 2.0f,
                                           static_cast<float>(script.Below(5)) - 2.0f, false);
                else if (what == 5)
                {
                    const bool select = script.Below(2) == 0;
                    character->GetVisual().SetVisible(select);
                    if (select)
                        mSelected.insert(id);
                    else
                        mSelected.erase(id);
                }
                Look(character);
            }
            // Signs and modifiers for the markers, on this run and its twin alike.
            if (mMarked)
                for (int id : gActiveCharacterIDs)
                    MarkedState::Mark(*Character::FromID(id), script.Below(6), step * gGameTime.GetStepLength());
            if (mDecorate)
                gCharacterInspector.Update();
            // And some leave play, selected or not.
            const int leaving = static_cast<int>(script.Below(7));
            for (int i = 0; i < leaving && !gActiveCharacterIDs.empty(); ++i)
            {
                auto it = gActiveCharacterIDs.begin();
                std::advance(it, script.Below(static_cast<uint32_t>(gActiveCharacterIDs.size())));
                Remove(*it);
            }
            ExpectConsistent(step);
            if (HasFatalFailure())
                return records;
            if (framesPerStep > 0 && step % stepsPerFrame == 0)
                for (int frame = 0; frame < framesPerStep; ++frame)
                    DrawFrame();
            mMostInPlay = std::max(mMostInPlay, gActiveCharacterIDs.size());
            mMostSelected = std::max(mMostSelected, gSelectedCharacters.size());
            for (int id : gActiveCharacterIDs)
                mCharactersSeen += Character::FromID(id)->GetCurrentElement() != nullptr &&
                                   Character::FromID(id)->GetCurrentElement()->IsVisibleTo(SlotOf(Character::FromID(id)));
            records.push_back(StepRecord::Take(step, mWorld->GetDigest()));
        }
        EXPECT_EQ(activated, kActivations);

        // The rest leave play; nothing is left pointing at them.
        while (!gActiveCharacterIDs.empty())
            Remove(gActiveCharacterIDs.front());
        ExpectConsistent(kSteps);
        EXPECT_TRUE(gSelectedCharacters.empty());
        EXPECT_EQ(gFreeCharacterIDs.size(), gCharacterTable.size()) << "every id free again";
        UnloadCity();
        gGameTime.SetStep(0);
        return records;
    }

    std::unique_ptr<World> mWorld;
    SceneRenderer mScene;
    int mFramesDrawn = 0;
    std::set<int> mSelected;
    size_t mMostInPlay = 0;
    size_t mMostSelected = 0;
    int mCharactersSeen = 0;
    // Signs and modifiers set; markers, overlay and inspector shown and clicked.
    bool mMarked = false;
    bool mDecorate = false;
    size_t mOverlaid = 0;
    int mMarkersQueued = 0;
    int mInspectedLines = 0;
};
} // namespace

TEST_F(CharacterCityTest, ComingAndGoingKeepsCellsSightAndSelectionInStepAndPlaysTheSameTwice)
{
    const std::vector<StepRecord> first = Play();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<StepRecord> second = Play();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(first.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(second.size(), first.size());
    for (size_t step = 0; step < first.size(); ++step)
        ASSERT_TRUE(first[step] == second[step]) << "apart from step " << step;
    EXPECT_NE(first.front().digest, first.back().digest) << "the city did change";
    // The run was a real one: a crowd, a selection and characters in each other's sight.
    EXPECT_GT(mMostInPlay, 100u);
    EXPECT_GT(mMostSelected, 20u);
    EXPECT_GT(mCharactersSeen, 1000);
}

TEST_F(CharacterCityTest, DrawingAtAnyFrameRateLeavesTheStepsAsTheyWere)
{
    // 60 frames a second against 5, at the game's step length: four frames
    // after every step, or one after every third.
    gSceneRenderer = &mScene;
    const std::vector<StepRecord> fast = Play(4, 1);
    ASSERT_FALSE(HasFatalFailure());
    const int fastFrames = mFramesDrawn;
    const std::vector<StepRecord> slow = Play(1, 3);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<StepRecord> none = Play();
    gSceneRenderer = nullptr;
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(4 * kSteps, fastFrames);
    ASSERT_EQ(fast.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(slow.size(), fast.size());
    ASSERT_EQ(none.size(), fast.size());
    for (size_t step = 0; step < fast.size(); ++step)
    {
        ASSERT_TRUE(fast[step] == slow[step]) << "apart from step " << step;
        ASSERT_TRUE(fast[step] == none[step]) << "apart from step " << step;
    }
    // The frames did draw: the sets are loaded and bodies were queued.
    EXPECT_NE(CharacterAnim::GetLoaded(GUNMAN), nullptr);
    EXPECT_GT(mScene.GetEntries().size(), 0u);
}

TEST_F(CharacterCityTest, MarkersOverlayAndInspectorLeaveTheStepsAsTheyWere)
{
    gSceneRenderer = &mScene;
    ASSERT_TRUE(CharacterMarkerModels::Load());
    ASSERT_NE(CharacterMarkerModels::sRage, nullptr) << "the marker models are made with the game";
    LevelUpStar pass;
    gLevelUpStar = &pass;
    Container root(nullptr, false);
    root.SetSize(1024, 768);
    Container* savedRoot = gRootContainer;
    gRootContainer = &root;
    gCharacterInspector.Init();
    gCharacterInspector.SetVisible(true);

    mMarked = true;
    mDecorate = true;
    const std::vector<StepRecord> shown = Play(2, 1);
    mDecorate = false;
    const bool drawnOk = !HasFatalFailure();
    const int frames = mFramesDrawn;
    const std::vector<StepRecord> hidden = Play();

    gCharacterInspector.Destroy();
    gRootContainer = savedRoot;
    gLevelUpStar = nullptr;
    gSceneRenderer = nullptr;
    CharacterMarkerModels::Unload();
    ASSERT_TRUE(drawnOk);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(frames, 2 * kSteps);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(hidden.size(), shown.size());
    for (size_t step = 0; step < shown.size(); ++step)
        ASSERT_TRUE(shown[step] == hidden[step]) << "apart from step " << step;
    // The drawing did show them: bars over the selected, lines in the inspector.
    EXPECT_GT(mOverlaid, 100u);
    EXPECT_GT(mMarkersQueued, 1000);
    EXPECT_GT(mInspectedLines, 1000);
    EXPECT_FALSE(gCharacterInspector.mExpandedGroups.empty()) << "the clicks unfolded groups";
    gCharacterInspector.mExpandedGroups.clear();
}

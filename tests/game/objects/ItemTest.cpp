/*
 * Checks what becomes of the things lying in the city: ammunition crates, money bags, dynamite and
 * items that start a script. The pick-up tests call OnPickUp by hand with a finder of some family,
 * or of none, and then read back that family's pools or savings, the message lines and the
 * recorded sounds. Lines reach LineLog through the drain set in the fixture, while a sound waits
 * as a cue until World::UpdateView. Further tests cover lifetime, ground height, draw queues, the
 * models shared by a kind and the splitting of script parameters. The fixture swaps globals such
 * as the world, the sound device and the language, and TearDown puts them back in a fixed order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/render/BlendStateObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXOWriter.h"
#include "game/sim/Archive.h"
#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/sim/UnshownMessages.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/tiles/TileEngine.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/MoneyBag.h"
#include "game/missions/ScriptedItem.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/TimeBombItem.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/objects/EffectsTestCity.h"
#include "tests/support/TempFolder.h"

namespace
{
// Compared with the calls the recording device wrote down, so a sound counts as heard once its
// sample has been loaded.
const char* const kReward = "LoadSample data/sound/fx/reward.wav";
const char* const kSlam = "LoadSample data/sound/fx/logo_slam2.wav";
const char* const kBagFile = "data/models/general/items/briefcase/briefcase.vxo";
const char* const kDynamiteFile = "data/models/general/items/weapons/Dynamite.vxo";
const char* const kCrateFile = "data/Models/General/Items/Ammo_box/Ammo_box.vxo";

// A model file with the named layers, one triangle each.
void WriteModel(const std::string& path, const std::vector<std::string>& layers)
{
    VX::VXOWriter writer;
    VX::VXOWriter::Material material;
    material.mName = "m";
    writer.mMaterials.push_back(material);
    for (const std::string& name : layers)
    {
        VX::VXOWriter::Layer layer;
        layer.mName = name;
        // The first vertex keeps its default place; the other two move one unit along x and z,
        // which gives a flat triangle.
        layer.mVertices.resize(3);
        layer.mVertices[1].mX = 1.0f;
        layer.mVertices[2].mZ = 1.0f;
        VX::VXOWriter::Face face;
        face.mB = 1;
        face.mC = 2;
        layer.mFaces.push_back(face);
        layer.mCloneGroups = {1, 1, 1};
        writer.mLayers.push_back(layer);
    }
    // ASSERT_TRUE leaves only this helper, not the calling test: after a failed save the test goes
    // on, with the failure on record.
    ASSERT_TRUE(VX::VXOWriter::SaveFile(path, writer.WriteModel()));
}

// The ground rises along x and z, so a height read anywhere but under the
// item shows.
class SlopeTile : public Tile
{
public:
    // At x 7 and z 12 this gives 0.5 + 0.07 + 0.012 = 0.582 plus the height passed in, so a wrong
    // x, z or starting height each changes the result.
    float GetHeightAt(const VX::Vec3f& p) override { return 0.5f + 0.01f * p.x + 0.001f * p.z + p.y; }
};

// A gunman ready for use as a finder. The family may be null, which makes the unit without a
// family that several cases need.
class Unit : public Mafioso
{
public:
    explicit Unit(Family* family) : Mafioso(GUNMAN)
    {
        InitType();
        SetFamily(family);
    }
};

class Bystander : public Civilian
{
public:
    Bystander() : Civilian(PROSPECT) { InitType(); }
};

// Takes every model up, as the game's renderers do.
class UploadingRenderer : public RecordingRenderer
{
public:
    // The renderer itself serves as the handle: it is not null, and nothing is allocated that
    // would have to be freed.
    void* UploadRenderObject(VX::RenderObject*, bool, bool) override { return this; }
};

// The lines the player would read, taken from the events handed to the
// interface, each with whether the reward sound had been asked for by then; it
// plays once the step is over, with the lines.
class LineLog
{
public:
    // Static, so that it can be handed to the world as a plain function; it finds the log through
    // sLog. Messages that arrive while sLog is null are dropped, and events of other kinds are
    // passed over.
    static void Drain(const std::vector<StepEvent>& events)
    {
        for (const StepEvent& event : events)
            if (event.mKind == StepEvent::MESSAGE && sLog != nullptr)
                sLog->Take(event.mText);
    }
    // Looks for the reward in two places, because the line can arrive while the sound is still a
    // cue among the world's step events or after the device has loaded it. The cue's text is the
    // bare path, whereas the device's entry has the call name in front.
    void Take(const std::string& text)
    {
        mLines.push_back(text);
        bool asked = false;
        if (g_pWorld != nullptr)
            for (const StepEvent& event : g_pWorld->GetStepEvents().Get())
                asked = asked || (event.mKind == StepEvent::SOUND_CUE && event.mText == "data/sound/fx/reward.wav");
        // Pushed once per line, so entry i here belongs to line i in mLines; clear both together.
        mRewardBefore.push_back(asked || (mDevice != nullptr && mDevice->CountCalls(kReward) > 0));
    }
    static LineLog* sLog;
    // May stay null; then only the world's pending events are searched for the reward.
    PlatformSound::RecordingSoundDevice* mDevice = nullptr;
    std::vector<std::string> mLines;
    std::vector<bool> mRewardBefore;
};

LineLog* LineLog::sLog = nullptr;

// The 4 x 4 city of the effects, seen by the local family 0, with a world
// for the items, a sound layer that records and a language of the test's.
class ItemTest : public EffectsTestCity::Fixture
{
protected:
    // The base fixture comes first because the city must stand before the world and its items.
    // With a step of one millisecond, the step numbers used in the tests can be read directly as
    // milliseconds.
    void SetUp() override
    {
        EffectsTestCity::Fixture::SetUp();
        mFolder.reset(new TestSupport::TempFolder("items"));
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].Init();
            // Set after Init, so that the index holds whatever Init does to the family.
            gFamilies[i].mIndex = i;
        }
        // Game time in whole milliseconds: one per step.
        gGameTime.SetStepLength(1);
        gGameTime.SetStep(0);
        // The device has to be in place before Initialize, or the sound layer would start on
        // another one and the calls would go unrecorded.
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        mLog.mDevice = &mDevice;
        LineLog::sLog = &mLog;
        World::SetStepEventDrain(&LineLog::Drain);
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("itemtest");
    }
    // Undoes SetUp roughly backwards. The drain goes first so that nothing reaches the log while
    // the rest is taken down, and the city goes last because the world's items were placed on it.
    void TearDown() override
    {
        World::SetStepEventDrain(nullptr);
        LineLog::sLog = nullptr;
        UnshownMessages::Clear();
        gSceneRenderer = mSavedScene;
        // Cues are stopped while the sound layer is still up; after Deinitialize there would be
        // nothing left to stop them on.
        gSoundCuePlayer.StopAll();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        // The controller is the city's, not the world's to delete.
        gHumanPlayer = nullptr;
        // Clear runs while g_pWorld still points to this world, so objects deleted by it can still
        // reach the world through the global.
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        // Only now, with the world's items gone, can the shared models go: crates, bags and
        // dynamite point to them without owning them.
        Item::FreeResources();
        for (Family& family : gFamilies)
            family.Init();
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        mFolder.reset();
        EffectsTestCity::Fixture::TearDown();
    }

    // A scene looking at the city from above its near edge; the item kinds
    // draw into it.
    SceneRenderer& Scene()
    {
        // Starts a new frame on each call, so a test can ask for a scene per case and look only at
        // what that case drew.
        mScene.BeginFrame();
        VX::Matrix view;
        view.Translate(-5.0f, 0.0f, -20.0f);
        mScene.SetCamera(view, 0.6f, 1.0f, 100.0f);
        gSceneRenderer = &mScene;
        return mScene;
    }
    // The queue the object was queued in, -1 when it was not.
    int QueueOf(const SceneObject* object) const
    {
        // Queues hold indices into the entry list, not objects, so each index is looked up there
        // and the object compared by address.
        for (int q = 0; q < SceneRenderer::NUM_QUEUES; ++q)
            for (uint16_t index : mScene.GetQueue(q))
                if (mScene.GetEntries()[index].mObject == object)
                    return q;
        return -1;
    }
    const VX::Matrix* WorldOf(const SceneObject* object) const
    {
        // The result points into the scene's own entries: use it before drawing more or starting
        // another frame.
        for (const SceneRenderer::SceneEntry& entry : mScene.GetEntries())
            if (entry.mObject == object)
                return &entry.mWorld;
        return nullptr;
    }
    void WriteSharedModels()
    {
        WriteModel(kBagFile, {"bag"});
        WriteModel(kDynamiteFile, {"dynamite"});
        WriteModel(kCrateFile, {"crate"});
    }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    std::unique_ptr<World> mWorld;
    PlatformSound::RecordingSoundDevice mDevice;
    LineLog mLog;
    UploadingRenderer mRenderer;
    SceneRenderer mScene;
    // Read when the fixture is constructed, before Scene() can replace the global, so TearDown can
    // put back what was there.
    SceneRenderer* mSavedScene = gSceneRenderer;
    std::string mSavedLanguage;
};

TEST_F(ItemTest, CrateGivesItsPoolsToTheFindersFamilyAndTellsOnlyTheLocalOne)
{
    enum EFinder
    {
        LOCAL,
        RIVAL,
        CIVILIAN,
        NO_FAMILY,
    };
    struct Case
    {
        // In the order of the pools: bullets, dumdum bullets, explosive bullets, medkits,
        // explosives, poison. The expected lines follow the same order.
        int contents[6];
        EFinder finder;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{10, 0, 0, 0, 0, 2}, LOCAL, {"YOU GOT 10 BULLETS!", "YOU GOT 2 POISON!"}},
        {{0, 0, 0, 0, 0, 0}, LOCAL, {"YOU FOUND AN EMPTY CRATE!"}},
        {{1, 2, 3, 4, 5, 6},
         LOCAL,
         {"YOU GOT 1 BULLETS!", "YOU GOT 2 DUMDUM BULLETS!", "YOU GOT 3 EXPLOSIVE BULLETS!", "YOU GOT 4 MEDKITS!",
          "YOU GOT 5 EXPLOSIVES!", "YOU GOT 6 POISON!"}},
        // Only counts above 0 are given.
        {{-5, 0, 7, 0, 0, 0}, LOCAL, {"YOU GOT 7 EXPLOSIVE BULLETS!"}},
        {{10, 0, 0, 0, 0, 2}, RIVAL, {}},
        {{0, 0, 0, 0, 0, 0}, RIVAL, {}},
        {{10, 0, 0, 0, 0, 2}, CIVILIAN, {}},
        {{10, 0, 0, 0, 0, 2}, NO_FAMILY, {}},
    };
    for (const Case& c : cases)
    {
        // The families, the log and the device outlive a case, so each is emptied here; otherwise
        // the counts of one case would add to the next.
        for (Family& family : gFamilies)
            family.mAmmoPools.Clear();
        mLog.mLines.clear();
        mLog.mRewardBefore.clear();
        mDevice.mCalls.clear();
        std::unique_ptr<Character> finder;
        if (c.finder == CIVILIAN)
            finder.reset(new Bystander());
        else
            finder.reset(new Unit(c.finder == LOCAL ? &gFamilies[0] : c.finder == RIVAL ? &gFamilies[1] : nullptr));

        AmmoCrate* crate = new AmmoCrate(VX::Vec2f(2.5f, 2.5f), 30000);
        crate->SetContents(c.contents[0], c.contents[1], c.contents[2], c.contents[3], c.contents[4],
                           c.contents[5]);
        // The crate is the world's from here on: the test never deletes it and does not use the
        // pointer after RemoveItem.
        mWorld->AddItem(crate);
        crate->OnPickUp(finder.get());
        mWorld->RemoveItem(crate);
        EXPECT_EQ(mDevice.CountCalls(kReward), 0) << "heard after the step, not in it";
        // The waiting cue is played here, which is why the device is checked once before this call
        // and again after it.
        mWorld->UpdateView();

        // Index of the family that should be paid; -1 matches no family, so with a civilian or a
        // unit without a family every pool must stay at 0.
        const int gets = c.finder == LOCAL ? 0 : c.finder == RIVAL ? 1 : -1;
        for (int f = 0; f < Family::kNumFamilies; ++f)
            for (int pool = 0; pool < AmmoPools::kPoolCount; ++pool)
            {
                // The check for pool < 6 comes first, as it keeps the index inside contents; a
                // pool beyond the six must stay empty. With the rival finder of {10, 0, 0, 0, 0,
                // 2}, family 1 must have 2 in pool 5 and family 0 must have 0.
                const int given = pool < 6 && f == gets && c.contents[pool] > 0 ? c.contents[pool] : 0;
                EXPECT_EQ(gFamilies[f].mAmmoPools.Get(pool), given) << "family " << f << " pool " << pool;
            }
        EXPECT_EQ(mLog.mLines, c.lines) << "finder " << c.finder;
        for (bool reward : mLog.mRewardBefore)
            EXPECT_TRUE(reward) << "the reward sounds before the lines";
        // One sound per crate, not per line: the crate with six lines plays it once, and so does
        // the empty one.
        EXPECT_EQ(mDevice.CountCalls(kReward), c.finder == LOCAL ? 1 : 0) << "finder " << c.finder;
    }
}

// A translation is data: one whose conversions do not match the count is
// shown as it stands instead of being fed the number.
TEST_F(ItemTest, CrateLinesAreTranslatedAndAStrayConversionIsNotFedTheCount)
{
    // A table of the test's own: earlier lookups left the keys untranslated.
    LocaleTable::Get().Clear();
    LocaleTable::Get().SetLanguage("itemtest");
    LocaleTable::Get().AddText("YOU GOT %d BULLETS!", "%d bullets, boss!", 3);
    // The count is a single integer, but this text asks for a string and then for a place to write
    // to. Formatting it would treat 2 as an address, so the text has to come out unchanged.
    LocaleTable::Get().AddText("YOU GOT %d POISON!", "Poison: %s%n", 3);
    Unit finder(&gFamilies[0]);
    AmmoCrate* crate = new AmmoCrate(VX::Vec2f(2.5f, 2.5f), -1);
    crate->SetContents(10, 0, 0, 0, 0, 2);
    mWorld->AddItem(crate);
    testing::internal::CaptureStdout();
    crate->OnPickUp(&finder);
    const std::string console = testing::internal::GetCapturedStdout();
    // There is no UpdateView before this: the lines have reached the drain by the time OnPickUp
    // returns, unlike the sound.
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"10 bullets, boss!", "Poison: %s%n"}));
    EXPECT_NE(console.find("LocaleTable::Format()"), std::string::npos) << console;
    // A line that cannot be formatted costs the finder nothing; the poison is still paid in.
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(5), 2);
}

TEST_F(ItemTest, BagPaysTheFindersFamilyAndOnlyTheLocalOneHearsAndReadsIt)
{
    struct Case
    {
        int family; // -1: a unit without one, -2: a civilian
        int amount;
        int savings[2];
        std::vector<std::string> lines;
    };
    // The rival's bag pays just as much but gives no line, and without a family the money goes to
    // nobody.
    const Case cases[] = {
        {0, 1500, {1500, 0}, {"You found $ 1500!"}},
        {1, 1500, {0, 1500}, {}},
        {-1, 1500, {0, 0}, {}},
        {-2, 1500, {0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        // Both accounts are zeroed because the checks below compare totals, not differences.
        for (Family& family : gFamilies)
            family.mSavings = family.mCash = 0;
        mLog.mLines.clear();
        mDevice.mCalls.clear();
        std::unique_ptr<Character> finder;
        if (c.family == -2)
            finder.reset(new Bystander());
        else
            finder.reset(new Unit(c.family >= 0 ? &gFamilies[c.family] : nullptr));
        MoneyBag* bag = new MoneyBag(c.amount, VX::Vec2f(7.5f, 2.5f));
        mWorld->AddItem(bag);
        bag->OnPickUp(finder.get());
        mWorld->RemoveItem(bag);
        mWorld->UpdateView();
        EXPECT_EQ(gFamilies[0].mSavings, c.savings[0]) << c.family;
        EXPECT_EQ(gFamilies[1].mSavings, c.savings[1]) << c.family;
        // The find goes into the savings only; none of it may turn up as cash.
        EXPECT_EQ(gFamilies[0].mCash + gFamilies[1].mCash, 0);
        EXPECT_EQ(mLog.mLines, c.lines) << c.family;
        EXPECT_EQ(mDevice.CountCalls(kSlam), c.family == 0 ? 1 : 0) << c.family;
    }
}

// The boss mode would halve or refuse the money; a found bag pays it whole.
TEST_F(ItemTest, BagPaysWholeWhateverTheBossMode)
{
    gFamilies[1].mBossMode = 2;
    Unit finder(&gFamilies[1]);
    MoneyBag* bag = new MoneyBag(999, VX::Vec2f(7.5f, 2.5f));
    mWorld->AddItem(bag);
    bag->OnPickUp(&finder);
    // The bag was not removed after the pick-up, so it stays in the world until TearDown clears
    // it.
    EXPECT_EQ(gFamilies[1].mSavings, 999);
}

TEST_F(ItemTest, CrateAndBagLieTheirTimeAndGoAtTheFirstStepAfter)
{
    gGameTime.SetStep(1000);
    AmmoCrate* crate = new AmmoCrate(VX::Vec2f(2.5f, 2.5f), 30000);
    MoneyBag* bag = new MoneyBag(50, VX::Vec2f(7.5f, 2.5f));
    AmmoCrate* forever = new AmmoCrate(VX::Vec2f(12.5f, 2.5f), -1);
    const int crateSlot = mWorld->AddItem(crate);
    const int bagSlot = mWorld->AddItem(bag);
    const int foreverSlot = mWorld->AddItem(forever);
    // 1000 + 30000 = 31000. A lifetime of -1 is not added to the clock, which would give 999 and
    // end the crate at once; it is kept as the mark for no end.
    EXPECT_EQ(crate->GetExpiryTime(), 31000);
    EXPECT_EQ(forever->GetExpiryTime(), -1);
    EXPECT_EQ(bag->GetCreationTime(), 1000);

    // Moves the clock and updates what lies in the world. The size is read again on each turn and
    // empty slots are skipped, because an item that has run out clears its own slot during Update.
    // The other items keep their slots, so the indices from AddItem stay good.
    auto step = [&](int now) {
        gGameTime.SetStep(now);
        // As the world's item loop does it: an item may leave its slot.
        for (size_t i = 0; i < mWorld->GetItems().size(); ++i)
            if (mWorld->GetItems()[i] != nullptr)
                mWorld->GetItems()[i]->Update();
    };
    // The limit itself still counts as lying there: at 31000 the crate is at its expiry time and
    // the bag is exactly 30000 old. Both go one millisecond later.
    step(31000);
    EXPECT_EQ(mWorld->GetItems()[crateSlot], crate) << "30000 ms: still there";
    EXPECT_EQ(mWorld->GetItems()[bagSlot], bag) << "made 30000 ms ago: still there";
    step(31001);
    EXPECT_EQ(mWorld->GetItems()[crateSlot], nullptr);
    EXPECT_EQ(mWorld->GetItems()[bagSlot], nullptr);
    // Close to the top of a 32-bit int (2147483647), so the crate without an end is tried at
    // nearly the latest time the clock can hold.
    step(2000000000);
    EXPECT_EQ(mWorld->GetItems()[foreverSlot], forever) << "a crate without a lifetime lies until it is taken";
}

TEST_F(ItemTest, AnItemLiesOnTheGroundUnderItOrKeepsItsPlaceOffTheMap)
{
    SlopeTile slope;
    At(1, 2)->mTile = &slope;
    struct Case
    {
        VX::Vec2f ground;
        VX::Vec3f expected;
    };
    // Cells are 5 units wide, so (7, 12) lies in cell (1, 2), where the slope is. On a 4 x 4 city
    // the map ends at 20, which makes z = 20 the first value outside. Off the map all three
    // coordinates are -1, even the one that was in range.
    const Case cases[] = {
        {VX::Vec2f(7.0f, 12.0f), VX::Vec3f(7.0f, 0.5f + 0.07f + 0.012f, 12.0f)},
        {VX::Vec2f(2.5f, 2.5f), VX::Vec3f(2.5f, 0.0f, 2.5f)},
        {VX::Vec2f(-1.0f, 2.5f), VX::Vec3f(-1.0f, -1.0f, -1.0f)},
        {VX::Vec2f(2.5f, 20.0f), VX::Vec3f(-1.0f, -1.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        // Never added to the world, so its world index has to stay -1.
        AmmoCrate crate(c.ground, -1);
        EXPECT_FLOAT_EQ(crate.mPosition.x, c.expected.x);
        EXPECT_FLOAT_EQ(crate.mPosition.y, c.expected.y);
        EXPECT_FLOAT_EQ(crate.mPosition.z, c.expected.z);
        EXPECT_EQ(crate.mKind, AMMOCRATE);
        EXPECT_EQ(crate.mWorldIndex, -1);
    }
    // The city must not keep a pointer to slope, which dies with this test. Tiles are stored row
    // by row: cell (1, 2) is 2 * 4 + 1 = 9.
    At(1, 2)->mTile = mTiles[2 * 4 + 1].get();
}

TEST_F(ItemTest, ItemsAreDrawnOnlyWhereTheLocalFamilySeesUnlitOnBuildings)
{
    WriteSharedModels();
    ASSERT_TRUE(Item::LoadResources());
    // Two layers make an item of two parts: the transparent one is queued as an object of its own.
    WriteModel("data/mission/lamp.vxo", {"solid", "transparent"});
    // Prepares the cells of the cases: x = 7.5 is in cell (1, 0), now a building, and x = 12.5 is
    // in cell (2, 0), which family 0 no longer sees. Cell (0, 0) stays as it was, and x = -3 is
    // off the map.
    MarkBuilding(1, 0);
    At(2, 0)->RemoveViewer(0);
    struct Case
    {
        VX::Vec2f ground;
        int queue; // -1: not drawn
    };
    const Case cases[] = {
        {VX::Vec2f(2.5f, 2.5f), 2},
        {VX::Vec2f(7.5f, 2.5f), 0},
        {VX::Vec2f(12.5f, 2.5f), -1},
        {VX::Vec2f(-3.0f, 2.5f), -1},
    };
    for (const Case& c : cases)
    {
        AmmoCrate crate(c.ground, -1);
        TimeBombItem dynamite(nullptr, c.ground);
        MoneyBag bag(10, c.ground);
        ScriptedItem lamp(c.ground, "data/mission/lamp.vxo", "data/lua/none.lua", "");
        // A fresh frame matters here: the items are locals and may get the same addresses as in
        // the last case, so old entries could be taken for theirs.
        Scene();
        crate.Draw();
        dynamite.Draw();
        bag.Draw();
        lamp.Draw();
        // The casts give the list one element type; the four classes differ, and the loop could
        // not deduce one without them.
        for (const SceneObject* item : {static_cast<const SceneObject*>(&crate),
                                        static_cast<const SceneObject*>(&dynamite),
                                        static_cast<const SceneObject*>(&bag), static_cast<const SceneObject*>(&lamp)})
            EXPECT_EQ(QueueOf(item), c.queue) << c.ground.x;
        ASSERT_NE(lamp.GetTransparentPart(), nullptr);
        // The transparent part goes to queue 3 on the street and on a building alike, and is left
        // out together with its item.
        EXPECT_EQ(QueueOf(lamp.GetTransparentPart()), c.queue < 0 ? -1 : 3) << c.ground.x;
        if (c.queue < 0)
            continue;
        // The crate sits at its position; the bag a little raised and on its side.
        const VX::Vec3f corner = WorldOf(&crate)->Transform(VX::Vec3f(0.0f, 1.0f, 0.0f));
        // A point one unit up stays straight above the crate at height 1, so the crate is neither
        // tilted nor lifted.
        EXPECT_NEAR(corner.x, c.ground.x, 1e-5f);
        EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
        // For the bag the same point lands one unit along x and only 0.075 up: the model is turned
        // a quarter, with its upward axis along x, and lies 0.075 above the ground.
        const VX::Vec3f up = WorldOf(&bag)->Transform(VX::Vec3f(0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(up.x, c.ground.x + 1.0f, 1e-5f);
        EXPECT_NEAR(up.y, 0.075f, 1e-5f);
        EXPECT_NEAR(up.z, c.ground.y, 1e-5f);
        const VX::Matrix* lampWorld = WorldOf(lamp.GetTransparentPart());
        ASSERT_NE(lampWorld, nullptr);
        // Element 12 holds the x part of the translation, so this shows that the transparent part
        // is drawn at the item's own place.
        EXPECT_NEAR(lampWorld->m[12], c.ground.x, 1e-5f);
    }
}

TEST_F(ItemTest, AnItemWithoutAModelIsNotDrawnAndNoItemFreesTheSharedModel)
{
    // No model files: nothing loads.
    EXPECT_FALSE(Item::LoadResources());
    AmmoCrate bare(VX::Vec2f(2.5f, 2.5f), -1);
    ScriptedItem missing(VX::Vec2f(2.5f, 2.5f), "data/mission/none.vxo", "data/lua/none.lua", "");
    Scene();
    bare.Draw();
    missing.Draw();
    EXPECT_TRUE(mScene.GetEntries().empty());
    EXPECT_EQ(missing.GetRenderObject(), nullptr);
    EXPECT_EQ(missing.GetTransparentPart(), nullptr);

    WriteSharedModels();
    ASSERT_TRUE(Item::LoadResources());
    VX::RenderObject* shared = AmmoCrate::GetModel();
    // Adding and removing three crates lets three items die; if one of them freed the model, the
    // next would be holding a dead pointer.
    for (int i = 0; i < 3; ++i)
    {
        AmmoCrate* crate = new AmmoCrate(VX::Vec2f(2.5f, 2.5f), -1);
        EXPECT_EQ(crate->GetRenderObject(), shared);
        mWorld->AddItem(crate);
        mWorld->RemoveItem(crate);
    }
    MoneyBag* bag = new MoneyBag(1, VX::Vec2f(2.5f, 2.5f));
    TimeBombItem* dynamite = new TimeBombItem(nullptr, VX::Vec2f(2.5f, 2.5f));
    EXPECT_EQ(bag->GetRenderObject(), MoneyBag::GetModel());
    EXPECT_EQ(dynamite->GetRenderObject(), TimeBombItem::GetModel());
    // Deleted by hand because these two were never given to the world.
    delete bag;
    delete dynamite;
    // Still whole: the renderer draws it and the memory checker would see it used after a free.
    EXPECT_EQ(AmmoCrate::GetModel(), shared);
    EXPECT_EQ(shared->GetNumVertices(), 3);
}

TEST_F(ItemTest, SharedModelsLoadInTheirOrderAndStopAtTheFirstMissing)
{
    struct Case
    {
        bool bag, dynamite, crate; // which files exist
        bool result;
        bool bagLoaded, dynamiteLoaded, crateLoaded;
    };
    // Loading goes bag, dynamite, crate. In the third case the bag loads, the dynamite is missing,
    // and the crate stays unloaded although its file exists. What loaded before the gap is kept
    // even though the result is false.
    const Case cases[] = {
        {true, true, true, true, true, true, true},
        {false, true, true, false, false, false, false},
        {true, false, true, false, true, false, false},
        {true, true, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        std::error_code ignored;
        // Each case starts without files, so a model left by the previous one cannot hide a
        // missing file. The error code keeps remove_all from throwing when the folder cannot be
        // removed.
        std::filesystem::remove_all("data", ignored);
        if (c.bag)
            WriteModel(kBagFile, {"bag"});
        if (c.dynamite)
            WriteModel(kDynamiteFile, {"dynamite"});
        if (c.crate)
            WriteModel(kCrateFile, {"crate"});
        EXPECT_EQ(Item::LoadResources(), c.result);
        EXPECT_EQ(MoneyBag::GetModel() != nullptr, c.bagLoaded);
        EXPECT_EQ(TimeBombItem::GetModel() != nullptr, c.dynamiteLoaded);
        EXPECT_EQ(AmmoCrate::GetModel() != nullptr, c.crateLoaded);
        // Freeing has to cope with a partly loaded set too, and must leave all three pointers null
        // for the next case.
        Item::FreeResources();
        EXPECT_EQ(MoneyBag::GetModel(), nullptr);
        EXPECT_EQ(TimeBombItem::GetModel(), nullptr);
        EXPECT_EQ(AmmoCrate::GetModel(), nullptr);
    }
}

TEST_F(ItemTest, ParametersSplitAtEverySingleSpace)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Each space closes a piece, even an empty one, and what follows the last space counts only if
    // it is not empty. So "a  b" gives three pieces, "a " gives one and two spaces give two empty
    // ones.
    const Case cases[] = {
        {"a  b", {"a", "", "b"}},
        {"", {}},
        {"a ", {"a"}},
        {" a", {"", "a"}},
        {"one two three", {"one", "two", "three"}},
        {"  ", {"", ""}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ScriptedItem::SplitParameters(c.text), c.pieces) << "'" << c.text << "'";
        ScriptedItem item(VX::Vec2f(2.5f, 2.5f), "data/mission/none.vxo", "data/lua/found.lua", c.text);
        EXPECT_EQ(item.GetScriptArguments(), c.pieces) << "'" << c.text << "'";
    }
    // A null text is allowed and means no arguments, the same as an empty one.
    ScriptedItem nothing(VX::Vec2f(2.5f, 2.5f), "data/mission/none.vxo", "data/lua/found.lua", nullptr);
    EXPECT_TRUE(nothing.GetScriptArguments().empty());
}

TEST_F(ItemTest, PickingAScriptedItemStartsItsScriptHereWithTheTakersTaggedIdFirst)
{
    // Joins the arguments from index 0 to arg.n with bars, so an empty argument shows as two bars
    // in a row.
    TestSupport::WriteFile("data/lua/found.lua", "rk.definewstag(table.concat(arg, '|', 0, arg.n))\n");
    gScriptManager.Init();
    Unit finder(&gFamilies[1]);
    finder.SetID(7);
    ScriptedItem* item = new ScriptedItem(VX::Vec2f(2.5f, 2.5f), "data/mission/none.vxo", "data/lua/found.lua",
                                          "a  b");
    mWorld->AddItem(item);
    item->OnPickUp(&finder);
    mWorld->RemoveItem(item);
    // Cleared between the pick-up and Update, so the tag checked below can only come from the
    // script running in Update. By then the item has already left the world.
    gWorldScriptTags.clear();
    gScriptManager.Update();
    // 1073741831 is 2^30 + 7, the finder's ID with a tag bit added; after it come the pieces "a",
    // "" and "b".
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"1073741831|a||b"}));
    // Also sets up the next part, which needs the manager to be without a local engine.
    gScriptManager.Destroy();
    gWorldScriptTags.clear();

    // Without a local engine the start is refused aloud.
    ScriptedItem lonely(VX::Vec2f(2.5f, 2.5f), "data/mission/none.vxo", "data/lua/found.lua", "");
    testing::internal::CaptureStdout();
    lonely.OnPickUp(&finder);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("ScriptManager::StartLocalScript(): no local script engine"), std::string::npos)
        << console;
}

// Disarming ends the dynamite's own bomb; dynamite with no bomb ends nothing.
TEST_F(ItemTest, DynamiteFinishesOnlyItsOwnBomb)
{
    TimeBomb* bomb = new TimeBomb();
    // The bomb now belongs to the world; the dynamite below only points to it.
    mWorld->AddDeterministicDynamic(bomb);

    TimeBombItem dynamite(bomb, VX::Vec2f(2.5f, 2.5f));
    TimeBombItem loose(nullptr, VX::Vec2f(2.5f, 2.5f));
    EXPECT_EQ(dynamite.GetBomb(), bomb);
    EXPECT_EQ(loose.GetBomb(), nullptr);

    EXPECT_FALSE(bomb->IsFinished());
    // Called with a null bomb, so it has nothing to finish and simply has to return.
    loose.FinishBomb();
    dynamite.FinishBomb();
    EXPECT_TRUE(bomb->IsFinished());
}

// Without an interface to take them the lines still reach the console, and
// are kept.
TEST_F(ItemTest, WithoutAMessageListTheLinesGoToTheConsole)
{
    // Needs no undoing here: the next SetUp sets the drain again, and TearDown empties the kept
    // messages so that they do not show up in another test.
    World::SetStepEventDrain(nullptr);
    Unit finder(&gFamilies[0]);
    // A local crate that never enters the world: OnPickUp works without AddItem.
    AmmoCrate crate(VX::Vec2f(2.5f, 2.5f), -1);
    crate.SetContents(0, 0, 0, 3, 0, 0);
    testing::internal::CaptureStdout();
    crate.OnPickUp(&finder);
    const std::string console = testing::internal::GetCapturedStdout();
    // The line is both kept and printed, so the two checks look at separate outlets.
    EXPECT_EQ(UnshownMessages::Get(), (std::vector<std::string>{"YOU GOT 3 MEDKITS!"}));
    EXPECT_NE(console.find("YOU GOT 3 MEDKITS!"), std::string::npos) << console;
}
} // namespace

// Checkpoint saves: the bytes of a small save, the slot rules of one play, a
// save that cannot be written, a round trip through a world, and malformed
// saves made from the small one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "game/sim/Archive.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/MoneyBag.h"
#include "game/objects/Vehicle.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "game/missions/CoreScriptLibrary.h"
#include "tests/game/core/WorldTestSupport.h"

using namespace WorldTestSupport;
using namespace PopulationTestSupport;

namespace
{
// A map outside the map selection's lists has level -1.
const char* const kFolder = "profiles/0_save/difficulty-1/levelID_-1/";

std::string Slot(int n)
{
    return kFolder + std::to_string(n) + ".dat";
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = TestSupport::ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TestSupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

Bytes& Str(Bytes& bytes, const std::string& text)
{
    bytes.I(static_cast<int32_t>(text.size()));
    for (char c : text)
        bytes.B(static_cast<uint8_t>(c));
    return bytes;
}

Bytes& Zeros(Bytes& bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.B(0);
    return bytes;
}

// The records as a file holds them: the check value over every byte closes it.
std::vector<uint8_t> Sealed(std::vector<uint8_t> records)
{
    const uint32_t check = SaveGameStore::CheckValue(records.data(), records.size());
    const std::vector<uint8_t> tail = Bytes().I(SaveGameStore::kCheckMarker).I(int32_t(check)).Get();
    records.insert(records.end(), tail.begin(), tail.end());
    return records;
}

class SaveGameStoreTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        UseMap("[Environment]\nStartHour=10\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=3\n"
               "NumVehicles=0\n");
        mMap.reset(new ScopedMap(3, 2));
        mCamera.reset(new RtsCamera());
        gRtsCamera = mCamera.get();
        gRtsCamera->Set(VX::Vec3f(10.0f, 22.0f, 4.0f), 0.25f, 0.9f, 0.0f, 0.35f);
        gGameTime.SetHourOfDay(6.5f);
        mWorld->Init(true, true);
        mStore.Clear();
        gGameStatistics.Reset();
    }

    void TearDown() override
    {
        gRtsCamera = nullptr;
        mCamera.reset();
        mMap.reset();
        gGameStatistics.Reset();
        WorldFixture::TearDown();
    }

    // The small save: no buildings, vehicles, units or relatives; cell 1 explored by family 2.
    void SmallSave()
    {
        mMap->Get().GetElementTilePos(VX::Vec2i(1, 0))->mExplored[2] = true;
        ASSERT_TRUE(mStore.AutoSave(7, "Docks", ""));
    }

    // A family of this save owns nothing and has no boss: its section holds
    // its standing and settings, padded to 200 bytes.
    static void FamilySection(Bytes& b, const Family& family)
    {
        for (int pool = 0; pool < 6 + 1 + 9; ++pool)
            b.I(0);
        b.I(family.GetBossMode());
        for (bool allied : family.mAllied)
            b.I(allied ? 1 : 0);
        b.I(family.mWantedLevel).I(family.GetRespect()).F(family.mCapoXPLimit).I(-1);
        b.I(family.GetCurrentAmmoPool()).F(family.mArmorFactor);
        Zeros(b, 200 - (16 + 1 + 8 + 6) * 4);
    }

    std::vector<uint8_t> Expected()
    {
        Bytes b;
        b.I(0x00BADA55).I(int32_t(SaveGameStore::kVersion));
        Str(b, "Docks");
        Str(b, "data/user_interface/SavegameDialog/SaveGameImages/savegame_file_dummy.png");
        b.I(1).I(7);
        b.I(-1).I(-1).I(0x0FEDEABF);        // buildings
        b.I(-1).I(0x0FEDEABC);              // vehicles
        b.I(-1).I(0x0FEDEABD);              // family units
        b.I(-1).I(-1).I(-1).I(-1).I(0x0FEDEABA); // spouse, three children
        for (const Family& family : gFamilies)
            FamilySection(b, family);
        b.I(0x04401AB3);                    // families
        b.I(0).I(0x0FEDEABB);               // hint lines
        b.B(0).I(0x0FEDEAB8);               // mission graph
        const VX::Vec3f position = gRtsCamera->GetPosition();
        const VX::Vec3f point = gRtsCamera->GetPointAtHeight(0.0f);
        b.F(position.x).F(position.y).F(position.z).F(point.x).F(point.y).F(point.z);
        b.F(gRtsCamera->mYaw).F(gRtsCamera->mPitch).F(gRtsCamera->mRoll).F(gRtsCamera->mZoom);
        Zeros(b, 20).I(0x0FEDEAB9);         // camera, padded to 60
        // The statistics of a game without events: no record players, no
        // boss dead, every value 0.
        for (int category = 0; category < GameStatistics::kNumCategories; ++category)
            b.I(-1).I(-1);
        for (int slot = 0; slot < GameStatistics::kNumSlots; ++slot)
            Zeros(b, 4 + GameStatistics::kNumCategories * 8);
        b.I(0x0FEDEAB6);
        b.I(0).I(0x0FEDEAB7);               // fog of war (no tile engine)
        b.I(6);
        for (int cell = 0; cell < 6; ++cell)
            for (int family = 0; family < 8; ++family)
                b.B(cell == 1 && family == 2 ? 1 : 0);
        b.I(0x0FEDEAB4);
        b.F(gGameTime.GetHourOfDay()).B(0).I(0x0FEDEF87);
        b.I(0);                             // world-state tags
        b.I(0).I(0x0FEDEAB5);               // building marks
        b.I(0).I(0x0FEDEAB2);               // items on the ground
        return b.Get();
    }

    // Loads and returns the console lines; the outcome goes to loaded.
    std::string LoadLines(const std::string& path, bool& loaded)
    {
        testing::internal::CaptureStdout();
        loaded = mStore.Load(path);
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<ScopedMap> mMap;
    std::unique_ptr<RtsCamera> mCamera;
    SaveGameStore mStore;
};

TEST_F(SaveGameStoreTest, SmallSaveHasHeaderEmptySectionsAndMarkers)
{
    SmallSave();
    EXPECT_EQ(ReadBytes(Slot(1)), Sealed(Expected()));
    EXPECT_FALSE(TestSupport::FileExists(Slot(1) + ".part"));
    EXPECT_EQ(mStore.GetSaveCount(), 1);
}

// The scripts' world tags end the save, each with the value of a defined tag,
// and a load gives them back to the world that a game start emptied.
TEST_F(SaveGameStoreTest, WorldTagsAreSavedAndReadBack)
{
    gWorldScriptTags = {"docks taken", ""};
    SmallSave();
    std::vector<uint8_t> expected = Expected();
    // The tags' count, and the empty marks and items after it.
    expected.resize(expected.size() - 20);
    Bytes tags;
    tags.I(2);
    Str(tags, "docks taken").I(1);
    Str(tags, "").I(1);
    tags.I(0).I(0x0FEDEAB5).I(0).I(0x0FEDEAB2);
    const std::vector<uint8_t> tail = tags.Get();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadBytes(Slot(1)), Sealed(expected));

    gWorldScriptTags.clear();
    ASSERT_TRUE(mStore.Load(Slot(1)));
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"docks taken", ""}));
    gWorldScriptTags.clear();
}

TEST_F(SaveGameStoreTest, FolderNamesProfileDifficultyAndLevel)
{
    EXPECT_EQ(mStore.GetSaveFolder(), kFolder);
    EXPECT_EQ(mStore.GetSlotPath(3), std::string(kFolder) + "3.dat");
    // Every level saves under its own id.
    mStore.SetLevelID(4);
    EXPECT_EQ(mStore.GetSlotPath(1), "profiles/0_save/difficulty-1/levelID_4/1.dat");
    ASSERT_TRUE(mStore.AutoSave(2, "Docks", ""));
    EXPECT_TRUE(TestSupport::FileExists("profiles/0_save/difficulty-1/levelID_4/1.dat"));
    EXPECT_FALSE(TestSupport::FileExists(Slot(1)));

    // A map without a level id saves into a folder of its map ini: two maps
    // never share one, and one map named two ways keeps its own.
    mStore.SetLevelID(-1);
    const auto folderOf = [this](const std::string& mapIni) {
        mStore.SetMapPath(mapIni);
        return mStore.GetSaveFolder();
    };
    const std::string town = folderOf("Custom/savingtown/map.ini");
    const std::string harbour = folderOf("Custom/savingharbour/map.ini");
    EXPECT_NE(town, harbour);
    EXPECT_EQ(town, folderOf("./Custom//savingtown/map.ini"));
    EXPECT_EQ(town.rfind("profiles/0_save/difficulty-1/map_", 0), 0u) << town;
    EXPECT_EQ(town.size(), std::string("profiles/0_save/difficulty-1/map_12345678/").size()) << town;
    // A level keeps its id whatever map it names.
    mStore.SetLevelID(4);
    EXPECT_EQ(folderOf("Custom/savingtown/map.ini"), "profiles/0_save/difficulty-1/levelID_4/");
    mStore.SetLevelID(-1);
    EXPECT_EQ(folderOf(""), kFolder);
}

// The game's statistics go into the save and a load gives them back: the
// record players, the boss death times and every value of every slot.
TEST_F(SaveGameStoreTest, StatisticsAreSavedAndReadBack)
{
    gGameStatistics.AddMoneyEarned(3, 700);
    gGameStatistics.SetBusinessesOwned(1, 4);
    gGameStatistics.AddRecruit(9);
    gGameStatistics.AddResignedGame(0);
    std::vector<uint8_t> table;
    {
        // A table of its own kind: record players and a boss death time.
        Archive stored;
        gGameStatistics.Serialize(stored);
        table = stored.GetStoredBytes();
        ASSERT_EQ(table.size(), size_t(GameStatistics::kStoredBytes));
        const auto put = [&table](int index, int32_t value) {
            for (int i = 0; i < 4; ++i)
                table[size_t(index * 4 + i)] = uint8_t(uint32_t(value) >> (8 * i));
        };
        put(19 * 2 + 1, 2);                               // the gunmen's kill record: slot 2
        put(16 * 2, 5);                                   // the seductions' record: slot 5
        put(GameStatistics::kNumCategories * 2 + 103 * 6, 123456); // slot 6's boss died
        Archive in(table.data(), int(table.size()));
        ASSERT_TRUE(gGameStatistics.Deserialize(in));
    }
    SmallSave();
    gGameStatistics.Reset();
    ASSERT_TRUE(mStore.Load(Slot(1)));
    Archive again;
    gGameStatistics.Serialize(again);
    EXPECT_EQ(again.GetStoredBytes(), table);
    EXPECT_EQ(gGameStatistics.GetStat(3, GameStatistics::CAT_MONEY_EARNED), 700);
    EXPECT_EQ(gGameStatistics.GetStat(1, GameStatistics::CAT_BUSINESSES_OWNED_PEAK), 4);
    EXPECT_EQ(gGameStatistics.GetBossDeathTime(6), 123456);
}

// Slot rules over one play. Each step is an autosave (checkpoint > 0), a load
// of a slot (checkpoint < 0, slot -checkpoint), or a clear (0); after it the
// slots that must exist.
TEST_F(SaveGameStoreTest, SlotRules)
{
    struct Step
    {
        int checkpoint;
        std::vector<int> slots;
    };
    struct Case
    {
        const char* name;
        std::vector<int> existing; // slot files present before the play
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"third checkpoint removes 4 to 11", {4, 5, 6, 7, 8, 9, 10, 11}, {{1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}}},
        {"a repeated checkpoint writes nothing", {}, {{1, {1}}, {2, {1, 2}}, {1, {1, 2}}}},
        {"load slot 2, new checkpoint writes 3 and drops 4 on",
         {},
         {{1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}, {0, {1, 2, 3, 4, 5}},
          {-2, {1, 2, 3, 4, 5}}, {1, {1, 2, 3, 4, 5}}, {2, {1, 2, 3, 4, 5}}, {9, {1, 2, 3}}}},
        {"the eleventh and twelfth saves replace slot 10, and an old slot 11 is removed",
         {11},
         {{1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}, {6, {1, 2, 3, 4, 5, 6}},
          {7, {1, 2, 3, 4, 5, 6, 7}}, {8, {1, 2, 3, 4, 5, 6, 7, 8}}, {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
          {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
          {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("profiles");
        mStore.Clear();
        std::filesystem::create_directories(kFolder);
        for (int slot : c.existing)
            TestSupport::WriteFile(Slot(slot), "old");
        for (const Step& step : c.steps)
        {
            if (step.checkpoint > 0)
                EXPECT_TRUE(mStore.AutoSave(step.checkpoint, "cp" + std::to_string(step.checkpoint), ""));
            else if (step.checkpoint < 0)
                EXPECT_TRUE(mStore.Load(Slot(-step.checkpoint)));
            else
                mStore.Clear();
            std::vector<int> present;
            for (int slot = 1; slot <= 11; ++slot)
                if (TestSupport::FileExists(Slot(slot)))
                    present.push_back(slot);
            EXPECT_EQ(present, step.slots) << "after step " << step.checkpoint;
        }
    }
    // Slot 10 of the last case holds the newest checkpoint, and loading it
    // carries the play's count and every checkpoint on.
    const std::vector<SaveGameStore::ListedSave> list = mStore.ListSaves();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.back().slot, 10);
    EXPECT_EQ(list.back().name, "cp12");
    EXPECT_EQ(mStore.GetSaveCount(), 12);
    mStore.Clear();
    ASSERT_TRUE(mStore.Load(Slot(10)));
    EXPECT_EQ(mStore.GetSaveCount(), 12);
    EXPECT_EQ(mStore.GetCheckpoints().size(), 12u);
    EXPECT_TRUE(mStore.AutoSave(13, "cp13", ""));
    EXPECT_EQ(mStore.ListSaves().back().name, "cp13");
    EXPECT_FALSE(TestSupport::FileExists(Slot(11)));
}

// One play remembers so many checkpoints and no more: a script that saves
// without end neither grows the folder nor a slot's header past what the
// check of a slot reads.
TEST_F(SaveGameStoreTest, APlaySavesAtMostItsBoundOfCheckpoints)
{
    for (int checkpoint = 1; checkpoint <= SaveGameStore::kMaxCheckpoints; ++checkpoint)
        ASSERT_TRUE(mStore.AutoSave(checkpoint, "cp", ""));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mStore.AutoSave(SaveGameStore::kMaxCheckpoints + 1, "one too many", ""));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("was not saved, this play has saved 1000 already"), std::string::npos) << console;
    EXPECT_EQ(mStore.ListSaves().size(), 10u);
    EXPECT_EQ(mStore.ListSaves().back().name, "cp");
    std::string reason;
    EXPECT_TRUE(SaveGameStore::Check(Slot(10), reason)) << reason;
}

TEST_F(SaveGameStoreTest, LoadedSaveAtOrAfterACheckpointKeepsItSaved)
{
    ASSERT_TRUE(mStore.AutoSave(1, "a", ""));
    ASSERT_TRUE(mStore.AutoSave(2, "b", ""));
    const std::vector<uint8_t> second = ReadBytes(Slot(2));
    mStore.Clear();
    ASSERT_TRUE(mStore.Load(Slot(2)));
    EXPECT_EQ(mStore.GetCheckpoints(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(mStore.AutoSave(1, "again", ""));
    EXPECT_TRUE(mStore.AutoSave(2, "again", ""));
    EXPECT_EQ(ReadBytes(Slot(2)), second);
    EXPECT_FALSE(TestSupport::FileExists(Slot(3)));
}

// Each slot is listed on its own: a missing, cut or foreign one is left out
// and hides none of the slots after it.
TEST_F(SaveGameStoreTest, AMissingOrDamagedSlotHidesNoneAfterIt)
{
    for (int checkpoint = 1; checkpoint <= 5; ++checkpoint)
        ASSERT_TRUE(mStore.AutoSave(checkpoint, "cp" + std::to_string(checkpoint), "docks.png"));
    const auto slots = [this]() {
        std::vector<int> listed;
        for (const SaveGameStore::ListedSave& save : mStore.ListSaves())
            listed.push_back(save.slot);
        return listed;
    };
    std::vector<SaveGameStore::ListedSave> list = mStore.ListSaves();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].slot, 3);
    EXPECT_EQ(list[2].name, "cp3");
    EXPECT_EQ(list[2].image, "data/user_interface/SavegameDialog/SaveGameImages/docks.png");

    std::vector<uint8_t> third = ReadBytes(Slot(3));
    third[0] ^= 1; // tag
    WriteBytes(Slot(3), third);
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 4, 5}));
    // A slot of another version is offered, to be refused by name when chosen.
    std::vector<uint8_t> second = ReadBytes(Slot(2));
    second[4] ^= 1; // version
    WriteBytes(Slot(2), second);
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(mStore.ListSaves()[1].version, SaveGameStore::kVersion ^ 1u);
    EXPECT_EQ(mStore.ListSaves()[0].version, SaveGameStore::kVersion);
    std::filesystem::remove(Slot(2));
    // Cut inside the header: the tag and half the version.
    const std::vector<uint8_t> first = ReadBytes(Slot(1));
    WriteBytes(Slot(1), std::vector<uint8_t>(first.begin(), first.begin() + 6));
    EXPECT_EQ(slots(), (std::vector<int>{4, 5}));
    // Cut inside the name.
    const std::vector<uint8_t> fourth = ReadBytes(Slot(4));
    WriteBytes(Slot(4), std::vector<uint8_t>(fourth.begin(), fourth.begin() + 13));
    EXPECT_EQ(slots(), (std::vector<int>{5}));
    std::filesystem::remove(Slot(5));
    EXPECT_TRUE(mStore.ListSaves().empty());
}

// A directory where the temporary file goes: folder permissions do not stop root.
TEST_F(SaveGameStoreTest, FailedSaveKeepsEverySlotAndSaysItFailed)
{
    // A language without texts: every key shows as itself.
    const std::string language = LocaleTable::Get().GetLanguage();
    LocaleTable::Get().SetLanguage("savegamestoretest");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mStore.AutoSave(1, "a", ""));
    const std::string shown = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(mStore.AutoSave(2, "b", ""));
    ASSERT_TRUE(mStore.AutoSave(3, "c", ""));
    mStore.Clear();
    ASSERT_TRUE(mStore.Load(Slot(1)));
    const std::vector<uint8_t> second = ReadBytes(Slot(2));
    std::filesystem::create_directories(Slot(2) + ".part");

    testing::internal::CaptureStdout();
    const bool saved = mStore.AutoSave(9, "d", "");
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(saved);
    EXPECT_NE(lines.find("SaveGameStore::AutoSave(): "), std::string::npos) << lines;
    EXPECT_EQ(lines.find(shown), std::string::npos) << lines;
    EXPECT_NE(lines.find("UnshownMessages::Keep(): GAME NOT SAVED!"), std::string::npos) << lines;
    LocaleTable::Get().SetLanguage(language);
    EXPECT_EQ(ReadBytes(Slot(2)), second);
    EXPECT_TRUE(TestSupport::FileExists(Slot(3)));
    EXPECT_EQ(mStore.GetSaveCount(), 1);
    EXPECT_EQ(mStore.GetCheckpoints(), (std::vector<int32_t>{1}));

    // Reached again once the way is clear, the checkpoint saves.
    std::filesystem::remove_all(Slot(2) + ".part");
    EXPECT_TRUE(mStore.AutoSave(9, "d", ""));
    EXPECT_NE(ReadBytes(Slot(2)), second);
    EXPECT_FALSE(TestSupport::FileExists(Slot(3)));
}

// The money bags and crates on the ground come back where they lay, in the
// world's order, with what they hold and, against a loaded game's clock that
// starts again, as long to go as they had; a placed bomb's dynamite is left
// to its bomb.
TEST_F(SaveGameStoreTest, ItemsOnTheGroundComeBackWithTheTimeTheyHadLeft)
{
    gGameTime.SetStep(50000 / gGameTime.GetStepLength());
    const int saved = gGameTime.GetTime();
    MoneyBag* bag = new MoneyBag(750, VX::Vec2f(3.0f, 4.0f));
    bag->SetCreationTime(saved - 12000);
    mWorld->AddItem(bag);
    AmmoCrate* crate = new AmmoCrate(VX::Vec2f(11.0f, 2.0f), 9000);
    crate->SetContents(1, 2, 3, 4, 5, 6);
    mWorld->AddItem(crate);
    mWorld->AddItem(new AmmoCrate(VX::Vec2f(6.5f, 8.5f), -1));
    ASSERT_TRUE(mStore.AutoSave(3, "Items", ""));
    std::string refusal;
    ASSERT_TRUE(SaveGameStore::Check(Slot(1), refusal)) << refusal;

    mWorld->Clear();
    for (Family& family : gFamilies)
        family.Init();
    gGameTime.SetStep(0);
    mWorld->Init(true, true);
    mWorld->SetMaxCivilians(-5);
    ASSERT_TRUE(mWorld->GetItems().empty() || std::all_of(mWorld->GetItems().begin(), mWorld->GetItems().end(),
                                                          [](const Item* item) { return item == nullptr; }));
    bool loaded = false;
    const std::string lines = LoadLines(Slot(1), loaded);
    ASSERT_TRUE(loaded) << lines;

    std::vector<const Item*> items;
    for (const Item* item : mWorld->GetItems())
        if (item != nullptr)
            items.push_back(item);
    ASSERT_EQ(items.size(), 3u);
    const MoneyBag* bagAgain = dynamic_cast<const MoneyBag*>(items[0]);
    ASSERT_NE(bagAgain, nullptr);
    EXPECT_EQ(bagAgain->GetAmount(), 750);
    EXPECT_EQ(bagAgain->GetCreationTime(), -12000) << "made 12 s before the save";
    EXPECT_FLOAT_EQ(bagAgain->mPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(bagAgain->mPosition.z, 4.0f);
    const AmmoCrate* crateAgain = dynamic_cast<const AmmoCrate*>(items[1]);
    ASSERT_NE(crateAgain, nullptr);
    EXPECT_EQ(crateAgain->GetExpiryTime(), 9000);
    EXPECT_EQ(std::vector<int>(crateAgain->GetContents(), crateAgain->GetContents() + 6),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(crateAgain->mPosition.x, 11.0f);
    const AmmoCrate* lasting = dynamic_cast<const AmmoCrate*>(items[2]);
    ASSERT_NE(lasting, nullptr);
    EXPECT_EQ(lasting->GetExpiryTime(), -1) << "a crate that lies until it is taken";
    EXPECT_FLOAT_EQ(lasting->mPosition.z, 8.5f);
}

TEST_F(SaveGameStoreTest, RecordsComeBackIntoANewGameOfTheMap)
{
    Building* building = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(2, 1));
    mMap->Get().GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = building;
    ASSERT_NE(mWorld->ActivateVehicle(VIPER, 1.5f, VX::Vec2f(7.0f, 3.0f)), nullptr);
    Character* unit = mWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(unit, nullptr);
    gFamilies[0].AddSoldier(unit);
    Character* dead = mWorld->ActivateCharacter(HENCHMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
    static_cast<Mafioso*>(dead)->SetFamilyIndex(0);
    dead->SetDamage(dead->GetMaxHitPoints());
    // A unit a telephone offer lent stays out of the save.
    Character* lent = mWorld->ActivateCharacter(BOUNCER, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(lent, nullptr);
    static_cast<Mafioso*>(lent)->SetFamilyIndex(0);
    static_cast<Mafioso*>(lent)->SetRank(0);
    mWorld->GetContractManager()->ExcludeUnitFromSave(0, lent->GetID());
    Character* loner = mWorld->ActivateCharacter(HENCHMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(loner, nullptr);
    Character* spouse = mWorld->ActivateCharacter(static_cast<ECharacterType>(52), nullptr, false,
                                                  static_cast<ECharacterType>(49), -1);
    ASSERT_NE(spouse, nullptr);
    gFamilies[0].SetSpouse(spouse);
    // The boss leads the soldier: a loaded family counts its members within
    // the room its leaders have.
    Character* boss = mWorld->ActivateCharacter(PELNO, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(boss, nullptr);
    gFamilies[0].SetCapo(boss);
    // The name the kept harbour save holds; a boss's name is drawn, and the
    // draw depends on the games played before.
    boss->SetName("D. Sorrel");
    mMap->Get().GetElementTilePos(VX::Vec2i(0, 1))->mExplored[0] = true;
    // Written as 1.1, every kind's record is as version 1.1 wrote it.
    mStore.SetWriteVersion(SaveVersion::kFirst);
    ASSERT_TRUE(mStore.AutoSave(4, "Harbour", "harbour.png"));
    // And as 1.2 (the cars' motion), into a slot of its own.
    mStore.SetWriteVersion(SaveVersion::kVehicleMotion);
    ASSERT_TRUE(mStore.WriteFile(Slot(2), true, "Harbour", "data/user_interface/SavegameDialog/SaveGameImages/harbour.png"));
    mStore.SetWriteVersion(SaveGameStore::kVersion);
    std::string refusal;
    EXPECT_TRUE(SaveGameStore::Check(Slot(1), refusal)) << "a slot with every kind of record: " << refusal;
    EXPECT_EQ(ReadBytes(Slot(1)),
              ReadBytes(std::string(TARNWICK_SOURCE_DIR) + "/tests/game/core/savegames/harbour-1.1.dat"));
    EXPECT_TRUE(SaveGameStore::Check(Slot(2), refusal)) << "a slot of 1.2: " << refusal;
    EXPECT_EQ(ReadBytes(Slot(2)),
              ReadBytes(std::string(TARNWICK_SOURCE_DIR) + "/tests/game/core/savegames/harbour-1.2.dat"));
    std::remove(Slot(2).c_str());
    const VX::Vec3f position = gRtsCamera->GetPosition();
    const float hour = gGameTime.GetHourOfDay();

    // A new game of the same map, prepared for the load.
    mWorld->Clear();
    for (Family& family : gFamilies)
        family.Init();
    mMap->Get().GetElementTilePos(VX::Vec2i(0, 1))->mExplored[0] = false;
    gRtsCamera->Set(VX::Vec3f(1.0f, 22.0f, 1.0f), 0.0f, 0.8f, 0.0f, 0.3f);
    gGameTime.SetHourOfDay(20.0f);
    mWorld->Init(true, true);
    // The map's buildings are made again, as the map's load makes them.
    Building* again = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(2, 1));
    mMap->Get().GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = again;
    mWorld->SetMaxCivilians(-5);
    mStore.Clear();
    bool loaded = false;
    const std::string lines = LoadLines(Slot(1), loaded);
    ASSERT_TRUE(loaded) << lines;

    EXPECT_EQ(mStore.GetCheckpoints(), (std::vector<int32_t>{4}));
    int vipers = 0;
    for (Vehicle* vehicle : gVehicles)
    {
        const DrivableVehicle* drivable = dynamic_cast<const DrivableVehicle*>(vehicle);
        if (drivable != nullptr && drivable->GetType() == VIPER && vehicle->GetPosition().x == 7.0f &&
            vehicle->GetPosition().y == 3.0f && vehicle->GetHeading() == 1.5f)
            ++vipers;
    }
    EXPECT_EQ(vipers, 1);
    std::vector<int> types;
    for (int id : gActiveCharacterIDs)
        if (gCharacterTable[size_t(id)]->GetCharacterClass() == Character::CLASS_MAFIOSO)
            types.push_back(gCharacterTable[size_t(id)]->GetType());
    EXPECT_EQ(types, (std::vector<int>{GUNMAN, PELNO, 52})) << "only the living units of a family come back, "
                                                                 "then the hero's wife, not the lent one";
    ASSERT_NE(gFamilies[0].GetSpouse(), nullptr);
    EXPECT_EQ(gFamilies[0].GetSpouse()->GetType(), 52);
    EXPECT_TRUE(mMap->Get().GetElementTilePos(VX::Vec2i(0, 1))->mExplored[0]);
    EXPECT_FLOAT_EQ(gRtsCamera->GetPosition().x, position.x);
    EXPECT_FLOAT_EQ(gRtsCamera->GetPosition().z, position.z);
    EXPECT_FLOAT_EQ(gRtsCamera->mYaw, 0.25f);
    EXPECT_FLOAT_EQ(gRtsCamera->mZoom, 0.35f);
    EXPECT_FLOAT_EQ(gGameTime.GetHourOfDay(), hour);
    EXPECT_EQ(mWorld->GetMaxCivilians(), 3) << "the map's civilians are spawned";
}

// The slots the game of versions 1.1 and 1.2 wrote (the harbour save above:
// a safehouse, a viper, a gunman under his boss, the hero's wife, one
// explored cell) are kept as they were written and load into a new game of
// their map whatever the records have become since.
TEST_F(SaveGameStoreTest, TheSavesOfEveryEarlierVersionStillLoad)
{
    const struct
    {
        const char* file;
        uint32_t version;
    } fixtures[] = {{"harbour-1.1.dat", SaveVersion::kFirst}, {"harbour-1.2.dat", SaveVersion::kVehicleMotion}};
    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.file);
        const std::string path = std::string(TARNWICK_SOURCE_DIR) + "/tests/game/core/savegames/" + fixture.file;
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        ASSERT_EQ(uint32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24), fixture.version);
        std::filesystem::create_directories(kFolder);
        WriteBytes(Slot(1), bytes);
        std::string refusal;
        EXPECT_TRUE(SaveGameStore::Check(Slot(1), refusal)) << refusal;

        // A new game of the map, prepared for the load.
        mWorld->Clear();
        for (Family& family : gFamilies)
            family.Init();
        mMap->Get().GetElementTilePos(VX::Vec2i(0, 1))->mExplored[0] = false;
        mWorld->Init(true, true);
        Building* building = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(2, 1));
        mMap->Get().GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = building;
        mWorld->SetMaxCivilians(-5);
        gRtsCamera->Set(VX::Vec3f(1.0f, 22.0f, 1.0f), 0.0f, 0.8f, 0.0f, 0.3f);
        gGameTime.SetHourOfDay(20.0f);
        mStore.Clear();
        bool loaded = false;
        const std::string lines = LoadLines(Slot(1), loaded);
        ASSERT_TRUE(loaded) << lines;
        EXPECT_EQ(mStore.GetCheckpoints(), (std::vector<int32_t>{4}));
        int vipers = 0;
        for (Vehicle* vehicle : gVehicles)
            if (vehicle->GetType() == VIPER && vehicle->GetPosition().x == 7.0f && vehicle->GetPosition().y == 3.0f)
                ++vipers;
        EXPECT_EQ(vipers, 1);
        std::vector<int> types;
        for (int id : gActiveCharacterIDs)
            if (gCharacterTable[size_t(id)]->GetCharacterClass() == Character::CLASS_MAFIOSO)
                types.push_back(gCharacterTable[size_t(id)]->GetType());
        EXPECT_EQ(types, (std::vector<int>{GUNMAN, PELNO, 52}));
        ASSERT_NE(gFamilies[0].GetSpouse(), nullptr);
        EXPECT_TRUE(mMap->Get().GetElementTilePos(VX::Vec2i(0, 1))->mExplored[0]);
        EXPECT_FLOAT_EQ(gRtsCamera->mYaw, 0.25f);
        EXPECT_FLOAT_EQ(gGameTime.GetHourOfDay(), 10.0f);
        EXPECT_EQ(mWorld->GetMaxCivilians(), 3) << "the map's civilians are spawned";
    }
}

// Malformed saves made from the small one: each load ends with a console line
// of its own, still spawns the civilians, and leaves nothing for the sanitizers.
// A family unit as the save keeps it: family, type, rank, level, weapon, hit
// points and place.
using SavedUnit = std::tuple<int, int, int, int, int, int, float, float>;

std::vector<SavedUnit> FamilyUnits()
{
    std::vector<SavedUnit> units;
    for (int id : gActiveCharacterIDs)
    {
        const Character* c = gCharacterTable[size_t(id)];
        if (c == nullptr || c->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        const Mafioso* unit = static_cast<const Mafioso*>(c);
        if (unit->GetFamily() == nullptr)
            continue;
        units.emplace_back(unit->GetFamilyIndex(), c->GetType(), unit->GetRank(), c->GetLevel(),
                           c->GetCurrentWeaponIndex(), c->GetHitPoints(), c->GetPos().x, c->GetPos().y);
    }
    std::sort(units.begin(), units.end());
    return units;
}

// The full city: eight families of 250 units each, 2,000 characters, each at a
// place of its own and some hurt. Every unit comes back in its family, at its
// place, with what it had; a unit that finds no free character id is named on
// the console, never dropped without a word.
TEST_F(SaveGameStoreTest, EveryUnitOfAFullEightFamilyCityComesBack)
{
    const ECharacterType types[] = {GUNMAN, HENCHMAN, BOUNCER};
    const int kUnits = 2000;
    for (int i = 0; i < kUnits; ++i)
    {
        Character* unit = mWorld->ActivateCharacter(types[i % 3], nullptr, false, static_cast<ECharacterType>(-1), -1);
        ASSERT_NE(unit, nullptr) << i;
        gFamilies[i % Family::kNumFamilies].AddSoldier(unit);
        unit->SetPos(0.25f + 0.25f * float(i % 59), 0.25f + 0.25f * float((i / 59) % 39));
        unit->SetDamage(i % 7);
    }
    const std::vector<SavedUnit> saved = FamilyUnits();
    ASSERT_EQ(saved.size(), size_t(kUnits));
    Archive written;
    mStore.WriteState(written);
    const std::vector<uint8_t> bytes = written.GetStoredBytes();

    // The families' units leave play; the read brings them back.
    const std::vector<int> ids(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
    for (int id : ids)
    {
        Character* c = gCharacterTable[size_t(id)];
        if (c != nullptr && c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(c)->GetFamily() != nullptr)
            static_cast<Mafioso*>(c)->GetFamily()->RemoveCharacter(c);
        mWorld->DeActivateCharacter(id, false);
    }
    ASSERT_TRUE(FamilyUnits().empty());
    {
        Archive archive(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(mStore.ReadState(archive));
    }
    EXPECT_EQ(FamilyUnits(), saved);
    for (const Family& family : gFamilies)
        EXPECT_EQ(family.GetNumSoldiers(), kUnits / Family::kNumFamilies);

    // Read once more into the same city, with its 2,000 units still in play:
    // the ids run out and each unit that is not kept is named.
    testing::internal::CaptureStdout();
    {
        Archive archive(bytes.data(), int(bytes.size()));
        mStore.ReadState(archive);
    }
    const std::string lines = testing::internal::GetCapturedStdout();
    const int kept = int(FamilyUnits().size()) - kUnits;
    ASSERT_LT(kept, kUnits);
    int named = 0;
    for (size_t at = lines.find("could not come into play"); at != std::string::npos;
         at = lines.find("could not come into play", at + 1))
        ++named;
    EXPECT_EQ(named, kUnits - kept) << lines.substr(0, 2000);
}

TEST_F(SaveGameStoreTest, MalformedSavesEndWithAConsoleLine)
{
    SmallSave();
    const std::vector<uint8_t> golden = ReadBytes(Slot(1));
    const int header = 4 + 4 + 4 + 5 + 4 + 73 + 4 + 4;
    const int vehicles = header + 12;
    const int families = vehicles + 8 + 8 + 20;
    const int camera = families + 1600 + 4 + 8 + 5;
    const int statistics = camera + 64;
    const int explored = statistics + GameStatistics::kStoredBytes + 4 + 8;
    // The records end with the tags' count, then the marks' and the items'
    // counts and ends.
    const int marks = int(golden.size()) - 8 - 16;
    const int items = marks + 8;
    const int tags = marks - 4;
    auto put = [](std::vector<uint8_t> bytes, int at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[size_t(at + i)] = uint8_t(uint32_t(value) >> (8 * i));
        return bytes;
    };
    auto cut = [&](int size) { return std::vector<uint8_t>(golden.begin(), golden.begin() + size); };
    // A save of the game before it kept statistics: their marker alone.
    std::vector<uint8_t> older = golden;
    older.erase(older.begin() + statistics, older.begin() + statistics + GameStatistics::kStoredBytes);
    auto insert = [&](int at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> out = golden;
        out.insert(out.begin() + at, bytes.begin(), bytes.end());
        return out;
    };
    std::vector<uint8_t> vehicle = Bytes().I(99).F(0.0f).F(1.0f).F(1.0f).Get();
    vehicle.resize(vehicle.size() + SaveGameStore::kVehicleSection, 0);
    std::vector<uint8_t> unit = Bytes().I(999).Get();
    unit.resize(unit.size() + 100, 0);
    std::vector<uint8_t> civilian = Bytes().I(CIVILIAN_MALE).I(-1).I(0).Get();
    civilian.resize(4 + 100, 0);
    // A valid vehicle, then the data ends where the -1 should be.
    std::vector<uint8_t> endless = cut(vehicles);
    std::vector<uint8_t> taxi = Bytes().I(TOWNCAR).F(0.0f).F(1.0f).F(1.0f).Get();
    taxi.resize(taxi.size() + 40, 0);
    endless.insert(endless.end(), taxi.begin(), taxi.end());
    // A mark on a tile where this map has no building.
    std::vector<uint8_t> strayMark = cut(marks);
    const std::vector<uint8_t> mark = Bytes().I(1).I(2).I(1).I(0).I(0x0FEDEAB5).I(0).I(0x0FEDEAB2).Get();
    strayMark.insert(strayMark.end(), mark.begin(), mark.end());
    // One item on the ground, of a kind at a place with an amount and a time.
    auto withItem = [&](int kind, float x, int amount, int time) {
        std::vector<uint8_t> bytes = cut(items);
        Bytes item;
        item.I(1).I(kind).F(x).F(1.0f).I(amount).I(time);
        Zeros(item, 24).I(0x0FEDEAB2);
        const std::vector<uint8_t> tail = item.Get();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"empty file", {}, false, "SaveGameStore::Load(): "},
        {"wrong tag", put(golden, 0, 0x12345678), false, "no savegame of this version"},
        {"huge k", put(golden, header - 8, 0x7FFFFFFF), false, "runs past the end"},
        {"cut in the header", cut(20), false, "SaveGameStore::Load(): "},
        {"cut in the buildings", cut(header + 4), false, "inside the buildings"},
        {"cut in the vehicles", cut(vehicles + 2), false, "inside the vehicles"},
        {"no end value after a vehicle", endless, false, "inside the vehicles"},
        {"cut in the units", cut(vehicles + 10), false, "inside the family units"},
        {"cut in the relatives", cut(families - 10), false, "inside the"},
        {"cut in the families", cut(families + 700), false, "ends inside family 3's section"},
        {"cut in the camera", cut(camera + 30), false, "inside the camera"},
        {"cut in the statistics", cut(statistics + 100), false, "inside the statistics"},
        {"no statistics kept", older, true, "the file keeps no game statistics"},
        {"cut in the explored flags", cut(explored + 20), false, "runs past the end"},
        {"cut at the hour", cut(tags - 6), false, "hour of day"},
        {"unknown vehicle type", insert(vehicles, vehicle), true, "vehicle type 99 is unknown"},
        {"unknown unit type", insert(vehicles + 8, unit), true, "unit type 999"},
        {"a unit that is no mafioso", insert(vehicles + 8, civilian), true, "is no mafioso"},
        {"wrong cell count", put(golden, explored, 5), false, "5 explored cells stored, the map has 6"},
        {"building on no building", insert(header, Bytes().I(1).I(1).Get()), false, "not on this map"},
        {"huge tag count", put(golden, tags, 0x40000000), false, "runs past the end"},
        {"huge mark count", put(golden, marks, 0x40000000), false, "runs past the end"},
        {"a mark on no building", strayMark, true, "at (2, 1) for family 0 is not on this map"},
        {"huge item count", put(golden, items, 0x40000000), false, "runs past the end"},
        {"an item of a kind no save keeps", withItem(7, 1.0f, 0, 0), true, "item kind 7 is not one a save keeps"},
        {"an item off the map", withItem(MONEYBAG, 5000.0f, 10, 0), true, "item position x"},
        {"a bag older than it lies", withItem(MONEYBAG, 1.0f, 10, MoneyBag::kLifetime + 1), true, "item time"},
        {"a bag of negative money", withItem(MONEYBAG, 1.0f, -10, 0), true, "money bag amount"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes("bad/1.dat", c.bytes);
        mWorld->SetMaxCivilians(-5);
        bool loaded = true;
        const std::string lines = LoadLines("bad/1.dat", loaded);
        EXPECT_EQ(loaded, c.loads);
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        EXPECT_EQ(mWorld->GetMaxCivilians(), 3) << "civilians spawned";
    }
}

// A slot is walked whole before a world is started for it: every changed
// byte of a written slot is refused by its check value, and a slot of the
// game before the check value (records alone) is refused when a count, a
// type, a value or a section's end is not what the game writes.
TEST_F(SaveGameStoreTest, ADamagedSlotIsRefusedBeforeAWorldStarts)
{
    SmallSave();
    const std::vector<uint8_t> sealed = ReadBytes(Slot(1));
    const std::vector<uint8_t> records(sealed.begin(), sealed.end() - 8);
    std::string reason;
    ASSERT_TRUE(SaveGameStore::Check(Slot(1), reason)) << reason;
    WriteBytes(Slot(2), records);
    ASSERT_TRUE(SaveGameStore::Check(Slot(2), reason)) << "a slot from before the check value: " << reason;

    int refused = 0;
    for (size_t at = 0; at < sealed.size(); ++at)
    {
        std::vector<uint8_t> flipped = sealed;
        flipped[at] ^= uint8_t(1u << (at % 8));
        WriteBytes(Slot(3), flipped);
        if (!SaveGameStore::Check(Slot(3), reason))
            ++refused;
        else
            ADD_FAILURE() << "a bit flipped at byte " << at << " passes";
    }
    EXPECT_EQ(refused, int(sealed.size()));

    const int header = 4 + 4 + 4 + 5 + 4 + 73 + 4 + 4;
    const int vehicles = header + 12;
    const int families = vehicles + 8 + 8 + 20;
    const int hints = families + 1600 + 4;
    const int camera = families + 1600 + 4 + 8 + 5;
    const int statistics = camera + 64;
    const int explored = statistics + GameStatistics::kStoredBytes + 4 + 8;
    // The hour, its flag and end, the tags' count, then the marks' and the
    // items' counts and ends.
    const int marks = int(records.size()) - 16;
    const int items = marks + 8;
    const int hour = marks - 4 - 4 - 1 - 4;
    auto put = [&](int at, int32_t value) {
        std::vector<uint8_t> bytes = records;
        for (int i = 0; i < 4; ++i)
            bytes[size_t(at + i)] = uint8_t(uint32_t(value) >> (8 * i));
        return bytes;
    };
    auto putFloat = [&](int at, float value) {
        int32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return put(at, bits);
    };
    auto insert = [&](int at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> out = records;
        out.insert(out.begin() + at, bytes.begin(), bytes.end());
        return out;
    };
    std::vector<uint8_t> vehicle = Bytes().I(99).F(0.0f).F(1.0f).F(1.0f).Get();
    vehicle.resize(vehicle.size() + SaveGameStore::kVehicleSection, 0);
    std::vector<uint8_t> farVehicle = Bytes().I(TOWNCAR).F(1e30f).F(1.0f).F(1.0f).Get();
    farVehicle.resize(farVehicle.size() + SaveGameStore::kVehicleSection, 0);
    // A gunman of family 0 at (10, 10) whose facing is as far as a float goes.
    std::vector<uint8_t> farFacing = Bytes().I(GUNMAN).I(-1).I(0).I(0).I(0).F(10.0f).F(10.0f).F(1e30f).Get();
    farFacing.resize(4 + 100, 0);
    std::vector<uint8_t> strayFamily = Bytes().I(GUNMAN).I(-1).I(0).I(9).I(0).F(10.0f).F(10.0f).F(1.0f).Get();
    strayFamily.resize(4 + 100, 0);
    std::vector<uint8_t> trailing = records;
    trailing.push_back(0);
    Bytes farItemBytes;
    farItemBytes.I(1).I(MONEYBAG).F(INFINITY).F(1.0f);
    const std::vector<uint8_t> farItem = Zeros(farItemBytes, SavedRecords::kItemRecord - 12).Get();
    // One unit more than the character table holds, each a gunman of family
    // 0 kept at the hidden spot.
    std::vector<uint8_t> crowd;
    for (int i = 0; i <= World::kCharacterTableSize; ++i)
    {
        std::vector<uint8_t> unit = Bytes().I(GUNMAN).I(-1).I(0).I(0).I(0).F(-10.0f).F(-10.0f).F(1.0f).Get();
        unit.resize(4 + 100, 0);
        crowd.insert(crowd.end(), unit.begin(), unit.end());
    }
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
        // What the screen names; damage unless told apart.
        SaveGameStore::Refusal::Kind kind = SaveGameStore::Refusal::DAMAGED;
    };
    const std::vector<Case> cases = {
        {"cut in the header", std::vector<uint8_t>(records.begin(), records.begin() + 20), "ends inside the header"},
        {"cut in the families", std::vector<uint8_t>(records.begin(), records.begin() + families + 700),
         "ends inside the families"},
        {"inflated checkpoint count", put(header - 8, 5000), "checkpoint count 5000 is out of range"},
        {"inflated hint count", put(hints, 1000000), "hint lines count 1000000 is out of range"},
        {"inflated explored cells", put(explored, 0x7FFFFFFF), "explored cells count"},
        {"a section's end moved", put(vehicles + 4, 0x0FEDEABD), "end of the vehicles"},
        {"a building beyond any map", insert(header, Bytes().I(70000).I(1).Get()), "building's position"},
        {"unknown vehicle type", insert(vehicles, vehicle), "vehicle type 99 is unknown"},
        {"a vehicle heading 1e30", insert(vehicles, farVehicle), "vehicles 1e+30 is out of range"},
        {"a unit facing 1e30", insert(vehicles + 8, farFacing), "unit facings 1e+30 is out of range"},
        {"a unit of a ninth family", insert(vehicles + 8, strayFamily), "unit's family 9 is out of range"},
        {"more units than the character table", insert(vehicles + 8, crowd),
         "the family units are more than the 3000 characters a game holds", SaveGameStore::Refusal::TOO_MANY_UNITS},
        {"a savegame of the next version", put(4, int32_t(SaveGameStore::kVersion + 1)),
         "it is a savegame of version 1.4, this game reads version 1.3", SaveGameStore::Refusal::OTHER_VERSION},
        {"a camera at infinity", putFloat(camera, INFINITY), "camera inf is out of range"},
        {"hour 25", putFloat(hour, 25.0f), "hour of day 25 is out of range"},
        {"a byte after the last record", trailing, "bytes follow the last record"},
        {"inflated mark count", put(marks, 5000), "building marks count 5000 is out of range"},
        {"inflated item count", put(items, 5000), "items on the ground count 5000 is out of range"},
        {"an item at infinity", insert(items, farItem), "item positions inf is out of range"},
        {"a mark of a ninth family", insert(marks, Bytes().I(1).I(2).I(1).I(8).Get()), "a building mark's family 8"},
        {"a check value that does not match", insert(int(records.size()), Bytes().I(0x0FEDEAC5).I(1).Get()),
         "check value does not match"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(Slot(3), c.bytes);
        SaveGameStore::Refusal refusal;
        EXPECT_FALSE(SaveGameStore::Check(Slot(3), refusal));
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
        EXPECT_EQ(refusal.kind, c.kind) << refusal.reason;
    }
    // As many as the table holds pass.
    crowd.resize(crowd.size() - 104);
    WriteBytes(Slot(3), insert(vehicles + 8, crowd));
    EXPECT_TRUE(SaveGameStore::Check(Slot(3), reason)) << reason;
}

// Once the level's map is built, what a slot holds must stand on it: the
// check before the world starts and the reading both bound places by the
// map's ground, a tile of margin round it, and take a unit kept at the hidden
// spot. Without a map only the far limit holds.
TEST_F(SaveGameStoreTest, OnceTheMapIsKnownASlotsPlacesMustStandOnIt)
{
    SmallSave();
    const std::vector<uint8_t> sealed = ReadBytes(Slot(1));
    const std::vector<uint8_t> records(sealed.begin(), sealed.end() - 8);
    const int header = 4 + 4 + 4 + 5 + 4 + 73 + 4 + 4;
    const int vehicles = header + 12;
    auto insert = [&](int at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> out = records;
        out.insert(out.begin() + at, bytes.begin(), bytes.end());
        return out;
    };
    // A gunman of family 0, as a family unit's record starts.
    auto unitAt = [&](float x, float z) {
        std::vector<uint8_t> unit = Bytes().I(GUNMAN).I(-1).I(0).I(0).I(0).F(x).F(z).F(1.0f).Get();
        unit.resize(4 + 100, 0);
        return insert(vehicles + 8, unit);
    };
    auto vehicleAt = [&](float x, float z) {
        std::vector<uint8_t> vehicle = Bytes().I(TOWNCAR).F(0.5f).F(x).F(z).Get();
        vehicle.resize(vehicle.size() + SaveGameStore::kVehicleSection, 0);
        return insert(vehicles, vehicle);
    };
    auto buildingAt = [&](int x, int y) {
        std::vector<uint8_t> building = Bytes().I(x).I(y).Get();
        building.resize(building.size() + 60, 0);
        return insert(header, building);
    };
    // The fixture's map is 3 by 2 tiles: 15 by 10 units, 5 of margin.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason; // null: the slot is sound on this map
    };
    const std::vector<Case> cases = {
        {"a unit on the far corner's margin", unitAt(20.0f, 15.0f), nullptr},
        {"a unit at the hidden spot", unitAt(-10.0f, -10.0f), nullptr},
        {"a unit past the east edge", unitAt(20.5f, 5.0f), "unit position x 20.5 is out of range"},
        {"a unit a city away", unitAt(172.0f, 191.0f), "unit position x 172 is out of range"},
        {"a unit past the south edge", unitAt(5.0f, -6.0f), "unit position z -6 is out of range"},
        {"a unit hidden on one axis only", unitAt(-10.0f, 5.0f), "unit position x -10 is out of range"},
        {"a vehicle on the map", vehicleAt(14.0f, 9.0f), nullptr},
        {"a vehicle at the hidden spot", vehicleAt(-10.0f, -10.0f), "vehicle position x -10 is out of range"},
        {"a vehicle past the north edge", vehicleAt(7.0f, 16.0f), "vehicle position z 16 is out of range"},
        {"a building past the last column", buildingAt(3, 0), "building tile x 3 is out of range"},
        {"a building past the last row", buildingAt(0, 2), "building tile z 2 is out of range"},
    };
    std::string reason;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(Slot(3), c.bytes);
        EXPECT_TRUE(SaveGameStore::Check(Slot(3), reason)) << "no map known, the far limit holds: " << reason;
        const std::unique_ptr<ReadLimits::Ground> ground = SaveGameStore::MapGround();
        ASSERT_NE(ground, nullptr);
        const bool sound = SaveGameStore::Check(Slot(3), reason);
        if (c.reason == nullptr)
        {
            EXPECT_TRUE(sound) << reason;
        }
        else
        {
            EXPECT_FALSE(sound);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }

    // Before the level is built (a slot chosen in the menus) the chosen map's
    // tile map gives the ground: its head alone is read. A map ini naming no
    // tile map, or a file that is none, gives no ground.
    {
        Map* built = gMap;
        gMap = nullptr;
        const std::vector<uint8_t> head = Bytes().I(4).I(0x504D4B52).I(0).I(2).I(3).Get();
        WriteBytes("data/maps/test/tiny.rkm", head);
        WriteBytes("data/maps/test/noise.rkm", std::vector<uint8_t>(64, 7));
        for (const char* tileMap : {"data/maps/test/tiny.rkm", "data/maps/test/noise.rkm", ""})
        {
            SCOPED_TRACE(tileMap);
            UseMap(std::string("[Maps]\nTileMap=") + tileMap + "\n");
            const std::unique_ptr<ReadLimits::Ground> ground = SaveGameStore::MapGround();
            const bool known = std::string(tileMap).find("tiny") != std::string::npos;
            EXPECT_EQ(ground != nullptr, known);
            WriteBytes(Slot(3), unitAt(172.0f, 191.0f));
            EXPECT_EQ(SaveGameStore::Check(Slot(3), reason), !known) << reason;
            WriteBytes(Slot(3), unitAt(20.0f, 15.0f));
            EXPECT_TRUE(SaveGameStore::Check(Slot(3), reason)) << reason;
        }
        gMap = built;
    }

    // The reading bounds by the map on its own: a unit a city away ends the
    // load with the file and the field named; one at the hidden spot loads.
    for (const bool far : {true, false})
    {
        std::vector<uint8_t> bytes = far ? unitAt(172.0f, 191.0f) : unitAt(-10.0f, -10.0f);
        WriteBytes(Slot(3), Sealed(bytes));
        mWorld->Clear();
        mWorld->Init(true, true);
        mStore.Clear();
        bool loaded = false;
        const std::string lines = LoadLines(Slot(3), loaded);
        EXPECT_EQ(loaded, !far) << lines;
        EXPECT_EQ(lines.find("Mafioso::LoadUnit(): " + Slot(3) + ": position x 172 is out of range") !=
                      std::string::npos,
                  far)
            << lines;
        EXPECT_EQ(lines.find("is out of range") != std::string::npos, far) << lines;
    }
}

} // namespace

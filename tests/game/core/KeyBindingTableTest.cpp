/*
 * Checks the table that ties keys to actions: its fixed order and defaults, what a key means in a
 * given situation, and its way through a profile file. A table has to be built with Init and then
 * loaded from a profile, even an empty one, before any key is bound. Most tests write a small
 * profile, load it and ask the table; the saving test goes on to read the file back. The last one
 * starts the engine, because shortcut commands go through its queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/core/KeyBindingTable.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/support/TempFolder.h"

namespace
{
typedef KeyBindingTable K;

// Key numbers are decimal here and under [KeyConfig], but hexadecimal under [ShortCuts]: F1 is 59
// or 3B, T is 20 or 14.
const int KEY_A = 30;
const int KEY_T = 20;
const int KEY_F1 = 59;

// A table built and loaded from a profile file written by the test.
class KeyBindingTableTest : public ::testing::Test
{
protected:
    // Loading an empty profile is what binds the default keys. After Init alone every key would
    // still be -1.
    void SetUp() override
    {
        mTable.Init();
        Load("");
    }
    // Writes the text over the previous profile and loads it into the same table. The file is
    // closed again at once, so a test may rewrite it afterwards.
    void Load(const std::string& text)
    {
        TestSupport::WriteFile("profile.ini", text);
        VX::IniFile* file = VX::IniFile::Open("profile.ini");
        mTable.LoadFromProfile(file);
        VX::IniFile::Close(file);
    }

    TestSupport::TempFolder mFolder{"keybindings"};
    KeyBindingTable mTable;
};
} // namespace

// Readers everywhere use the index, and profile files hold the names: both
// must stay where they are.
TEST_F(KeyBindingTableTest, TheActionsStandInTheirOrderWithTheirKeysAndGroups)
{
    // The expected numbers are written out, since taking them from the table would hide a moved
    // action. A key of -1 marks an action that has no default key.
    struct Case
    {
        int index;
        const char* name;
        int key;
        int group;
        bool shown;
    } cases[] = {
        {0, "General_RotateClockwise", 47, 0, true},
        {3, "General_VolumeDown", 209, 0, true},
        {K::GENERAL_TEAM0, "General_Team0", 11, 0, false},
        {K::GENERAL_TEAM0 + 1, "General_Team1", 2, 0, false},
        {K::GENERAL_TEAM9, "General_Team9", 10, 0, false},
        {K::GENERAL_DELAY, "General_Delay", 219, 0, true},
        {22, "Character_SetDirectionLeft", 30, 1, true},
        {30, "Character_ToggleSecondaryAttack", 33, 1, true},
        {31, "Vehicle_Left", 30, 2, true},
        {35, "Vehicle_ToggleFree", 18, 2, true},
        {36, "RotateWorld", 56, 3, true},
        {40, "SelectSelectionGroup", -1, 3, true},
        {K::STATS, "Stats", 15, 3, true},
        {45, "CycleKeyboardLayout", 88, 3, true},
        {K::CAMERA_SCROLL_UP, "Camera_ScrollUp", 200, 3, true},
        {K::CAMERA_SCROLL_DOWN, "Camera_ScrollDown", 208, 3, true},
        {K::CAMERA_SCROLL_LEFT, "Camera_ScrollLeft", 203, 3, true},
        {K::CAMERA_SCROLL_RIGHT, "Camera_ScrollRight", 205, 3, true},
    };
    // An assertion that ends the test, because an action added or removed would shift the numbers
    // checked below.
    ASSERT_EQ(K::ACTION_COUNT, 50);
    for (const Case& c : cases)
    {
        const KeyBinding* binding = mTable.GetBinding(c.index);
        ASSERT_NE(binding, nullptr) << c.index;
        EXPECT_EQ(binding->mName, c.name) << c.index;
        EXPECT_EQ(binding->mDefaultKey, c.key) << c.name;
        EXPECT_EQ(binding->mCurrentKey, c.key) << c.name << ": a fresh profile takes the defaults";
        EXPECT_EQ(binding->mGroup, c.group) << c.name;
        EXPECT_EQ(binding->mShown, c.shown) << c.name;
    }
    // The counts fit the blocks seen above: 22 to 30 are nine character actions, 31 to 35 five for
    // vehicles and 36 to 49 fourteen fixed ones, which leaves 22 general actions.
    int groups[4] = {};
    for (int i = 0; i < K::ACTION_COUNT; ++i)
        ++groups[mTable.GetBinding(i)->mGroup];
    EXPECT_EQ(groups[0], 22);
    EXPECT_EQ(groups[1], 9);
    EXPECT_EQ(groups[2], 5);
    EXPECT_EQ(groups[3], 14);
    // Indices just outside the table are answered with null or -1 instead of being read.
    EXPECT_EQ(mTable.GetBinding(K::ACTION_COUNT), nullptr);
    EXPECT_EQ(mTable.GetCurrentKey(-1), -1);
}

TEST_F(KeyBindingTableTest, BeforeAnyProfileEveryKeyIsUnbound)
{
    KeyBindingTable fresh;
    fresh.Init();
    for (int i = 0; i < K::ACTION_COUNT; ++i)
        EXPECT_EQ(fresh.GetCurrentKey(i), -1) << i;
    EXPECT_EQ(fresh.FindAction(KEY_A, false, true), -1);
}

TEST_F(KeyBindingTableTest, WhatTheLocalPlayerControlsDecidesWhatAKeyMeans)
{
    // A is bound both to a character and to a vehicle action, so the situation decides. With both
    // flags set the vehicle wins. Key -1 must find nothing, although SelectSelectionGroup has -1
    // as its key, and neither may 300, which no action uses.
    struct Case
    {
        int key;
        bool vehicle;
        bool selection;
        int expected;
    } cases[] = {
        {KEY_A, false, true, K::CHARACTER_SET_DIRECTION_LEFT},
        {KEY_A, true, false, K::VEHICLE_LEFT},
        {KEY_A, true, true, K::VEHICLE_LEFT},
        // No general action uses A.
        {KEY_A, false, false, -1},
        // A general key means its action whatever is controlled.
        {KEY_T, true, false, K::GENERAL_TELEPHONE},
        {KEY_T, false, true, K::GENERAL_TELEPHONE},
        {2, false, false, K::GENERAL_TEAM0 + 1},
        // Fixed keys are read by index, never found.
        {15, false, false, -1},
        {56, true, true, -1},
        // Reload (R) is a character key: a vehicle driver's R means nothing.
        {19, true, true, -1},
        {19, false, true, K::CHARACTER_RELOAD},
        {-1, false, true, -1},
        {300, false, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mTable.FindAction(c.key, c.vehicle, c.selection), c.expected)
            << c.key << " vehicle " << c.vehicle << " selection " << c.selection;
}

TEST_F(KeyBindingTableTest, TheProfileRebindsKeysAndNamesShortcutsInHex)
{
    // Stats moves to 59, which is F1, and -1 takes the telephone's key away instead of bringing
    // back its default. In the shortcuts 3B is 59 and 0A is 10.
    Load("[KeyConfig]\nStats=59\nGeneral_Telephone=-1\n[ShortCuts]\n3B=console.echo one\n0A=console.echo two\n");
    EXPECT_EQ(mTable.GetCurrentKey(K::STATS), KEY_F1);
    EXPECT_EQ(mTable.GetCurrentKey(K::GENERAL_TELEPHONE), -1);
    EXPECT_EQ(mTable.FindAction(KEY_T, false, false), -1);
    EXPECT_EQ(mTable.GetShortcut(KEY_F1), "console.echo one");
    EXPECT_EQ(mTable.GetShortcut(10), "console.echo two");
    EXPECT_EQ(mTable.GetShortcut(11), "");
    // Names have two digits, capital letters and a leading zero, in the form the profile uses.
    EXPECT_EQ(K::ShortcutKeyName(10), "0A");
    EXPECT_EQ(K::ShortcutKeyName(255), "FF");
}

TEST_F(KeyBindingTableTest, SavingWritesEveryKeyAndLeavesEmptySlotsAlone)
{
    Load("[ShortCuts]\n14=console.echo phone\n");
    // Unbound in memory only, so the -1 read back later can have come from nowhere but the save.
    mTable.GetBinding(K::GENERAL_PAUSE)->mCurrentKey = -1;
    // A slot written into the file after the load: the table's slot is empty,
    // and saving neither writes nor removes it.
    TestSupport::WriteFile("profile.ini", "[ShortCuts]\n14=console.echo phone\n20=console.echo later\n");
    VX::IniFile* file = VX::IniFile::Open("profile.ini");
    mTable.SaveToProfile(file);
    VX::IniFile::Close(file);

    // Opened afresh, so the checks read what was saved to disk. The fallback 99 is no expected
    // value: getting it would mean that the entry is missing.
    file = VX::IniFile::Open("profile.ini");
    EXPECT_EQ(file->GetIntValue("KeyConfig", "General_Pause", 99), -1);
    EXPECT_EQ(file->GetIntValue("KeyConfig", "SelectSelectionGroup", 99), -1);
    EXPECT_EQ(file->GetIntValue("KeyConfig", "Vehicle_Left", 99), KEY_A);
    EXPECT_EQ(file->GetValue("ShortCuts", "14", ""), "console.echo phone");
    EXPECT_EQ(file->GetValue("ShortCuts", "20", ""), "console.echo later");
    // An empty slot must not be written as an empty entry, so the fallback has to come back.
    EXPECT_EQ(file->GetValue("ShortCuts", "00", "<none>"), "<none>");
    VX::IniFile::Close(file);

    // A new table loaded from the saved file must agree in every action, the unbound ones
    // included.
    KeyBindingTable again;
    again.Init();
    file = VX::IniFile::Open("profile.ini");
    again.LoadFromProfile(file);
    VX::IniFile::Close(file);
    for (int i = 0; i < K::ACTION_COUNT; ++i)
        EXPECT_EQ(again.GetCurrentKey(i), mTable.GetCurrentKey(i)) << i;
}

// A shortcut runs beside the key's action: F1 runs its command each time it is
// pressed, and T both queues its command and means the telephone. The
// commands run one per frame, from the engine's queue.
TEST(KeyBindingShortcutTest, AShortcutKeyQueuesItsCommandAndStillMeansItsAction)
{
    EngineFolder folder;
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    TestSupport::WriteFile("profile.ini", "[ShortCuts]\n3B=console.echo shortcut-f1\n14=console.echo shortcut-t\n");
    KeyBindingTable table;
    table.Init();
    VX::IniFile* file = VX::IniFile::Open("profile.ini");
    table.LoadFromProfile(file);
    VX::IniFile::Close(file);

    // F1 has no general action, so the answer is -1, yet looking it up already queues its
    // shortcut. The three lookups queue F1, T and F1 again.
    EXPECT_EQ(table.FindAction(KEY_F1, false, false), -1);
    EXPECT_EQ(table.FindAction(KEY_T, false, false), K::GENERAL_TELEPHONE);
    EXPECT_EQ(table.FindAction(KEY_F1, false, false), -1);
    std::string log = TestSupport::ReadFile(folder.File("console.log"));
    EXPECT_EQ(log.find("shortcut-"), std::string::npos) << "queued, not run at once:\n" << log;
    // Three commands at one per frame need three frames; five leave some to spare.
    for (int frame = 0; frame < 5; ++frame)
        VX::gSystem->Update();
    log = TestSupport::ReadFile(folder.File("console.log"));
    // Counts every place where the word stands, since one command may leave it in the log more
    // than once.
    auto count = [&log](const std::string& word) {
        int n = 0;
        for (size_t at = log.find(word); at != std::string::npos; at = log.find(word, at + 1))
            ++n;
        return n;
    };
    EXPECT_GE(count("shortcut-t"), 1) << log;
    // Compares the two counts instead of expecting 2 and 1, so it holds however many times each
    // run writes its word.
    EXPECT_EQ(count("shortcut-f1"), 2 * count("shortcut-t")) << "each press runs it:\n" << log;
    EXPECT_LT(log.find("shortcut-f1"), log.find("shortcut-t")) << "in the order pressed:\n" << log;
    // The engine is shut down while its folder still exists; the folder object goes only at the
    // end of the test.
    VX::System::Destroy();
}

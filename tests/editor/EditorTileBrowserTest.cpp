#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorTileBrowser.h"
#include "editor/EditorViewport.h"
#include "editor/SecondLastWord.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/ListBoxItem.h"
#include "tests/editor/EditorEditingFixture.h"

using namespace EditorTest;

namespace
{
enum
{
    GROUP_BUILDINGS = 0,
    GROUP_AREA = 2,
    GROUP_GROUND = 4,
    GROUP_GROUND_AREA = 5
};

std::vector<std::string> Texts(const DropDownList* list)
{
    std::vector<std::string> texts;
    for (const auto& item : list->GetItems())
        texts.push_back(item->text);
    return texts;
}

std::vector<int> Values(const DropDownList* list)
{
    std::vector<int> values;
    for (const auto& item : list->GetItems())
        values.push_back(item->value);
    return values;
}

bool Has(const std::vector<int>& values, int value)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

class EditorTileBrowserTest : public EditorEditingFixture
{
protected:
    EditorTileBrowser& Browser() { return *gEditorModeBar.GetTilePanel(); }

    void ChooseGroup(int group)
    {
        Browser().GetGroupSelector()->SelectByValue(group);
        Browser().Update();
    }

    void ChooseObject(int object)
    {
        int group = 0;
        std::string text;
        Browser().GetGroupSelector()->GetSelectedText(text, group);
        Browser().GetGroupList(group)->SelectByValue(object);
        Browser().Update();
    }
};
} // namespace

TEST(SecondLastWordTest, GivesTheNameBeforeTheExtension)
{
    struct Case
    {
        const char* text;
        const char* word;
    };
    const Case cases[] = {
        {"data/models/kiosk.vxo", "kiosk"},
        {"data/models/street-lamp.vxo", "lamp"},
        {"data\\models\\kiosk.vxo", "data\\models\\kiosk"},
        {"data/models/shop_front2.vxo", "shop_front2"},
        {"a b c", "b"},
        {"one\ttwo\tthree", "two"},
        {"kiosk", "kiosk"},
        {"./.", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.word, SecondLastWord(c.text)) << c.text;
    // Every one of the delimiters splits; nothing else does.
    for (char d : std::string("&+!-?[](){}=/<>*,.;:\"\t"))
        EXPECT_EQ("left", SecondLastWord(std::string("left") + d + "right")) << d;
    for (char d : std::string("_\\0#~'"))
        EXPECT_EQ(std::string("left") + d + "right", SecondLastWord(std::string("left") + d + "right.x")) << d;
}

TEST_F(EditorTileBrowserTest, ListsOnlyWhatCanBePlacedUnderItsName)
{
    EditorTileBrowser& browser = Browser();
    ASSERT_TRUE(browser.IsBuilt());
    const std::vector<std::string> groups = Texts(browser.GetGroupSelector());
    ASSERT_EQ(7u, groups.size());
    EXPECT_EQ("  Buildings", groups[0]);
    EXPECT_EQ("  Accessories_Area", groups[2]);
    EXPECT_EQ("  (Accessories_Map)", groups[3]);
    EXPECT_EQ("  (Ground_Area)", groups[5]);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), Values(browser.GetGroupSelector()));

    // Fronts are listed, the back parts they bring are not.
    const std::vector<int> buildings = Values(browser.GetGroupList(GROUP_BUILDINGS));
    EXPECT_TRUE(Has(buildings, EDIT_SHOP_FRONT));
    EXPECT_FALSE(Has(buildings, EDIT_SHOP_BACK));
    EXPECT_EQ("  shop_front", Texts(browser.GetGroupList(GROUP_BUILDINGS))[0]);
    // Random children stand behind their parent; a nameless entry is no object.
    EXPECT_EQ((std::vector<int>{EDIT_PARENT, EDIT_MIRRORED, EDIT_SECOND}), Values(browser.GetGroupList(GROUP_AREA)));
    EXPECT_EQ((std::vector<std::string>{"  kiosk", "  kiosk_mirror", "  kiosk"}),
              Texts(browser.GetGroupList(GROUP_AREA)));
    EXPECT_TRUE(browser.GetGroupList(GROUP_GROUND_AREA)->GetItems().empty());
    // The first building is the current object, with no brush made for it.
    EXPECT_EQ(EDIT_SHOP_FRONT, browser.GetCurrentObject());
    EXPECT_EQ(nullptr, viewport->GetBrush());
}

TEST_F(EditorTileBrowserTest, TheSnapListShowsForAccessoriesAndSetsTheSnapSize)
{
    struct Case
    {
        int group;
        int snap; // -1: the list as it is
        bool shown;
        float size;
    };
    const Case cases[] = {{GROUP_AREA, -1, true, 0.3125f}, {GROUP_AREA, 4, true, 1.25f},
                          {GROUP_GROUND, -1, false, 1.25f}, {GROUP_BUILDINGS, -1, false, 1.25f},
                          {1, -1, true, 1.25f},              {1, 1, true, 5.0f}};
    for (const Case& c : cases)
    {
        if (c.snap != -1)
            Browser().GetSnapList()->SelectByValue(c.snap);
        Browser().Hide();
        ChooseGroup(c.group);
        EXPECT_EQ(c.shown, Browser().GetSnapList()->IsVisible()) << c.group;
        EXPECT_FLOAT_EQ(c.size, viewport->GetSnapSize()) << c.group;
    }
}

TEST_F(EditorTileBrowserTest, AGroupStartsAtItsFirstObjectAndAnObjectKeepsTheTurn)
{
    // The current object chosen again makes no brush; another one does.
    ChooseObject(EDIT_SHOP_FRONT);
    EXPECT_EQ(nullptr, viewport->GetBrush());
    ChooseObject(2);
    ASSERT_NE(nullptr, viewport->GetBrush());
    EXPECT_EQ(2, viewport->GetBrush()->mBuildingObject);
    EXPECT_EQ(EditorViewport::TOOL_PLACING, viewport->GetToolState());
    // Another building in the same list keeps the brush's turn.
    viewport->GetBrush()->mRotation = 3;
    ChooseObject(EDIT_SHOP_FRONT);
    EXPECT_EQ(EDIT_SHOP_FRONT, viewport->GetBrush()->mBuildingObject);
    EXPECT_EQ(3, viewport->GetBrush()->mRotation);

    // A group change takes its first object with a new brush's turn.
    ChooseGroup(GROUP_GROUND);
    const int firstGround = Values(Browser().GetGroupList(GROUP_GROUND))[0];
    ASSERT_NE(nullptr, viewport->GetBrush());
    EXPECT_EQ(firstGround, viewport->GetBrush()->GetSlotObject(0));
    EXPECT_EQ(0, viewport->GetBrush()->mRotation);
    viewport->GetBrush()->mSlotAngle[0] = 1.25f;
    ChooseObject(EDIT_PAVEMENT);
    EXPECT_EQ(EDIT_PAVEMENT, viewport->GetBrush()->GetSlotObject(0));
    EXPECT_FLOAT_EQ(1.25f, viewport->GetBrush()->GetSlotAngle(0));
    // Back to the buildings: the first one again, whatever the list showed.
    ChooseGroup(GROUP_BUILDINGS);
    EXPECT_EQ(EDIT_SHOP_FRONT, viewport->GetBrush()->mBuildingObject);
}

TEST_F(EditorTileBrowserTest, BAndNStepTheListOnceOrTenTimes)
{
    ChooseGroup(GROUP_BUILDINGS);
    DropDownList* list = Browser().GetGroupList(GROUP_BUILDINGS);
    const int count = int(list->GetItems().size());
    ASSERT_GE(count, 3);
    Key(49);
    EXPECT_EQ(1, list->GetSelectedIndex());
    EXPECT_EQ(EditorViewport::TOOL_PLACING, viewport->GetToolState());
    // Ten steps with shift, round the end of the list as its arrow keys go.
    Key(49, true);
    EXPECT_EQ(11 % count, list->GetSelectedIndex());
    Key(48, true);
    EXPECT_EQ(1, list->GetSelectedIndex());
    Key(48);
    EXPECT_EQ(0, list->GetSelectedIndex());
    // The next frame makes the brush for the object stepped to.
    Key(49);
    Browser().Update();
    ASSERT_NE(nullptr, viewport->GetBrush());
    EXPECT_EQ(Values(list)[1], viewport->GetBrush()->mBuildingObject);
    // H and J step the groups.
    Key(36);
    int group = -1;
    std::string text;
    Browser().GetGroupSelector()->GetSelectedText(text, group);
    EXPECT_EQ(1, group);
    Key(35);
    Browser().GetGroupSelector()->GetSelectedText(text, group);
    EXPECT_EQ(0, group);
}

TEST_F(EditorTileBrowserTest, TheClosedListNamesTheObjectBAndNStepTo)
{
    // The closed list shows one row, its top row: after each step it is the
    // object chosen, with no frame drawn in between.
    ChooseGroup(GROUP_BUILDINGS);
    DropDownList* list = Browser().GetGroupList(GROUP_BUILDINGS);
    const int count = int(list->GetItems().size());
    ASSERT_GE(count, 3);
    ASSERT_EQ(1, list->GetVisibleRows());
    struct Case
    {
        const char* what;
        int key;
        bool shift;
    };
    const Case cases[] = {
        {"B on the first: the last", 48, false},
        {"N on the last: the first", 49, false},
        {"N", 49, false},
        {"ten with N", 49, true},
        {"ten with N again", 49, true},
        {"ten with B", 48, true},
        {"B", 48, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Key(c.key, c.shift);
        const int selected = list->GetSelectedIndex();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(selected, list->GetTopRow());
        // And the brush made for it is that object.
        Browser().Update();
        ASSERT_NE(nullptr, viewport->GetBrush());
        EXPECT_EQ(Values(list)[size_t(selected)], viewport->GetBrush()->mBuildingObject);
    }
}

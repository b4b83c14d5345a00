/*
 * Exercises the character inspector, which turns a flat list of name and value pairs into lines of
 * text in a panel. A pair named "{" opens a group and one named "}" ends it; a folded group leaves
 * only its heading. The tests hand lists to the inspector and read texts and colours back from the
 * view. Both share one set of unfolded group names: a click changes the set, and the next Show
 * rebuilds the lines from it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterInspector.h"
#include "game/characters/CharacterInspectorView.h"

namespace
{
bool IsGroup(const VX::RenderColor& c)
{
    return c.r == 255 && c.g == 0 && c.b == 0 && c.a == 255;
}
bool IsPlain(const VX::RenderColor& c)
{
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// A soldier's list: the classes' groups one after the other, the second with
// a group of its own inside.
DebugPropertyList SoldierList()
{
    // Weapons sits inside Mafioso and is followed by Type, so a fold that ended at the wrong "}"
    // would lose or misplace that member.
    return {{"{", "Character"}, {"Name", "Vito"},   {"HitPoints", "100"}, {"}", "Character"},
            {"{", "Mafioso"},   {"Family", "0"},    {"{", "Weapons"},     {"Current", "1"},
            {"}", "Weapons"},   {"Type", "1"},      {"}", "Mafioso"},     {"{", "Soldier"},
            {"Rank", "5"},      {"}", "Soldier"}};
}

class CharacterInspectorTest : public ::testing::Test
{
protected:
    // A panel of the given height, without the root.
    void Build(int height)
    {
        // The view gets the address of the inspector's own set, so a click on the view shows up in
        // mInspector.mExpandedGroups.
        mInspector.mView = new CharacterInspectorView(nullptr, height, &mInspector.mExpandedGroups);
        mInspector.mView->SetSize(CharacterInspector::kWidth, height);
    }
    void TearDown() override
    {
        mInspector.Destroy();
        gSelectedCharacters.clear();
    }
    std::vector<std::string> Lines() const
    {
        // Blank lines are dropped, so an index here need not match the view's; checks of a colour
        // or a position read the view directly.
        std::vector<std::string> lines;
        for (const std::string& line : mInspector.mView->mLines)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }

    CharacterInspector mInspector;
};
} // namespace

TEST_F(CharacterInspectorTest, FoldedGroupsShowOnlyTheirRedHeadings)
{
    Build(300);
    mInspector.Show(SoldierList());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+Character", "+Mafioso", "+Soldier"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsGroup(mInspector.mView->mLineColors[size_t(i)])) << i;
    EXPECT_TRUE(IsPlain(mInspector.mView->mLineColors[3]));
}

TEST_F(CharacterInspectorTest, AnUnfoldedGroupListsItsMembersInWhite)
{
    Build(300);
    mInspector.mExpandedGroups = {"Mafioso"};
    mInspector.Show(SoldierList());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+Character", "-Mafioso", "Family = 0", "+Weapons", "Type = 1",
                                                 "+Soldier"}));
    const bool group[] = {true, true, false, true, false, true};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(IsGroup(mInspector.mView->mLineColors[i]), group[i]) << i;
    EXPECT_TRUE(IsPlain(mInspector.mView->mLineColors[2]));
    // Folding a shown group again shows less; a new list blanks what was there.
    mInspector.mExpandedGroups.clear();
    mInspector.Show({{"{", "Character"}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+Character"}));
    EXPECT_TRUE(IsPlain(mInspector.mView->mLineColors[1]));
}

TEST_F(CharacterInspectorTest, AListLongerThanThePanelIsCut)
{
    Build(450);
    // Lines are 15 pixels high: 450 / 15 = 30.
    ASSERT_EQ(mInspector.mView->mLineCount, 30);
    DebugPropertyList list;
    for (int i = 0; i < 45; ++i)
        list.emplace_back("k" + std::to_string(i), std::to_string(i));
    mInspector.Show(list);
    ASSERT_EQ(Lines().size(), 30u);
    EXPECT_EQ(mInspector.mView->mLines[29], "k29 = 29");
}

TEST_F(CharacterInspectorTest, AFoldedGroupWithoutItsEndHidesTheRest)
{
    Build(300);
    // The end of Other does not match the folded Open, so the fold runs on to the end of the list
    // and c stays hidden too.
    mInspector.Show({{"a", "1"}, {"{", "Open"}, {"b", "2"}, {"}", "Other"}, {"c", "3"}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a = 1", "+Open"}));
    // Unfolded, the stray end gives no line.
    mInspector.mExpandedGroups.insert("Open");
    mInspector.Show({{"a", "1"}, {"{", "Open"}, {"b", "2"}, {"}", "Other"}, {"c", "3"}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a = 1", "-Open", "b = 2", "c = 3"}));
}

TEST_F(CharacterInspectorTest, ClicksFoldOnlyOnGroupLines)
{
    // 452 pixels: 30 lines and two pixels below the last one.
    Build(452);
    mInspector.mExpandedGroups = {"Mafioso"};
    mInspector.Show(SoldierList());
    CharacterInspectorView& view = *mInspector.mView;
    struct Case
    {
        int y;
        std::set<std::string> after;
    };
    // The cases run in order on one set, so each result builds on the one before. The line is y /
    // 15: 33 gives 2, 59 gives 3 (+Weapons) and 15 gives 1 (-Mafioso), while 451 gives 30, one
    // past the last index. In C++ -3 / 15 truncates to 0, so plain division would hit the
    // Character heading. Weapons stays in the set after its parent folds.
    const Case cases[] = {
        {2 * 15 + 3, {"Mafioso"}},             // a white line
        {10 * 15, {"Mafioso"}},                // a blank line below the list
        {451, {"Mafioso"}},                    // the last pixels, past the last line
        {-3, {"Mafioso"}},                     // above the view
        {3 * 15 + 14, {"Mafioso", "Weapons"}}, // a folded group
        {1 * 15, {"Weapons"}},                 // an unfolded one
    };
    for (const Case& c : cases)
    {
        view.OnMouseUp(0, 5, c.y);
        EXPECT_EQ(mInspector.mExpandedGroups, c.after) << c.y;
    }
    // The lines change at the next refresh only.
    EXPECT_EQ(view.mLines[1], "-Mafioso");
    mInspector.Show(SoldierList());
    EXPECT_EQ(view.mLines[1], "+Mafioso");
}

TEST_F(CharacterInspectorTest, BuiltHiddenOnTheRightAndIdleWhileHidden)
{
    Container root(nullptr, false);
    root.SetSize(1024, 768);
    Container* saved = gRootContainer;
    gRootContainer = &root;
    mInspector.Init();
    ASSERT_NE(mInspector.mPanel, nullptr);
    int x = 0, y = 0, w = 0, h = 0;
    root.GetChildPosition(mInspector.mPanel, &x, &y);
    mInspector.mPanel->GetSize(&w, &h);
    // 834 + 180 = 1014, which leaves 10 pixels to the right edge at 1024.
    EXPECT_EQ(x, 834);
    EXPECT_EQ(y, 222);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 441);
    // 441 / 15 = 29, with 6 pixels left over.
    EXPECT_EQ(mInspector.mView->mLineCount, 29);
    EXPECT_FALSE(mInspector.IsVisible());

    Character unit(GUNMAN);
    unit.InitType();
    unit.GetVisual().SetVisible(true);
    mInspector.Update();
    EXPECT_TRUE(Lines().empty()) << "hidden: nothing is read";
    mInspector.SetVisible(true);
    mInspector.Update();
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(mInspector.mView->mLines[0], "+Character");
    // Nothing selected: blank lines.
    unit.GetVisual().SetVisible(false);
    mInspector.Update();
    EXPECT_TRUE(Lines().empty());
    mInspector.Destroy();
    EXPECT_EQ(mInspector.mPanel, nullptr);
    gRootContainer = saved;
}

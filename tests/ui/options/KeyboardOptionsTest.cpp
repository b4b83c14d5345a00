/*
 * Works the key binding page as a player would: a row is clicked, a scripted key goes through the
 * input layer, the page's Update acts on it, and a dialog is answered by setting its result. The
 * tests build the page themselves, on a fresh profile, and then compare the places that must
 * agree: the live binding table, the text on the row and the value in the profile's ini file. The
 * last two tests leave the keys alone and check how the list scrolls and where its scroll bar
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "platform/input/ScriptedInput.h"
#include "tests/ui/options/OptionsFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/options/KeyboardOptions.h"

namespace
{
const int KEY_ESCAPE = 1, KEY_5 = 6, KEY_TAB = 15, KEY_W = 17, KEY_T = 20, KEY_A = 30, KEY_D = 32, KEY_L = 38,
          KEY_SPACE = 57, KEY_F1 = 59;

class KeyboardOptionsTest : public OptionsTest::ProfilePageFixture
{
protected:
    // The page is a global that outlives a test, so it is destroyed while the profile and the menu
    // still exist; the base TearDown deletes both.
    void TearDown() override
    {
        gKeyboardOptions.Destroy();
        OptionsTest::ProfilePageFixture::TearDown();
    }
    static KeyboardOptions& Page() { return gKeyboardOptions; }
    // Row buttons, key labels and prompt labels share the index found here. An action without a
    // row gives -1, so check it before using it as an index.
    int RowOf(int action)
    {
        const std::vector<int>& actions = Page().GetRowActions();
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i] == action)
                return int(i);
        return -1;
    }
    // A row is clicked where it shows; the list scrolls it into view first.
    void ClickRow(int action)
    {
        const int row = RowOf(action);
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on after
        // it.
        ASSERT_GE(row, 0);
        Button* button = Page().GetRowButtons()[size_t(row)];
        int x = 0, y = 0;
        Page().GetList()->GetChildPosition(button, &x, &y);
        int w = 0, h = 0;
        Page().GetList()->GetSize(&w, &h);
        // The scroll position is a fraction of h - 218 and aims to leave the row 100 pixels below
        // the top. With h = 818 and y = 400 it is 300 / 600 = 0.5. Rows in the first 100 pixels
        // clamp to 0, and a list no taller than 218 takes 0 without dividing.
        Page().GetList()->SetScrollPosition(h > 218 ? float(std::max(0, y - 100)) / float(h - 218) : 0.0f);
        Click(button);
        ASSERT_EQ(row, Page().GetSelectedRow());
    }
    // A key press through the scripted keyboard and the input layer.
    static void Press(int key)
    {
        // The input layer gets one update with the key down and one with it up, so the same key
        // counts as a new press next time. The page is updated after the release, so it cannot
        // depend on the key still being held.
        PlatformInput::ScriptedInput::PressKey(key);
        gInput->Update();
        PlatformInput::ScriptedInput::ReleaseKey(key);
        gInput->Update();
        Frame();
        Page().Update();
    }
    static void Answer(MessageDialog* dialog, int result)
    {
        ASSERT_NE(nullptr, dialog);
        // Stands in for a click on one of the dialog's buttons: these tests use 0 for OK and 1 for
        // Cancel. The menu and then the page must run once before the answer takes effect.
        dialog->mResult = result;
        Frame();
        gKeyboardOptions.Update();
    }
    // Needs an action that has a row, since the -1 of RowOf would become a huge index.
    std::string KeyText(int action) { return Page().GetKeyLabels()[size_t(RowOf(action))]->GetText(); }
};
} // namespace

TEST_F(KeyboardOptionsTest, AFreshProfileListsTheGroupsInOrderWithTheirSpacing)
{
    ASSERT_TRUE(Page().Build());
    ScrollArea* list = Page().GetList();
    const std::vector<Label*>& titles = Page().GetTitles();
    ASSERT_EQ(4u, titles.size());
    EXPECT_EQ("Character Control", titles[0]->GetText());
    EXPECT_EQ("Vehicle Control", titles[1]->GetText());
    EXPECT_EQ("General Control", titles[2]->GetText());
    EXPECT_EQ("Fixed Keys", titles[3]->GetText());
    int x = 0, y = 0;
    list->GetChildPosition(titles[0], &x, &y);
    EXPECT_EQ(20, x);
    EXPECT_EQ(50, y);
    // Nine character rows from y 80, 20 apart; the next title 40 below the last.
    ASSERT_EQ(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT, Page().GetRowActions()[0]);
    list->GetChildPosition(Page().GetRowButtons()[0], &x, &y);
    EXPECT_EQ(10, x);
    EXPECT_EQ(80, y);
    // Index 8 is the last of the nine: 80 + 8 * 20 = 240.
    list->GetChildPosition(Page().GetRowButtons()[8], &x, &y);
    EXPECT_EQ(240, y);
    list->GetChildPosition(titles[1], &x, &y);
    EXPECT_EQ(280, y);
    // Row indexes run on from group to group and leave out the titles, so the vehicle rows begin
    // at 9, straight after character rows 0 to 8.
    EXPECT_EQ(KeyBindingTable::VEHICLE_LEFT, Page().GetRowActions()[9]);
    // The general group shows no team keys.
    EXPECT_EQ(-1, RowOf(KeyBindingTable::GENERAL_TEAM0));
    EXPECT_GE(RowOf(KeyBindingTable::GENERAL_TELEPHONE), 0);
    EXPECT_EQ("W", KeyText(KeyBindingTable::CHARACTER_SET_DIRECTION_UP));

    // The fixed rows: name and keys text, two labels each; the four camera
    // scroll keys come last.
    const std::vector<Label*>& fixed = Page().GetFixedLabels();
    // 28 labels make 14 rows, with the name at 2n and the keys at 2n + 1. Indexes 9, 11 and 13
    // below are therefore the keys of the fifth, sixth and seventh rows.
    ASSERT_EQ(28u, fixed.size());
    EXPECT_EQ("Rotate Camera", fixed[0]->GetText());
    // The expected text is put together from the input layer's own key names, so the check holds
    // whatever those names are.
    EXPECT_EQ(gInput->GetKeyName(56), fixed[1]->GetText());
    EXPECT_EQ("1-9", fixed[9]->GetText());
    EXPECT_EQ(gInput->GetKeyName(29) + " 1 - 9", fixed[11]->GetText());
    EXPECT_EQ(gInput->GetKeyName(59) + " - " + gInput->GetKeyName(68), fixed[13]->GetText());

    int w = 0, h = 0;
    list->GetSize(&w, &h);
    int lastX = 0, lastY = 0;
    list->GetChildPosition(Page().GetFixedLabels().back(), &lastX, &lastY);
    // The content ends 20 pixels, one row, below the top of the last label, so scrolling to the
    // end shows that row in full.
    EXPECT_EQ(lastY + 20, h);
    EXPECT_EQ(720, w);
}

TEST_F(KeyboardOptionsTest, EscapeCancelsAndReservedKeysAreRefusedWhileTheRowWaits)
{
    ASSERT_TRUE(Page().Build());
    ClickRow(KeyBindingTable::CHARACTER_RELOAD);
    EXPECT_TRUE(Page().GetPromptLabels()[size_t(RowOf(KeyBindingTable::CHARACTER_RELOAD))]->IsVisible());
    // Escape ends the wait without binding: no row is selected, the prompt hides and the default
    // key, 19, stays.
    Press(KEY_ESCAPE);
    EXPECT_EQ(-1, Page().GetSelectedRow());
    EXPECT_EQ(19, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));
    EXPECT_FALSE(Page().GetPromptLabels()[size_t(RowOf(KeyBindingTable::CHARACTER_RELOAD))]->IsVisible());

    for (int key : {KEY_5, KEY_TAB, KEY_SPACE, KEY_F1})
    {
        SCOPED_TRACE(key);
        ClickRow(KeyBindingTable::CHARACTER_RELOAD);
        Press(key);
        MessageDialog* refused = Page().GetRefusedDialog();
        ASSERT_NE(nullptr, refused);
        EXPECT_EQ("Keybinding: \"" + gInput->GetKeyName(key) + "\" is not possible!",
                  refused->GetTextLabel()->GetText());
        Answer(refused, 0);
        EXPECT_EQ(nullptr, Page().GetRefusedDialog());
        // Still waiting: the next key binds.
        EXPECT_EQ(RowOf(KeyBindingTable::CHARACTER_RELOAD), Page().GetSelectedRow());
        // The refusal left the row selected, so the wait has to be ended before the next round
        // clicks the row again.
        Press(KEY_ESCAPE);
    }
    EXPECT_EQ(19, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));
    // Asked directly, without a press: 184 is reserved as well, though the loop above does not try
    // it.
    EXPECT_TRUE(KeyboardOptions::IsReservedKey(184));
    EXPECT_FALSE(KeyboardOptions::IsReservedKey(KEY_W));
}

TEST_F(KeyboardOptionsTest, AClashInTheGroupAsksAndOkTakesTheKeyAndSavesBoth)
{
    ASSERT_TRUE(Page().Build());
    ClickRow(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT);
    // On a fresh profile W belongs to the Up action of the same group, so the page must ask before
    // it changes either binding.
    Press(KEY_W);
    MessageDialog* question = Page().GetConflictDialog();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Warning!  The key binding for: \"Turn Selected Characters Forward\" will be cleared!   Proceed?",
              question->GetTextLabel()->GetText());
    // OK moves the key: Left takes 17 and Up falls to -1, the value for no key, which its row
    // shows as UNASSIGNED. Both numbers go to the ini file, not just the one for the clicked row.
    Answer(question, 0);
    EXPECT_EQ(-1, Page().GetSelectedRow());
    EXPECT_EQ(KEY_W, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT));
    EXPECT_EQ(-1, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_SET_DIRECTION_UP));
    EXPECT_EQ("W", KeyText(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT));
    EXPECT_EQ("UNASSIGNED", KeyText(KeyBindingTable::CHARACTER_SET_DIRECTION_UP));
    EXPECT_EQ("17", Stored("KeyConfig", "Character_SetDirectionLeft"));
    EXPECT_EQ("-1", Stored("KeyConfig", "Character_SetDirectionUp"));
    // The vehicle's use of W is another group's.
    EXPECT_EQ(KEY_W, gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_UP));

    // Cancel leaves both as they are.
    ClickRow(KeyBindingTable::CHARACTER_RELOAD);
    // W belongs to Left by now, so this question comes from the binding made above and not from a
    // default.
    Press(KEY_W);
    Answer(Page().GetConflictDialog(), 1);
    EXPECT_EQ(19, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));
    EXPECT_EQ(KEY_W, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT));
}

// An action clashes with others of its own group. Character and vehicle actions also clash with
// general ones, but not the other way round: a general action may take a key that they hold.
// Character and vehicle actions may share a key with each other.
TEST_F(KeyboardOptionsTest, ClashesFollowTheGroups)
{
    // D: only the vehicle's other group holds it beside a character action.
    ASSERT_TRUE(Page().Build());
    ClickRow(KeyBindingTable::CHARACTER_RELOAD);
    // FindClash answers with the action that holds the key, or with -1 when the key can be taken
    // without asking.
    EXPECT_EQ(KeyBindingTable::CHARACTER_SET_DIRECTION_RIGHT,
              KeyboardOptions::FindClash(KeyBindingTable::CHARACTER_RELOAD, KEY_D));
    EXPECT_EQ(KeyBindingTable::GENERAL_TELEPHONE, KeyboardOptions::FindClash(KeyBindingTable::VEHICLE_TOGGLE_FREE, KEY_T));
    EXPECT_EQ(-1, KeyboardOptions::FindClash(KeyBindingTable::GENERAL_PAUSE, KEY_D));
    // Ends the wait begun by the click above, so no row is selected while the table is edited
    // below.
    Press(KEY_ESCAPE);

    // Turning left by D where the character group does not hold it: free the
    // character's D first, then D does not clash with the vehicle's.
    gKeyBindingTable.GetBinding(KeyBindingTable::CHARACTER_SET_DIRECTION_RIGHT)->mCurrentKey = -1;
    // The binding was changed in the table and not through the page, so the next press also shows
    // that clashes are looked up in the live bindings, not in a copy from Build.
    ClickRow(KeyBindingTable::CHARACTER_RELOAD);
    Press(KEY_D);
    EXPECT_EQ(nullptr, Page().GetConflictDialog());
    EXPECT_EQ(KEY_D, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));
    EXPECT_EQ(KEY_D, gKeyBindingTable.GetCurrentKey(KeyBindingTable::VEHICLE_RIGHT));

    // A general action takes A, which only character and vehicle actions hold.
    ClickRow(KeyBindingTable::GENERAL_PAUSE);
    Press(KEY_A);
    EXPECT_EQ(nullptr, Page().GetConflictDialog());
    EXPECT_EQ(KEY_A, gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_PAUSE));
    // Without a clash there is no question to answer, and the key is stored at once as its decimal
    // code.
    EXPECT_EQ("30", Stored("KeyConfig", "General_Pause"));

    // A character action on T, which the general Telephone holds, asks.
    ClickRow(KeyBindingTable::CHARACTER_MEDKIT);
    Press(KEY_T);
    ASSERT_NE(nullptr, Page().GetConflictDialog());
    // The question quotes the holder's display name, so finding that name shows which action was
    // taken for the clash.
    EXPECT_NE(std::string::npos, Page().GetConflictDialog()->GetTextLabel()->GetText().find("\"Telephone\""));
    Answer(Page().GetConflictDialog(), 0);
    // OK clears the holder even when it belongs to another group than the clicked row.
    EXPECT_EQ(-1, gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_TELEPHONE));
}

TEST_F(KeyboardOptionsTest, AHiddenTeamKeyIsNamedAndCleared)
{
    // This action has no row on the page, so its clash can only be found through the binding
    // table. It is saved before Build so that the table and the profile agree when the page is
    // built.
    gKeyBindingTable.GetBinding(KeyBindingTable::GENERAL_TEAM0)->mCurrentKey = KEY_L;
    gKeyBindingTable.SaveToProfile();
    ASSERT_TRUE(Page().Build());
    ClickRow(KeyBindingTable::GENERAL_TELEPHONE);
    Press(KEY_L);
    ASSERT_NE(nullptr, Page().GetConflictDialog());
    EXPECT_NE(std::string::npos, Page().GetConflictDialog()->GetTextLabel()->GetText().find("\"Select Team 0\""))
        << Page().GetConflictDialog()->GetTextLabel()->GetText();
    Answer(Page().GetConflictDialog(), 0);
    EXPECT_EQ(-1, gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_TEAM0));
    // The cleared key is stored although no row shows it; otherwise L would return to the team
    // action with the next load of the profile.
    EXPECT_EQ("-1", Stored("KeyConfig", "General_Team0"));
    EXPECT_EQ(std::to_string(KEY_L), Stored("KeyConfig", "General_Telephone"));
}

TEST_F(KeyboardOptionsTest, DefaultKeysAsksAndOkRestoresAndSavesEveryDefault)
{
    ASSERT_TRUE(Page().Build());
    ClickRow(KeyBindingTable::CHARACTER_RELOAD);
    Press(KEY_L);
    EXPECT_EQ("38", Stored("KeyConfig", "Character_Reload"));

    // The row click may have moved the list, so it goes back to the top before the button is
    // clicked at its centre.
    Page().GetList()->SetScrollPosition(0.0f);
    Click(Page().GetDefaultKeysButton());
    ASSERT_NE(nullptr, Page().GetDefaultsDialog());
    Answer(Page().GetDefaultsDialog(), 1);
    // Cancel keeps the player's key; only the OK below brings back 19.
    EXPECT_EQ(KEY_L, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));

    Page().GetList()->SetScrollPosition(0.0f);
    Click(Page().GetDefaultKeysButton());
    Answer(Page().GetDefaultsDialog(), 0);
    EXPECT_EQ(19, gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_RELOAD));
    EXPECT_EQ("19", Stored("KeyConfig", "Character_Reload"));
    EXPECT_EQ("R", KeyText(KeyBindingTable::CHARACTER_RELOAD));
    EXPECT_EQ("Keybindings for profile 1:  Unnamed", Page().GetHeading()->GetText());
}

TEST_F(KeyboardOptionsTest, TheWheelOverTheListScrollsItThreeRowsANotch)
{
    ASSERT_TRUE(Page().Build());
    ScrollArea* list = Page().GetList();
    int px = 0, py = 0;
    Page().GetPanel()->GetAbsolutePosition(&px, &py);
    // The pointer is placed first, so that the update which reads the wheel already knows where it
    // is. One notch is sent as 120 units, and a negative count moves down the list.
    const auto turn = [](int notches, int x, int y) {
        gInput->SetMousePosition(x, y);
        PlatformInput::ScriptedInput::TurnWheel(notches * 120);
        gInput->Update();
        Frame();
        Page().Update();
    };
    struct Case
    {
        const char* name;
        int notches;
        bool overList;
        int offset; // the list's scroll offset after the turn
    };
    // The cases share one list and depend on their order, as each offset builds on the one before:
    // 0, 60, 60, 120, 60. A notch is three rows of 20 pixels.
    const Case cases[] = {
        {"up at the top stays", 1, true, 0},
        {"down a notch", -1, true, 60},
        {"down a notch away from the page", -1, false, 60},
        {"down another", -1, true, 120},
        {"up again", 1, true, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first point lies inside the panel; the second is 5 pixels left of it, where the
        // wheel must leave the list alone.
        turn(c.notches, c.overList ? px + 300 : px - 5, c.overList ? py + 100 : 2);
        EXPECT_EQ(c.offset, list->GetScrollOffset());
    }
    // Far down, the list stops at its last row in view.
    for (int i = 0; i < 40; ++i)
        turn(-1, px + 300, py + 100);
    int w = 0, h = 0, vw = 0, vh = 0;
    list->GetSize(&w, &h);
    list->GetViewSize(&vw, &vh);
    // From offset 60, forty notches ask for 60 + 40 * 60 = 2460 pixels, but the offset stops at
    // the content height less the view height.
    EXPECT_EQ(h - vh, list->GetScrollOffset());
}

TEST_F(KeyboardOptionsTest, AtTheListsEndTheThumbStaysBetweenTheArrows)
{
    ASSERT_TRUE(Page().Build());
    int px = 0, py = 0;
    Page().GetPanel()->GetAbsolutePosition(&px, &py);
    // Goes straight to the page's wheel handler with a turn far longer than the list, so the
    // position has to be held at 1.
    Page().OnWheel(-100, px + 300, py + 100);
    ScrollBar* bar = nullptr;
    // The bar is picked out of the panel's children by its type; if there were several, the last
    // would be used.
    for (const Container::ChildNode& node : Page().GetPanel()->GetChildren())
        if (ScrollBar* found = dynamic_cast<ScrollBar*>(node.child))
            bar = found;
    ASSERT_NE(nullptr, bar);
    EXPECT_FLOAT_EQ(1.0f, bar->GetPosition());
    int tx = 0, ty = 0, tw = 0, th = 0, dx = 0, dy = 0, pw = 0, ph = 0, bx = 0, by = 0, bw = 0, bh = 0;
    bar->GetChildPosition(bar->mThumb, &tx, &ty);
    bar->mThumb->GetSize(&tw, &th);
    bar->GetChildPosition(bar->mDownButton, &dx, &dy);
    // Both positions are relative to the bar, so the thumb's lower edge can be compared directly
    // with the top of the down button.
    EXPECT_LE(ty + th, dy);
    // And the bar ends with the panel.
    Page().GetPanel()->GetSize(&pw, &ph);
    Page().GetPanel()->GetChildPosition(bar, &bx, &by);
    bar->GetSize(&bw, &bh);
    EXPECT_LE(by + bh, ph);
}

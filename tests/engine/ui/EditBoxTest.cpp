/*
 * Drives an EditBox with scripted key presses and checks its text, its caret and the calls its key
 * callback receives. The fixture hangs a box five characters wide in the root container, and the
 * callback appends what it hears to a global list that the tests clear before the keys they count.
 * A test first gives the box the focus by a click, since keys do not reach it before, then types
 * with one input update for each key and compares the result.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "platform/input/ScriptedInput.h"
#include "tests/engine/ui/UiTestFixture.h"

namespace
{

// These are codes of keys, not of characters: KEY_A gives an a, or an A while the shift key is
// down.
const int KEY_ESCAPE = 0x01;
const int KEY_A = 0x1E;
const int KEY_B = 0x30;
const int KEY_C = 0x2E;
const int KEY_BACKSPACE = 0x0E;
const int KEY_ENTER = 0x1C;
const int KEY_LEFT = 0xCB;
const int KEY_RIGHT = 0xCD;
const int KEY_DELETE = 0xD3;
const int KEY_LSHIFT = 0x2A;

// Shared by the tests of this file, so SetUp empties it to keep one test's calls out of the next.
std::vector<std::pair<std::string, int>> gCalls;

void RecordKey(std::string text, int key) { gCalls.emplace_back(text, key); }

class EditBoxTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        StartInput();
        gCalls.clear();
        // The box hangs in gRootContainer, so it is made after the base fixture is set up and
        // destroyed before that is torn down.
        mBox.reset(new EditBox(gRootContainer));
        mBox->SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
        mBox->SetSize(50, 20); // room for five characters of 10 pixels
        gRootContainer->SetChildPosition(mBox.get(), 100, 100, 0);
        mBox->SetKeyCallback(&RecordKey);
    }

    void TearDown() override
    {
        mBox.reset();
        UiTest::UiFixture::TearDown();
    }

    // Types through the scripted keyboard: one press and release per frame.
    void Type(const std::vector<int>& keys)
    {
        for (int key : keys)
        {
            // Press and release both come before the one Update, so a press has to be noticed
            // although the key is already up again. A shift pressed by the test stays down
            // meanwhile.
            PlatformInput::ScriptedInput::PressKey(key);
            PlatformInput::ScriptedInput::ReleaseKey(key);
            gInput->Update();
        }
    }

    // The box gets the focus the way a user gives it: by clicking it.
    void ClickBox()
    {
        // The box covers x 100 to 149 and y 100 to 119, so this point is inside it, while 600, 600
        // is not.
        gRootContainer->OnMouseUp(0, 110, 110);
        ASSERT_EQ(gRootContainer->GetFocus(), mBox.get());
    }

    std::unique_ptr<EditBox> mBox;
};

TEST_F(EditBoxTest, TypesAtTheCaretAndEditsWithCursorKeys)
{
    ClickBox();
    EXPECT_TRUE(mBox->IsFocused());
    Type({KEY_A, KEY_B, KEY_C});
    EXPECT_EQ(mBox->GetText(), "abc");
    EXPECT_EQ(mBox->GetCaret(), 3);

    struct Step
    {
        int key;
        const char* text;
        int caret;
    };
    // The rows are one sequence, each starting from the state the last one left: "abc" loses its
    // c, the caret steps back to 1, and the new a goes in there.
    const Step steps[] = {
        {KEY_BACKSPACE, "ab", 2}, {KEY_LEFT, "ab", 1},   {KEY_A, "aab", 2},    {KEY_LEFT, "aab", 1},
        {KEY_LEFT, "aab", 0},     {KEY_LEFT, "aab", 0},  {KEY_BACKSPACE, "aab", 0}, {KEY_DELETE, "ab", 0},
        {KEY_RIGHT, "ab", 1},     {KEY_RIGHT, "ab", 2},  {KEY_RIGHT, "ab", 2},  {KEY_DELETE, "ab", 2},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.key);
        gCalls.clear();
        Type({s.key});
        EXPECT_EQ(mBox->GetText(), s.text);
        EXPECT_EQ(mBox->GetCaret(), s.caret);
        // The callback hears every key, also the ones that changed nothing.
        ASSERT_EQ(gCalls.size(), 1u);
        // The recorded text is the row's new text, so the callback has to run after the edit.
        EXPECT_EQ(gCalls[0], std::make_pair(std::string(s.text), s.key));
    }
}

TEST_F(EditBoxTest, ShiftTypesCapitals)
{
    ClickBox();
    // This press has no Update of its own; it arrives in the same frame as KEY_A and must already
    // count for it.
    PlatformInput::ScriptedInput::PressKey(KEY_LSHIFT);
    Type({KEY_A});
    PlatformInput::ScriptedInput::ReleaseKey(KEY_LSHIFT);
    gInput->Update();
    Type({KEY_B});
    EXPECT_EQ(mBox->GetText(), "Ab");
}

TEST_F(EditBoxTest, BoxWidthLimitsTypingButTheLastCharacterMayRunPastIt)
{
    ClickBox();
    mBox->SetSize(45, 20);
    // Five characters take 50 pixels, so the sixth and seventh are refused.
    Type({KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A});
    // 40 pixels is still narrower than 45, so a fifth character goes in.
    EXPECT_EQ(mBox->GetText(), "aaaaa");
    gCalls.clear();
    Type({KEY_B});
    EXPECT_EQ(mBox->GetText(), "aaaaa");
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EditBoxTest, KeysReachOnlyTheFocusedBox)
{
    Type({KEY_A});
    EXPECT_EQ(mBox->GetText(), "");
    ClickBox();
    Type({KEY_A});
    EXPECT_EQ(mBox->GetText(), "a");
    // A click elsewhere takes the caret away and keys go nowhere.
    gRootContainer->OnMouseUp(0, 600, 600);
    EXPECT_FALSE(mBox->IsFocused());
}

TEST_F(EditBoxTest, EnterClicksAnEnabledDefaultButton)
{
    Button send(gRootContainer);
    int clicks = 0;
    send.SetCallback([](Button*, void* n) { ++*static_cast<int*>(n); }, &clicks);
    mBox->SetDefaultButton(&send);
    ClickBox();
    Type({KEY_ENTER});
    EXPECT_EQ(clicks, 1);
    // A disabled default button gets no click, but the callback still hears the key.
    send.Disable();
    gCalls.clear();
    Type({KEY_ENTER});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].second, KEY_ENTER);
    Type({KEY_ESCAPE});
    EXPECT_EQ(gCalls.back().second, KEY_ESCAPE);
}

TEST_F(EditBoxTest, SetTextPutsCaretAtTheEndAndKeepsTheSize)
{
    // The width limit holds for typing, not for SetText: these 11 characters take 110 pixels in a
    // box of 50.
    mBox->SetText("hello world");
    EXPECT_EQ(mBox->GetCaret(), 11);
    int w = 0, h = 0;
    mBox->GetSize(&w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 20);
    // Typing is refused in a box its text already fills.
    ClickBox();
    Type({KEY_A});
    EXPECT_EQ(mBox->GetText(), "hello world");
}

} // namespace

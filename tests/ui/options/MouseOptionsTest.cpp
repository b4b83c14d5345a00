/*
 * Checks the mouse page against the profile's Mouse section in both directions: stored values show
 * on the sliders and marks after Build, and a change on the page reaches the ini file with no
 * separate save. The sliders run over steps 0 to 19, shown as 5 % to 100 %, and the sensitivity
 * step also sets the mouse factor of the global input object.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "tests/ui/options/OptionsFixture.h"
#include "ui/options/OptionCheckButton.h"
#include "ui/options/MouseOptions.h"

namespace
{
class MouseOptionsTest : public OptionsTest::ProfilePageFixture
{
protected:
    // The page goes before the base TearDown deletes the profile it shows.
    void TearDown() override
    {
        gMouseOptions.Destroy();
        OptionsTest::ProfilePageFixture::TearDown();
    }
    // Takes lines of the form key=number and sets them in the profile's ini file; call it before
    // Build so that the page shows them. A value that does not start with a number makes stoi
    // throw.
    void WriteMouse(const std::string& lines)
    {
        VX::IniFile* file = gProfile->GetIniFile();
        ASSERT_NE(nullptr, file);
        size_t start = 0;
        while (start < lines.size())
        {
            size_t end = lines.find('\n', start);
            // On the last line end is npos, which makes the count huge, and substr cuts it off at
            // the end of the text.
            std::string line = lines.substr(start, end - start);
            size_t eq = line.find('=');
            file->SetValue("Mouse", line.substr(0, eq), std::stoi(line.substr(eq + 1)));
            // Without the npos case, end + 1 would wrap to 0 and the loop would start over for
            // ever.
            start = end == std::string::npos ? lines.size() : end + 1;
        }
    }
};
} // namespace

TEST_F(MouseOptionsTest, AProfileWithoutMouseSettingsShowsTheDefaultsAndItsPlaceInTheList)
{
    ASSERT_TRUE(gMouseOptions.Build());
    // The border scroll starts lower than the others, slow enough to follow.
    EXPECT_EQ(3, gMouseOptions.GetScrollRow().GetValue());
    // A step shows as (step + 1) * 5 percent: 3 gives 20 and 10 gives 55.
    EXPECT_EQ("20 %", gMouseOptions.GetScrollRow().GetValueText()->GetText());
    for (OptionSlider* row :
         {&gMouseOptions.GetDragRow(), &gMouseOptions.GetRotationRow(), &gMouseOptions.GetSensitivityRow()})
    {
        EXPECT_EQ(10, row->GetValue());
        EXPECT_EQ("55 %", row->GetValueText()->GetText());
    }
    EXPECT_FALSE(gMouseOptions.GetInvertRotationRow().IsTicked(0));
    EXPECT_FALSE(gMouseOptions.GetInvertRotationRow().IsTicked(1));
    EXPECT_FALSE(gMouseOptions.GetInvertDragRow().IsTicked(0));
    EXPECT_FLOAT_EQ(1.925f, gInput->mMouseSensitivity);
    EXPECT_EQ("Mouse settings for profile 1: Unnamed", gMouseOptions.GetHeading()->GetText());
}

TEST_F(MouseOptionsTest, SensitivitySetsTheMouseFactorAndEveryChangeIsStoredAtOnce)
{
    ASSERT_TRUE(gMouseOptions.Build());
    // The factor is (step + 1) * 0.175, so 0 gives 0.175, 10 gives 1.925 and 19 gives 3.5. The row
    // starts at 10, so in this order each drag really moves the thumb.
    struct
    {
        int step;
        float factor;
    } const cases[] = {{0, 0.175f}, {19, 3.5f}, {10, 1.925f}};
    for (const auto& c : cases)
    {
        DragTo(gMouseOptions.GetSensitivityRow(), c.step);
        EXPECT_EQ(c.step, gMouseOptions.GetSensitivityRow().GetValue());
        EXPECT_FLOAT_EQ(c.factor, gInput->mMouseSensitivity) << c.step;
        EXPECT_EQ(std::to_string(c.step), Stored("Mouse", "Sensitivity"));
    }
    DragTo(gMouseOptions.GetScrollRow(), 3);
    EXPECT_EQ("3", Stored("Mouse", "Scroll"));

    // "Invert Y": one click writes 1, a second writes 0.
    Click(gMouseOptions.GetInvertRotationRow().GetMarks()[1]);
    EXPECT_EQ("1", Stored("Mouse", "RotInvertY"));
    EXPECT_EQ("0", Stored("Mouse", "RotInvertX"));
    Click(gMouseOptions.GetInvertRotationRow().GetMarks()[1]);
    EXPECT_EQ("0", Stored("Mouse", "RotInvertY"));
}

TEST_F(MouseOptionsTest, OddStoredValuesShowWithinTheRowsAndTheNextChangeWritesThemClean)
{
    // Only a stored 1 ticks a mark, so 2 reads as clear. Steps are held within 0 to 19: 35 shows
    // as 19 and -4 as 0.
    WriteMouse("RotInvertX=2\nDragInvert=1\nScroll=35\nDrag=-4");
    ASSERT_TRUE(gMouseOptions.Build());
    EXPECT_FALSE(gMouseOptions.GetInvertRotationRow().IsTicked(0));
    EXPECT_TRUE(gMouseOptions.GetInvertDragRow().IsTicked(0));
    EXPECT_EQ("100 %", gMouseOptions.GetScrollRow().GetValueText()->GetText());
    EXPECT_EQ("5 %", gMouseOptions.GetDragRow().GetValueText()->GetText());
    // Moving one row writes the others too, so the values as shown replace the odd ones in the
    // file.
    DragTo(gMouseOptions.GetRotationRow(), 4);
    EXPECT_EQ("0", Stored("Mouse", "RotInvertX"));
    EXPECT_EQ("1", Stored("Mouse", "DragInvert"));
    EXPECT_EQ("19", Stored("Mouse", "Scroll"));
    EXPECT_EQ("0", Stored("Mouse", "Drag"));
}

TEST_F(MouseOptionsTest, AProfileMissingFromTheListShowsMinusOne)
{
    ASSERT_TRUE(gMouseOptions.Build());
    std::remove(PROFILE::GetProfileFileName(gProfile->GetIdent()).c_str());
    // The heading is worked out again on the built page. The name still comes from the profile in
    // memory, but without its file the profile has no place in the list.
    gMouseOptions.LoadOrSave(true);
    EXPECT_EQ("Mouse settings for profile -1: Unnamed", gMouseOptions.GetHeading()->GetText());
}

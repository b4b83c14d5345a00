#pragma once

#include <string>

#include "game/core/RenderOptions.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/engine/ui/UiTestFixture.h"

class OptionSlider;

namespace OptionsTest
{
// The main menu built on the null renderer with the interface texts, the rows'
// font on the test font (10 pixels a character) and a recording sound device,
// the way the option screens meet them in the program.
class OptionsFixture : public UiTest::UiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the mouse there, for the input layer and the widgets.
    static void MoveTo(int x, int y);
    // A press and release where a person would click, through the root.
    static void ClickAt(int x, int y);
    // The centre of a widget on the screen.
    static void Centre(VX::Widget* widget, int* x, int* y);
    static void Click(VX::Widget* widget);
    // Runs the menu's frame once.
    static void Frame();
    static std::string ReadIni(const std::string& file, const std::string& section, const std::string& key);
    // A press on a row's track beside the thumb: one step towards the press.
    static void StepRow(OptionSlider& row, bool right);
    // Press on a row's thumb, drag it to a step, let go.
    static void DragTo(OptionSlider& row, int step);

    PlatformSound::RecordingSoundDevice mDevice;
    RenderOptions mSavedRenderOptions;
};

// The same with a fresh current profile and its key bindings, for the
// profile menu's pages.
class ProfilePageFixture : public OptionsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A value of the current profile's file, read from the disk.
    static std::string Stored(const char* section, const char* key);
};
} // namespace OptionsTest

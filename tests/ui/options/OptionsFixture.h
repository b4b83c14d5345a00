#pragma once

#include <string>

#include "game/core/RenderOptions.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/engine/ui/UiTestFixture.h"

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

    PlatformSound::RecordingSoundDevice mDevice;
    RenderOptions mSavedRenderOptions;
};
} // namespace OptionsTest

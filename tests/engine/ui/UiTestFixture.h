#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Widget.h"
#include "tests/support/TempFolder.h"

struct RendererNullRecording;

namespace UiTest
{

// Writes a small font to <folder>/Test/<size>.vxf: every printable character
// present and advance pixels wide, lines lineHeight pixels high.
void WriteTestFont(const std::string& folder, int size, float advance, float lineHeight);

// A 2D layer to test widgets in: the null renderer (recording what it draws),
// the texture manager, a root container the size of the screen and a test font
// named "Test" (size 16: 10 pixels per character, lines 16 high). Input is
// started only on request, with its scripted devices.
class UiFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void StartInput();
    RendererNullRecording* Recording() const { return mRecording; }
    int ScreenWidth() const { return mScreenWidth; }
    int ScreenHeight() const { return mScreenHeight; }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    RendererNullRecording* mRecording = nullptr;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
};

// Records what reaches it; its answers to hit tests and focus requests can be set.
class ProbeWidget : public VX::Widget
{
public:
    ProbeWidget(Container* parent, const std::string& name, std::vector<std::string>* log);

    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseHover() override;
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool TakeFocus() override;
    void LoseFocus() override;

    bool mAcceptFocus = false;
    int mLastX = -99999;
    int mLastY = -99999;

private:
    void Log(const std::string& what);

    std::string mName;
    std::vector<std::string>* mLog;
};

} // namespace UiTest

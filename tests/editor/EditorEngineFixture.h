#pragma once
// The engine started for real in a scratch game folder (the null renderer, the
// scripted input, the game folder's data and settings) on a clock the test
// sets, with the editor's document made and its launcher ready to start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{

class EditorEngineFixture : public ::testing::Test
{
protected:
    explicit EditorEngineFixture(const char* folder = "editorengine") : mFolder(folder) {}

    static double sClock;
    static double Clock() { return sClock; }

    void SetUp() override
    {
        LayOutGameFolder(mFolder, "RendererNull.so");
        sClock = 0.0;
        VX::Timer::SetClockSource(&Clock);
        EditorDocument::SetAutoSaveClock(0.0);
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    }

    void TearDown() override
    {
        StopEditor();
        if (VX::gSystem)
            VX::System::Destroy();
        VX::Timer::SetClockSource(nullptr);
        unsetenv("TARNWICK_PROGRAM_DIR");
    }

    // The entry's hand-over up to the loop: the document, then the launcher.
    bool StartEditor()
    {
        new EditorDocument();
        mStarted = gEditorLauncher.Init();
        return mStarted;
    }

    void StopEditor()
    {
        if (mStarted)
            gEditorLauncher.Destroy();
        mStarted = false;
        delete gEditorDocument;
    }

    TestSupport::TempFolder mFolder;
    bool mStarted = false;
};

inline double EditorEngineFixture::sClock = 0.0;

} // namespace EditorTest

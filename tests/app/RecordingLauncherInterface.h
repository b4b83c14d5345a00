/*
 * Constructing the object installs it as gLauncherInterface, so builds requested through that
 * pointer are only noted in its vectors. Layer, font and menu calls become text in mCalls while
 * panels have lists of their own, so order is kept within a list but not between them.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/System.h"
#include "ui/LauncherInterface.h"

// A launcher interface for tests: records every build with its place, fails
// the builds it is told to, and can request a quit from a chosen build.
class RecordingLauncherInterface : public LauncherInterface
{
public:
    struct Build
    {
        EPanel panel;
        int x, y;
    };

    RecordingLauncherInterface() { gLauncherInterface = this; }
    ~RecordingLauncherInterface() override { gLauncherInterface = nullptr; }

    void BuildLayers() override { mCalls.push_back("BuildLayers"); }
    void DestroyLayers() override { mCalls.push_back("DestroyLayers"); }
    void LoadFontTable(const char* file) override { mCalls.push_back(std::string("LoadFontTable ") + file); }
    void FreeFontTable() override { mCalls.push_back("FreeFontTable"); }
    bool BuildPanel(EPanel panel, int x, int y) override
    {
        // Recorded before the result is chosen, so a build that is made to fail still shows up in
        // mBuilds.
        mBuilds.push_back({panel, x, y});
        if (panel == mQuitOnBuild && VX::gSystem)
            VX::gSystem->Quit();
        return panel != mFailBuild;
    }
    void DestroyPanel(EPanel panel) override { mDestroyed.push_back(panel); }
    void ShowMainMenu(bool show) override { mCalls.push_back(show ? "ShowMainMenu 1" : "ShowMainMenu 0"); }
    bool PrePlayLoop() override
    {
        ++mPrePlayLoops;
        // A quit already requested during a build ends this at once, without a single update.
        while (VX::gSystem && !VX::gSystem->WantsToQuit())
            VX::gSystem->Update();
        return true;
    }

    std::vector<std::string> mCalls;
    std::vector<Build> mBuilds;
    std::vector<EPanel> mDestroyed;
    EPanel mFailBuild = PANEL_COUNT;
    EPanel mQuitOnBuild = PANEL_COUNT;
    int mPrePlayLoops = 0;
};

#pragma once

#include <string>

#include "ui/LauncherInterface.h"

// The interface's side of the launcher: builds and frees the panels of the
// in-game interface, the front end and the options, and runs the pre-play
// loop. The program installs one before the entry runs. The key bindings,
// the temporary profiles and the render options do nothing here.
class InterfaceShell : public LauncherInterface
{
public:
    // Installs the shell as the launcher's interface; null uninstalls.
    static void Install(InterfaceShell* shell);

    void BuildLayers() override;
    void DestroyLayers() override;
    void LoadFontTable(const char* fileName) override;
    void FreeFontTable() override;
    bool BuildPanel(EPanel panel, int x, int y) override;
    void DestroyPanel(EPanel panel) override;
    void ShowMainMenu(bool show) override;
    bool PrePlayLoop() override;
};

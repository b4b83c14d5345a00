#pragma once

#include <string>

#include "game/missions/ScriptInterface.h"

// What the mission scripts ask of the HUD: their messages go to the on-screen
// list, their clock to the visual timer, their alerts and the show flag to
// the minimap and the objective to the pause menu; the unlock notice, which
// no HUD panel answers yet, goes on to the interface that stood before (the
// console stand-in).
class HudScriptInterface : public ScriptInterface
{
public:
    // Installs the HUD's answers in front of the interface installed now.
    static void Install();
    // Puts back the interface that stood before Install.
    static void Uninstall();

    void ShowSplashScreen(const std::string& image, const std::string& headline, const std::string& text,
                          const std::string& sound, int characterType) override;
    void SetGoal(const std::string& text) override;
    void AddOnScreenMessage(const std::string& text) override;
    void AddMinimapAlert(float x, float z) override;
    void ShowMinimap(bool show) override;
    void StartVisualTimer(int milliseconds, int mode) override;
    void StopVisualTimer() override;

private:
    ScriptInterface* mBefore = nullptr;
};

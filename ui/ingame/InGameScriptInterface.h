#pragma once

#include "game/missions/ScriptInterface.h"

// What the mission scripts reach of the built HUD: the minimap's alerts and
// its visibility. Requests for panels this interface does not build yet go
// to the console as they did before.
class InGameScriptInterface : public ScriptInterface
{
public:
    void ShowSplashScreen(const std::string& image, const std::string& headline, const std::string& text,
                          const std::string& sound, int characterType) override;
    void SetGoal(const std::string& text) override;
    void AddOnScreenMessage(const std::string& text) override;
    void AddMinimapAlert(float x, float z) override;
    void ShowMinimap(bool show) override;
    void StartVisualTimer(int milliseconds, int mode) override;
    void StopVisualTimer() override;
};

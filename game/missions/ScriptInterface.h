#pragma once

#include <string>

// What the script libraries ask of the in-game interface: the splash screen,
// the objective, the on-screen message list, the minimap and the HUD timer.
// The interface lives above the game and installs its implementation here;
// while none is installed each request is one console line, so a headless
// game and its scripts run on alike.
class ScriptInterface
{
public:
    virtual ~ScriptInterface() = default;

    // Pauses the world behind a full-screen picture until "GO ON!"; a
    // character type of 0 or more announces that unit as unlocked.
    virtual void ShowSplashScreen(const std::string& image, const std::string& headline, const std::string& text,
                                  const std::string& sound, int characterType) = 0;
    virtual void SetGoal(const std::string& text) = 0;
    virtual void AddOnScreenMessage(const std::string& text) = 0;
    virtual void AddMinimapAlert(float x, float z) = 0;
    virtual void ShowMinimap(bool show) = 0;
    virtual void StartVisualTimer(int milliseconds, int mode) = 0;
    virtual void StopVisualTimer() = 0;

    // The installed interface, or the console stand-in; never null.
    static ScriptInterface& Get();
    static void Install(ScriptInterface* implementation);
};

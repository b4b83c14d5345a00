#pragma once

#include <string>

// What the script libraries ask the interface to show: the splash screen,
// the objective, a line of the on-screen list, the minimap and the HUD timer.
// Each request is handed to the interface at once, in the middle of the
// script that asks it, so that the splash pauses the world from that moment
// and two requests show in the order the scripts made them. While no
// interface takes them each request is one console line, so a headless game
// and its scripts run on alike.
class ScriptRequests
{
public:
    // Pauses the world behind a full-screen picture until "GO ON!"; a
    // character type of 0 or more announces that unit as unlocked.
    static void ShowSplashScreen(const std::string& image, const std::string& headline, const std::string& text,
                                 const std::string& sound, int characterType);
    static void SetGoal(const std::string& text);
    // The text is shown as it stands, percent signs and all.
    static void AddOnScreenMessage(const std::string& text);
    static void AddMinimapAlert(float x, float z);
    static void ShowMinimap(bool show);
    static void StartVisualTimer(int milliseconds, int mode);
    static void StopVisualTimer();
};

/*
 * Routes mission script requests: alerts and the visibility of the minimap go straight to
 * gMiniMap, while the other requests pass with unchanged arguments to the interface that
 * ScriptInterface::Console() returns.
 */
#include "ui/ingame/InGameScriptInterface.h"

#include "engine/render/Vec2f.h"
#include "ui/ingame/Minimap.h"

void InGameScriptInterface::ShowSplashScreen(const std::string& image, const std::string& headline,
                                             const std::string& text, const std::string& sound, int characterType)
{
    ScriptInterface::Console().ShowSplashScreen(image, headline, text, sound, characterType);
}

void InGameScriptInterface::SetGoal(const std::string& text)
{
    ScriptInterface::Console().SetGoal(text);
}

void InGameScriptInterface::AddOnScreenMessage(const std::string& text)
{
    ScriptInterface::Console().AddOnScreenMessage(text);
}

void InGameScriptInterface::AddMinimapAlert(float x, float z)
{
    // The minimap takes a flat position, so the script's x and z become the vector's first and
    // second components; no height is passed.
    gMiniMap.AddAlert(VX::Vec2f(x, z));
}

void InGameScriptInterface::ShowMinimap(bool show)
{
    gMiniMap.Show(show);
}

void InGameScriptInterface::StartVisualTimer(int milliseconds, int mode)
{
    ScriptInterface::Console().StartVisualTimer(milliseconds, mode);
}

void InGameScriptInterface::StopVisualTimer()
{
    ScriptInterface::Console().StopVisualTimer();
}

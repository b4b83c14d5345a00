/*
 * Puts one static object in front of the script interface in use and passes script calls straight
 * to the HUD's panels. Install saves the interface it displaces, and ShowSplashScreen calls
 * through that saved pointer, so it relies on Install having run. Uninstall puts the saved
 * interface back and clears the pointer.
 */
#include "ui/ingame/HudScriptInterface.h"

#include "engine/render/Vec2f.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/VisualTimer.h"

namespace
{
HudScriptInterface gHudScriptInterface;
bool gInstalled = false;
} // namespace

void HudScriptInterface::Install()
{
    // A repeat while this object is installed would save it as its own predecessor, and
    // ShowSplashScreen would then call itself without end.
    if (gInstalled)
        return;
    // Saved before the install below, since Get() answers with this object afterwards.
    gHudScriptInterface.mBefore = &ScriptInterface::Get();
    ScriptInterface::Install(&gHudScriptInterface);
    gInstalled = true;
}

void HudScriptInterface::Uninstall()
{
    if (!gInstalled)
        return;
    // The console stand-in answers Get() while nothing is installed.
    ScriptInterface* before = gHudScriptInterface.mBefore;
    ScriptInterface::Install(nullptr);
    if (before != &ScriptInterface::Get())
        ScriptInterface::Install(before);
    gHudScriptInterface.mBefore = nullptr;
    gInstalled = false;
}

void HudScriptInterface::ShowSplashScreen(const std::string& image, const std::string& headline,
                                          const std::string& text, const std::string& sound, int characterType)
{
    mBefore->ShowSplashScreen(image, headline, text, sound, characterType);
}

void HudScriptInterface::SetGoal(const std::string& text)
{
    gInGameLobby.SetGoal(text);
}

void HudScriptInterface::AddOnScreenMessage(const std::string& text)
{
    // A script's text is shown as it stands, percent signs and all.
    OnScreenMessageList::AddMessage("%s", text.c_str());
}

void HudScriptInterface::AddMinimapAlert(float x, float z)
{
    gMiniMap.AddAlert(VX::Vec2f(x, z));
}

void HudScriptInterface::ShowMinimap(bool show)
{
    gMiniMap.Show(show);
}

void HudScriptInterface::StartVisualTimer(int milliseconds, int mode)
{
    VisualTimer::Start(milliseconds, mode);
}

void HudScriptInterface::StopVisualTimer()
{
    VisualTimer::Stop();
}

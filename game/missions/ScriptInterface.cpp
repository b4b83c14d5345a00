#include "game/missions/ScriptInterface.h"

#include "engine/core/System.h"

namespace
{
class ConsoleScriptInterface : public ScriptInterface
{
public:
    void ShowSplashScreen(const std::string& image, const std::string& headline, const std::string&,
                          const std::string&, int) override
    {
        VX::System::CPrint("ScriptInterface::ShowSplashScreen(): no interface to show '%s' (%s)", headline.c_str(),
                           image.c_str());
    }
    void SetGoal(const std::string& text) override
    {
        VX::System::CPrint("ScriptInterface::SetGoal(): %s", text.c_str());
    }
    void AddOnScreenMessage(const std::string& text) override
    {
        VX::System::CPrint("ScriptInterface::AddOnScreenMessage(): %s", text.c_str());
    }
    void AddMinimapAlert(float x, float z) override
    {
        VX::System::CPrint("ScriptInterface::AddMinimapAlert(): no minimap for the alert at %g, %g", x, z);
    }
    void ShowMinimap(bool show) override
    {
        VX::System::CPrint("ScriptInterface::ShowMinimap(): no minimap to %s", show ? "show" : "hide");
    }
    void StartVisualTimer(int milliseconds, int mode) override
    {
        VX::System::CPrint("ScriptInterface::StartVisualTimer(): no timer for %d ms (mode %d)", milliseconds, mode);
    }
    void StopVisualTimer() override {}
};

ConsoleScriptInterface gConsoleScriptInterface;
ScriptInterface* gScriptInterface = nullptr;
} // namespace

ScriptInterface& ScriptInterface::Get()
{
    return gScriptInterface ? *gScriptInterface : gConsoleScriptInterface;
}

void ScriptInterface::Install(ScriptInterface* implementation)
{
    // The pointer is stored without ownership: a replaced implementation is not deleted, and the
    // installed one must outlive its use through Get.
    gScriptInterface = implementation;
}

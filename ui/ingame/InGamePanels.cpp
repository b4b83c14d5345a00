#include "ui/ingame/InGamePanels.h"

#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
InGamePanels sPanels;
} // namespace

void InGamePanels::Install()
{
    gWorldPanels = &sPanels;
    gWorldRenderPanels = &sPanels;
}

void InGamePanels::Uninstall()
{
    if (gWorldPanels == &sPanels)
        gWorldPanels = nullptr;
    if (gWorldRenderPanels == &sPanels)
        gWorldRenderPanels = nullptr;
}

void InGamePanels::UpdateFunctionBar()
{
    FunctionBar::Update();
}

void InGamePanels::HideFunctionBar()
{
    FunctionBar::Hide();
}

void InGamePanels::OnFunctionKey(int key)
{
    FunctionBar::OnFunctionKey(key);
}

void InGamePanels::UpdateWorldInputOverlay()
{
    if (gWorldInputOverlay != nullptr)
        gWorldInputOverlay->Update();
}

long long InGamePanels::GetDragArea()
{
    return gWorldInputOverlay != nullptr ? gWorldInputOverlay->GetDragArea() : 0;
}

#include "ui/frontend/UILayers.h"

#include "engine/core/Console.h"
#include "engine/ui/Container.h"
#include "game/sim/World.h"

UILayers* gUILayers = nullptr;
Container* gFrontEndLayer = nullptr;
Container* gHudLayer = nullptr;
Container* gPauseLayer = nullptr;

namespace
{
// The row a line printed for the player starts at in the menus. The menu
// bar's buttons stand at 6 and are 32 high, and a line's letters start a few
// rows below its top; at 800 x 600 the screens' tabs stand at 60, and the
// letters of one line (with its outline) fit between the two from here.
const int kUnderMenuBar = 36;
} // namespace

void UILayers::Create()
{
    Destroy();
    gUILayers = new UILayers();
    for (Container*& layer : gUILayers->mLayers)
    {
        layer = new Container(gRootContainer, true);
        layer->SetRelativeSize(1.0f, 1.0f);
        layer->SetColor(VX::RenderColor(0, 0, 0, 0));
    }
    gFrontEndLayer = gUILayers->mLayers[0];
    gHudLayer = gUILayers->mLayers[1];
    gPauseLayer = gUILayers->mLayers[2];
    ShowLayer(0);
}

void UILayers::Destroy()
{
    if (!gUILayers)
        return;
    // Anything the screens left below a layer is cut loose by its container.
    for (Container*& layer : gUILayers->mLayers)
    {
        delete layer;
        layer = nullptr;
    }
    delete gUILayers;
    gUILayers = nullptr;
    gFrontEndLayer = nullptr;
    gHudLayer = nullptr;
    gPauseLayer = nullptr;
}

Container* UILayers::GetLayer(int layer)
{
    if (!gUILayers)
        return nullptr;
    if (layer == 0 || layer == 2)
        return gUILayers->mLayers[layer];
    return gUILayers->mLayers[1];
}

void UILayers::ShowLayer(int layer)
{
    if (!gUILayers || layer < 0 || layer > 2)
        return;
    for (int i = 0; i < 3; ++i)
        gUILayers->mLayers[i]->SetVisible(i == layer);
    // A line printed for the player ("Bruno joined your game") stands under
    // the menu bar in the menus, not over its buttons; in a game at the top.
    if (VX::gConsole != nullptr)
        VX::gConsole->mQuietTop = layer == 0 ? kUnderMenuBar : 0;
    // The world's menus and its drawing go by whether the pause menu shows.
    if (g_pWorld != nullptr)
        g_pWorld->SetPauseMenuShown(layer == 2);
}

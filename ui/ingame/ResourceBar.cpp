/*
 * Shows a column of goods with an icon, a tooltip and an amount for each. Init asks once which
 * goods the local family can have and builds a row for each; Update only rewrites the numbers, so
 * a change in the available goods needs another Init. The goods, buttons and labels are parallel
 * lists, where one row number means the same good in all three. One shared bar lives from the
 * first Init to Destroy, and Free empties it without deleting it.
 */
#include "ui/ingame/ResourceBar.h"

#include <string>

#include "engine/core/IniFile.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/MapIniFile.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/Minimap.h"

ResourceBar* gResourceBar = nullptr;

namespace
{
// The icon is a name looked up in the assembled icon texture. The hint is the English tooltip and
// also the key under which its translation is sought.
struct Kind
{
    const char* icon;
    const char* hint;
};

// Kinds 1 to 9.
const Kind kKindTable[ResourceBar::kKinds] = {
    {"Q_food", "Luxury Food - Produced at the Import/Exports"},
    {"housing", "Housing"},
    {"liquor", "Liquor - Produced in the Distilleries"},
    {"jewellery", "Stolen Jewelry - Provided by the Jewelers"},
    {"stolen_goods", "Stolen Goods - Delivered by the Pawn Shops"},
    {"Spare_parts", "Stolen Vehicle Spare-Parts - Provided by the Garages"},
    {"antiques", "Stolen Antiques - Stocked at the warehouses"},
    {"information", "Embarrassing Pictures - Shot at the Hotels and Brothels"},
    {"exp_cloth", "Fake Designer Clothes - Tailored in the Fashion Boutiques"},
};

// Leaves 8 pixels between the 32 pixel buttons.
const int kRowHeight = 40;

// Null when there is no human player; both Init and Update must allow for that.
Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}
} // namespace

void ResourceBar::Free()
{
    // The handler must still exist to release its textures, so this comes before its deletion.
    if (mIcons != nullptr)
        mIcons->ReleaseTextures();
    delete mIcons;
    mIcons = nullptr;
    for (FunctionBarButton*& button : mButtons)
    {
        delete button;
        button = nullptr;
    }
    for (Label*& label : mLabels)
    {
        delete label;
        label = nullptr;
    }
    // Deleted after the buttons and labels, which were created as its children.
    delete mRoot;
    mRoot = nullptr;
    mButtons.clear();
    mLabels.clear();
    mGoods.clear();
}

bool ResourceBar::Init()
{
    if (gResourceBar == nullptr)
        gResourceBar = new ResourceBar();
    ResourceBar* bar = gResourceBar;
    bar->Free();
    // The bar object remains, but with no root and no rows; Show, IsVisible and the getters cope
    // with that state.
    if (gHudLayer == nullptr)
        return false;

    // A missing map file counts as having store managers. When the setting is not zero, the bar is
    // still built, only without rows.
    const bool noStoreManagers =
        gMapIniFile != nullptr && gMapIniFile->GetIntValue("Logic", "NoStoreManagers", 0) != 0;
    Family* family = LocalFamily();
    if (!noStoreManagers && family != nullptr)
        for (int kind = 1; kind <= kKinds; ++kind)
            if (family->mResources.IsResourceAvailable(kind))
                bar->mGoods.push_back(kind);

    bar->mIcons = new IconTextureHandler();
    bar->mIcons->AssembleTexture("data/user_interface/resourcebar/");
    bar->mRoot = new Container(gHudLayer, true);
    bar->mRoot->SetSize(256, 256);
    // Its rows begin under the minimap, whose side goes with the window's size.
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    gHudLayer->SetChildPosition(bar->mRoot, -256, Minimap::SideForScreen(width, height), 0);

    for (size_t r = 0; r < bar->mGoods.size(); ++r)
    {
        // Kinds count from 1 but the table from 0: kind 3 reads entry 2, the liquor. Row 2 then
        // starts at y = 80.
        const Kind& kind = kKindTable[bar->mGoods[r] - 1];
        const int y = kRowHeight * static_cast<int>(r);
        FunctionBarButton* button = new FunctionBarButton(bar->mRoot);
        button->SetSize(32, 32);
        bar->mRoot->SetChildPosition(button, 221, y, -1);
        // A good without an icon keeps its row, tooltip and number; only the picture is absent.
        if (ImageRect* image = bar->mIcons->GetIcon(kind.icon))
            image->ApplyTo(button);
        button->mTooltip = LocaleTable::Get().GetText(kind.hint, 4);
        bar->mButtons.push_back(button);

        Label* label = new Label(bar->mRoot);
        bar->mRoot->SetChildPosition(label, 191, y + 6, 0);
        ApplyFontStyle(label, "ResourceBar*Texts", 0, VX::RenderColor(0, 0, 0, 255));
        label->SetColor(VX::RenderColor(0, 0, 0, 0));
        // Stands until the first Update fills in the real amount.
        label->SetText("0");
        bar->mLabels.push_back(label);
    }
    return true;
}

void ResourceBar::Destroy()
{
    if (gResourceBar == nullptr)
        return;
    // Widgets and icons are held by raw pointers, so they are freed before the bar itself goes.
    gResourceBar->Free();
    delete gResourceBar;
    gResourceBar = nullptr;
}

void ResourceBar::Update()
{
    ResourceBar* bar = gResourceBar;
    Family* family = LocalFamily();
    if (bar == nullptr || family == nullptr)
        return;
    // The text is a tenth of the amount the family holds. The loop is bounded by both lists, so a
    // label is never read past its end.
    for (size_t r = 0; r < bar->mGoods.size() && r < bar->mLabels.size(); ++r)
        bar->mLabels[r]->SetText(std::to_string(family->GetResourceAmount(bar->mGoods[r]) / 10));
}

void ResourceBar::Show(bool show)
{
    if (gResourceBar == nullptr || gResourceBar->mRoot == nullptr)
        return;
    // Only showing can be refused, while the player's interface is hidden; hiding goes through
    // regardless.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    gResourceBar->mRoot->SetVisible(show);
}

bool ResourceBar::IsVisible()
{
    return gResourceBar != nullptr && gResourceBar->mRoot != nullptr && gResourceBar->mRoot->IsVisible();
}

// Points at the live list, so a later Init changes its contents and Destroy ends its life.
const std::vector<int>* ResourceBar::GetGoods()
{
    return gResourceBar != nullptr ? &gResourceBar->mGoods : nullptr;
}

Label* ResourceBar::GetLabel(int row)
{
    // The sign is tested before the cast to size_t, where a negative row would turn into a huge
    // index.
    if (gResourceBar == nullptr || row < 0 || row >= static_cast<int>(gResourceBar->mLabels.size()))
        return nullptr;
    return gResourceBar->mLabels[static_cast<size_t>(row)];
}

// The same row number gives the button that belongs to GetLabel's label. Either pointer is valid
// only until the next Init or Destroy.
FunctionBarButton* ResourceBar::GetButton(int row)
{
    if (gResourceBar == nullptr || row < 0 || row >= static_cast<int>(gResourceBar->mButtons.size()))
        return nullptr;
    return gResourceBar->mButtons[static_cast<size_t>(row)];
}

// Also null after an Init that found no HUD layer.
Container* ResourceBar::GetRoot()
{
    return gResourceBar != nullptr ? gResourceBar->mRoot : nullptr;
}

/*
 * Keeps a single text label in its own container on the HUD layer and switches the container's
 * visibility with the text. Init builds both and Destroy removes them; in between, callers mostly
 * use SetText, which stores and shows in one step. The calls test gHelpBar first, so without a
 * built line they do nothing or return an empty result.
 */
#include "ui/ingame/HelpBar.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"

HelpBar* gHelpBar = nullptr;

bool HelpBar::Init(int x, int y)
{
    // Clears an earlier line first, so a repeated Init does not leak it.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    gHelpBar = new HelpBar();
    gHelpBar->mRoot = new Container(gHudLayer, true);
    gHelpBar->mRoot->SetSize(100, 40);
    gHudLayer->SetChildPosition(gHelpBar->mRoot, x, y, -1);
    gHelpBar->mText = new Label(gHelpBar->mRoot);
    gHelpBar->mRoot->SetChildPosition(gHelpBar->mText, 0, 0, -1);
    ApplyFontStyle(gHelpBar->mText, "HUD*HelpBar", 2, VX::RenderColor(0, 0, 0, 255));
    gHelpBar->mText->SetColor(VX::RenderColor(0, 0, 0, 0));
    gHelpBar->mText->SetTextColor(VX::RenderColor(255, 250, 0, 255));
    gHelpBar->mRoot->SetVisible(false);
    return true;
}

void HelpBar::Destroy()
{
    if (gHelpBar == nullptr)
        return;
    delete gHelpBar->mText;
    delete gHelpBar->mRoot;
    delete gHelpBar;
    gHelpBar = nullptr;
}

void HelpBar::SetText(const std::string& text)
{
    if (gHelpBar == nullptr)
        return;
    gHelpBar->mText->SetText(text);
    // The text is stored even while the interface is hidden, so GetText can return a line that is
    // not on screen.
    gHelpBar->mRoot->SetVisible(!text.empty() && (gHumanPlayer == nullptr || gHumanPlayer->IsInterfaceVisible()));
}

std::string HelpBar::GetText()
{
    return gHelpBar != nullptr ? gHelpBar->mText->GetText() : std::string();
}

void HelpBar::Show(bool show)
{
    // A hidden interface stays hidden whatever asks for the line.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    if (gHelpBar != nullptr)
        gHelpBar->mRoot->SetVisible(show);
}

bool HelpBar::IsVisible()
{
    return gHelpBar != nullptr && gHelpBar->mRoot->IsVisible();
}

Label* HelpBar::GetLabel()
{
    return gHelpBar != nullptr ? gHelpBar->mText : nullptr;
}

/*
 * Gives labels their shared font, alignment and colours, tells the local player's rows from the
 * others, and makes the root container on which a page places its widgets.
 */
#include "ui/frontend/HallOfFameStyle.h"

#include "engine/core/IniFile.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/Profile.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"

namespace HallOfFameStyle
{

void ApplyHeadlineStyle(Label* label)
{
    ApplyFontStyle(label, "HallOfFame*Headlines", 4, kBlack);
    label->SetAlignment(0);
    label->SetTextColor(kHeadlineColour);
    // The clear background lets the box picture behind the label show through.
    label->SetColor(kClear);
}

void ApplyHeaderStyle(Label* label)
{
    ApplyFontStyle(label, "HallOfFame*Victory", 0, kBlack);
    label->SetAlignment(0);
    label->SetTextColor(kHeaderColour);
    label->SetColor(kClear);
}

void ApplyRowStyle(Label* label, const char* font, VX::RenderColor colour)
{
    ApplyFontStyle(label, font, 0, kBlack);
    label->SetAlignment(0);
    label->SetTextColor(colour);
    label->SetColor(kClear);
}

std::string LocalPlayerName()
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return profile != nullptr ? profile->GetValue("Profile", "Name", "NotFound") : std::string("NotFound");
}

// Names must match exactly, upper and lower case included. The profile is read on each call, so a
// changed name counts from the next row on.
VX::RenderColor RowColourFor(const std::string& name)
{
    return name == LocalPlayerName() ? kLocalColour : kRowColour;
}

// The caller owns the root; the table and shame pages delete it in their Destroy, after the
// widgets placed on it.
Container* CreatePageRoot()
{
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    int width = 800, height = 600;
    if (area != nullptr)
        area->GetSize(&width, &height);
    Container* root = new Container(area, true);
    root->SetSize(width, height);
    root->SetColor(kClear);
    if (area != nullptr)
        area->SetChildPosition(root, 0, 0, -2);
    return root;
}

} // namespace HallOfFameStyle

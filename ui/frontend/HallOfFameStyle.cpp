#include "ui/frontend/HallOfFameStyle.h"

#include "engine/core/IniFile.h"
#include "engine/ui/Label.h"
#include "game/core/Profile.h"
#include "ui/frontend/FontTable.h"

namespace HallOfFameStyle
{

void ApplyHeadlineStyle(Label* label)
{
    ApplyFontStyle(label, "HallOfFame*Headlines", 4, kBlack);
    label->SetAlignment(0);
    label->SetTextColor(kHeadlineColour);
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

} // namespace HallOfFameStyle

/*
 * Lays out one record line from three labels at a common height. All three are styled and given
 * their text first, because cutting the name and right-aligning the third text both depend on
 * measured widths.
 */
#include "ui/frontend/HallOfFameRecordRow.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "ui/frontend/HallOfFameStyle.h"

namespace
{
const int kNameOffset = 120;
const int kNameWidth = 120;
const int kRowZ = -3;

Label* MakeLabel(Container* page, const char* font, VX::RenderColor colour, const std::string& text)
{
    // The font and colours come before the text, which sizes the label.
    Label* label = new Label(page);
    HallOfFameStyle::ApplyRowStyle(label, font, colour);
    label->SetText(text);
    return label;
}
} // namespace

HallOfFameRecordRow::HallOfFameRecordRow(Container* page, const char* font, VX::RenderColor colour, int x, int y,
                                         const std::string& first, const std::string& name, const std::string& third,
                                         int thirdX, bool thirdRightAligned)
    : mFirst(MakeLabel(page, font, colour, first)), mName(MakeLabel(page, font, colour, name)),
      mThird(MakeLabel(page, font, colour, third))
{
    mName->TruncateToWidth(kNameWidth, "...");
    // Without a page the labels exist and can be read, but get no position.
    if (page == nullptr)
        return;
    page->SetChildPosition(mFirst, x, y, kRowZ);
    page->SetChildPosition(mName, x + kNameOffset, y, kRowZ);
    // When right-aligned, thirdX is the end of the text: with thirdX 346 and a text 30 wide, the
    // label starts at 316.
    page->SetChildPosition(mThird, thirdRightAligned ? thirdX - mThird->GetTextWidth() : thirdX, y, kRowZ);
}

HallOfFameRecordRow::~HallOfFameRecordRow()
{
    delete mFirst;
    delete mName;
    delete mThird;
}

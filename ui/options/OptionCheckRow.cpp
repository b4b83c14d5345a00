/*
 * Lays out a titled field with a box, a mark and a caption for each value text. It keeps no ticked
 * flags: SetTicked paints a mark and IsTicked reads the paint back, by the same test the mark uses
 * when it is clicked. The row owns these widgets until Destroy or the next Build deletes them.
 */
#include "ui/options/OptionCheckRow.h"

#include "engine/ui/Container.h"
#include "ui/options/OptionCheckButton.h"

namespace
{
const VX::RenderColor kTicked(0, 255, 0, 255);
const VX::RenderColor kUnticked(0, 0, 0, 0);
} // namespace

OptionCheckRow::OptionCheckRow() {}

OptionCheckRow::~OptionCheckRow() {}

void OptionCheckRow::DestroyOwnWidgets()
{
    for (OptionCheckButton* mark : marks)
        delete mark;
    for (VX::Widget* box : boxes)
        delete box;
    for (Label* label : labels)
        delete label;
    // With the lists empty, a second call deletes nothing and every index is out of range for
    // SetTicked and IsTicked.
    marks.clear();
    boxes.clear();
    labels.clear();
}

void OptionCheckRow::Build(Container* parent, int x, int y, const std::string& titleText,
                           const std::vector<std::string>& valueTexts, ButtonCallback callback, void* userData)
{
    DestroyOwnWidgets();
    // The base Build keeps a field and title it finds, so without this a rebuilt row would keep
    // its old text and place.
    OptionControl::Destroy();
    OptionControl::Build(parent, x, y, titleText, valueTexts);
    int s = 0;
    for (const std::string& text : values)
    {
        VX::Widget* box = new VX::Widget(parent);
        box->SetSize(18, 18);
        box->SetColor(VX::RenderColor(0, 0, 0, 255));
        // The boxes start at column 250 whatever x is. The 12-pixel mark sits 3 pixels inside each
        // edge of its 18-pixel box.
        parent->SetChildPosition(box, 250 + s, y + 4, -2);
        boxes.push_back(box);

        OptionCheckButton* mark = new OptionCheckButton(parent);
        mark->SetSize(12, 12);
        mark->SetColor(kTicked);
        mark->SetCallback(callback, userData);
        parent->SetChildPosition(mark, 253 + s, y + 7, -4);
        marks.push_back(mark);

        Label* label = new Label(parent);
        StyleOptionLabel(label, true);
        label->SetText(text);
        parent->SetChildPosition(label, 18 + s + 255, y + 3, -2);
        labels.push_back(label);

        // The width is known only once the text is set. A caption 60 wide moves the next box by 18
        // + 60 + 35 = 113, from column 250 to 363.
        s += 18 + label->GetTextWidth() + 35;
    }
}

void OptionCheckRow::SetTicked(int index, bool ticked)
{
    if (index < 0 || index >= int(boxes.size()) || index >= int(marks.size()))
        return;
    marks[size_t(index)]->SetColor(ticked ? kTicked : kUnticked);
}

bool OptionCheckRow::IsTicked(int index) const
{
    if (index < 0 || index >= int(marks.size()))
        return false;
    const VX::RenderColor& colour = const_cast<OptionCheckButton*>(marks[size_t(index)])->GetColor();
    return !(colour.r == 0 && colour.g == 0 && colour.b == 0 && colour.a == 0);
}

void OptionCheckRow::Destroy()
{
    DestroyOwnWidgets();
    OptionControl::Destroy();
}

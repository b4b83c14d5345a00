#pragma once

#include "engine/ui/Button.h"
#include "ui/options/OptionControl.h"

class OptionCheckButton;

// A row of check boxes, one per value text. A mark is ticked while it is
// painted; a fresh row reads every box as ticked until its screen sets them.
class OptionCheckRow : public OptionControl
{
public:
    OptionCheckRow();
    ~OptionCheckRow() override;

    // Every build starts from nothing: the boxes follow the widths of the texts.
    void Build(Container* parent, int x, int y, const std::string& title, const std::vector<std::string>& values,
               ButtonCallback callback, void* userData);
    // Indexes outside the row change nothing; reports nothing.
    void SetTicked(int index, bool ticked);
    bool IsTicked(int index) const;
    void Destroy();

    const std::vector<OptionCheckButton*>& GetMarks() const { return marks; }
    const std::vector<VX::Widget*>& GetBoxes() const { return boxes; }
    const std::vector<Label*>& GetLabels() const { return labels; }

private:
    void DestroyOwnWidgets();

    std::vector<OptionCheckButton*> marks;
    std::vector<VX::Widget*> boxes;
    std::vector<Label*> labels;
};

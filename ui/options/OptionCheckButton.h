#pragma once

#include "engine/ui/Button.h"

// The check mark of one box of a check-box row. It flips its own mark before
// the button's release runs the click callback, so the screen reads the new
// state in its callback.
class OptionCheckButton : public Button
{
public:
    explicit OptionCheckButton(Container* parent);
    ~OptionCheckButton() override;

    void OnMouseUp(int button, int x, int y) override;
};

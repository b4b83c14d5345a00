#pragma once

#include "engine/ui/Button.h"

// An editor button that remembers which mouse button released it, for click
// handlers that act differently on a right click.
class EditorMenuButton : public Button
{
public:
    explicit EditorMenuButton(Container* parent) : Button(parent) {}

    void OnMouseUp(int button, int x, int y) override;
    // 0 the left, 1 the right mouse button.
    int GetReleasedBy() const { return mReleasedBy; }

private:
    int mReleasedBy = 0;
};

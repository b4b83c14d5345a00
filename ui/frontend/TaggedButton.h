#pragma once

#include "engine/ui/Button.h"

// A button with an integer tag whose drawing is left to the subclass.
class TaggedButton : public Button
{
public:
    TaggedButton(Container* parent, int tag);
    void Draw(int x, int y) override = 0;

    int GetTag() const { return mTag; }

protected:
    int mTag;
};

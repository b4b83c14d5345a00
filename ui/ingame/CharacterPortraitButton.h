#pragma once

#include <string>

#include "ui/frontend/TaggedButton.h"
#include "ui/ingame/CharacterPortrait.h"

// A live portrait that is also a button: clicks reach the callback its owner
// sets. The button's tag is not used; the field of view is its own.
class CharacterPortraitButton : public TaggedButton
{
public:
    CharacterPortraitButton(Container* parent, float fieldOfView);
    ~CharacterPortraitButton() override;

    void Draw(int x, int y) override;
    // A portrait with a tooltip puts it on the help line while hovered;
    // without one it leaves the help line to others.
    void OnMouseHover() override;
    void OnMouseLeave() override;
    float GetFieldOfView() const { return mFieldOfView; }

    PortraitState mState;
    std::string mTooltip;

private:
    float mFieldOfView;
};

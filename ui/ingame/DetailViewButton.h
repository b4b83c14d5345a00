#pragma once

#include "engine/ui/Button.h"

// The leader bar's button under the capo's bars that opens his stats window;
// it says so on the help line while the mouse is over it.
class DetailViewButton : public Button
{
public:
    explicit DetailViewButton(Container* parent);

    void OnMouseEnter() override;
    void OnMouseLeave() override;
};

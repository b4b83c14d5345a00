#pragma once

#include <string>

#include "engine/ui/Button.h"

// A button of the ammunition bar: while hovered its hint is the help line,
// and leaving it clears the line only while the line still shows that hint.
class AmmoBarButton : public Button
{
public:
    explicit AmmoBarButton(Container* parent);

    void OnMouseEnter() override;
    void OnMouseLeave() override;

    std::string mHint;
};

#pragma once

#include <string>

#include "engine/ui/Button.h"

// One button of the function bar: while hovered its tooltip is the help line.
class FunctionBarButton : public Button
{
public:
    explicit FunctionBarButton(Container* parent);

    void OnMouseHover() override;
    void OnMouseLeave() override;

    std::string mTooltip;
};

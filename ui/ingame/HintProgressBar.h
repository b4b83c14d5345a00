#pragma once

#include "engine/ui/ProgressBar.h"

// A health or skill bar of the HUD that names itself on the help line while
// the mouse is over it.
class HintProgressBar : public ProgressBar
{
public:
    enum EKind
    {
        KIND_HEALTH = 0,
        KIND_SKILL = 1,
    };

    HintProgressBar(Container* parent, int kind);

    void OnMouseEnter() override;
    void OnMouseLeave() override;
    int GetHintKind() const { return mKind; }

private:
    int mKind;
};

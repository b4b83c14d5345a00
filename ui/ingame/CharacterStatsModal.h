#pragma once

#include "engine/ui/Container.h"

// The full-screen layer under the stats window: any release of a mouse
// button on it closes the window.
class CharacterStatsModal : public Container
{
public:
    explicit CharacterStatsModal(Container* parent);
    ~CharacterStatsModal() override;

    void OnMouseUp(int button, int x, int y) override;
};

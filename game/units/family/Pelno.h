#pragma once

#include "game/units/family/NamedBoss.h"

// The story's own boss, who throws dynamite as his secondary attack. In a
// single-player game his look follows the family's boss mode at the start.
class Pelno : public NamedBoss
{
public:
    Pelno();
    ~Pelno() override;

    void Think() override;
    // Takes the look and its properties, and rebuilds the drawn figure.
    void SetVisualType(int type);

private:
    static bool IsSinglePlayerGame();
};

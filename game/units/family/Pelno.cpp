/*
 * Gives one named boss his track order and a look that depends on the game, which Think may still
 * correct early on before passing to NamedBoss.
 */
#include "game/units/family/Pelno.h"

#include "game/sim/GameTime.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"

namespace
{
const int kSecondaryWeapon = 1;
// Six letters for each track, eighteen in all, so none is dropped; combat starts with the fourth,
// at 8000.
const char* const kTracks = "NNBCNCCBNCNBBNBBCC";
// His look follows the boss mode only in the first steps of a game.
const int kLookSteps = 10;
} // namespace

Pelno::Pelno() : NamedBoss(PELNO, kSecondaryWeapon)
{
    Type = PELNO;
    VisualType = IsSinglePlayerGame() ? PELNO : PELNO_2;
    InitType();
    AddLevelSteps(kTracks);
}

Pelno::~Pelno() = default;

bool Pelno::IsSinglePlayerGame()
{
    return gServer != nullptr && gServer->IsSinglePlayerGame();
}

void Pelno::SetVisualType(int type)
{
    VisualType = static_cast<ECharacterType>(type);
    InitType();
    mVisual.CreateEngineObject();
}

void Pelno::Think()
{
    if (GetHitPoints() > 0 && gGameTime.GetStep() < kLookSteps && IsSinglePlayerGame() && mpFamily != nullptr)
    {
        const int mode = mpFamily->GetBossMode();
        // Comparing first avoids rebuilding the figure at every step.
        if (mode == 2 && VisualType != PELNO_1)
            SetVisualType(PELNO_1);
        else if (mode == 0 && VisualType != PELNO_2)
            SetVisualType(PELNO_2);
    }
    NamedBoss::Think();
}

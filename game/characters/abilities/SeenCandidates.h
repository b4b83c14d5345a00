#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/families/Family.h"

// The search the healer and the pickpocket run after an act: over the
// characters the owner's family sees, in the family's order, those that pass
// the test and lie within `around` of the first target's place; the nearest to
// the owner below `nearer` wins and a tie keeps the earlier. -1 for none.
template <typename Test>
int NearestSeenCandidate(const Character* owner, const VX::Vec2f& place, float around, float nearer, Test test)
{
    const int family = PriestActs::FamilyIndexOf(owner);
    if (family < 0 || family >= Family::kNumFamilies)
        return -1;
    Family& own = gFamilies[family];
    int found = -1;
    float nearest = nearer;
    own.BeginCharacterIteration();
    for (Character* c = own.NextCharacter(); c != nullptr; c = own.NextCharacter())
    {
        if (!test(c) || c->GetPos().Dist(place) > around)
            continue;
        const float distance = c->GetPos().Dist(owner->GetPos());
        if (distance < nearest)
        {
            nearest = distance;
            found = c->GetID();
        }
    }
    return found;
}

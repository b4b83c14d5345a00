#pragma once

class Character;

// The abilities some of the city's people are made with: a priest's blessing
// and curse, a collector's skimming. The abilities, which are built on the
// units, install the calls; each attaches its kind's abilities as the last
// step of the making.
class BornAbilityAccess
{
public:
    virtual ~BornAbilityAccess() = default;

    virtual void AttachPriestAbilities(Character& priest) const = 0;
    virtual void AttachCollecterAbilities(Character& collecter) const = 0;

    // The installed calls; before they are installed nobody is made with an
    // ability.
    static const BornAbilityAccess& Get();
    static void Install(const BornAbilityAccess* access);
};

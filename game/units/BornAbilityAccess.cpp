/*
 * Hands out the installed calls, or ones that do nothing, so a caller of Get needs no null check.
 */
#include "game/units/BornAbilityAccess.h"

namespace
{
class NoBornAbilities : public BornAbilityAccess
{
public:
    void AttachPriestAbilities(Character&) const override {}
    void AttachCollecterAbilities(Character&) const override {}
};

const NoBornAbilities kNoBornAbilities;
const BornAbilityAccess* sInstalled = nullptr;
} // namespace

const BornAbilityAccess& BornAbilityAccess::Get()
{
    return sInstalled != nullptr ? *sInstalled : kNoBornAbilities;
}

void BornAbilityAccess::Install(const BornAbilityAccess* access)
{
    // Only the pointer is kept: the object must outlive its use here. Null brings the empty calls
    // back.
    sInstalled = access;
}

#pragma once

#include "game/units/Mafioso.h"

// The boss's blood relatives: his wife and his children. They take no orders
// of their own making and keep nothing beyond the unit record.
class BloodFamily : public Mafioso
{
public:
    explicit BloodFamily(ECharacterType type);
    ~BloodFamily() override;

    void GetDebugProperties(DebugPropertyList& list) override;
};

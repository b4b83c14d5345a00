#include "game/core/FamilyAccess.h"

namespace
{
// A program without the families has no family: no slot holds one, and the
// other calls are only made on a family.
class NoFamilies : public FamilyAccess
{
public:
    Family* GetFamily(int) const override { return nullptr; }
    int GetIndex(const Family*) const override { return -1; }
    int GetColorIndex(const Family*) const override { return -1; }
    AmmoPools& GetAmmoPools(Family*) const override
    {
        static AmmoPools none;
        return none;
    }
    ResourceManager& GetResources(Family*) const override
    {
        static ResourceManager none;
        return none;
    }
    int GetCurrentAmmoPool(const Family*) const override { return 0; }
    float GetArmorFactor(const Family*) const override { return 1.0f; }
    bool IsAllied(const Family*, int) const override { return false; }
    void AddMoney(Family*, int, bool, bool) const override {}
    void AddVehicle(Family*, const Vehicle*) const override {}
    void AddVisibleCharacter(Family*, Character*) const override {}
    void RemoveVisibleCharacter(Family*, const Character*) const override {}
};

const NoFamilies kNoFamilies;
const FamilyAccess* sInstalled = nullptr;
} // namespace

const FamilyAccess& FamilyAccess::Get()
{
    return sInstalled != nullptr ? *sInstalled : kNoFamilies;
}

void FamilyAccess::Install(const FamilyAccess* access)
{
    sInstalled = access;
}

/*
 * Gives code below the families one access point to them. Get returns the installed implementation
 * or, while there is none, a stand-by object that answers with null, -1, 0 or false and ignores
 * changes. Install keeps only the pointer, so the installed object must outlive its use.
 */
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
        // A reference cannot be null, so callers get one static object. They all share it:
        // whatever one writes there, the next one sees.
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
    Character* GetCapo(const Family*) const override { return nullptr; }
    bool IsInvincible(const Family*) const override { return false; }
    void AddKill(Family*) const override {}
    void SetUnderAttack(Family*) const override {}
    void PayBounty(Family*, Family*, Character*) const override {}
    int GetFavorProspectId(const Family*) const override { return -1; }
    int GetBossMode(const Family*) const override { return 0; }
    int GetColor(const Family*) const override { return 0; }
    void AddVisibleCharacter(Family*, Character*) const override {}
    void RemoveVisibleCharacter(Family*, const Character*) const override {}
    void KeepVisibleCharacter(Family*, Character*) const override {}
    void RemoveVehicle(Family*, const Vehicle*) const override {}
};

const NoFamilies kNoFamilies;
const FamilyAccess* sInstalled = nullptr;
} // namespace

const FamilyAccess& FamilyAccess::Get()
{
    // The choice is made on each call; a reference kept from before Install still leads to the
    // stand-by object.
    return sInstalled != nullptr ? *sInstalled : kNoFamilies;
}

void FamilyAccess::Install(const FamilyAccess* access)
{
    // Passing null brings the stand-by object back.
    sInstalled = access;
}

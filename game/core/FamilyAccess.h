#pragma once

#include "game/core/AmmoPools.h"
#include "game/core/ResourceManager.h"

class Character;
class Family;
class Vehicle;

// What code below the families asks of a family and does to it: its slot and
// colour, its pools, its purse, its alliances and its cars. The families
// install the calls when the program starts; each is the family's own member
// or field of the same name.
class FamilyAccess
{
public:
    virtual ~FamilyAccess() = default;

    // The family in the slot, null outside the slots.
    virtual Family* GetFamily(int index) const = 0;
    virtual int GetIndex(const Family* family) const = 0;
    virtual int GetColorIndex(const Family* family) const = 0;
    virtual AmmoPools& GetAmmoPools(Family* family) const = 0;
    virtual ResourceManager& GetResources(Family* family) const = 0;
    virtual int GetCurrentAmmoPool(const Family* family) const = 0;
    virtual float GetArmorFactor(const Family* family) const = 0;
    virtual bool IsAllied(const Family* family, int familyIndex) const = 0;
    virtual void AddMoney(Family* family, int amount, bool toSavings, bool ignoreBossMode) const = 0;
    virtual void AddVehicle(Family* family, const Vehicle* vehicle) const = 0;
    // What a character's fighting asks of the families: the head a contract
    // names, a family no harm reaches, the kill counted for a family, its
    // alarm, and a contract's price paid.
    virtual Character* GetCapo(const Family* family) const = 0;
    virtual bool IsInvincible(const Family* family) const = 0;
    virtual void AddKill(Family* family) const = 0;
    virtual void SetUnderAttack(Family* family) const = 0;
    virtual void PayBounty(Family* placer, Family* killer, Character* character) const = 0;
    // What the marks over a character ask of a family: the unit its last
    // favour brought in, how its boss leads, and its colour (0xRRGGBB).
    virtual int GetFavorProspectId(const Family* family) const = 0;
    virtual int GetBossMode(const Family* family) const = 0;
    virtual int GetColor(const Family* family) const = 0;

    // What a cell tells the families that watch it as units come and go, and
    // the count of family slots a saved player's record may name.
    static constexpr int kNumFamilies = 8;
    virtual void AddVisibleCharacter(Family* family, Character* character) const = 0;
    virtual void RemoveVisibleCharacter(Family* family, const Character* character) const = 0;
    virtual void KeepVisibleCharacter(Family* family, Character* character) const = 0;
    virtual void RemoveVehicle(Family* family, const Vehicle* vehicle) const = 0;

    // The installed calls; before any are installed no family exists, and
    // the calls say so.
    static const FamilyAccess& Get();
    static void Install(const FamilyAccess* access);
};

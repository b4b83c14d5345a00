#pragma once

#include <list>

#include "game/units/civilians/Civilian.h"

class Family;

// A civilian who can become a family unit: he wears the look of the unit he
// would become. He joins through recruitment at a business that takes his
// look, a family leader standing by, a unit's conversion, or a favour: a
// gunman, henchman or bouncer look may walk to a family's safehouse, ask for
// one or two killings and join once the targets are dead.
class Prospect : public Civilian
{
public:
    enum EFavorState
    {
        FS_INACTIVE = 0,
        FS_MOVINGTOSAFEHOUSE = 1,
        FS_ASKINGFORFAVOR = 2,
        FS_WAITINGFORFAVOR = 3,
    };

    // -1 picks one of nine looks by a draw.
    explicit Prospect(ECharacterType visualType);
    ~Prospect() override;

    bool TakeHit(int damage, int attacker) override;
    void HearNoise(int kind, float x, float y, int source) override;
    bool TryConvert(int strength, int converter) override;
    void Think() override;
    void PostUpdate() override;
    void GetDebugProperties(DebugPropertyList& list) override;

    // The look of a new prospect at the point, by what the businesses around
    // it recruit; a negative coordinate weighs every building.
    static ECharacterType ChooseVisualType(const VX::Vec2f& position);
    // A unit of his look joins the family in his place (paying its recruit
    // cost with pay); null, with nothing changed, when it cannot.
    Character* JoinFamily(Family* family, bool pay);
    // Mode 1: a leader of the family who may recruit him stands by; mode 0:
    // he stands in a business of the family that recruits his look there.
    bool IsNearFamilyMember(Family* family, int mode);
    void CancelFavor();

    // The family answered his request (family order 44).
    void AcceptFavor();

    bool IsBeingAdRecruited() const { return mIsBeingAdRecruited; }
    void SetBeingAdRecruited(bool recruited) { mIsBeingAdRecruited = recruited; }
    int GetFavorCycle() const { return FavorCycle; }
    int GetFavorFamily() const { return mFavorFamily; }
    int GetFavorTimeOut() const { return mFavorTimeOut; }
    void SetFavorTimeOut(int time) { mFavorTimeOut = time; }
    int GetFavorKillCount() const { return mFavorKillCount; }
    const std::list<int>& GetFavorMissingKills() const { return mFavorMissingKills; }
    int GetRecruitBuildingID() const override { return mRecruitBuildingID; }
    bool IsAskingForFavour() const override
    {
        return FavorCycle == FS_ASKINGFORFAVOR || FavorCycle == FS_WAITINGFORFAVOR;
    }

private:
    bool UpdateFavor();
    void ChooseFavorTargets();
    void TryAskFavor();
    void ReleaseSlot();
    void ReleaseTargets();
    bool InFavorBuilding() const;
    Family* FavorFamily() const;

protected:
    bool mIsBeingAdRecruited;
    int FavorCycle;
    int mFavorFamily;
    int mFavorTimeOut;
    int mFavorKillCount;
    bool mFavorTargetsChosen;
    std::list<int> mFavorMissingKills;
    int mRecruitBuildingID;
};

#pragma once

#include <list>

#include "game/units/workers/NPCStoreManager.h"

// The man who runs a church. He blesses family soldiers for money, which
// softens the blows they take for three minutes, and he marries a capo to
// his bride. Through his abilities he also blesses or curses single units.
// He is the church's store manager: he keeps its place and meets blows and
// conversion as one, but calls no hoodlums and manages nothing.
class Priest : public NPCStoreManager
{
public:
    // What IsBusy is asked about: a wedding, a blessing, or either.
    static constexpr int kBusyWedding = 1;
    static constexpr int kBusyBlessing = 2;
    static constexpr int kBusyAny = kBusyWedding | kBusyBlessing;
    static constexpr int kBlessingPrice = 200;

    // The look is the church's: PRIEST or BLACKPRIEST.
    explicit Priest(ECharacterType visualType);
    ~Priest() override;

    void Think() override;

    bool IsBusy(int flags) const;
    // The soldier standing by him pays for the next blessing; false when it
    // cannot or may not.
    bool RequestBlessing(int soldier);
    // The capo and his bride of the family have reached him.
    void StartWedding(int family);

    const std::list<int>& GetBlessList() const { return mBlessList; }
    int GetBlessingPhase() const { return mBlessingPhase; }
    int GetWeddingPhase() const { return mWeddingPhase; }
    int GetWeddingFamily() const { return mWeddingFamily; }
    int GetRitualStartTime() const { return mRitualStartTime; }

    // A living character of the priest's type made on this class, else null.
    static Priest* AsPriest(Character* character);

private:
    // The blessing and the curse every priest is made with, which the
    // abilities attach.
    void AttachBornAbilities();
    void UpdateBlessing(int now);
    void UpdateWedding(int now);
    bool RitualIsOver(int now) const;
    void Bless(Character* soldier, int now);

    std::list<int> mBlessList;
    int mBlessingPhase;
    int mRitualStartTime;
    int mNextMoneyMessageTime;
    int mWeddingPhase;
    int mWeddingFamily;
};

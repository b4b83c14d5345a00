#pragma once

#include "game/units/civilians/Civilian.h"

// A woman in the street whom a family's boss can marry: she names a price,
// and paying it gives the family a spouse of her look. While the boss talks
// to her she neither thinks nor takes notice of noise.
class CivilianBeauty : public Civilian
{
public:
    // The look: SPOUSESEDUCTIVE, SPOUSEINTELLECTUAL or SPOUSESPORTY.
    explicit CivilianBeauty(ECharacterType visualType);
    ~CivilianBeauty() override;

    void Think() override;
    void HearNoise(int kind, float x, float y, int source) override;

    int GetPrice() const { return mPrice; }
    // How far above her look's base price she asks, from 0 to 1.
    float GetQuality() const;
    // Setting it also stops a walk out of play.
    void SetInConversation(bool talking);
    bool IsInConversation() const { return mInConversation; }
    // The proposal to the local player, through the information dialog.
    void ShowProposal();

    // The price of a look before the drawn extra; 0 for any other look.
    static int GetBasePrice(ECharacterType look);

private:
    bool mInConversation;
    int mPrice;
};

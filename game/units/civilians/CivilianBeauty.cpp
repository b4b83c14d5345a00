/*
 * A civilian who fixes the price of marrying her when she is built and later puts it to the local
 * player in a dialog. The price is her look's base sum plus a random extra, and her quality is
 * worked back from that extra, so the two always agree. While the conversation flag is set,
 * neither thoughts nor noises reach the base class, so she also makes none of its random draws.
 * The dialog request carries her ID as the answer value.
 */
#include "game/units/civilians/CivilianBeauty.h"

#include "engine/core/VXMath.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/UnitNotices.h"

namespace
{
const ECharacterType kBeautyType = static_cast<ECharacterType>(49);
const int kDefaultPrice = 6300;
const int kPriceRange = 8000;
// The family order the proposal's buttons answer with.
const int kProposalAnswer = 19;
const int kLocaleTexts = 1;
const int kLocaleCaptions = 8;

struct Proposal
{
    ECharacterType mLook;
    const char* mText;
    const char* mAccept;
};

const Proposal kProposals[] = {
    {SPOUSESPORTY,
     "Hi good looking! My interests are WATER SPORTS and para-gliding! But yesterday my surf board broke and I "
     "can't AFFORD to get it fixed. Can you PAY for it big guy? It only COSTS $%d, and if you pay I'll be yours "
     "FOREVER.",
     "I'll pay!"},
    {SPOUSEINTELLECTUAL,
     "Hi Honey! My interests are mathematics, a nice glass of red wine and READING books. Now that we're talking "
     "about books I saw a really interesting one at the store yesterday. But it COSTS $%d. Will you buy it for me? "
     "If you do I'm yours FOREVER.",
     "I'll buy it!"},
    {SPOUSESEDUCTIVE,
     "Hi there bad boy... I just love parties, caviar and men with MONEY. And yesterday I saw this BEAUTIFUL dress "
     "that I simply must HAVE. It only costs $%d, and if you buy it for me I'll be yours ETERNALLY.",
     "I'll buy it!"},
};
} // namespace

CivilianBeauty::CivilianBeauty(ECharacterType visualType)
    : Civilian(CIVILIAN_MALE), mInConversation(false), mPrice(kDefaultPrice)
{
    // The base is built as CIVILIAN_MALE; type and look must be replaced before InitType runs.
    Type = kBeautyType;
    VisualType = visualType;
    mInConversation = false;
    InitType();
    mPrice = kDefaultPrice;
    const int base = GetBasePrice(visualType);
    // A look without a base price keeps the default of 6300 and draws nothing, so the look decides
    // how many numbers are used here.
    if (base != 0)
    {
        // In float as the price was always worked out: a multiple of 100 from 0 to 8000.
        const float r = gRandomCivilians.NextFloat();
        // Rounds up to the next hundred: a draw of 0.503 gives 40.24, then 41, so 4100 extra, and
        // a SPOUSESPORTY asks 7100.
        const float extra = VX::Ceil(r * static_cast<float>(kPriceRange) * 0.01f) * 100.0f;
        mPrice = base + static_cast<int>(extra);
    }
}

CivilianBeauty::~CivilianBeauty() = default;

int CivilianBeauty::GetBasePrice(ECharacterType look)
{
    switch (look)
    {
    case SPOUSESPORTY:
        return 3000;
    case SPOUSEINTELLECTUAL:
        return 5000;
    case SPOUSESEDUCTIVE:
        return 8000;
    default:
        return 0;
    }
}

float CivilianBeauty::GetQuality() const
{
    // For a SPOUSESPORTY asking 7100 this is 4100 / 8000, about 0.51.
    return static_cast<float>(mPrice - GetBasePrice(VisualType)) / static_cast<float>(kPriceRange);
}

void CivilianBeauty::SetInConversation(bool talking)
{
    mInConversation = talking;
    // Cleared at the end of a talk as well as at its start, so a walk out of play has to be chosen
    // anew by a later think.
    mDeactivating = false;
}

void CivilianBeauty::Think()
{
    if (!mInConversation)
        Civilian::Think();
}

void CivilianBeauty::HearNoise(int kind, float x, float y, int source)
{
    if (!mInConversation)
        Civilian::HearNoise(kind, x, y, source);
}

void CivilianBeauty::ShowProposal()
{
    LocaleTable& locale = LocaleTable::Get();
    InformationDialogRequest request;
    request.mAnswerCommand = kProposalAnswer;
    request.mAnswerValue = mID;
    const char* text = "";
    const char* accept = "";
    // A look with no entry here leaves both strings empty, and the checks below then skip the
    // lookup and the formatting.
    for (const Proposal& proposal : kProposals)
    {
        if (proposal.mLook == VisualType)
        {
            text = proposal.mText;
            accept = proposal.mAccept;
        }
    }
    // The text comes from the language file: its conversions are checked
    // against the price before it is formatted.
    request.mMainText = *text != '\0' ? LocaleTable::Format(locale.GetText(text, kLocaleTexts), mPrice) : "";
    request.mHeadline = locale.GetText("Civilian Beauty", kLocaleCaptions);
    request.mSecondHeadline = locale.GetText("Marry Me", kLocaleCaptions);
    request.mButtons.push_back(*accept != '\0' ? locale.GetText(accept, kLocaleCaptions) : "");
    request.mButtons.push_back(locale.GetText("Forget it baby!", kLocaleCaptions));
    request.mPortraitCharacter = mID;
    UnitNotices::ShowInformationDialog(request);
}

/*
 * Decides when the telephone offers a contract to a family and carries each offer to its end.
 * Parse fills the list of definitions; Update seeds the call times once, moves the running offers
 * on and then lets SelectOffers add at most one new offer. Orders and scripts reach an offer by
 * its key and mostly just set marks, which Update acts on before it frees finished offers. Random
 * draws come from the shared deterministic generator, so their number and order must be alike on
 * every machine. Only the dialogs and their history depend on the local family.
 */
#include "game/missions/InternationalConnectionsManager.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Player.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/families/Family.h"
#include "game/families/WorldState.h"
#include "game/missions/ICMDefinition.h"
#include "game/missions/ICMInstance.h"
#include "game/core/UnitNotices.h"


// Bound to its place in the world's one state like the rest of that state's
// old names, before any code runs; it is defined with the offers that use it.
int& gNextOfferKey = World::sState.mNextOfferKey;

namespace
{
const char* const kGlobalSection = "Global";
const char* const kNodeSection = "Data";
// Stands for a key that is not in the file, so a value written as "?" counts as missing too.
const char* const kMissing = "?";
const int kTextCategoryInternationalDialog = 2;
const int kTextCategoryIngameUI = 8;
// No offer reaches anybody in the first seconds of a game.
const float kFirstCallTime = 30.0f;
const size_t kMaxRunningOffers = 20;
const int kMaxDynamicDraws = 6;
// Seconds an unanswered offer waits before it counts as declined.
const float kAnswerTime = 22.0f;
const char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const int kDynamicNameLength = 12;

// In the order of EICMCategory from ICM_TARGET on, since CategoryOf turns the position into the
// value: LOAN at index 3 gives 4.
const char* const kCategoryWords[] = {"TARGET", "PRODUCE", "ANY", "LOAN", "ALWAYS"};

// Game time in seconds; every comparison of the offers is made in float.
float Now()
{
    return static_cast<float>(gGameTime.GetTime()) * 0.001f;
}

// A number as a text stream reads it: leading blanks skipped, the leading
// text that forms a number taken, the rest ignored.
template <typename T>
bool ReadNumber(const std::string& text, T& value)
{
    std::istringstream stream(text);
    // Keeps the point as the decimal mark whatever locale the program has set.
    stream.imbue(std::locale::classic());
    T read{};
    // A failed read leaves value alone, so a caller's default survives a missing key.
    if (!(stream >> read))
        return false;
    value = read;
    return true;
}

int CategoryOf(const std::string& word)
{
    for (int i = 0; i < static_cast<int>(sizeof kCategoryWords / sizeof kCategoryWords[0]); ++i)
    {
        if (word == kCategoryWords[i])
            return i + 1;
    }
    return ICM_NONE;
}

int LocalFamily()
{
    return g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : -1;
}

std::string IngameText(const char* key)
{
    return LocaleTable::Get().GetText(key, kTextCategoryIngameUI);
}

void AddPair(InternationalConnectionsManager::ExclusionList& list, int family, int value)
{
    const std::pair<int, int> pair(family, value);
    // Each pair is kept once, so one RemovePair clears it however often it was added.
    if (std::find(list.begin(), list.end(), pair) == list.end())
        list.push_back(pair);
}

// The ini file at the path, or null when the file manager cannot open it.
VX::IniFile* OpenDefinitionFile(const std::string& path)
{
    // Opened only to see whether it can be; the ini reader opens the file again by its path.
    VX::File* file = VX::OpenFile(path);
    if (file == nullptr)
        return nullptr;
    delete file;
    return VX::IniFile::Open(path);
}

void RemovePair(InternationalConnectionsManager::ExclusionList& list, int family, int value)
{
    const auto found = std::find(list.begin(), list.end(), std::pair<int, int>(family, value));
    if (found != list.end())
        list.erase(found);
}
} // namespace

InternationalConnectionsManager::InternationalConnectionsManager()
{
    // Keys start from 0 again with each new manager, although the counter itself lives in the
    // world's state.
    gNextOfferKey = 0;
}

InternationalConnectionsManager::~InternationalConnectionsManager()
{
    Clear();
}

void InternationalConnectionsManager::Clear()
{
    // Offers keep plain pointers to their definitions, so they go first.
    for (ICMInstance* offer : mInstances)
        delete offer;
    mInstances.clear();
    for (ICMDefinition* definition : mDefinitions)
        delete definition;
    mDefinitions.clear();
}

// Works in two steps: the global values and the node names are read first, then, with the list
// closed, each node's own file. The multiplier must be in place before ParseNode runs, because
// every frequency is scaled by it. A node that cannot be read is skipped, and the result is true
// when at least one definition is there.
bool InternationalConnectionsManager::Parse(const std::string& path)
{
    mLoaded = false;
    mDefinitionFile = path;
    VX::IniFile* ini = OpenDefinitionFile(path);
    if (ini == nullptr)
        return false;
    mFrequencyMultiplier = 1.0f;
    ReadNumber(ini->GetValue(kGlobalSection, "FrequencyMultiplier", kMissing), mFrequencyMultiplier);
    mCallGap = 10.0f;
    ReadNumber(ini->GetValue(kGlobalSection, "MinTimeBetweenCalls", kMissing), mCallGap);

    std::vector<std::pair<std::string, std::string>> nodes;
    ini->SetupSectionIteration();
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
    {
        if (section == kGlobalSection)
            continue;
        const std::string definition = ini->GetValue(section, "Definition", kMissing);
        // A node without its file spoils the whole list.
        if (definition == kMissing)
        {
            VX::IniFile::Close(ini);
            return false;
        }
        nodes.emplace_back(section, definition);
    }
    VX::IniFile::Close(ini);
    for (const auto& node : nodes)
        ParseNode(node.first, node.second, false, "", -1);
    mLoaded = !mDefinitions.empty();
    return mLoaded;
}

// Adds one definition from its own file. It returns false and adds nothing when the file cannot be
// opened, a required key is missing, a number cannot be read or the category word is unknown.
bool InternationalConnectionsManager::ParseNode(const std::string& name, const std::string& path, bool dynamic,
                                                const std::string& extraArguments, int family)
{
    VX::IniFile* ini = OpenDefinitionFile(path);
    if (ini == nullptr)
        return false;
    // The keys are read in this order and the first problem leaves the node out.
    auto required = [&](const char* key, std::string& value) {
        value = ini->GetValue(kNodeSection, key, kMissing);
        return value != kMissing;
    };
    std::string guard, limitText, instance, decline, dialogKey, sample, source, main, extra, frequencyText,
        categoryWord;
    int limit = 0;
    float frequency = 0.0f;
    int category = ICM_NONE;
    // The chain stops at the first failure. Optional keys are assigned inside a comma expression
    // that ends in true, so an empty text cannot stop it.
    const bool read = required("GuardScript", guard) && required("MaxInstances", limitText) &&
                      ReadNumber(limitText, limit) && required("InstanceScript", instance) &&
                      (decline = ini->GetValue(kNodeSection, "DeclineScript", ""), true) &&
                      (dialogKey = ini->GetValue(kNodeSection, "DialogText", ""), true) &&
                      required("DialogSample", sample) && required("Source", source) &&
                      required("MainScript", main) &&
                      (extra = ini->GetValue(kNodeSection, "ExtraArguments", ""), true) &&
                      required("Frequency", frequencyText) && ReadNumber(frequencyText, frequency) &&
                      required("Category", categoryWord) && (category = CategoryOf(categoryWord)) != ICM_NONE;
    VX::IniFile::Close(ini);
    if (!read)
        return false;

    ICMDefinition* definition = new ICMDefinition();
    definition->mDynamic = dynamic;
    definition->mName = name;
    definition->mScript = main;
    definition->mGuardScript = guard;
    definition->mInstanceScript = instance;
    definition->mDeclineScript = decline;
    if (!dialogKey.empty())
        definition->mDialogText = LocaleTable::Get().GetText(dialogKey, kTextCategoryInternationalDialog);
    definition->mDialogSample = sample;
    definition->mSource = GetCharacterType(source);
    // Arguments given by the calling script replace those of the file; the two are not joined.
    definition->mExtraArguments = !extraArguments.empty() ? extraArguments : extra;
    definition->mInstanceLimit = limit;
    // In seconds: a file value of 300 with a multiplier of 0.5 gives 150.
    definition->mFrequency = frequency * mFrequencyMultiplier;
    definition->mCategory = category;
    definition->mFamily = family;
    // A dynamic kind is due at once for its family.
    if (dynamic)
        definition->SetLastCall(family, Now() - definition->mFrequency);
    mDefinitions.push_back(definition);
    return true;
}

void InternationalConnectionsManager::Update()
{
    // Each offer points at a definition in this list, so without definitions there are no offers
    // to look after either.
    if (mDefinitions.empty())
        return;
    const float now = Now();
    if (!mTimesSeeded)
    {
        // Spreads the kinds' first calls, so they do not all ring together.
        for (ICMDefinition* definition : mDefinitions)
        {
            for (int family = 0; family < kNumFamilies; ++family)
            {
                const float spread = gRandomGeneral.NextFloat();
                // The last call is placed ahead of now, and the full frequency still runs from
                // there. With a frequency of 200 and a spread of 0.5 it lies at now + 75, so the
                // kind is due after now + 275.
                definition->SetLastCall(family, now + spread * (0.75f * definition->mFrequency));
            }
        }
        mTimesSeeded = true;
        mLastCallTime = now;
    }

    for (size_t i = 0; i < mInstances.size();)
    {
        ICMInstance* offer = mInstances[i];
        // The answer time has run out. A timeout of -1 means no limit, as for a dynamic offer not
        // shown yet, and a family that is evaluating the offer may take as long as it likes.
        if (!offer->IsAccepted() && !offer->IsRemovable() && offer->GetTimeout() != -1.0f &&
            offer->GetTimeout() < now && !offer->IsEvaluating())
        {
            offer->Decline();
            offer->SetRemovable();
        }
        if (offer->IsRemovable())
        {
            // The decline script may still need the offer's key.
            if (offer->IsDeclineScriptAlive())
            {
                ++i;
                continue;
            }
            ICMDefinition* definition = offer->GetDefinition();
            // Frees the category that AcceptOffer took, so the family can be offered such a
            // contract again.
            SetCategoryTaken(offer->GetFamily(), definition->mCategory, false);
            // A dynamic definition serves a single offer and goes with it.
            if (definition->mDynamic)
                RemoveDefinition(definition);
            delete offer;
            // The index stays where it is, because the next offer has moved into this place.
            mInstances.erase(mInstances.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The text comes from the definition or, through setinstanceinfo, from a script; until
        // there is one the telephone stays silent.
        if (!offer->GetDialogText().empty() && !offer->IsShown())
            PresentOffer(*offer, now);
        // An accepted offer starts its main script in one pass and is checked from the next pass
        // on. Once that script has ended, the mark set here lets the following pass free the
        // offer.
        if (offer->IsAccepted())
        {
            if (!offer->IsStarted())
                offer->Start();
            else if (!offer->IsMainScriptAlive())
                offer->SetRemovable();
        }
        ++i;
    }

    SelectOffers();
}

void InternationalConnectionsManager::PresentOffer(ICMInstance& offer, float now)
{
    // Only this machine's telephone rings; what follows is alike everywhere.
    if (offer.GetFamily() == LocalFamily())
    {
        InformationDialogRequest request;
        request.mAnswerCommand = FamilyOrders::TELEPHONE_ANSWER;
        request.mAnswerValue = offer.GetKey();
        request.mMainText = offer.GetDialogText();
        request.mButtons = {IngameText("Accept"), IngameText("Decline")};
        UnitNotices::PlaceTelephoneCall(request,
                                        offer.GetSource() != -1 ? offer.GetSource() : offer.GetDefinition()->mSource,
                                        offer.GetKey());
    }
    // The answer time starts anew with the ringing and replaces any limit set when the offer was
    // made. Clearing the text and setting the mark keep the offer from ringing twice.
    offer.SetTimeout(now + kAnswerTime);
    offer.SetDialogText("");
    offer.SetShown();
    // Starts the gap that SelectOffers keeps between calls, whichever family was called.
    mLastCallTime = now;
}

// Picks a kind, then a family, then tests the time, limit and category rules, and leaves the last
// word to the guard script. A dynamic kind that is not used yet goes before all others and skips
// the first-call, running-offers, frequency and call-gap rules.
void InternationalConnectionsManager::SelectOffers()
{
    const float now = Now();
    ICMDefinition* chosen = nullptr;
    int filter = -1;
    for (ICMDefinition* definition : mDefinitions)
    {
        // A dynamic kind stays unused while its guard script refuses, so it is tried again at each
        // pass, and no ordinary kind is drawn in the meantime.
        if (definition->mDynamic && !definition->mUsed)
        {
            chosen = definition;
            filter = definition->mFamily;
            break;
        }
    }
    if (chosen == nullptr)
    {
        if (now < kFirstCallTime)
            return;
        if (mInstances.size() > kMaxRunningOffers)
            return;
        // The last dynamic kind may just have gone with its offer.
        if (mDefinitions.empty())
            return;
        const uint32_t count = static_cast<uint32_t>(mDefinitions.size());
        int draws = 0;
        ICMDefinition* drawn = nullptr;
        do
        {
            // An ordinary kind is wanted. The dynamic ones still in the list here have had their
            // offer already, so they are drawn past, and the pass gives up when the sixth draw is
            // dynamic too.
            drawn = mDefinitions[gRandomGeneral.NextInt() % count];
            ++draws;
        } while (drawn->mDynamic && draws < kMaxDynamicDraws);
        if (drawn->mDynamic)
            return;
        chosen = drawn;
    }

    std::vector<int> candidates;
    if (g_pWorld != nullptr)
    {
        for (Player* player : g_pWorld->GetPlayers())
        {
            if (player == nullptr)
                continue;
            const int family = player->GetFamilyIndex();
            // Families run by the computer are not called.
            if (family < 0 || family >= kNumFamilies || gFamilies[family].IsAIControlled())
                continue;
            if (filter != -1 && family != filter)
                continue;
            candidates.push_back(family);
        }
    }
    // Sorted so that the same draw gives the same family whatever order the players stand in.
    std::sort(candidates.begin(), candidates.end());
    if (candidates.empty())
        return;
    const int family = candidates[gRandomGeneral.NextInt() % static_cast<uint32_t>(candidates.size())];

    // More than the frequency must have passed: with 200 seconds and a last call at 100, the kind
    // is due after 300, not at 300.
    if (!chosen->mDynamic && !(chosen->mFrequency < now - chosen->GetLastCall(family)))
        return;
    // A limit of zero or less turns the kind off.
    if (chosen->mInstanceLimit <= 0)
        return;
    if (!chosen->mDynamic && now - mLastCallTime < mCallGap)
    {
        // Too soon after the last call: the kind waits its full time again.
        chosen->SetLastCall(family, now);
        return;
    }
    if (CanHandleMoreOffers(family, chosen->mCategory))
    {
        // The guard script receives the key as an argument, so one is used up even when the guard
        // refuses, and the keys of kept offers can have gaps.
        const int key = gNextOfferKey++;
        ICMInstance* offer = new ICMInstance(chosen, key, family);
        if (offer->CanBePlayed())
        {
            if (chosen->mDynamic)
            {
                // No answer time runs until the offer is presented. An ordinary offer has its
                // limit from the start, so it lapses when no dialog text arrives within 22
                // seconds.
                offer->SetTimeout(-1.0f);
                chosen->mUsed = true;
            }
            else
                offer->SetTimeout(now + kAnswerTime);
            offer->InitInstance();
            mInstances.push_back(offer);
        }
        else
            delete offer;
    }
    // Also set when the category rules or the guard script refused, so an ordinary kind waits its
    // whole frequency before it tries this family again.
    chosen->SetLastCall(family, now);
}

bool InternationalConnectionsManager::CanHandleMoreOffers(int family, int category) const
{
    if (family < 0 || family >= kNumFamilies)
        return false;
    const Family& record = gFamilies[family];
    // While the boss runs the family, the telephone is not the player's.
    if (record.GetBossMode() == 1 || record.GetBossMode() == 2)
        return false;
    if (record.GetSafehouse() == nullptr)
        return false;
    if (category < ICM_TARGET || category > ICM_ALWAYS)
        return false;
    // Skips the category limits below, but not the checks of the family above.
    if (category == ICM_ALWAYS)
        return true;
    int taken = 0;
    for (int limited = ICM_TARGET; limited <= ICM_LOAN; ++limited)
    {
        if (IsCategoryTaken(family, limited))
            ++taken;
    }
    // With two categories taken, no further limited offer is made: TARGET and LOAN together shut
    // out PRODUCE. With TARGET alone taken, PRODUCE is still free and only TARGET itself is
    // refused.
    if (taken > 1)
        return false;
    return !IsCategoryTaken(family, category);
}

bool InternationalConnectionsManager::IsCategoryTaken(int family, int category) const
{
    if (family < 0 || family >= kNumFamilies || category < 1 || category > kNumCategories)
        return false;
    // Categories count from 1 and columns from 0, so ICM_LOAN with its value 4 is in column 3.
    return mCategoryTaken[family][category - 1];
}

void InternationalConnectionsManager::SetCategoryTaken(int family, int category, bool taken)
{
    if (family < 0 || family >= kNumFamilies || category < 1 || category > kNumCategories)
        return;
    mCategoryTaken[family][category - 1] = taken;
}

// Deletes the definition as well, so no offer may use its pointer afterwards; Update deletes the
// offer right after this call.
void InternationalConnectionsManager::RemoveDefinition(ICMDefinition* definition)
{
    const auto found = std::find(mDefinitions.begin(), mDefinitions.end(), definition);
    if (found != mDefinitions.end())
        mDefinitions.erase(found);
    delete definition;
}

// Gives null once the offer is gone. Callers must expect that, as orders and scripts can hold a
// key longer than the offer lives.
ICMInstance* InternationalConnectionsManager::FindOffer(int key) const
{
    for (ICMInstance* offer : mInstances)
    {
        if (offer->GetKey() == key)
            return offer;
    }
    return nullptr;
}

void InternationalConnectionsManager::AcceptOffer(int key, int family)
{
    // The order carries only the key: another family's offer is not this
    // family's to answer.
    ICMInstance* offer = FindOffer(key);
    if (offer == nullptr || offer->GetFamily() != family || offer->IsRemovable())
        return;
    // Only marks the offer; Update starts the main script. The category counts as taken from here
    // on, not while the telephone is still ringing.
    offer->SetAccepted();
    SetCategoryTaken(family, offer->GetDefinition()->mCategory, true);
}

void InternationalConnectionsManager::DeclineOffer(int key, int family)
{
    ICMInstance* offer = FindOffer(key);
    if (offer == nullptr || offer->GetFamily() != family)
        return;
    offer->Decline();
    offer->SetRemovable();
    // The kind waits its whole frequency from the refusal, not from the moment the offer was made.
    offer->GetDefinition()->SetLastCall(family, Now());
}

void InternationalConnectionsManager::EvaluatingOffer(int key, int family)
{
    ICMInstance* offer = FindOffer(key);
    if (offer == nullptr || offer->GetFamily() != family)
        return;
    // Stops the answer time. The mark is never taken back, so the offer then waits for an accept,
    // a decline or endmission.
    offer->SetEvaluating();
}

// Adds a kind at a script's request, which SelectOffers picks ahead of the ordinary ones. The name
// takes its twelve draws before the file is read, so the generator moves on equally whether or not
// the file can be used.
void InternationalConnectionsManager::AddDynamicMission(const std::string& extraArguments, const std::string& path,
                                                        int family)
{
    std::string name = "dynamic_";
    for (int i = 0; i < kDynamicNameLength; ++i)
    {
        const uint32_t draw = gRandomGeneral.NextInt();
        // The size less one leaves out the closing zero, which gives 62 characters to choose from.
        name += kNameAlphabet[draw % (sizeof kNameAlphabet - 1)];
    }
    ParseNode(name, path, true, extraArguments, family);
}

void InternationalConnectionsManager::AddInfoLine(int family, const std::string& info, const std::string& shortInfo,
                                                  const std::string& source)
{
    (void)shortInfo;
    // Without a world the local family is -1, so a family of -1 would match it if negative numbers
    // were not turned away first.
    if (family < 0 || family != LocalFamily())
        return;
    InformationDialogRequest request;
    request.mAnswerCommand = FamilyOrders::INFO_CALL_CLOSED;
    // Offer keys start at 0, so -1 ties the closing of this dialog to no offer.
    request.mAnswerValue = -1;
    request.mMainText = info;
    request.mButtons = {IngameText("Close"), ""};
    request.mHeadline = IngameText("Rat");
    request.mSecondHeadline = IngameText("Information");
    const int caller = source == kDefaultSourceName ? static_cast<int>(NEWSPAPERBOY) : GetCharacterType(source);
    UnitNotices::PlaceTelephoneCall(request, caller, 0);
}

void InternationalConnectionsManager::AddInfoHistory(int family)
{
    if (family < 0 || family != LocalFamily())
        return;
    // Runs from the last line down, so each line is copied on before it is overwritten. The oldest
    // text drops out and index 0 takes the newest.
    for (int line = kNumInfoLines - 1; line > 0; --line)
        mInfoHistory[line] = mInfoHistory[line - 1];
    mInfoHistory[0] = UnitNotices::GetTelephoneDialogText();
}

InternationalConnectionsManager& InternationalConnectionsManager::UpdateTaskLines(int family)
{
    for (std::string& line : mTaskLines)
        line.clear();
    int next = 0;
    // Offers stand in the order they were made, so the oldest accepted ones get the lines when
    // there are more than kNumTaskLines. Lines left over stay empty.
    for (const ICMInstance* offer : mInstances)
    {
        if (next >= kNumTaskLines)
            break;
        if (offer->GetFamily() == family && offer->IsAccepted())
            mTaskLines[next++] = offer->GetShortDescription();
    }
    return *this;
}

void InternationalConnectionsManager::UpdateShortDescription(int key, const std::string& text)
{
    if (ICMInstance* offer = FindOffer(key))
        offer->SetShortDescription(text);
}

void InternationalConnectionsManager::UpdateDialogText(int key, const std::string& text)
{
    if (ICMInstance* offer = FindOffer(key))
        offer->SetDialogText(text);
}

void InternationalConnectionsManager::SetMainArgs(int key, const std::string& text)
{
    if (ICMInstance* offer = FindOffer(key))
        offer->SetScriptArguments(text);
}

void InternationalConnectionsManager::SetSource(int key, int characterType)
{
    if (ICMInstance* offer = FindOffer(key))
        offer->SetSource(characterType);
}

void InternationalConnectionsManager::EndMission(int key)
{
    // No decline script is started here. The offer stays in the list until Update frees it, so the
    // calling script can still reach it by its key.
    if (ICMInstance* offer = FindOffer(key))
        offer->SetRemovable();
}

void InternationalConnectionsManager::ExcludeUnitFromSave(int family, int characterId)
{
    AddPair(mExcludedUnits, family, characterId);
}

void InternationalConnectionsManager::RemoveExcludedUnit(int family, int characterId)
{
    RemovePair(mExcludedUnits, family, characterId);
}

void InternationalConnectionsManager::ExcludeAmountFromSave(int family, int amount)
{
    AddPair(mExcludedAmounts, family, amount);
}

void InternationalConnectionsManager::RemoveExcludedAmount(int family, int amount)
{
    // The amount is part of the pair, so the very number that was excluded must be given to take
    // it off again.
    RemovePair(mExcludedAmounts, family, amount);
}

bool InternationalConnectionsManager::IsUnitExcluded(int family, int characterId) const
{
    // Both numbers must match: a unit excluded for one family is not excluded for another.
    return std::find(mExcludedUnits.begin(), mExcludedUnits.end(), std::pair<int, int>(family, characterId)) !=
           mExcludedUnits.end();
}

long long InternationalConnectionsManager::GetExcludedAmount(int family) const
{
    // Summed in a long long, since several int amounts together can exceed an int. A family
    // without entries gives 0.
    long long sum = 0;
    for (const auto& entry : mExcludedAmounts)
    {
        if (entry.first == family)
            sum += entry.second;
    }
    return sum;
}

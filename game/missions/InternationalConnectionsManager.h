#pragma once

#include <string>
#include <utility>
#include <vector>

class ICMDefinition;
class ICMInstance;

// The keys of the telephone offers: the next offer takes this one. Every new
// manager starts them at 0, so the keys match on every machine of a game.
extern int& gNextOfferKey;

// The telephone contracts of a game. The map's definition file lists the
// kinds of offer; inside the world step, on every machine alike, the manager
// draws when and to which human family an offer goes, asks its guard script,
// rings the local player's telephone and carries the family's answer, which
// comes back as a family order. Only the telephone itself is this machine's.
class InternationalConnectionsManager
{
public:
    // The caller of the scripts' information calls that name none; it shows
    // as the newspaper boy.
    static constexpr const char* kDefaultSourceName = "Rat";
    static const int kNumTaskLines = 3;
    static const int kNumInfoLines = 3;

    InternationalConnectionsManager();
    ~InternationalConnectionsManager();
    InternationalConnectionsManager(const InternationalConnectionsManager&) = delete;
    InternationalConnectionsManager& operator=(const InternationalConnectionsManager&) = delete;

    // Loads the definition file and the node files it names; true when at
    // least one kind of offer was loaded.
    bool Parse(const std::string& path);
    // One node file as a kind of offer; false when it was left out.
    bool ParseNode(const std::string& name, const std::string& path, bool dynamic,
                   const std::string& extraArguments, int family);
    // Deletes every offer and kind of offer.
    void Clear();

    // Once per world step.
    void Update();

    // The answers of the family order: each acts only on an offer of the
    // family that gave the order.
    void AcceptOffer(int key, int family);
    void DeclineOffer(int key, int family);
    void EvaluatingOffer(int key, int family);

    bool CanHandleMoreOffers(int family, int category) const;

    // A kind of offer a script adds; the next update offers it.
    void AddDynamicMission(const std::string& extraArguments, const std::string& path, int family);
    // Rings the local player's telephone with a plain information call.
    void AddInfoLine(int family, const std::string& info, const std::string& shortInfo, const std::string& source);
    // The closed information call's text, kept for the local player.
    void AddInfoHistory(int family);
    // The short descriptions of the family's accepted offers, for the
    // telephone view.
    InternationalConnectionsManager& UpdateTaskLines(int family);

    void UpdateShortDescription(int key, const std::string& text);
    void UpdateDialogText(int key, const std::string& text);
    void SetMainArgs(int key, const std::string& text);
    void SetSource(int key, int characterType);
    void EndMission(int key);

    // Units and money the offers lend, left out of the savegame.
    typedef std::vector<std::pair<int, int>> ExclusionList;
    void ExcludeUnitFromSave(int family, int characterId);
    void RemoveExcludedUnit(int family, int characterId);
    void ExcludeAmountFromSave(int family, int amount);
    void RemoveExcludedAmount(int family, int amount);
    const ExclusionList& GetExcludedUnits() const { return mExcludedUnits; }
    const ExclusionList& GetExcludedAmounts() const { return mExcludedAmounts; }
    bool IsUnitExcluded(int family, int characterId) const;
    // The sum of the family's excluded amounts.
    long long GetExcludedAmount(int family) const;

    // Null for a key of no running offer.
    ICMInstance* FindOffer(int key) const;
    const std::vector<ICMInstance*>& GetInstances() const { return mInstances; }
    const std::vector<ICMDefinition*>& GetDefinitions() const { return mDefinitions; }
    const std::string* GetTaskLines() const { return mTaskLines; }
    const std::string* GetInfoHistory() const { return mInfoHistory; }
    const std::string& GetDefinitionFile() const { return mDefinitionFile; }
    bool IsLoaded() const { return mLoaded; }
    bool IsCategoryTaken(int family, int category) const;
    float GetFrequencyMultiplier() const { return mFrequencyMultiplier; }
    float GetCallGap() const { return mCallGap; }
    float GetLastCallTime() const { return mLastCallTime; }

private:
    static const int kNumFamilies = 8;
    static const int kNumCategories = 5;

    void SelectOffers();
    void SetCategoryTaken(int family, int category, bool taken);
    void PresentOffer(ICMInstance& offer, float now);
    void RemoveDefinition(ICMDefinition* definition);

    std::string mTaskLines[kNumTaskLines];
    std::string mInfoHistory[kNumInfoLines];
    std::vector<ICMDefinition*> mDefinitions;
    std::string mDefinitionFile;
    bool mLoaded = false;
    bool mCategoryTaken[kNumFamilies][kNumCategories] = {};
    float mFrequencyMultiplier = 1.0f;
    float mCallGap = 10.0f;
    float mLastCallTime = 0.0f;
    std::vector<ICMInstance*> mInstances;
    ExclusionList mExcludedUnits;
    ExclusionList mExcludedAmounts;
    bool mTimesSeeded = false;
};

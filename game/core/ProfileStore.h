#pragma once

#include <string>
#include <vector>

#include "game/core/HallOfFameResults.h"

namespace VX
{
class IniFile;
}

// A set of highscore files read for a ranking: the host ranks the files of the
// players of a game together with those delivered in "profiles/default/", per
// statistic category, for one map section. The files stay open while the store
// lives.
class ProfileStore
{
public:
    static const int kNumCategories = 51;

    ProfileStore() = default;
    virtual ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Appends the files directly in the folder; with a filter such as "0.pro"
    // only the highscore files of that number ("<ident>_hiscore0.pro"), else
    // every file.
    void Load(const std::string& folder, const char* filter);
    // The ranked rows of the category in the map section (see the keep rule in
    // the source); a category outside 0..50 has none.
    std::vector<HallOfFameRow> Query(const std::string& section, int category, int count,
                                     const std::vector<int>& ids) const;
    size_t GetFileCount() const { return mFiles.size(); }

    // 0 "profiles/temp/", 1 "profiles/", 2 "profiles/default/", else "".
    static std::string GetFolder(int kind);
    // The highscore file's key of a category ("BestTimesVictory" takes its slot
    // number 1..4 after it); null outside 0..50.
    static const char* GetCategoryKey(int category);
    // The rows a ranking keeps of a category (more for the players' own files).
    static int GetRowCount(int category);
    static bool HasGamesPlayed(int category);
    static bool IsBestTimeCategory(int category) { return category == 1 || category == 3; }
    // True when the file name is that of a highscore file of the filter's
    // number ("0.pro" takes "…_hiscore0.pro"); every name passes a null filter.
    static bool PassesFilter(const std::string& name, const char* filter);

    static std::vector<int> GetUniqueIDs(int kind, const char* filter);
    static std::string BuildHallOfFame(int kind, const std::string& section, const std::vector<int>& ids,
                                       const char* filter);
    static std::string EncodeHallOfFame(const HallOfFameResults& results);
    // The list the bytes hold; a list whose counts or lengths run past the
    // bytes is empty, the same on every machine.
    static HallOfFameResults DecodeHallOfFame(const char* data, size_t length);

private:
    std::vector<VX::IniFile*> mFiles;
};

/*
 * Ranks the players' highscore files against each other and turns the rankings into one byte
 * string that another machine can decode. BuildHallOfFame is the full path: Load opens the files
 * of two folders, Query ranks them once per category, and EncodeHallOfFame packs the lists.
 * DecodeHallOfFame reads the same layout back, so the two must change together. The open files in
 * mFiles are the shared state, and Query sees just what earlier Load calls added.
 */
#include "game/core/ProfileStore.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "game/sim/DataPacker.h"
#include "game/core/Profile.h"

namespace
{
// The index is the category number that the rankings carry, and the text is the key in the
// highscore files. Moving an entry would make stored files and other machines disagree about what
// a number means.
const char* const kCategoryKeys[ProfileStore::kNumCategories] = {
    "NumVictoryWon", "BestTimesVictory", "NumPerfectWon", "BestTimesPerfectVictory", "TotalKills",
    "TotalKillsPrGame", "PoliceKills", "FamilyMembersRecruited", "BossesKilled", "UnderBossesKilled",
    "Pelno", "Tusky", "Dorsio", "Tevaro", "EnforcerChild", "LawyerChild", "SeductressChild", "Streetgirl",
    "Henchman", "Gunman", "Bouncer", "FavorHenchman", "FavorBouncer", "FavorGunman", "MoneyEarned",
    "BusinessesOwnedPeak", "ContractsCompleted", "ICMcompleted", "CiviliansKilled", "FirstToDie",
    "FastestDeath", "ResignedGames", "KilledByPolice", "KilledByLorvante", "MafiosiLost", "BusinessesLost",
    "ResourcesLost", "Assassin", "BazookaUnit", "BigMamma", "BlackBouncer", "BlackWidow", "Bodyguard", "Bomber",
    "Businessman", "Infiltrator", "Ninja", "SuperNinja", "Sniper", "Thief", "FakeCop"};

// A best-time category has no key of its own name alone: its times sit under "BestTimesVictory1"
// to "BestTimesVictory4", each with a date such as "BestTimesVictoryDate1".
const int kBestTimeSlots = 4;
// The row count of a category travels in one byte.
const size_t kMaxRows = 255;
const size_t kMaxNameBytes = 255;

// The size test has to come first: for a text shorter than the ending, the unsigned subtraction
// would wrap and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

ProfileStore::~ProfileStore()
{
    // The store owns the files it opened, which is why it cannot be copied: two stores would close
    // the same file.
    for (VX::IniFile* file : mFiles)
        VX::IniFile::Close(file);
}

bool ProfileStore::PassesFilter(const std::string& name, const char* filter)
{
    if (filter == nullptr)
        return true;
    // The filter names the highscore file's number: a main profile whose ident
    // ends in that digit ("12.pro" holds "2.pro") is no highscore file.
    return EndsWith(name, std::string("_hiscore") + filter);
}

// Files are added to those already loaded, so several folders can be ranked together. A file that
// does not open is left out, and mFiles holds no null entries.
void ProfileStore::Load(const std::string& folder, const char* filter)
{
    std::vector<std::string> names;
    FileManager::GetFileList(folder, names, false);
    for (const std::string& name : names)
    {
        if (!PassesFilter(name, filter))
            continue;
        VX::IniFile* file = VX::IniFile::Open(name, true);
        if (file != nullptr)
            mFiles.push_back(file);
    }
}

std::string ProfileStore::GetFolder(int kind)
{
    switch (kind)
    {
    case 0:
        return GetProfilesTempFolder();
    case 1:
        return GetProfilesFolder();
    case 2:
        return GetProfilesDefaultFolder();
    default:
        return std::string();
    }
}

const char* ProfileStore::GetCategoryKey(int category)
{
    return category >= 0 && category < kNumCategories ? kCategoryKeys[category] : nullptr;
}

// BuildHallOfFame passes this as the count of Query, where a value of 2 or more also switches on
// the rule that keeps the listed players' rows. HasGamesPlayed depends on it too.
int ProfileStore::GetRowCount(int category)
{
    switch (category)
    {
    case 0:
    case 4:
    case 8:
    case 9:
    case 24:
    case 25:
    case 26:
    case 27:
        return 4;
    default:
        return 1;
    }
}

bool ProfileStore::HasGamesPlayed(int category)
{
    // The many-row categories and the perfect victories show the games played.
    return GetRowCount(category) > 1 || category == 2;
}

// Each file gives one candidate row, or four in a best-time category. Rows with a value are
// sorted, rows without one follow, and ranks are given before the list is cut.
std::vector<HallOfFameRow> ProfileStore::Query(const std::string& section, int category, int count,
                                               const std::vector<int>& ids) const
{
    std::vector<HallOfFameRow> ranked;
    std::vector<HallOfFameRow> empty;
    const char* key = GetCategoryKey(category);
    if (key == nullptr)
        return ranked;
    for (VX::IniFile* file : mFiles)
    {
        HallOfFameRow row;
        row.name = file->GetValue("Profile", "Name", "NotFound HiSc");
        row.uniqueId = file->GetIntValue("Profile", "UniqueID", 0);
        if (IsBestTimeCategory(category))
        {
            // The four times of a file compete as separate rows, so one player can hold several
            // ranks.
            for (int k = 1; k <= kBestTimeSlots; ++k)
            {
                HallOfFameRow slot = row;
                const std::string number = std::to_string(k);
                // A missing time reads as -1, the mark for an unused slot.
                slot.value = file->GetIntValue(section, key + number, -1);
                slot.date = file->GetIntValue(section, std::string(key) + "Date" + number, -1);
                (slot.value == -1 ? empty : ranked).push_back(slot);
            }
            continue;
        }
        // A missing count reads as 0 and is still ranked. Only a stored -1 puts the row among the
        // empty ones.
        row.value = file->GetIntValue(section, key, 0);
        if (HasGamesPlayed(category))
            row.gamesPlayed = file->GetIntValue(section, "NumGamesPlayed", 0);
        (row.value == -1 ? empty : ranked).push_back(row);
    }

    // Shorter times rank first, larger counts otherwise. Equal values keep the
    // load order, so a ranking of the same files is the same every time.
    const bool ascending = IsBestTimeCategory(category);
    std::stable_sort(ranked.begin(), ranked.end(), [ascending](const HallOfFameRow& a, const HallOfFameRow& b) {
        return ascending ? a.value < b.value : a.value > b.value;
    });
    // Empty rows join after the sort, since -1 would otherwise rank as the shortest time: 300, -1
    // and 120 become 120, 300, -1.
    ranked.insert(ranked.end(), empty.begin(), empty.end());

    // Below the kept rows a player's own file stays in the many-row
    // categories, with its true rank, so that every player finds itself.
    std::vector<HallOfFameRow> kept;
    for (size_t i = 0; i < ranked.size(); ++i)
    {
        HallOfFameRow& row = ranked[i];
        // The rank is the position in the whole list, so equal values get consecutive ranks rather
        // than a shared one.
        row.rank = static_cast<int>(i) + 1;
        const bool listed = std::find(ids.begin(), ids.end(), row.uniqueId) != ids.end();
        // With a count of 4 and seven rows, ranks 1 to 4 stay, and a listed player at index 6
        // stays as rank 7. With a count of 1 only the first row stays, whoever is listed.
        if (static_cast<int>(i) < count || (count >= 2 && !ids.empty() && listed))
            kept.push_back(row);
    }
    return kept;
}

// The ids come in load order, with 0 for a file that has none. The files are open only during the
// call.
std::vector<int> ProfileStore::GetUniqueIDs(int kind, const char* filter)
{
    ProfileStore store;
    store.Load(GetFolder(kind), filter);
    std::vector<int> ids;
    for (VX::IniFile* file : store.mFiles)
        ids.push_back(file->GetIntValue("Profile", "UniqueID", 0));
    return ids;
}

std::string ProfileStore::BuildHallOfFame(int kind, const std::string& section, const std::vector<int>& ids,
                                          const char* filter)
{
    HallOfFameResults results;
    {
        // The inner block closes the files before the results are encoded; the rows hold their own
        // copies of the names and values.
        ProfileStore store;
        store.Load(GetFolder(kind), filter);
        // The delivered files load last, so on equal values the stable sort puts them behind those
        // of the chosen folder.
        store.Load(GetProfilesDefaultFolder(), filter);
        for (int c = 0; c < kNumCategories; ++c)
            results.push_back(HallOfFameCategory{c, store.Query(section, c, GetRowCount(c), ids)});
    }
    return EncodeHallOfFame(results);
}

// The layout is the category count, then per category its number, a row-count byte and the rows. A
// row is its rank, a name-length byte, the name, and four integers: id, value, games played and
// date.
std::string ProfileStore::EncodeHallOfFame(const HallOfFameResults& results)
{
    DataPacker out;
    out.WriteInt(static_cast<int32_t>(results.size()));
    for (const HallOfFameCategory& category : results)
    {
        out.WriteInt(category.category);
        // The cap keeps the count byte equal to the number of rows that follow; a wrapped count
        // would shift everything the reader takes after it.
        const size_t rows = std::min(category.rows.size(), kMaxRows);
        out.WriteByte(static_cast<uint8_t>(rows));
        for (size_t i = 0; i < rows; ++i)
        {
            const HallOfFameRow& row = category.rows[i];
            out.WriteInt(row.rank);
            // The length travels in one byte, and exactly that many of the
            // name's characters follow: peers read it so.
            const size_t length = row.name.size() % (kMaxNameBytes + 1);
            out.WriteByte(static_cast<uint8_t>(length));
            out.WriteBytes(row.name.data(), static_cast<int>(length));
            out.WriteInt(row.uniqueId);
            out.WriteInt(row.value);
            out.WriteInt(row.gamesPlayed);
            out.WriteInt(row.date);
        }
    }
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

HallOfFameResults ProfileStore::DecodeHallOfFame(const char* data, size_t length)
{
    HallOfFameResults results;
    // The packer takes its size as an int, so a longer input is refused before the cast.
    if (data == nullptr || length == 0 || length > static_cast<size_t>(INT32_MAX))
        return results;
    DataPacker in;
    in.WriteBytes(data, static_cast<int>(length));
    const int32_t categories = in.ReadInt();
    // Each category takes at least five bytes: a count beyond what is left
    // cannot be true, and must not make the list grow first.
    if (in.HasFailed() || categories < 0 || categories > in.GetBytesLeft() / 5)
        return results;
    // The five bytes are the four of the category number and the one of the row count. With 20
    // bytes left, at most 4 categories pass the check, so the reservation is bounded by the
    // input's size.
    results.reserve(static_cast<size_t>(categories));
    for (int32_t c = 0; c < categories; ++c)
    {
        HallOfFameCategory category;
        category.category = in.ReadInt();
        const int rows = in.ReadByte();
        // The failure test ends the loop early, so a cut-off message does not add up to 255 rows
        // from reads that failed.
        for (int r = 0; r < rows && !in.HasFailed(); ++r)
        {
            HallOfFameRow row;
            row.rank = in.ReadInt();
            const int nameLength = in.ReadByte();
            row.name.resize(static_cast<size_t>(nameLength));
            if (nameLength > 0 && !in.ReadBytes(&row.name[0], nameLength))
                break;
            row.uniqueId = in.ReadInt();
            row.value = in.ReadInt();
            row.gamesPlayed = in.ReadInt();
            row.date = in.ReadInt();
            category.rows.push_back(row);
        }
        // The result is all or nothing: categories already decoded are dropped too, so a damaged
        // list is not shown in part.
        if (in.HasFailed())
            return HallOfFameResults();
        results.push_back(category);
    }
    return results;
}

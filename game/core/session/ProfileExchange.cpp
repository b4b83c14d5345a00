#include "game/core/ProfileExchange.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/core/Profile.h"
#include "game/core/ProfileStore.h"
#include "game/core/session/SessionProtocol.h"

ProfileExchange gProfileExchange;

namespace
{
std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The five files of a local profile under "profiles/": a received file must
// never overwrite them, whichever local profile is current.
bool IsLocalProfileFile(const std::string& name)
{
    const size_t mark = name.rfind("_hiscore");
    if (mark == std::string::npos)
        return false;
    std::error_code error;
    return std::filesystem::exists(GetProfilesFolder() + name.substr(0, mark) + ".pro", error);
}

bool IsCurrentProfileFile(const std::string& path)
{
    if (gProfile == nullptr || gProfile->GetIdent() <= 0)
        return false;
    const int ident = gProfile->GetIdent();
    if (path == PROFILE::GetProfileFileName(ident))
        return true;
    for (int n = 0; n < 4; ++n)
    {
        if (path == PROFILE::GetHiscoreFileName(ident, n))
            return true;
    }
    return false;
}
} // namespace

std::string ProfileExchange::BuildProfileMessage(const std::string& baseName, const std::string& bytes)
{
    std::string message(1, static_cast<char>(SessionProtocol::MSG_PROFILE));
    message += baseName;
    message += '\0';
    message += bytes;
    return message;
}

bool ProfileExchange::IsHighscoreFileName(const std::string& name)
{
    static const std::string kMark = "_hiscore";
    static const std::string kExtension = ".pro";
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    if (!EndsWith(name, kExtension) || name.size() < kMark.size() + 1 + kExtension.size())
        return false;
    const size_t digit = name.size() - kExtension.size() - 1;
    return name[digit] >= '0' && name[digit] <= '9' && name.compare(digit - kMark.size(), kMark.size(), kMark) == 0;
}

void ProfileExchange::SendProfileFile(const std::string& path, int mode, unsigned long playerId)
{
    if (VX::gNetwork == nullptr || mode < SEND_TO_HOST || mode > SEND_TO_ALL)
        return;
    VX::File* file = VX::OpenFile(path);
    if (file == nullptr)
        return;
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    const int read = bytes.empty() ? 0 : file->Read(&bytes[0], static_cast<int>(bytes.size()));
    delete file;
    bytes.resize(static_cast<size_t>(read > 0 ? read : 0));

    const std::string message = BuildProfileMessage(BaseName(path), bytes);
    const unsigned int size = static_cast<unsigned int>(message.size());
    const VX::Network::MessageType type = VX::Network::MT_GAME_DATA;
    switch (mode)
    {
    case SEND_TO_HOST:
        VX::gNetwork->SendToServer(type, message.data(), size, false, 0);
        break;
    case SEND_TO_PLAYER:
        if (VX::Network::Player* player = VX::gNetwork->GetPlayer(playerId))
            VX::gNetwork->SendTo(player, type, message.data(), size, false, 0);
        break;
    case SEND_TO_ALL:
        VX::gNetwork->SendToAll(type, message.data(), size, false, 0);
        break;
    }
}

void ProfileExchange::SendLocalProfileToHost()
{
    if (gProfile != nullptr)
        SendProfileFile(gProfile->GetCurrentHiscoreFileName(), SEND_TO_HOST, 0);
}

void ProfileExchange::SendLocalProfileToPlayer(unsigned long playerId)
{
    if (gProfile != nullptr)
        SendProfileFile(gProfile->GetCurrentHiscoreFileName(), SEND_TO_PLAYER, playerId);
}

void ProfileExchange::SendLocalProfileToAll()
{
    if (gProfile != nullptr)
        SendProfileFile(gProfile->GetCurrentHiscoreFileName(), SEND_TO_ALL, 0);
}

bool ProfileExchange::StoreReceivedProfile(const char* data, size_t length, bool temp)
{
    if (data == nullptr || length < 2)
        return false;
    // The name ends at a 0 byte inside the message; without one the message
    // is broken and is dropped rather than read past its end.
    const char* name = data + 1;
    const void* end = std::memchr(name, 0, length - 1);
    if (end == nullptr)
        return false;
    const std::string fileName(name, static_cast<const char*>(end));
    const size_t contentStart = fileName.size() + 2;
    if (!IsHighscoreFileName(fileName))
        return false;

    const std::string path = (temp ? GetProfilesTempFolder() : GetProfilesFolder()) + fileName;
    // A player's own files are never overwritten; under "profiles/" neither
    // are those of the other local profiles, which the player may select.
    if (IsCurrentProfileFile(path) || (!temp && IsLocalProfileFile(fileName)))
        return false;

    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(data + contentStart, static_cast<std::streamsize>(length - contentStart));
    out.close();
    return static_cast<bool>(out);
}

void ProfileExchange::ClearReceivedProfiles()
{
    std::vector<std::string> files;
    FileManager::GetFileList(GetProfilesTempFolder(), files, true);
    for (const std::string& file : files)
        std::remove(file.c_str());
}

namespace
{
int Stored(VX::IniFile& file, const std::string& section, const std::string& key)
{
    return file.GetIntValue(section, key, 0);
}

void Add(VX::IniFile& file, const std::string& section, const std::string& key, int amount)
{
    file.SetValue(section, key, Stored(file, section, key) + amount);
}

void KeepLarger(VX::IniFile& file, const std::string& section, const std::string& key, int value)
{
    if (value > Stored(file, section, key))
        file.SetValue(section, key, value);
}

// A new time goes into its place among the four shortest, and each time it
// displaces moves down a slot with its date; an empty slot passes -1 on.
void InsertBestTime(VX::IniFile& file, const std::string& section, const std::string& key, int time, int date)
{
    int t = time;
    int d = date;
    for (int j = 1; j <= 4; ++j)
    {
        const std::string slot = key + std::to_string(j);
        const std::string dateKey = key + "Date" + std::to_string(j);
        const int old = file.GetIntValue(section, slot, -1);
        const int oldDate = file.GetIntValue(section, dateKey, 0);
        if ((t != -1 && t < old) || old == -1)
        {
            file.SetValue(section, dateKey, d);
            file.SetValue(section, slot, t);
            t = old;
            d = oldDate;
        }
    }
}

// Per-game peaks of the family's business, then of its units.
const int kFamilyMaxima[] = {24, 25, 26, 27, 6, 7};
const int kUnitMaxima[] = {10, 13, 12, 11, 14, 15, 16, 37, 38, 39, 40, 41, 42, 43,
                           44, 45, 46, 48, 49, 17, 18, 19, 20, 47, 50, 23, 21, 22};
// Added up when the game's value is positive: what was won, then what was lost.
const int kGameSums[] = {8, 9, 28};
const int kLossSums[] = {34, 35, 36};
// Counted once per game in which they are positive.
const int kCounters[] = {31, 32, 33};
} // namespace

void ProfileExchange::AddGameResult(VX::IniFile& file, const GameResult& result)
{
    const std::string& s = result.section;
    Add(file, s, "NumGamesPlayed", 1);
    Add(file, s, "TotalKills", result.killCount);
    KeepLarger(file, s, "TotalKillsPrGame", result.killCount);

    // A victory needs somebody to beat, or a campaign level's own end.
    if (result.state == 2 && (result.present > 1 || result.campaign))
    {
        Add(file, s, "NumVictoryWon", 1);
        InsertBestTime(file, s, "BestTimesVictory", result.stateTime, result.now);
        // Perfect: the player's own units killed the boss of every beaten rival.
        if (result.stats[8] == result.beaten)
        {
            Add(file, s, "NumPerfectWon", 1);
            InsertBestTime(file, s, "BestTimesPerfectVictory", result.stateTime, result.now);
        }
    }
    for (int c : kFamilyMaxima)
        KeepLarger(file, s, ProfileStore::GetCategoryKey(c), result.stats[c]);
    for (int c : kGameSums)
    {
        if (result.stats[c] > 0)
            Add(file, s, ProfileStore::GetCategoryKey(c), result.stats[c]);
    }

    // The first boss to die: the earliest death, the lowest slot on equal times.
    int first = -1;
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const int time = result.bossDeathTime[slot];
        if (time > 0 && (first < 0 || time < result.bossDeathTime[first]))
            first = slot;
    }
    if (first >= 0 && first == result.slot)
        Add(file, s, "FirstToDie", 1);

    // The quickest the local boss has died on the map; a game it survived
    // leaves the figure alone.
    const int death = result.slot >= 0 && result.slot < kNumSlots ? result.bossDeathTime[result.slot] : 0;
    const int fastest = Stored(file, s, "FastestDeath");
    if (death > 0 && (fastest <= 0 || death < fastest))
        file.SetValue(s, "FastestDeath", death);

    for (int c : kCounters)
    {
        if (result.stats[c] > 0)
            Add(file, s, ProfileStore::GetCategoryKey(c), 1);
    }
    for (int c : kLossSums)
    {
        if (result.stats[c] > 0)
            Add(file, s, ProfileStore::GetCategoryKey(c), result.stats[c]);
    }
    for (int c : kUnitMaxima)
        KeepLarger(file, s, ProfileStore::GetCategoryKey(c), result.stats[c]);
    file.SetValue("Profile", "Timestamp", result.now);
}

void SendProfileHero()
{
    if (gProfile == nullptr || VX::gNetwork == nullptr)
        return;
    VX::IniFile* profile = gProfile->GetIniFile();
    const int hero = profile != nullptr ? profile->GetIntValue("Profile", "Hero", 0) : 0;
    const std::vector<char> message =
        SessionProtocol::ShortMessage(SessionProtocol::MSG_BOSS, static_cast<uint8_t>(PROFILE::HeroBossType(hero)));
    VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, message.data(), static_cast<unsigned int>(message.size()),
                               true, 0);
}

/*
 * Passes profile files between the machines of a network game as single messages and writes
 * received ones to disk. The sending side reads a whole file, packs it behind its bare name and
 * hands it to the network for the host, one player or everyone. The receiving side takes the same
 * layout apart, so the two must change together. A received name must pass as a highscore file
 * name before it becomes part of a path.
 */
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
    // For 7_hiscore2.pro the mark is at 1, so profiles/7.pro is looked up: the main file stands
    // for all five.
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
    // One type byte, the name, a 0 byte, then the contents. These may hold 0 bytes too, so the
    // message's length marks their end.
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
    // Names under 13 characters must stop here, or the unsigned subtractions below could wrap.
    if (!EndsWith(name, kExtension) || name.size() < kMark.size() + 1 + kExtension.size())
        return false;
    // In 7_hiscore2.pro, 14 characters long, the digit is at 14 - 4 - 1 = 9 and the mark must
    // start at 9 - 8 = 1.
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
    // A short read sends what was read; a failed one, or an empty file, still sends the name with
    // no contents.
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

// Sends the current highscore file, not the main profile file, whose name StoreReceivedProfile
// would refuse.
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
    // Skips the type byte and the name's 0 byte: a name of 14 characters puts the contents at 16.
    // As the 0 byte lies inside the message, this is at most length, so the size written below
    // cannot wrap; a size of 0 leaves an empty file.
    const size_t contentStart = fileName.size() + 2;
    if (!IsHighscoreFileName(fileName))
        return false;

    const std::string path = (temp ? GetProfilesTempFolder() : GetProfilesFolder()) + fileName;
    // A player's own files are never overwritten; under "profiles/" neither
    // are those of the other local profiles, which the player may select.
    if (IsCurrentProfileFile(path) || (!temp && IsLocalProfileFile(fileName)))
        return false;

    std::error_code error;
    // A failure here is not reported by itself; without the folder the open below fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(data + contentStart, static_cast<std::streamsize>(length - contentStart));
    // Closing flushes the buffer, so a write that fails only then still shows in the returned
    // state.
    out.close();
    return static_cast<bool>(out);
}

void ProfileExchange::ClearReceivedProfiles()
{
    std::vector<std::string> files;
    // The list is complete before the first removal; a file that cannot be removed is passed over.
    FileManager::GetFileList(GetProfilesTempFolder(), files, true);
    for (const std::string& file : files)
        std::remove(file.c_str());
}

void ProfileExchange::UpdateLocalProfile()
{
    // Filled in with the game statistics.
}

/*
 * Keeps the description of the hosted game in one record and serves it as numbered keys to whoever
 * queries the game. The setters just write to the record. The reporter is handed ReportedKeys as a
 * callback, so an answer is built from the values held at that moment. StartOnlineReporting binds
 * the port, announces a public game and opens joining; after that ProcessOnlineReporting has to be
 * called again and again, or queries and refusals stay unhandled. A failed announcement travels
 * through a pending flag and is reported by a later pass, not by the start call.
 */
#include "ui/lobby/OnlineReporting.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RenderColor.h"
#include "game/core/LocaleTable.h"
#include "game/core/session/Server.h"
#include "platform/online/MasterClient.h"
#include "platform/online/QueryReporter.h"

namespace
{

// Lives for the whole program run: nothing resets it between games.
struct ReportedValues
{
    std::string hostName;
    std::string gameVersion;
    std::string mapName;
    int maxPlayers = 0;
    int mapCrc = 0;
    int numPlayers = 0;
    int passwordHash = 0;
    std::string playerNames[Server::kNumSlots];
};

ReportedValues sReported;
Online::QueryReporter sReporter;
bool sAddErrorPending = false;
// The localised key of the add error's message.
std::string sAddErrorMessage;
// While this is null, an add error ends in StopOnlineReporting; a handler set here takes over that
// duty.
OnlineAddErrorHandler sAddErrorHandler = nullptr;

// The order here is the order in the reply. Ids 6 and 11 have no case in ReportedServerKey and so
// go out with an empty value.
const int kServerKeys[] = {1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 19, 30};
const int kPlayerKeys[] = {21, 22, 26, 24, 25};

std::string Number(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 is
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The message of an add error, raised by the next processing pass.
void RaiseAddError(const std::string& message)
{
    sAddErrorPending = true;
    sAddErrorMessage = message;
}

// Tells two hosts on one machine apart, even when both answer on the same address.
uint64_t NewInstanceId()
{
    // Two draws fill the two halves. The cast has to come before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    std::random_device device;
    return (uint64_t(device()) << 32) | device();
}

} // namespace

void SetReportedHostName(const std::string& name) { sReported.hostName = name; }
void SetReportedGameVersion(const std::string& version) { sReported.gameVersion = version; }
void SetReportedMapName(const std::string& name) { sReported.mapName = name; }
void SetReportedMaxPlayers(int count) { sReported.maxPlayers = count; }
void SetReportedNumPlayers(int count) { sReported.numPlayers = count; }
void SetReportedPasswordHash(int hash) { sReported.passwordHash = hash; }
void SetReportedMapCrc(int crc) { sReported.mapCrc = crc; }

void SetReportedPlayerName(const std::string& name, int slot)
{
    if (slot >= 0 && slot < Server::kNumSlots)
        sReported.playerNames[slot] = name;
}

std::string ReportedServerKey(int id)
{
    switch (id)
    {
    case 1: return sReported.hostName;
    case 3: return sReported.gameVersion;
    case 4: return "0";
    case 5: return sReported.mapName;
    case 8: return Number(sReported.numPlayers);
    case 9: return "0";
    case 10: return Number(sReported.maxPlayers);
    case 12: return "0";
    case 19: return Number(sReported.passwordHash);
    case 30: return Number(sReported.mapCrc);
    default: return "";
    }
}

std::string ReportedPlayerKey(int id, int slot)
{
    // The count comes from the session; the names beyond it are stale.
    if (slot < 0 || slot >= sReported.numPlayers || slot >= Server::kNumSlots)
        return "";
    // Of the player keys just the name is real data; the other four known ids answer a fixed "0".
    switch (id)
    {
    case 21: return sReported.playerNames[slot];
    case 22:
    case 24:
    case 25:
    case 26: return "0";
    default: return "";
    }
}

std::vector<Online::OnlineDatagram::Key> ReportedKeys()
{
    std::vector<Online::OnlineDatagram::Key> keys;
    for (int id : kServerKeys)
    {
        Online::OnlineDatagram::Key key;
        key.id = static_cast<uint8_t>(id);
        key.value = ReportedServerKey(id);
        keys.push_back(key);
    }
    // The setter stores the count unchecked, so it is capped here: with 8 slots, a count of 10
    // lists 8 players, and a negative count lists none. Three players give 12 server keys plus 3 *
    // 5 player keys, 27 in all.
    const int players = sReported.numPlayers < Server::kNumSlots ? sReported.numPlayers : Server::kNumSlots;
    for (int slot = 0; slot < players; ++slot)
        for (int id : kPlayerKeys)
        {
            Online::OnlineDatagram::Key key;
            key.type = Online::OnlineDatagram::KEY_PLAYER;
            key.index = static_cast<uint8_t>(slot);
            key.id = static_cast<uint8_t>(id);
            key.value = ReportedPlayerKey(id, slot);
            keys.push_back(key);
        }
    return keys;
}

std::string OnlineMasterAddress()
{
    VX::IniFile* ini = VX::IniFile::Open("config/rk.ini", false);
    // The text is copied into a string of its own before the file is closed. A file that does not
    // open gives the same empty result as a missing entry.
    const std::string value = ini ? ini->GetValue("Online", "MasterServer", "") : std::string();
    VX::IniFile::Close(ini);
    return value;
}

bool IsOnlineServiceAvailable()
{
    // Asked with a time limit: a list that does not answer is unavailable,
    // never a wait without end.
    const std::string master = OnlineMasterAddress();
    // An empty address ends the test at once, so without a master list no time is spent on the
    // probe.
    return !master.empty() && Online::MasterClient::Probe(master, Online::MasterClient::kProbeMs);
}

void CheckOnlineServiceForHost()
{
    IsOnlineServiceAvailable();
}

bool StartOnlineReporting(bool isPublic)
{
    // A game that is not public skips the probe and its possible wait.
    const bool available = isPublic && IsOnlineServiceAvailable();
    uint16_t first = 0;
    uint16_t last = 0;
    Online::QueryReporter::QueryPortRange(first, last);
    // On failure the function leaves before BlockClientJoin(false), so joining is not opened for a
    // game that cannot answer queries.
    if (!sReporter.Start(first, last, NewInstanceId()))
    {
        VX::System::CPrint("StartOnlineReporting(): no free query port in %d..%d", first, last);
        return false;
    }
    // A public game heartbeats to the master list from here on; when the list
    // cannot be reached the game learns it in the next pass, once the
    // announcement has finished its own steps.
    sAddErrorPending = false;
    // An unreachable list and an address that does not resolve end in the same add error. The port
    // stays bound meanwhile and the function still returns true, so true means "started", not
    // "listed".
    Online::Endpoint master;
    if (available && Online::MasterClient::Resolve(OnlineMasterAddress(), master))
        sReporter.AnnounceTo(master);
    else if (isPublic)
        RaiseAddError("The online service is not available");
    // The reporter is called directly rather than through ProcessOnlineReporting, which would
    // report the add error already here.
    sReporter.Process(ReportedKeys);
    Pause();
    if (gServer != nullptr)
        gServer->BlockClientJoin(false);
    return true;
}

void ProcessOnlineReporting()
{
    if (sReporter.IsStarted())
    {
        sReporter.Process(ReportedKeys);
        // A refusal taken here is reported further down in this same pass.
        const int refusal = sReporter.TakeRefusal();
        if (refusal != 0)
            RaiseAddError(Online::MasterDatagram::ReasonText(refusal));
    }
    if (sAddErrorPending)
    {
        // Cleared before the handler runs, so one error is reported once, even if the handler
        // starts another pass.
        sAddErrorPending = false;
        LocaleTable& texts = LocaleTable::Get();
        const std::string format = texts.GetText("Server no longer listed: %s", 7);
        const std::string message = texts.GetText(sAddErrorMessage.c_str(), 7);
        // The translated format is text, never a printf format of its own.
        std::string line = format;
        // The first "%s" is replaced by hand; a translation without one is printed without the
        // reason.
        const size_t at = line.find("%s");
        if (at != std::string::npos)
            line.replace(at, 2, message);
        VX::System::CPrintOpt(VX::RenderColor(255, 0, 0, 255), 8.0f, "%s", line.c_str());
        if (sAddErrorHandler != nullptr)
            sAddErrorHandler();
        else
            StopOnlineReporting();
    }
    Pause();
}

void StopOnlineReporting()
{
    // Joining is blocked before the port is given up. An add error not yet reported is dropped,
    // while the reported values stay for the next start.
    if (gServer != nullptr)
        gServer->BlockClientJoin(true);
    sAddErrorPending = false;
    sReporter.Stop();
    Pause();
}

bool IsOnlineReportingStarted()
{
    return sReporter.IsStarted();
}

bool IsOnlineReportingListed()
{
    return sReporter.IsAnnounced();
}

int GetOnlineReportingPort()
{
    return sReporter.GetPort();
}

void SetOnlineAddErrorHandler(OnlineAddErrorHandler handler)
{
    sAddErrorHandler = handler;
}

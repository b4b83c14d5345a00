#include "game/core/session/Server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/IniFile.h"
#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/characters/Character.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/ProfileStore.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/core/session/SessionProtocol.h"
#include "game/sim/TimeStep.h"
#include "game/families/Family.h"
#include "game/sim/orders/FamilyOrders.h"
#include "platform/os/ByteOrder.h"

using VX::Network;

Server* gServer = nullptr;
std::string Server::sJoinPassword;
std::function<void()> Server::sPlayerJoinedHandler;
int Server::sCommandDelay = 2;
int Server::sDelayDecreaseCounter = 0;
bool Server::sDelayHeld = false;
Server::RecordingRequest Server::sPendingRequest = Server::REQUEST_NONE;
std::string Server::sPendingFile;

namespace
{
const int kTextCategorySession = 7;
const int kDelayDecreaseSteps = 200;
// The family order that hands a leaving player's boss to the computer.
const int kBossLeftCode = 16;
const int kBossLeftBase = 655360000;
const char* const kComputerName = "Computer";
const char* const kBrokenMessage = "Broken message";
// Refusals of what a peer sends name the callback that hands it in.
const char* const kCallback = "Server::ServerNetworkCallback()";
const char* const kTimedOut = "Timed out";

std::string SessionText(const char* key)
{
    return LocaleTable::Get().GetText(key, kTextCategorySession);
}

double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

// A peer's name as the console shows it: control bytes escaped, so that a
// name cannot write lines of its own into the log.
std::string NameOf(const Network::Player* player)
{
    return player != nullptr ? ReadLimits::Printable(player->nick) : std::string("?");
}

// The opcode of a family order's payload; -1 for one too short to hold it.
int FamilyOpcodeOf(const SessionProtocol::MessageRecord& record)
{
    if (record.kind != Message::KIND_FAMILY || record.payload.size() < 4)
        return -1;
    return static_cast<int>(OS::ByteOrder::GetLE32(reinterpret_cast<const char*>(record.payload.data())));
}

using SessionProtocol::IsHeroBossType;
using SessionProtocol::NumPlayersOfMap;

bool ValidSlot(int k)
{
    return k >= 0 && k < Server::kNumSlots;
}

void SendToAll(const std::vector<char>& bytes, bool sync)
{
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToAll(Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()), sync, 0);
}

void SendToAll(const DataPacker& packet, bool sync)
{
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToAll(Network::MT_GAME_DATA, reinterpret_cast<const char*>(packet.GetData()),
                                static_cast<unsigned int>(packet.GetSize()), sync, 0);
}

// The boss type a slot that chose none gets: the lobby's draw, not one of the
// synchronised generators.
int DrawBossType()
{
    static const int kBossTypes[4] = {5, 10, 8, 9};
    return kBossTypes[gRandomLocal.NextInt() & 3u];
}

bool ReadInt32LE(std::istream& in, int32_t& value)
{
    char bytes[4];
    if (!in.read(bytes, 4))
        return false;
    value = static_cast<int32_t>(OS::ByteOrder::GetLE32(bytes));
    return true;
}

void WriteInt32LE(std::ostream& out, int32_t value)
{
    char bytes[4];
    OS::ByteOrder::SetLE32(bytes, static_cast<uint32_t>(value));
    out.write(bytes, 4);
}

bool RecordLengthFits(int32_t length, std::streamoff bytesLeft)
{
    return length >= SessionProtocol::kHostStepHeaderBytes && length <= SessionProtocol::kMaxHostStepBytes &&
           length <= bytesLeft;
}

// A recorded record that is no whole host step would be dropped by every
// machine, which then waits for that step for ever.
bool IsHostStep(const std::vector<char>& bytes)
{
    if (bytes.empty() || bytes[0] != SessionProtocol::MSG_STEP)
        return false;
    DataPacker in;
    in.WriteBytes(bytes.data() + 1, static_cast<int>(bytes.size() - 1));
    SessionProtocol::HostStep step;
    return SessionProtocol::ReadHostStep(in, step);
}

// The lobby data a recording kept beside it; empty when there is none or it
// is no whole lobby data.
std::vector<char> ReadRecordedLobby(const std::string& name)
{
    const std::streamoff kMostBytes = 1 << 20;
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 2 || size > kMostBytes)
        return {};
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(size));
    if (!in.read(bytes.data(), size) || bytes[0] != SessionProtocol::MSG_LOBBY)
        return {};
    DataPacker packet;
    packet.WriteBytes(bytes.data() + 1, static_cast<int>(bytes.size() - 1));
    SessionProtocol::LobbyData lobby;
    if (!SessionProtocol::ReadLobbyData(packet, lobby))
        return {};
    return bytes;
}

std::streamoff BytesLeft(std::istream& in)
{
    std::streampos here = in.tellg();
    if (here < 0)
        return 0;
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    in.seekg(here);
    return end < here ? 0 : static_cast<std::streamoff>(end - here);
}
} // namespace

Server::Server()
{
    if (gServer == nullptr)
        gServer = this;
}

Server::~Server()
{
    // The recording commands stay on the console: they belong to the
    // program and wait for the next host.
    CloseRecordingFiles();
    if (VX::gNetwork != nullptr)
    {
        VX::gNetwork->SetServerCallback(nullptr);
        VX::gNetwork->TerminateSession();
    }
    DeleteOpenSteps();
    if (gServer == this)
        gServer = nullptr;
}

bool Server::Host(const char* name, bool singlePlayer)
{
    mSinglePlayer = singlePlayer;
    if (VX::gNetwork == nullptr)
    {
        VX::System::CPrint("Server::Host(): no network transport");
        return false;
    }
    VX::gNetwork->SetServerCallback(ServerNetworkCallback);
    OpenSlot(0);
    mSlots[0].mLabel = name != nullptr ? name : "";
    mSlots[0].mNick = mSlots[0].mLabel;
    // Only the host's own player may join while the session is created.
    mClientLimit = 1;
    if (!VX::gNetwork->Host(name != nullptr ? name : "", ""))
    {
        VX::System::CPrint("Server::Host(): could not host the session");
        return false;
    }
    mClientLimit = kNumSlots;
    if (!mJoinBlocked)
        VX::gNetwork->SetMaxPlayers(kNumSlots);
    if (mParticipants != 0)
        VX::gNetwork->SetMaxPlayers(mParticipants);
    mJoinBlocked = true;
    return true;
}

void Server::SetMaxNumClients(int count)
{
    mClientLimit = std::min(count, static_cast<int>(kNumSlots));
    if (!mJoinBlocked && VX::gNetwork != nullptr)
        VX::gNetwork->SetMaxPlayers(mClientLimit);
}

void Server::BlockClientJoin(bool block)
{
    mJoinBlocked = block;
    if (VX::gNetwork == nullptr)
        return;
    if (block)
    {
        if (mParticipants != 0)
            VX::gNetwork->SetMaxPlayers(mParticipants);
    }
    else
        VX::gNetwork->SetMaxPlayers(mClientLimit);
}

void Server::ResetSlot(int k)
{
    mSlots[k].mNetworkPlayerId = 0xFFFFFFFFu;
    mSlots[k].mSetup = true;
}

void Server::OpenSlot(int k)
{
    if (!ValidSlot(k))
        return;
    ResetSlot(k);
    PlayerInfo& slot = mSlots[k];
    slot.mLabel.clear();
    slot.mNick.clear();
    slot.mOpen = true;
    slot.mClosedOrComputer = false;
    slot.mAccepted = false;
}

void Server::CloseSlot(int k)
{
    if (!ValidSlot(k))
        return;
    ResetSlot(k);
    PlayerInfo& slot = mSlots[k];
    slot.mLabel.clear();
    slot.mNick.clear();
    slot.mOpen = false;
    slot.mClosedOrComputer = true;
    slot.mAccepted = false;
}

void Server::ComputerSlot(int k, const std::string& name)
{
    if (!ValidSlot(k))
        return;
    ResetSlot(k);
    PlayerInfo& slot = mSlots[k];
    slot.mLabel = name;
    slot.mNick = name;
    slot.mOpen = false;
    slot.mClosedOrComputer = true;
    slot.mAccepted = true;
}

bool Server::IsAvailable(int k) const
{
    return ValidSlot(k) && mSlots[k].mOpen;
}

bool Server::IsComputerSlot(int k) const
{
    return ValidSlot(k) && mSlots[k].mClosedOrComputer;
}

bool Server::IsPlayerSlot(int k) const
{
    return ValidSlot(k) && !mSlots[k].mOpen && !mSlots[k].mClosedOrComputer;
}

int Server::GetComputer(int k) const
{
    return ValidSlot(k) ? mSlots[k].mComputerLevel : 0;
}

void Server::SetComputer(int k, int level)
{
    if (ValidSlot(k))
        mSlots[k].mComputerLevel = level;
}

void Server::SetTeam(int k, int team)
{
    if (ValidSlot(k))
        mSlots[k].mTeam = team;
}

void Server::SetBrother(int k, int bossType)
{
    if (ValidSlot(k))
        mSlots[k].mBossType = bossType;
}

Server::PlayerInfo* Server::GetPlayerInfo(int k)
{
    return ValidSlot(k) ? &mSlots[k] : nullptr;
}

int Server::FindSlot(const Network::Player* player) const
{
    if (player == nullptr)
        return -1;
    for (int k = 0; k < kNumSlots; ++k)
    {
        if (mSlots[k].mNetworkPlayerId == player->id)
            return k;
    }
    return -1;
}

int Server::GetFamilyOfSlot(int k) const
{
    if (!ValidSlot(k) || mSlots[k].mNick.empty())
        return -1;
    int family = 0;
    for (int j = 0; j < k; ++j)
    {
        if (!mSlots[j].mNick.empty())
            ++family;
    }
    return family;
}

bool Server::IsHostPlayer(const Network::Player* player) const
{
    return player != nullptr && VX::gNetwork != nullptr && player->id == VX::gNetwork->GetHostID();
}

void Server::Refuse(const Network::Player* player, const std::string& what, bool onScreen)
{
    const uint32_t id = player != nullptr ? player->id : 0xFFFFFFFFu;
    if (!mRefusalsSaid.insert({id, what}).second)
        return;
    const std::string line = what + " from " + NameOf(player) + " refused";
    VX::System::CPrint("Server: %s", line.c_str());
    if (!onScreen || VX::gNetwork == nullptr)
        return;
    Network::Player* host = VX::gNetwork->GetPlayer(VX::gNetwork->GetHostID());
    if (host != nullptr)
        VX::gNetwork->SendTo(host, Network::MT_CHAT, line.c_str(), static_cast<unsigned int>(line.size() + 1), false,
                             0);
}

int Server::BoundedLag(Network::Player* player, int32_t step, int reported)
{
    if (IsHostPlayer(player))
        return std::max(0, std::min(reported, SessionProtocol::kMaxLag));
    // How far the machine runs ahead of (or behind) the others, as the host
    // sees it: its step against the newest one already open.
    const int32_t newest = mOpenSteps.empty() ? mNextStep - 1 : mOpenSteps.back()->mStep;
    const int64_t apart = static_cast<int64_t>(step) - newest;
    const int measured = static_cast<int>(std::min<int64_t>(apart < 0 ? -apart : apart, SessionProtocol::kMaxLag));
    const int bound = std::min(measured + kLagAllowance, SessionProtocol::kMaxLag);
    int& count = mLagNonsenseCounts[player->id];
    if (reported < 0 || reported > bound + kLagNonsense)
    {
        Refuse(player, "A lag beyond what the host measures", false);
        if (++count == kLagNonsenseLimit)
        {
            VX::System::CPrint("Server: %s keeps reporting a lag of %d steps, %d measured: kicked",
                               NameOf(player).c_str(), reported, measured);
            Kick(player, kBrokenMessage);
        }
    }
    return std::max(0, std::min(reported, bound));
}

void Server::Kick(Network::Player* player, const std::string& reason)
{
    // The host never kicks its own player: that would end the session for all.
    if (player == nullptr || IsHostPlayer(player) || VX::gNetwork == nullptr)
        return;
    VX::gNetwork->KickPlayer(player, reason);
}

void Server::KickSlot(int k, const std::string& reason)
{
    if (!ValidSlot(k) || mSlots[k].mNetworkPlayerId == 0xFFFFFFFFu || VX::gNetwork == nullptr)
        return;
    Kick(VX::gNetwork->GetPlayer(mSlots[k].mNetworkPlayerId), reason);
}

void Server::MoveSlot(int from, int to)
{
    bool setup = mSlots[to].mSetup;
    mSlots[to] = mSlots[from];
    mSlots[to].mSetup = setup;
}

void Server::CleanUpPlayerList()
{
    // Only the map's slots take part. Empty open human slots go to the end,
    // the others keep their order.
    const int n = NumPlayersOfMap();
    auto isEmptyOpen = [this](int k) { return mSlots[k].mOpen && mSlots[k].mComputerLevel == 0; };
    for (int k = 0; k < n; ++k)
    {
        while (isEmptyOpen(k))
        {
            bool movedSomething = false;
            for (int j = k + 1; j < n; ++j)
                movedSomething = movedSomething || !isEmptyOpen(j);
            for (int j = k; j < n - 1; ++j)
                MoveSlot(j + 1, j);
            OpenSlot(n - 1);
            mSlots[n - 1].mComputerLevel = 0;
            if (!movedSomething)
                break;
        }
    }

    // Teams are renumbered in order of first use.
    int counter = 0;
    int table[kNumSlots];
    std::fill(table, table + kNumSlots, -1);
    for (int k = 0; k < kNumSlots; ++k)
    {
        PlayerInfo& slot = mSlots[k];
        if (slot.mOpen)
        {
            slot.mTeam = counter++;
            continue;
        }
        int team = slot.mTeam;
        if (team < 0 || team >= kNumSlots)
        {
            // A slot without a valid team gets one of its own.
            slot.mTeam = counter++ % n;
            continue;
        }
        if (table[team] < 0)
            table[team] = counter++;
        slot.mTeam = table[team] % n;
    }
}

namespace
{
// The ranking of the highscore files for the map about to be played, encoded
// for the lobby data; empty while no map is chosen. The files are read anew
// for every lobby update, so a file that just arrived ranks at once.
std::string BuildLobbyRanking(bool singlePlayer)
{
    if (gMapIniFile == nullptr)
        return std::string();
    const std::vector<int> ids = ProfileStore::GetUniqueIDs(0, nullptr);
    const char* filter = "0.pro";
    if (singlePlayer)
    {
        VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
        const int difficulty = profile != nullptr ? profile->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
        static const char* const kFilters[] = {"1.pro", "2.pro", "3.pro"};
        filter = difficulty >= 1 && difficulty <= 3 ? kFilters[difficulty - 1] : nullptr;
    }
    return ProfileStore::BuildHallOfFame(singlePlayer ? 1 : 0, gMapIniFile->GetFileName(), ids, filter);
}
} // namespace

void Server::SendLobbyData(bool sync)
{
    // The game-setup screen's lobby marker is reset by the screen itself,
    // which the front end builds.
    SessionProtocol::LobbyData lobby;
    VX::IniFile* rk = VX::IniFile::Open("config/rk.ini");
    int randomRandom = rk != nullptr ? rk->GetIntValue("Server", "RandomRandom", 1) : 1;
    VX::IniFile::Close(rk);
    if (randomRandom != 0)
        lobby.seed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(Now() * 100000.0)));
    for (int k = 0; k < kNumSlots; ++k)
    {
        PlayerInfo& slot = mSlots[k];
        if (slot.mBossType == -1)
            slot.mBossType = DrawBossType();
        if (slot.mTeam == -1)
            slot.mTeam = k;
        // A start position chosen on a map of more players is none on this one.
        if (slot.mStartPosition > NumPlayersOfMap())
            slot.mStartPosition = 0;
        SessionProtocol::LobbySlot& out = lobby.slots[k];
        out.nick = slot.mNick;
        out.open = slot.mOpen;
        out.closedOrComputer = slot.mClosedOrComputer;
        out.startPosition = slot.mStartPosition;
        out.hasMap = slot.mHasMap;
        out.bossType = slot.mBossType;
        out.team = slot.mTeam;
        out.setup = slot.mSetup;
        out.accepted = slot.mAccepted;
        out.computerLevel = slot.mComputerLevel;
        out.networkPlayerId = slot.mNetworkPlayerId;
    }
    lobby.statistics = BuildLobbyRanking(mSinglePlayer);
    DataPacker packet;
    SessionProtocol::WriteLobbyData(packet, lobby);
    mLastLobby.assign(reinterpret_cast<const char*>(packet.GetData()),
                      reinterpret_cast<const char*>(packet.GetData()) + packet.GetSize());
    SendToAll(packet, sync);
}

void Server::KickUnacceptedPlayers()
{
    if (mSinglePlayer || VX::gNetwork == nullptr)
        return;
    // From the moment it joined the transport: a peer that never names
    // itself holds no slot but counts as a participant all the same.
    const double now = Now();
    std::vector<Network::Player*> late;
    for (const auto& joined : mJoinTimes)
    {
        if (now - joined.second <= kJoinTimeOut)
            continue;
        Network::Player* player = VX::gNetwork->GetPlayer(joined.first);
        if (player == nullptr || !player->valid || IsHostPlayer(player))
            continue;
        const int k = FindSlot(player);
        if (k >= 0 && mSlots[k].mAccepted)
            continue;
        late.push_back(player);
    }
    for (Network::Player* player : late)
    {
        VX::System::CPrint("Server::KickUnacceptedPlayers(): %s sent no join request", NameOf(player).c_str());
        mJoinTimes.erase(player->id);
        Kick(player, kTimedOut);
    }
}

void Server::Go()
{
    // What the console asked for before this game.
    const RecordingRequest request = sPendingRequest;
    sPendingRequest = REQUEST_NONE;
    if (request == REQUEST_RECORD)
        StartRecording(sPendingFile.c_str());
    else if (request == REQUEST_PLAY)
        PlayRecording(sPendingFile.c_str());
    // The game starts from the lobby data sent last: a recording keeps it, a
    // playback gives its own in its place.
    if (mRecordFile != nullptr && mRecordFile->good() && !mLastLobby.empty())
    {
        std::ofstream lobby(mRecordName + ".lobby", std::ios::binary | std::ios::trunc);
        lobby.write(mLastLobby.data(), static_cast<std::streamsize>(mLastLobby.size()));
    }
    if (mPlaybackFile != nullptr && !mPlaybackLobby.empty())
        SendToAll(mPlaybackLobby, true);
    ForgetDigests();
    mRefusalsSaid.clear();
    mLagNonsenseCounts.clear();
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToAll(Network::MT_START, nullptr, 0, true, 0);
    mStarted = true;
    mNextStep = 0;
}

void Server::JoinRunningGame(Network::Player* player)
{
    if (VX::gNetwork != nullptr && player != nullptr)
        VX::gNetwork->SendTo(player, Network::MT_START, nullptr, 0, true, 0);
}

void Server::EndGame()
{
    if (gServer == nullptr)
        return;
    gServer->OpenHandshake();
    SendToAll(SessionProtocol::ShortMessage(SessionProtocol::MSG_STOP, 0), true);
}

int Server::ServerNetworkCallback(Network::Message event, Network::Player* player, const char* data,
                                  unsigned int size)
{
    Server* server = gServer;
    if (server == nullptr)
        return 0;
    switch (event)
    {
    case Network::EV_PLAYER_JOINED:
        server->HandlePlayerJoined(player);
        break;
    case Network::EV_NICK_CHANGED:
        server->HandleNickKnown(player, data, size);
        break;
    case Network::EV_PLAYER_LEFT:
        server->HandlePlayerLeft(player);
        break;
    case Network::EV_GAME_DATA:
        server->HandleGameData(player, data, size);
        break;
    default:
        break;
    }
    return 0;
}

void Server::HandlePlayerJoined(Network::Player* player)
{
    if (player == nullptr || IsParticipant(player))
        return;
    if (mParticipants < mClientLimit)
    {
        ++mParticipants;
        mParticipantIds.insert(player->id);
        mJoinTimes[player->id] = Now();
    }
    else
        Kick(player, "No free slots");
    // The newcomer has not seen the chosen map yet.
    if (mParticipants > 1 && sPlayerJoinedHandler)
        sPlayerJoinedHandler();
}

void Server::HandleNickKnown(Network::Player* player, const char* data, unsigned int size)
{
    if (player == nullptr)
        return;
    int k = FindSlot(player);
    if (k < 0)
    {
        // Two machines under one name would take one family: every new
        // profile is called the same until its player renames it.
        // The carrier makes a joiner's nick unique by appending underscores
        // to a taken one, so "Unnamed_" is the profile name "Unnamed".
        const std::string nick = data != nullptr && size > 0 ? SessionProtocol::TextOf(data, size) : player->nick;
        std::string profileName = nick;
        for (int j = 0; j < kNumSlots; ++j)
        {
            const PlayerInfo& held = mSlots[j];
            const bool taken = !held.mOpen && held.mNetworkPlayerId != 0xFFFFFFFFu && !held.mNick.empty() &&
                               nick.compare(0, held.mNick.size(), held.mNick) == 0 &&
                               nick.find_first_not_of('_', held.mNick.size()) == std::string::npos;
            if (taken)
            {
                profileName = held.mNick;
                std::string reason =
                    SessionText("A player named %s is already in this game. Choose another profile name.");
                const size_t at = reason.find("%s");
                if (at != std::string::npos)
                    reason.replace(at, 2, profileName);
                Kick(player, reason);
                return;
            }
        }
        // An empty slot first: a computer player the host put in the lobby
        // stays there; only a lobby with no empty slot left gives one up.
        for (int j = 0; j < kNumSlots && k < 0; ++j)
        {
            if (mSlots[j].mOpen && mSlots[j].mComputerLevel == 0)
                k = j;
        }
        for (int j = 0; j < kNumSlots && k < 0; ++j)
        {
            if (mSlots[j].mOpen)
                k = j;
        }
        if (k < 0)
            return;
        mSlots[k].mNetworkPlayerId = player->id;
        mSlots[k].mComputerLevel = 0;
        mSlots[k].mJoinTime = Now();
    }
    PlayerInfo& slot = mSlots[k];
    // The event carries the new nick; the record learns it afterwards.
    slot.mNick = data != nullptr && size > 0 ? SessionProtocol::TextOf(data, size) : player->nick;
    slot.mLabel = k == 0 && !slot.mAccepted ? slot.mNick : " ";
    slot.mOpen = false;
    // A joining player is accepted by its join request; the host's own at once.
    if (!mSinglePlayer && IsHostPlayer(player))
        slot.mAccepted = true;
    SendLobbyData(false);
}

void Server::HandlePlayerLeft(Network::Player* player)
{
    const bool running = g_pWorld != nullptr && g_pWorld->IsInitialized();
    int k = FindSlot(player);
    if (k >= 0)
    {
        if (running)
        {
            int family = GetFamilyOfSlot(k);
            ComputerSlot(k, kComputerName);
            mSlots[k].mComputerLevel = 0;
            Player* first = g_pWorld->GetPlayer(0);
            Character* boss = family >= 0 && family < Family::kNumFamilies ? gFamilies[family].GetCapo() : nullptr;
            if (first != nullptr && boss != nullptr)
                first->GetFamilySender().SendCheat(kBossLeftCode, kBossLeftBase + boss->GetID());
        }
        else
        {
            OpenSlot(k);
            CleanUpPlayerList();
        }
    }
    if (player != nullptr && mParticipantIds.erase(player->id) != 0 && mParticipants > 0)
        --mParticipants;
    if (player != nullptr)
    {
        mJoinTimes.erase(player->id);
        mLagNonsenseCounts.erase(player->id);
    }
    SendLobbyData(running);
    if (running || mJoinBlocked)
    {
        mJoinBlocked = true;
        if (mParticipants != 0 && VX::gNetwork != nullptr)
            VX::gNetwork->SetMaxPlayers(mParticipants);
    }
    // The transport frees the record after this event. What the player gave
    // before it left no longer stands in for a live participant's part: a
    // step it completed early would go out without the others' orders.
    for (TimeStep* step : mOpenSteps)
        step->RemoveContributor(player);
    OfferOpenSteps();
    // Fewer participants may have answered a stop handshake by now.
    if (player != nullptr)
        mReadyAnswers.erase(player->id);
    if (mIntakeState >= 0)
    {
        mIntakeState = static_cast<int32_t>(mReadyAnswers.size());
        CloseHandshakeWhenComplete();
    }
}

void Server::HandleGameData(Network::Player* player, const char* data, unsigned int size)
{
    if (data == nullptr || size < 1)
        return;
    const int id = static_cast<uint8_t>(data[0]);
    const int k = FindSlot(player);
    const bool hasByte = size >= 2;
    const int byte = hasByte ? static_cast<int8_t>(data[1]) : 0;
    // A refused value names the peer that sent it; the peer stays, as with
    // any message the host does not take.
    const ReadLimits::Source source("player '" + (player != nullptr ? player->nick : std::string("?")) + "'");
    switch (id)
    {
    case SessionProtocol::MSG_STEP:
    {
        DataPacker packet;
        packet.WriteBytes(data + 1, static_cast<int>(size - 1));
        RecieveServerMessage(&packet, player);
        break;
    }
    case SessionProtocol::MSG_WORLD_DIGEST:
    {
        DataPacker packet;
        packet.WriteBytes(data + 1, static_cast<int>(size - 1));
        ReceiveWorldDigest(&packet, player);
        break;
    }
    case SessionProtocol::MSG_STEP_DIGESTS:
    {
        DataPacker packet;
        packet.WriteBytes(data + 1, static_cast<int>(size - 1));
        ReceiveStepDigests(&packet, player);
        break;
    }
    case SessionProtocol::MSG_STOP:
        // Only the host's own player ends or restarts the game for everyone.
        if (!IsHostPlayer(player))
        {
            Refuse(player, byte != 0 ? "A restart" : "A stop", true);
            break;
        }
        if (!hasByte)
            break;
        OpenHandshake();
        SendToAll(SessionProtocol::ShortMessage(SessionProtocol::MSG_STOP, static_cast<uint8_t>(data[1])), true);
        break;
    case SessionProtocol::MSG_START_POSITION:
        HandleStartPosition(player, data, size);
        break;
    case SessionProtocol::MSG_BOSS:
        // Only the four heroes lead a family: any other character type as a
        // boss would give a player a unit the lobby never offers.
        if (k >= 0 && hasByte)
        {
            if (IsHeroBossType(byte))
                mSlots[k].mBossType = byte;
            else
                VX::System::CPrint("%s: %s", kCallback, ReadLimits::Refusal("boss type", byte).c_str());
        }
        SendLobbyData(false);
        break;
    case SessionProtocol::MSG_TEAM:
        if (k >= 0 && hasByte && ReadLimits::CheckRange(kCallback, "team", byte, 0, kNumSlots - 1))
            mSlots[k].mTeam = byte;
        SendLobbyData(false);
        break;
    case SessionProtocol::MSG_READY:
        HandleReadyAnswer(player);
        break;
    case SessionProtocol::MSG_PROFILE:
        // Only a player that took a slot and was accepted ranks in this game:
        // a machine that failed the join must leave nothing behind.
        if (IsHostPlayer(player) || (k >= 0 && mSlots[k].mAccepted))
            gProfileExchange.StoreReceivedProfile(data, size, true);
        else
            VX::System::CPrint("Server::ServerNetworkCallback(): highscore file from %s refused",
                               player != nullptr ? player->nick.c_str() : "?");
        SendLobbyData(false);
        break;
    case SessionProtocol::MSG_MAP:
        // The host's own map selection chooses the map; a client's
        // announcement would re-choose it for everyone.
        if (!IsHostPlayer(player))
        {
            VX::System::CPrint("Server::ServerNetworkCallback(): map announcement from %s refused",
                               player != nullptr ? player->nick.c_str() : "?");
            break;
        }
        if (VX::gNetwork != nullptr)
            VX::gNetwork->SendToAll(Network::MT_GAME_DATA, data, size, false, 0);
        break;
    case SessionProtocol::MSG_HAS_MAP:
        // The lobby data that follows settles the start button on the host.
        if (k >= 0 && hasByte && ReadLimits::CheckRange(kCallback, "has-map answer", byte, 0, 1))
            mSlots[k].mHasMap = byte;
        SendLobbyData(false);
        break;
    case SessionProtocol::MSG_JOIN:
        HandleJoinRequest(player, data, size);
        break;
    default:
        break;
    }
    KickUnacceptedPlayers();
}

void Server::HandleJoinRequest(Network::Player* player, const char* data, unsigned int size)
{
    switch (SessionProtocol::CheckJoinRequest(data, size, sJoinPassword))
    {
    case SessionProtocol::JOIN_WRONG_VERSION:
        Kick(player, SessionText("Wrong version!"));
        return;
    case SessionProtocol::JOIN_WRONG_PASSWORD:
        Kick(player, SessionText("Wrong password!"));
        return;
    case SessionProtocol::JOIN_OK:
        break;
    }
    int k = FindSlot(player);
    if (k < 0 || mSlots[k].mAccepted)
        return;
    mSlots[k].mAccepted = true;
    SendLobbyData(false);
}

void Server::HandleStartPosition(Network::Player* player, const char* data, unsigned int size)
{
    int32_t slot = 0;
    int32_t position = 0;
    if (!SessionProtocol::ReadStartPositionRequest(data, size, slot, position))
    {
        VX::System::CPrint("Server::HandleStartPosition(): short start position message dropped");
        Kick(player, kBrokenMessage);
        return;
    }
    // The chosen map has as many start positions as players.
    if (!ReadLimits::CheckRange("Server::HandleStartPosition()", "start position", position, 0, NumPlayersOfMap()))
        return;
    // A player places its own family only.
    if (slot != FindSlot(player) || !ValidSlot(slot))
    {
        VX::System::CPrint("Server::HandleStartPosition(): start position %d for slot %d refused", position, slot);
        return;
    }
    mSlots[slot].mStartPosition = position;
    int32_t positions[kNumSlots];
    for (int j = 0; j < kNumSlots; ++j)
    {
        if (mSlots[j].mStartPosition > NumPlayersOfMap())
            mSlots[j].mStartPosition = 0;
        positions[j] = mSlots[j].mStartPosition;
    }
    DataPacker packet;
    SessionProtocol::WriteStartPositions(packet, positions);
    SendToAll(packet, true);
}

bool Server::IsParticipant(const Network::Player* player) const
{
    return player != nullptr && mParticipantIds.count(player->id) != 0;
}

void Server::OpenHandshake()
{
    mIntakeState = 0;
    mReadyAnswers.clear();
}

void Server::HandleReadyAnswer(Network::Player* player)
{
    // An answer outside a handshake would close the step intake; it is said
    // once per machine and game.
    if (mIntakeState < 0)
    {
        if (player != nullptr && mRefusalsSaid.insert({player->id, "ready answer"}).second)
            VX::System::CPrint("Server::HandleReadyAnswer(): repeated or stray answer from %s ignored",
                               NameOf(player).c_str());
        return;
    }
    // Each participant answers for itself once: one machine repeating its
    // answer must not close the handshake while the others still play.
    if (!IsParticipant(player) || !mReadyAnswers.insert(player->id).second)
    {
        VX::System::CPrint("Server::HandleReadyAnswer(): repeated or stray answer from %s ignored",
                           player != nullptr ? player->nick.c_str() : "?");
        return;
    }
    mIntakeState = static_cast<int32_t>(mReadyAnswers.size());
    CloseHandshakeWhenComplete();
}

void Server::CloseHandshakeWhenComplete()
{
    if (mIntakeState < 0 || static_cast<int>(mReadyAnswers.size()) < mParticipants)
        return;
    DeleteOpenSteps();
    ForgetDigests();
    mIntakeState = -1;
    mNextStep = 0;
    mReadyAnswers.clear();
    SendToAll(SessionProtocol::ShortMessage(SessionProtocol::MSG_READY), true);
}

void Server::RecieveServerMessage(DataPacker* packet, Network::Player* player)
{
    // Steps take no contributions while a ready handshake is open.
    if (mIntakeState != -1 || packet == nullptr)
        return;
    // A peer that takes no part (kicked for want of a slot, or unknown to the
    // transport) must not complete a step in a participant's stead.
    if (!IsParticipant(player))
    {
        VX::System::CPrint("Server::RecieveServerMessage(): contribution from %s, who takes no part, dropped",
                           player != nullptr ? player->nick.c_str() : "?");
        return;
    }

    // The contribution is read whole before any of it is kept.
    SessionProtocol::ClientStep contribution;
    if (!SessionProtocol::ReadClientStep(*packet, contribution))
    {
        VX::System::CPrint("Server::RecieveServerMessage(): broken step contribution from %s dropped",
                           player != nullptr ? player->nick.c_str() : "?");
        Kick(player, kBrokenMessage);
        return;
    }
    if (contribution.step < mNextStep || contribution.step >= mNextStep + kStepWindow)
    {
        VX::System::CPrint("Server::RecieveServerMessage(): contribution for step %d outside the open steps dropped",
                           contribution.step);
        return;
    }
    const int lag = BoundedLag(player, contribution.step, contribution.lag);

    // The contribution joins its open step, which the first one opens; each
    // participant contributes once.
    TimeStep* step = nullptr;
    for (TimeStep* open : mOpenSteps)
    {
        if (open->mStep == contribution.step)
        {
            step = open;
            break;
        }
    }
    if (step == nullptr)
    {
        step = new TimeStep(contribution.step);
        mOpenSteps.push_back(step);
    }
    else if (step->HasContributed(player) || step->mContributions >= TimeStep::kMaxContributions)
    {
        VX::System::CPrint("Server::RecieveServerMessage(): second contribution to step %d dropped", step->mStep);
        return;
    }

    // The contributor's row: its sync values and lag.
    const int row = step->mContributions;
    step->mContributors[row] = player;
    std::copy(contribution.sync, contribution.sync + TimeStep::kNumSyncValues, step->mSyncValues[row]);
    step->mLargestLag = std::max(step->mLargestLag, lag);
    ++step->mContributions;

    // A client gives orders for its own family only; the host's own
    // contribution also carries the computer families' orders. A peer whose
    // join request was not accepted still keeps the step going, but its
    // orders do not travel: nobody knows it runs our version or knows the
    // password.
    const bool fromHost = IsHostPlayer(player);
    const int slot = FindSlot(player);
    const bool accepted = fromHost || (slot >= 0 && mSlots[slot].mAccepted);
    if (!accepted && !contribution.records.empty())
    {
        VX::System::CPrint("Server::RecieveServerMessage(): %d orders of %s dropped: not accepted",
                           static_cast<int>(contribution.records.size()), player->nick.c_str());
        contribution.records.clear();
    }
    const int family = fromHost ? -1 : GetFamilyOfSlot(slot);
    // A client's order whose family or kind no game sends is said before it
    // is dropped, naming the sender; the sender stays, as with any message
    // the host does not take.
    const ReadLimits::Source source("player '" + (player != nullptr ? player->nick : std::string("?")) + "'");
    for (size_t i = 0; i < contribution.records.size(); ++i)
    {
        const SessionProtocol::MessageRecord& record = contribution.records[i];
        if (!fromHost && !SessionProtocol::RecordInRange(static_cast<int>(i), record))
            continue;
        if (!fromHost && record.family != family)
        {
            Refuse(player, "An order in family " + std::to_string(record.family) + "'s name", false);
            continue;
        }
        // The console's cheats and the hand-over of a leaving player's boss
        // are the host's alone.
        if (!fromHost && FamilyOpcodeOf(record) == FamilyOrders::CHEAT)
        {
            Refuse(player, "A host's order", true);
            continue;
        }
        step->mMessages.push_back(SessionProtocol::MakeMessage(record));
    }

    SendTimeStepIfReady(step);
}

void Server::HoldCommandDelay(int delay)
{
    sDelayHeld = delay > 0;
    if (sDelayHeld)
        sCommandDelay = delay;
    sDelayDecreaseCounter = 0;
}

void Server::AdaptCommandDelay(int largestLag, int numPlayers)
{
    if (sDelayHeld)
        return;
    int& delay = sCommandDelay;
    int& counter = sDelayDecreaseCounter;
    if (largestLag >= delay)
    {
        delay = largestLag + (numPlayers >= 2 ? 1 : 0);
        counter = 0;
        return;
    }
    if (largestLag == delay - 1)
        return;
    const bool due = counter > kDelayDecreaseSteps;
    ++counter;
    if (!due)
        return;
    delay -= 1;
    if (delay > 8 && largestLag < delay)
        delay -= 1;
    if (delay > 16)
        delay = largestLag;
    counter = 0;
}

bool Server::SendTimeStepIfReady(TimeStep* step)
{
    // A step goes out once every participant has contributed; their sync
    // values are compared first.
    if (step == nullptr || step->mContributions < mParticipants)
        return false;
    OutOfSync(step);

    // How far the newest open step runs ahead of this one, and the command
    // delay that the largest lag asks for.
    const int ahead = mOpenSteps.empty() ? 0 : mOpenSteps.back()->mStep - step->mStep;
    AdaptCommandDelay(step->mLargestLag, VX::gNetwork != nullptr ? VX::gNetwork->GetNumPlayers() : 1);

    // Orders beyond what the 16-bit size figure can count are dropped
    // here, alike for every machine; a wrapped figure would lose them all.
    int figure = 4;
    for (auto it = step->mMessages.begin(); it != step->mMessages.end();)
    {
        Message* message = *it;
        if (!SessionProtocol::CanTravel(*message) ||
            figure + SessionProtocol::SizeFigureOf(*message) > SessionProtocol::kMaxSizeFigure)
        {
            VX::System::CPrint("Server::SendTimeStepIfReady(): order for kind %d dropped from step %d",
                               message->mKind, step->mStep);
            delete message;
            it = step->mMessages.erase(it);
            continue;
        }
        figure += SessionProtocol::SizeFigureOf(*message);
        ++it;
    }
    DataPacker packet;
    SessionProtocol::WriteHostStep(packet, step->mStep, sCommandDelay & 0xFFFF, ahead, step->mMessages);

    // The step is closed: a late contribution to it is dropped.
    mNextStep = std::max(mNextStep, step->mStep + 1);
    mOpenSteps.remove(step);
    delete step;

    // A playback sends the recorded step in its place; a recording keeps what
    // goes out.
    ReplayInto(packet);
    if (mRecordFile != nullptr && mRecordFile->good())
    {
        WriteInt32LE(*mRecordFile, packet.GetSize());
        mRecordFile->write(reinterpret_cast<const char*>(packet.GetData()), packet.GetSize());
    }

    SendToAll(packet, false);
    return true;
}

void Server::OutOfSync(TimeStep* step)
{
    if (step == nullptr || VX::gNetwork == nullptr)
        return;
    Network::Player* host = VX::gNetwork->GetPlayer(VX::gNetwork->GetHostID());
    int hostRow = -1;
    for (int i = 0; i < step->mContributions && i < TimeStep::kMaxContributions; ++i)
    {
        if (host != nullptr && step->mContributors[i] == host)
            hostRow = i;
    }
    if (hostRow < 0)
        return;
    for (int i = 0; i < step->mContributions && i < TimeStep::kMaxContributions; ++i)
    {
        if (i == hostRow)
            continue;
        // A machine reported earlier has written its world once it sends the
        // step it was to write, whether its digests follow or not.
        Network::Player* contributor = step->mContributors[i];
        FinishLateSearch(contributor, step->mStep);
        const auto kick = contributor != nullptr ? mKicksAtStep.find(contributor->id) : mKicksAtStep.end();
        if (kick != mKicksAtStep.end() && step->mStep >= kick->second)
        {
            mKicksAtStep.erase(kick);
            PlayerOutOfSync(contributor);
            continue;
        }
        // Every value that differs is named by its generator in the one report.
        std::string what;
        for (int v = 0; v < TimeStep::kNumSyncValues; ++v)
        {
            if (step->mSyncValues[i][v] == step->mSyncValues[hostRow][v])
                continue;
            char name[96];
            std::snprintf(name, sizeof(name), "%s%s [random# %d]", what.empty() ? "" : ", ",
                          DeterministicRandom::kSyncGenerators[v].mName, v);
            what += name;
        }
        if (!what.empty())
            ReportDesync(step->mStep, step->mContributors[i], what);
    }
}

void Server::ReportDesync(int step, Network::Player* player, const std::string& what)
{
    if (player == nullptr || VX::gNetwork == nullptr || IsHostPlayer(player))
        return;
    // The steps still open after the kick would report the same machine again.
    if (!mOutOfSyncIds.insert(player->id).second)
        return;
    const std::string line = "Network out of sync at timestep: " + std::to_string(step) + ": " + player->nick +
                             " differs in " + what;
    VX::gNetwork->SendToAll(Network::MT_CHAT, line.c_str(), static_cast<unsigned int>(line.size() + 1), false, 0);
    gSoundCuePlayer.PlaySample("data/sound/fx/alarm.wav");
    // Before the kick, so that the machine that parted writes its world too.
    const int taken = WorldSections::TakenStepFrom(step);
    DataPacker notice;
    SessionProtocol::WriteDesyncNotice(notice, taken);
    SendToAll(notice, true);
    if (taken == step)
        PlayerOutOfSync(player);
    else
        mKicksAtStep[player->id] = taken;
}

void Server::ForgetDigests()
{
    mHostDigests.clear();
    mWaitingDigests.clear();
    mOutOfSyncIds.clear();
    mKicksAtStep.clear();
    mLastAgreed.clear();
    mSearches.clear();
}

void Server::CompareDigests(int32_t step, Network::Player* player, const WorldSections& theirs,
                            const WorldSections& host)
{
    if (player == nullptr)
        return;
    if (theirs == host)
    {
        auto agreed = mLastAgreed.find(player->id);
        if (agreed == mLastAgreed.end())
            mLastAgreed[player->id] = step;
        else
            agreed->second = std::max(agreed->second, step);
        return;
    }
    if (mOutOfSyncIds.count(player->id) != 0 || mSearches.count(player->id) != 0)
        return;
    // The worlds parted at a step after the last compare that agreed: every
    // machine has noted the digests of each step between.
    const auto agreed = mLastAgreed.find(player->id);
    int32_t first = agreed != mLastAgreed.end() && agreed->second < step ? agreed->second + 1
                                                                         : step - (WorldSections::kInterval - 1);
    first = std::max(first, std::max(step - SessionProtocol::kMaxDigestQuerySteps, 0));
    const int count = step - first;
    if (count <= 0)
    {
        ReportDesync(step, player, theirs.Differences(host));
        return;
    }
    DigestSearch& search = mSearches[player->id];
    search = DigestSearch();
    search.mCompared = step;
    search.mWhat = theirs.Differences(host);
    search.mFirst = first;
    search.mCount = count;
    // Every machine hears the query; the host takes the answers of its own
    // machine and of the one that parted.
    DataPacker query;
    SessionProtocol::WriteDigestQuery(query, first, count);
    SendToAll(query, true);
}

void Server::ReceiveStepDigests(DataPacker* packet, Network::Player* player)
{
    if (mIntakeState != -1 || packet == nullptr || VX::gNetwork == nullptr || !IsParticipant(player))
        return;
    SessionProtocol::StepDigests digests;
    if (!SessionProtocol::ReadStepDigests(*packet, digests))
    {
        VX::System::CPrint("Server::ReceiveStepDigests(): broken step digests from %s dropped", player->nick.c_str());
        return;
    }
    const int count = static_cast<int>(digests.sections.size());
    std::vector<uint32_t> finished;
    for (auto& entry : mSearches)
    {
        DigestSearch& search = entry.second;
        // Only the steps asked for, from a machine asked.
        if (digests.first != search.mFirst || count != search.mCount)
            continue;
        if (IsHostPlayer(player) && !search.mHostIn)
        {
            search.mHost = digests;
            search.mHostIn = true;
        }
        else if (entry.first == player->id && !search.mTheirsIn)
        {
            search.mTheirs = digests;
            search.mTheirsIn = true;
        }
        if (search.mHostIn && search.mTheirsIn)
            finished.push_back(entry.first);
    }
    for (uint32_t id : finished)
        FinishSearch(id);
}

void Server::FinishSearch(uint32_t id)
{
    const auto found = mSearches.find(id);
    if (found == mSearches.end())
        return;
    const DigestSearch search = found->second;
    mSearches.erase(found);
    int32_t step = search.mCompared;
    std::string what = search.mWhat;
    if (search.mHostIn && search.mTheirsIn)
    {
        for (int i = 0; i < search.mCount; ++i)
        {
            const size_t at = static_cast<size_t>(i);
            // A step either machine no longer keeps tells nothing.
            if (!search.mHost.held[at] || !search.mTheirs.held[at])
                continue;
            if (search.mHost.sections[at] != search.mTheirs.sections[at])
            {
                step = search.mFirst + i;
                what = search.mTheirs.sections[at].Differences(search.mHost.sections[at]);
                break;
            }
        }
    }
    Network::Player* player = VX::gNetwork != nullptr ? VX::gNetwork->GetPlayer(id) : nullptr;
    ReportDesync(step, player, what);
    // The machine has sent the compared step, so it holds the world the
    // notice asks for: it goes now.
    const auto kick = mKicksAtStep.find(id);
    if (kick != mKicksAtStep.end() && kick->second <= search.mCompared)
    {
        mKicksAtStep.erase(kick);
        PlayerOutOfSync(player);
    }
}

void Server::FinishLateSearch(Network::Player* player, int32_t step)
{
    if (player == nullptr)
        return;
    const auto found = mSearches.find(player->id);
    if (found != mSearches.end() && step >= found->second.mCompared + kSearchSteps)
        FinishSearch(player->id);
}

void Server::ReceiveWorldDigest(DataPacker* packet, Network::Player* player)
{
    if (mIntakeState != -1 || packet == nullptr || VX::gNetwork == nullptr || !IsParticipant(player))
        return;
    int32_t step = 0;
    WorldSections sections;
    if (!SessionProtocol::ReadWorldDigest(*packet, step, sections))
    {
        VX::System::CPrint("Server::ReceiveWorldDigest(): broken world digest from %s dropped", player->nick.c_str());
        return;
    }
    // As far back as the contributions are taken: older ones are of steps
    // long sent.
    if (step < mNextStep - kStepWindow || step >= mNextStep + kStepWindow)
        return;
    if (IsHostPlayer(player))
    {
        mHostDigests[step] = sections;
        for (auto it = mWaitingDigests.lower_bound({step, 0u}); it != mWaitingDigests.end() && it->first.first == step;)
        {
            CompareDigests(step, VX::gNetwork->GetPlayer(it->first.second), it->second, sections);
            it = mWaitingDigests.erase(it);
        }
    }
    else
    {
        auto host = mHostDigests.find(step);
        if (host != mHostDigests.end())
            CompareDigests(step, player, sections, host->second);
        else
            mWaitingDigests[{step, player->id}] = sections;
    }
    FinishLateSearch(player, step);
    // A machine reported between two taken steps has now written its world.
    const auto kick = mKicksAtStep.find(player->id);
    if (kick != mKicksAtStep.end() && step >= kick->second)
    {
        mKicksAtStep.erase(kick);
        PlayerOutOfSync(player);
    }
    // What lies a window behind the steps is of no use any more.
    const int32_t oldest = std::max(mNextStep, step) - kStepWindow;
    mHostDigests.erase(mHostDigests.begin(), mHostDigests.lower_bound(oldest));
    mWaitingDigests.erase(mWaitingDigests.begin(), mWaitingDigests.lower_bound({oldest, 0u}));
}

void Server::PlayerOutOfSync(Network::Player* player)
{
    if (player == nullptr || !player->valid)
        return;
    VX::System::CPrintUser("%s is out of sync!", player->nick.c_str());
    Kick(player, SessionText("You went out of sync"));
}

void Server::DeleteOpenSteps()
{
    for (TimeStep* step : mOpenSteps)
        delete step;
    mOpenSteps.clear();
}

void Server::OfferOpenSteps()
{
    // Sending removes the step from the list.
    std::vector<TimeStep*> steps(mOpenSteps.begin(), mOpenSteps.end());
    for (TimeStep* step : steps)
        SendTimeStepIfReady(step);
}

void Server::CloseRecordingFiles()
{
    mPlayback = false;
    if (mRecordFile != nullptr)
    {
        mRecordFile->flush();
        mRecordFile->close();
        delete mRecordFile;
        mRecordFile = nullptr;
    }
    if (mPlaybackFile != nullptr)
    {
        mPlaybackFile->close();
        delete mPlaybackFile;
        mPlaybackFile = nullptr;
    }
}

void Server::StartRecording(const char* file)
{
    CloseRecordingFiles();
    // A file that cannot be created leaves the stream failed: nothing is written.
    mRecordName = file != nullptr ? file : "";
    mRecordFile = new std::ofstream(mRecordName, std::ios::binary | std::ios::trunc);
    mPlayback = false;
}

void Server::PlayRecording(const char* file)
{
    CloseRecordingFiles();
    const char* name = file != nullptr ? file : "";
    mRecordedPacketCount = 0;
    {
        std::ifstream in(name, std::ios::binary);
        int32_t length = 0;
        while (in.good() && ReadInt32LE(in, length))
        {
            if (!RecordLengthFits(length, BytesLeft(in)))
                break;
            in.seekg(length, std::ios::cur);
            ++mRecordedPacketCount;
        }
    }
    mPlaybackFile = new std::ifstream(name, std::ios::binary);
    mPlayback = mPlaybackFile->good();
    mPlaybackLobby = ReadRecordedLobby(std::string(name) + ".lobby");
}

void Server::StopRecording()
{
    CloseRecordingFiles();
}

void Server::RequestRecording(RecordingRequest request, const std::string& file)
{
    Server* server = gServer;
    const bool running = g_pWorld != nullptr && g_pWorld->IsInitialized();
    sPendingRequest = REQUEST_NONE;
    if (request == REQUEST_NONE)
    {
        if (server != nullptr)
            server->StopRecording();
        VX::System::CPrint("Recording stopped");
        return;
    }
    // A playback replaces the steps from the first on: a game already under
    // way would wait for ever for the steps it is at.
    if (server == nullptr || (request == REQUEST_PLAY && running))
    {
        sPendingRequest = request;
        sPendingFile = file;
        VX::System::CPrint("%s %s when the next game starts", request == REQUEST_RECORD ? "Recording into" : "Playing",
                           file.c_str());
        return;
    }
    if (request == REQUEST_RECORD)
    {
        server->StartRecording(file.c_str());
        VX::System::CPrint("Recording into %s", file.c_str());
    }
    else
    {
        server->PlayRecording(file.c_str());
        VX::System::CPrint("Playing %s: %d steps", file.c_str(), server->GetRecordedPacketCount());
    }
}

namespace
{
std::string FileArgument(const std::string& arguments, const char* command)
{
    const size_t first = arguments.find_first_not_of(' ');
    const size_t last = arguments.find_last_not_of(' ');
    if (first == std::string::npos)
    {
        VX::System::CPrint("%s <file>", command);
        return std::string();
    }
    return arguments.substr(first, last + 1 - first);
}

void StartRecordingCommand(const std::string& arguments)
{
    const std::string file = FileArgument(arguments, "start_recording");
    if (!file.empty())
        Server::RequestRecording(Server::REQUEST_RECORD, file);
}

void PlayRecordingCommand(const std::string& arguments)
{
    const std::string file = FileArgument(arguments, "play_recording");
    if (!file.empty())
        Server::RequestRecording(Server::REQUEST_PLAY, file);
}

void StopRecordingCommand(const std::string&)
{
    Server::RequestRecording(Server::REQUEST_NONE, std::string());
}
} // namespace

void Server::RegisterConsoleCommands()
{
    if (VX::gSystem == nullptr)
        return;
    VX::gSystem->CAddCommand("start_recording", "start_recording <file>: records the steps the host sends",
                             StartRecordingCommand);
    VX::gSystem->CAddCommand("stop_recording", "stop_recording: ends a recording or a playback",
                             StopRecordingCommand);
    VX::gSystem->CAddCommand("play_recording", "play_recording <file>: plays a recording back from its first step",
                             PlayRecordingCommand);
}

void Server::ReplayInto(DataPacker& packet)
{
    if (mPlaybackFile == nullptr)
        return;
    int32_t length = 0;
    std::vector<char> bytes;
    bool ok = mPlaybackFile->good() && ReadInt32LE(*mPlaybackFile, length) &&
              RecordLengthFits(length, BytesLeft(*mPlaybackFile));
    if (ok)
    {
        bytes.resize(static_cast<size_t>(length));
        ok = static_cast<bool>(mPlaybackFile->read(bytes.data(), length)) && IsHostStep(bytes);
    }
    if (!ok)
    {
        VX::System::CPrint("End of recording");
        mPlaybackFile->close();
        delete mPlaybackFile;
        mPlaybackFile = nullptr;
        mPlayback = false;
        return;
    }
    packet.Clear();
    packet.WriteBytes(bytes.data(), length);
}

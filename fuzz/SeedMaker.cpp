// seedmaker FORMAT FOLDER: writes seed inputs for the fuzz targets whose
// formats the game makes only while it runs (saved records, recordings,
// session packets, profiles), each by the game's own writers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "editor/EditorMapCell.h"
#include "editor/EditorMapFile.h"
#include "editor/EditorMapGrid.h"
#include "engine/render/RtsCamera.h"
#include "fuzz/FuzzSession.h"
#include "game/core/AmmoPools.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "engine/core/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/ProfileStore.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/SaveGameStore.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/World.h"
#include "platform/online/MasterDatagram.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Family.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/units/Mafioso.h"
#include "platform/net/NetWire.h"
#include "platform/online/OnlineDatagram.h"

namespace
{
// The output folder, made absolute by main. Several makers below change the working folder to a
// scratch folder, after which a relative path would lead somewhere else.
std::string gFolder;

// The other overloads end in the same WriteFile. This one takes a bare range, for callers that
// leave out a leading byte or hold their data as char.
void Write(const std::string& name, const uint8_t* data, size_t size)
{
    FuzzSupport::WriteFile(gFolder + "/" + name, data, size);
}
void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    Write(name, bytes.data(), bytes.size());
}
// Goes by the string's size, not by a terminator, so zero bytes inside the text, as in the chat
// events and split.lua, reach the file.
void Write(const std::string& name, const std::string& text)
{
    FuzzSupport::WriteFile(gFolder + "/" + name, text);
}
// Writes the packed message whole, its id byte included. A target that reads after the id gets its
// seed through the pointer overload with GetData() + 1 instead.
void Write(const std::string& name, const DataPacker& packer)
{
    Write(name, packer.GetData(), static_cast<size_t>(packer.GetSize()));
}

// Builds a message around a command with the given payload bytes. The message comes from new and
// the caller deletes it, as Packets does.
Message* Order(int kind, int target, int family, std::initializer_list<uint8_t> payload)
{
    Command* command = new Command();
    for (uint8_t byte : payload)
        command->mPayload.WriteByte(byte);
    return new Message(kind, target, family, command);
}

// The records of the saved-game target, in its order.
void SaveGame()
{
    Archive out;
    DeterministicRandom random;
    // A fixed seed keeps the stored generator state, and so the seed file, the same from run to
    // run. Both records go into one archive back to back, so their order here is part of the
    // format.
    random.Seed(99);
    random.Store(out);
    Map map(7, 5);
    map.StoreExploration(out);
    Write("savegame", out.GetStoredBytes());
}

void Fog()
{
    FogOfWarRenderObject fog;
    // Init gives the fog its 7 x 3 tiles before any are set; the two tiles below lie inside that
    // area and get different states, so the stored record is not uniform.
    fog.Init(7, 3);
    fog.ResetBuildingMask();
    fog.SetTileState(VX::Vec2i(2, 1), 1);
    fog.SetTileState(VX::Vec2i(3, 1), 2);
    Archive out;
    fog.Store(out);
    Write("fog", out.GetStoredBytes());
}

// A sample contribution of one machine for step 17, with one family record and one character
// record. The return type needs its namespace because the function bears the same name.
SessionProtocol::ClientStep ClientStep()
{
    SessionProtocol::ClientStep step;
    step.step = 17;
    step.lag = 2;
    // Counting values keep the entries distinct, so a reader that swaps or skips one gives a
    // visibly different result.
    for (int i = 0; i < SessionProtocol::kNumSyncValues; ++i)
        step.sync[i] = 1000 + i;
    SessionProtocol::MessageRecord record;
    record.family = 1;
    record.kind = Message::KIND_FAMILY;
    record.payload = {3, 0, 0, 0};
    step.records.push_back(record);
    // The same record is changed and added again. push_back copied the first one, so that stays as
    // it was, and family 1 carries over into this one.
    record.kind = Message::KIND_CHARACTER;
    record.targetId = 12;
    record.payload = {6, 1, 0, 0, 0, 9};
    step.records.push_back(record);
    return step;
}

// The step packet target gets the client step alone; the packer target also gets a host step, so
// it sees packets of both directions.
void Packets(bool forPacker)
{
    DataPacker client;
    SessionProtocol::WriteClientStep(client, ClientStep());
    Write("clientstep", client);
    if (!forPacker)
        return;
    std::list<Message*> messages = {Order(Message::KIND_FAMILY, 0, 0, {3, 0, 0, 0})};
    DataPacker host;
    SessionProtocol::WriteHostStep(host, 17, 4, 1, messages);
    Write("hoststep", host);
    // The list holds bare pointers and does not free them, so the messages are deleted here once
    // they are packed.
    for (Message* message : messages)
        delete message;
}

// Message 20 after its id and message 21 whole, each after the byte that
// picks its reader.
void WorldDigests()
{
    WorldSections sections;
    // Multiplying by an odd number modulo 2^32 gives every section a different digest. For i = 1
    // the product 0x13C6EF372 keeps its low 32 bits, 0x3C6EF372.
    for (int i = 0; i < WorldSections::kCount; ++i)
        sections.mDigests[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 1);
    DataPacker digest;
    SessionProtocol::WriteWorldDigest(digest, 48, sections);
    // The first byte picks the reader: 0 here, then 1 for the notice, 2 for the step digests and 3
    // for the query. Readers 0 and 2 get the message without its id byte, hence GetData() + 1;
    // readers 1 and 3 get it whole.
    std::vector<uint8_t> bytes(1, 0);
    bytes.insert(bytes.end(), digest.GetData() + 1, digest.GetData() + digest.GetSize());
    Write("worlddigest", bytes.data(), bytes.size());
    DataPacker notice;
    SessionProtocol::WriteDesyncNotice(notice, 48);
    bytes.assign(1, 1);
    bytes.insert(bytes.end(), notice.GetData(), notice.GetData() + notice.GetSize());
    Write("desyncnotice", bytes.data(), bytes.size());
    SessionProtocol::StepDigests steps;
    // Fifteen entries from step 33 on cover steps 33 to 47, the same range the query further down
    // asks for.
    steps.first = 33;
    for (int i = 0; i < 15; ++i)
    {
        // The entry with i = 2, step 35, is marked as not held. It still gets a sections entry, so
        // both lists keep the same length and index.
        steps.held.push_back(i != 2);
        steps.sections.push_back(sections);
    }
    DataPacker answer;
    SessionProtocol::WriteStepDigests(answer, steps);
    bytes.assign(1, 2);
    bytes.insert(bytes.end(), answer.GetData() + 1, answer.GetData() + answer.GetSize());
    Write("stepdigests", bytes.data(), bytes.size());
    DataPacker query;
    SessionProtocol::WriteDigestQuery(query, 33, 15);
    bytes.assign(1, 3);
    bytes.insert(bytes.end(), query.GetData(), query.GetData() + query.GetSize());
    Write("digestquery", bytes.data(), bytes.size());
}

// Makes two seeds from one lobby: a plausible one with a host and a computer player, then the same
// lobby with two fields of slot 1 changed. Whatever differs between the two files comes from those
// fields.
void Lobby()
{
    SessionProtocol::LobbyData lobby;
    lobby.seed = 4242;
    lobby.slots[0].nick = "Boss";
    lobby.slots[0].open = true;
    lobby.slots[0].team = 0;
    lobby.slots[1].nick = "Computer 1";
    lobby.slots[1].team = 1;
    lobby.statistics = "Boss 12 3";
    DataPacker out;
    SessionProtocol::WriteLobbyData(out, lobby);
    // The target reads the lobby data after its id byte.
    Write("lobby", out.GetData() + 1, static_cast<size_t>(out.GetSize() - 1));
    // Whole, but with a team and a start position no lobby of ours sends.
    lobby.slots[1].team = 9;
    lobby.slots[1].startPosition = 40;
    DataPacker beyond;
    SessionProtocol::WriteLobbyData(beyond, lobby);
    Write("lobby_out_of_range", beyond.GetData() + 1, static_cast<size_t>(beyond.GetSize() - 1));
}

void NetRecords()
{
    Net::NetWire::JoinAccept accept;
    accept.yourId = 2;
    accept.hostId = 1;
    // The loop-back address as a little-endian machine holds it in network byte order. The
    // endpoint in MasterList holds the same address with its bytes the other way round.
    accept.players.push_back(Net::NetWire::PlayerEntry{1, 0x0100007f, "Boss"});
    Write("joinaccept", Net::NetWire::EncodeJoinAccept(accept));
    Net::NetWire::SessionAnswer answer;
    answer.players = 1;
    answer.maxPlayers = 8;
    answer.name = "Boss's game";
    Write("answer", Net::NetWire::EncodeAnswer(answer));
    const uint8_t payload[] = {5, 0, 17, 0, 0, 0};
    // The payload is raw bytes, so its length goes along with it; sizeof counts the array's 6
    // bytes.
    Write("data", Net::NetWire::EncodeAddressed(Net::NetWire::OP_DATA, 1, payload, sizeof payload));
}

// A short game with orders, recorded by the host; what this machine's Game
// heard from the host, each message after its length, is the client's seed.
void Session(bool recording)
{
    // Prepare changes the working folder and sets the clock and the map, so it comes before the
    // Machine and before the path of the recording is taken.
    FuzzSession::Prepare("seedmaker");
    const std::string file = std::filesystem::current_path().string() + "/game.rec";
    std::vector<std::vector<char>> heard;
    // Set before the Machine is built, so the messages of the lobby are kept as well as those of
    // the game. The pointer refers to a local vector and has to be taken back before that vector
    // goes.
    FuzzSession::ClientLog() = &heard;
    {
        // The inner scope ends the hosted game before its results are read. The log is still set
        // while the Machine is torn down, so a message heard then would be kept too.
        FuzzSession::Machine machine(true);
        machine.mServer->StartRecording(file.c_str());
        const int kSteps = 60;
        machine.Start(kSteps);
        // The loop ends when step 60 is reached. The cap of 240 updates, 12 seconds on the clock
        // that Update moves by 0.05, keeps a game that stops stepping from running on without end.
        for (int i = 0; i < 4 * kSteps && gGameTime.GetStep() < kSteps; ++i)
        {
            // Every fifth update gives an order, so the steps are not all empty. The pools go
            // round as 0, 2, 1 for i = 0, 5, 10.
            if (i % 5 == 0 && g_pWorld->GetPlayer(0) != nullptr)
                g_pWorld->GetPlayer(0)->GetFamilySender().SendSetAmmoPool(i % 3);
            machine.Update();
        }
        // Stopped before the Machine goes and before the file is read back below.
        machine.mServer->StopRecording();
    }
    FuzzSession::ClientLog() = nullptr;
    if (recording)
    {
        // Opened as binary, or line-end translation on some platforms would change the recorded
        // bytes.
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Write("game.rec", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return;
    }
    std::vector<uint8_t> framed;
    for (const std::vector<char>& message : heard)
    {
        // Each message follows its length in two bytes, low byte first: 300 bytes give 0x2C, 0x01.
        // Two bytes hold lengths up to 65535.
        framed.push_back(static_cast<uint8_t>(message.size() & 0xFF));
        framed.push_back(static_cast<uint8_t>(message.size() >> 8));
        framed.insert(framed.end(), message.begin(), message.end());
    }
    Write("heard", framed);
}

// What a machine's game says to the host, as the stranger of fuzz_hoststream
// says it: the host's own contributions of a short game, once from the first
// message on and once after a lobby of boss, team, start position, map and
// ready messages.
void HostStream()
{
    FuzzSession::Prepare("seedmaker");
    std::vector<std::vector<char>> said;
    {
        FuzzSession::Machine machine(true);
        const int kSteps = 40;
        machine.Start(kSteps);
        // Set after Start, unlike the log in Session, so what the Server hears while the Machine
        // is set up and started stays out of the seed.
        FuzzSession::ServerLog() = &said;
        for (int i = 0; i < 4 * kSteps && gGameTime.GetStep() < kSteps; ++i)
        {
            if (i % 5 == 0 && g_pWorld->GetPlayer(0) != nullptr)
                g_pWorld->GetPlayer(0)->GetFamilySender().SendSetAmmoPool(i % 3);
            machine.Update();
        }
        // Taken back while the Machine still lives, so nothing said during the teardown is added.
        FuzzSession::ServerLog() = nullptr;
    }
    // The same framing as in Session: the length low byte first, then the message.
    auto frame = [](std::vector<uint8_t>& out, const std::vector<char>& message) {
        out.push_back(static_cast<uint8_t>(message.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(message.size() >> 8));
        out.insert(out.end(), message.begin(), message.end());
    };
    // The leading byte counts the lobby messages before the played ones. Zero here means that the
    // game's messages start at once.
    std::vector<uint8_t> played = {0};
    for (const std::vector<char>& message : said)
        frame(played, message);
    Write("played", played);

    // Built in the order in which a joining player would send them, with ready last. The start
    // position request has a writer of its own, so it is packed apart and added in between.
    std::vector<std::vector<char>> lobby = {SessionProtocol::ShortMessage(SessionProtocol::MSG_BOSS, 9),
                                            SessionProtocol::ShortMessage(SessionProtocol::MSG_TEAM, 1),
                                            SessionProtocol::ShortMessage(SessionProtocol::MSG_HAS_MAP, 1)};
    DataPacker position;
    SessionProtocol::WriteStartPositionRequest(position, 2, 1);
    lobby.push_back(std::vector<char>(position.GetData(), position.GetData() + position.GetSize()));
    lobby.push_back(SessionProtocol::ShortMessage(SessionProtocol::MSG_READY));
    // Three messages in the list, the position and ready make the count 5. It is taken from the
    // list itself, so it stays right when a message is added.
    std::vector<uint8_t> joined = {static_cast<uint8_t>(lobby.size())};
    for (const std::vector<char>& message : lobby)
        frame(joined, message);
    // The same recorded messages follow, so the two seeds differ in their lobby part alone.
    for (const std::vector<char>& message : said)
        frame(joined, message);
    Write("lobby", joined);
}

// A lobby chat's evening: players come, talk, act, change nicks and flags, one
// is ignored, and some go.
void ChatLines()
{
    // One event is a kind byte, a room byte, then nick and text, each ended by a zero. Kind 7 in
    // room 2 by "Vito" without text takes 2 + 5 + 1 = 8 bytes.
    auto event = [](std::string& out, int kind, int room, const std::string& nick, const std::string& text) {
        out.push_back(static_cast<char>(kind));
        out.push_back(static_cast<char>(room));
        out += nick;
        out.push_back('\0');
        out += text;
        out.push_back('\0');
    };
    std::string evening;
    event(evening, 7, 2, "Vito", "");
    event(evening, 2, 1, "Salvo", "");
    event(evening, 0, 1, "Salvo", "anyone for a game on the docks?");
    event(evening, 0, 2, "Vito", "waves");
    event(evening, 1, 0, "Salvo", "you owe me");
    // From here on the events call this player Salvo_, so the ignore and the line after it go to
    // the new nick, not to the one that spoke before.
    event(evening, 4, 1, "Salvo", "Salvo_");
    event(evening, 6, 0, "Salvo_", "yes");
    event(evening, 0, 1, "Salvo_", "ignored now");
    event(evening, 5, 1, "Vito", std::string{0, 4});
    event(evening, 8, 1, "Nino", std::string{8});
    event(evening, 3, 1, "Vito", "home");
    Write("evening", evening);
    std::string odd;
    // Far longer than a chat line: 300 bytes of nick and 4000 bytes of text that are not valid
    // UTF-8 make an event of 4304 bytes. The next event is the other extreme, 4 bytes with nick
    // and text both empty.
    event(odd, 0, 1, std::string(300, 'N'), std::string(4000, '\xff'));
    event(odd, 4, 1, "", "");
    Write("odd", odd);
}

void Profile()
{
    // The level list and the profile are found relative to the working folder, so the scratch
    // folder comes first and keeps both out of the caller's folder.
    FuzzSupport::EnterScratchFolder("seedmaker");
    // The list is written before the profile is set up. The campaign calls below use levels 0 and
    // 1, and both are in it.
    FuzzSupport::WriteFile("data/maps/singleplayer.ini", "[L0]\nLevelID = 0\n[L1]\nLevelID = 1\n[L2]\nLevelID = 2\n");
    PROFILE profile;
    profile.Init();
    SinglePlayerProfile* campaign = profile.GetSinglePlayerProfile();
    SinglePlayerProfile::LevelResults results;
    // Results other than the defaults, so the finished level leaves real values in the profile's
    // file.
    results.mHasCapo = true;
    results.mCapoExperience = 120.0f;
    results.mDeadUnits = 3;
    campaign->EndOfLevel(0, false, results);
    campaign->UnlockLevel(1);
    campaign->SetChildBorn(1, 0, static_cast<ECharacterType>(0));
    // The name is asked for while the profile is still open; the file itself is read after Close.
    const std::string file = PROFILE::GetProfileFileName(profile.GetIdent());
    profile.Close();
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write("profile.pro", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Signed and whole, with number settings the game cannot play beside sound ones.
    Write("settings_out_of_range.pro", std::string("[Profile]\nName=Rosa\nSinglePlayerDifficulty=9\nHero=-3\n"
                                                   "[Mouse]\nSensitivity=1e30\nScroll=nan\nDrag=12\n"
                                                   "[level_0_1]\nlevel_is_unlocked=1\n"));
}
// The ranking the host puts into its lobby data, over a few highscore files of
// our own, and the messages that carry such a file from machine to machine.
void Highscores(bool message)
{
    FuzzSupport::EnterScratchFolder("seedmaker");
    // The same path is the section name inside both files below. If one is changed without the
    // other, the files hold no scores for this map.
    const char* const map = "data/maps/samplecity/samplecity.ini";
    const char* const files[] = {"profiles/temp/1_hiscore0.pro", "profiles/temp/2_hiscore0.pro"};
    const char* const contents[] = {
        "[Profile]\nName=Aldo\nUniqueID=4\n[data/maps/samplecity/samplecity.ini]\nNumGamesPlayed=3\n"
        "NumVictoryWon=2\nBestTimesVictory1=90000\nBestTimesVictoryDate1=1765000000\nTotalKills=40\n",
        "[Profile]\nName=Bice\n[data/maps/samplecity/samplecity.ini]\nNumGamesPlayed=1\nBossesKilled=2\n"};
    for (int i = 0; i < 2; ++i)
    {
        FuzzSupport::WriteFile(files[i], contents[i]);
        // Signing comes after the whole text is written, since a signature made earlier would not
        // fit the content.
        VX::IniFile::Sign(files[i]);
    }
    if (!message)
    {
        // Both file names end in the "0.pro" passed here, so keep them in step when renaming.
        const std::string bytes = ProfileStore::BuildHallOfFame(0, map, {4}, "0.pro");
        Write("ranking", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return;
    }
    for (int i = 0; i < 2; ++i)
    {
        // Reads the file back instead of using contents[i], so the message carries the signed
        // form.
        std::ifstream in(files[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cuts off the folder, leaving "1_hiscore0.pro" for the first file. This counts on every
        // entry of files starting with exactly that folder.
        const std::string name = std::string(files[i]).substr(std::string("profiles/temp/").size());
        const std::string sent = ProfileExchange::BuildProfileMessage(name, bytes);
        Write("message" + std::to_string(i), reinterpret_cast<const uint8_t*>(sent.data()), sent.size());
    }
}

// A small editor map: a building of two cells and streets, with no helpers.
void EditorMap()
{
    FuzzSupport::EnterScratchFolder("seedmaker");
    // The grid is a global that the writer below reads without being handed it, so it is filled
    // here and cleared once the bytes are out.
    gEditorMapGrid.Create(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Of the six cells, 0, 0 and 1, 0 become the building and the other four are streets.
            gEditorMapGrid.SetCellKind(VX::Vec2i(x, y), x < 2 && y == 0 ? EditorMapGrid::CELL_BUILDING
                                                                          : EditorMapGrid::CELL_STREET);
            if (EditorMapCell* cell = gEditorMapGrid.GetCell(x, y))
            {
                // Reset comes first so that it cannot wipe the position and the object set after
                // it.
                cell->Reset();
                cell->SetPosition(x, y);
                cell->mSlotObject[0] = 5001;
            }
        }
    // The building's first cell carries the object, and its second cell points back to it as
    // owner. Both lie inside the 3 x 2 grid, so GetCell is used without a check here.
    gEditorMapGrid.GetCell(0, 0)->mIsBuilding = true;
    gEditorMapGrid.GetCell(0, 0)->mBuildingObject = 0;
    gEditorMapGrid.GetCell(1, 0)->mIsBuilding = true;
    gEditorMapGrid.GetCell(1, 0)->mOwner = VX::Vec2i(0, 0);
    Archive out;
    EditorMapFile::Write(out, "maps/basemap.ini");
    Write("small.kvl", out.GetStoredBytes());
    gEditorMapGrid.Clear();
}

// A slot as the game writes it, of a small headless world with a gunman of
// each of two families, and that gunman's own record as the unit target
// reads it (kind 0, the record's own experience, then the record).
void SaveSlotAndUnit(bool slot)
{
    FuzzSupport::EnterScratchFolder("seedmaker");
    Map map(8, 6);
    // The globals point at locals of this function. They have to be set before the code that uses
    // them runs, and cleared at the end before the locals go.
    gMap = &map;
    RtsCamera camera;
    gRtsCamera = &camera;
    World world;
    g_pWorld = &world;
    // Both setups are in place before Init. The gunmen activated after it belong to family 0 and
    // family 1.
    world.GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 0, 0));
    world.GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 1, 1));
    world.Init(true, true);
    Character* mine = world.ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), 0);
    world.ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), 1);
    if (slot)
    {
        // A place of its own, to find the unit's record in the bytes.
        const float x = 12.25f;
        const float z = 7.75f;
        if (mine != nullptr)
        {
            mine->SetPos(x, z);
            // Puts a pointer to a character of this world into a global family, which is why the
            // families are set up afresh at the end.
            gFamilies[0].AddSoldier(mine);
        }
        SaveGameStore store;
        // If the slot cannot be written, the two altered seeds are left out as well, since both
        // are made from its bytes.
        if (store.WriteFile("slot.dat", true, "seed", ""))
        {
            std::ifstream in("slot.dat", std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Write("slot", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            // The unit facing as far as a float goes, which once turned it
            // for ever, and the unit a city away from this map.
            char place[8];
            // The eight bytes of x and z as they lie in memory. Searching for them finds the
            // unit's record without knowing the layout of the whole slot.
            std::memcpy(place, &x, 4);
            std::memcpy(place + 4, &z, 4);
            const auto at = std::search(bytes.begin(), bytes.end(), place, place + 8);
            // Twelve bytes have to be left from the match on: x at 0, z at 4 and the facing at 8.
            // Without this check the copy into the facing could run past the end.
            if (at != bytes.end() && bytes.end() - at >= 12)
            {
                const size_t offset = static_cast<size_t>(at - bytes.begin());
                const float far = 1e30f;
                const float away = 5000.0f;
                // Each altered seed starts from a fresh copy of the slot, so it differs from the
                // sound one in a single float.
                std::vector<char> facing = bytes;
                std::memcpy(&facing[offset + 8], &far, 4);
                Write("slot_facing_1e30", reinterpret_cast<const uint8_t*>(facing.data()), facing.size());
                std::vector<char> offMap = bytes;
                // Replaces x alone; z and the facing keep their values.
                std::memcpy(&offMap[offset], &away, 4);
                Write("slot_off_the_map", reinterpret_cast<const uint8_t*>(offMap.data()), offMap.size());
            }
        }
    }
    else if (mine != nullptr && mine->GetCharacterClass() == Character::CLASS_MAFIOSO)
    {
        Archive out;
        // The class check above is what makes this cast valid.
        static_cast<Mafioso*>(mine)->SaveUnit(out);
        // Six zero bytes stand before the record and are the fixed part the unit target reads
        // first.
        std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), out.GetStoredBytes().begin(), out.GetStoredBytes().end());
        Write("gunman", bytes);
    }
    // Clears the world while the map, the camera and the world pointer are still set. The families
    // follow, so none keeps a pointer to a deleted unit, and the globals are emptied last.
    world.Clear();
    for (Family& family : gFamilies)
        family.Init();
    g_pWorld = nullptr;
    gRtsCamera = nullptr;
    gMap = nullptr;
}

// A server query and an answer with a key of each table.
void OnlineQuery()
{
    // The query and the answer carry the same nonce, so the pair fits together.
    Write("query", Online::OnlineDatagram::EncodeQuery(0x1234567u));
    Online::OnlineDatagram::Answer answer;
    answer.instanceId = 77;
    answer.nonce = 0x1234567u;
    Online::OnlineDatagram::Key key;
    key.value = "Boss's game";
    answer.keys.push_back(key);
    // One key object serves for all three entries, as push_back copies it. The team key below
    // changes type and value only, so it keeps index 1 and id 2 from the player key.
    key.type = Online::OnlineDatagram::KEY_PLAYER;
    key.index = 1;
    key.id = 2;
    key.value = "Anna";
    answer.keys.push_back(key);
    key.type = Online::OnlineDatagram::KEY_TEAM;
    key.value = "0";
    answer.keys.push_back(key);
    Write("answer", Online::OnlineDatagram::EncodeAnswer(answer));
}
// What the master list reads, each behind its sender byte: a heartbeat, a
// withdrawal, a list request and a page, a refusal.
void MasterList()
{
    using Online::MasterDatagram;
    // Takes the bytes by value, so putting the sender byte in front changes a copy of its own.
    auto write = [](const char* name, uint8_t sender, MasterDatagram::Bytes bytes) {
        bytes.insert(bytes.begin(), sender);
        Write(name, bytes);
    };
    write("heartbeat", 0x81, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, 77));
    write("withdraw", 0x81, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_WITHDRAW, 77));
    write("listrequest", 0x02, MasterDatagram::EncodeListRequest(0x1234567u, 0));
    MasterDatagram::ListPage page;
    // The total agrees with the two entries below, so this is a complete list in one page.
    page.total = 2;
    Online::Endpoint host;
    host.ip = 0x7F000001u;
    host.port = 26900;
    // Two copies of one host, told apart by the port changed on the next line.
    page.entries = {host, host};
    page.entries[1].port = 26901;
    write("list", 0x03, MasterDatagram::EncodeList(page));
    write("refused", 0x04, MasterDatagram::EncodeRefused(MasterDatagram::REASON_ADDRESS_FULL));
}

// Mission graphs over the target's own scripts: a walk with a locked way, a
// dead end to step back from and a second root-less branch.
void MissionGraphs()
{
    // The keys every complete node needs, shared so that the graphs differ in their links only.
    const std::string node = "Script=s.lua\nGuardScript=g.lua\nDescription=d\n";
    // From Start the open link leads to Shop and on to Docks, while the direct link to Docks is
    // locked. Docks has no links, so the walk ends there.
    Write("walk.ini", std::string("[Graph]\n[Start]\n") + node + "On=Target=Shop, Weight=1.0, Locked=false\n"
                      "Back=Target=Docks, Weight=0.5, Locked=true\n[Shop]\n" + node +
                      "Next=Target=Docks, Weight=2, Locked=false\n[Docks]\n" + node);
    // First has two open links of equal weight. Wall has a guard script of its own, n.lua, and no
    // way on, so a walk that picks it has to go back to First to reach Open.
    Write("deadend.ini", std::string("[First]\n") + node + "Left=Target=Wall, Weight=1, Locked=false\n"
                         "Right=Target=Open, Weight=1, Locked=false\n[Wall]\nScript=s.lua\nGuardScript=n.lua\n"
                         "Description=wall\n[Open]\n" + node + "ExtraArguments=a, b\n");
}

// A contract list naming the one kind of offer that follows it, and a list
// with two kinds of which one file is missing.
// Scripts whose calls once held every machine: patterns that repeat over a
// long subject, repetitions of millions, a loop caught in pcall; and a subject
// and pattern split by a zero byte.
void Scripts()
{
    // The subject holds no b, so the match fails, but only after the twelve starred items have
    // tried every way to share out the a's among them.
    Write("pattern.lua", "string.find(('a'):rep(3000), ('a*'):rep(12) .. 'b')\n");
    // Each of the 60 optional items can take a letter or leave it, so the number of ways to fail
    // doubles with every item.
    Write("gsub.lua", "string.gsub(('a'):rep(3000), ('a?'):rep(60) .. 'b', '')\n");
    // 2147483648 is one more than a 32-bit int holds, here with an empty string whose result stays
    // empty. The second call asks for 2,000,000,000 bytes, which still fits an int, and has no
    // pcall around it.
    Write("rep.lua", "local ok = pcall(string.rep, '', 2147483648) string.rep('ab', 1e9)\n");
    // pcall catches an error raised to stop the slow match and the loop starts it again, so an
    // ordinary Lua error does not end this script.
    Write("caught.lua", "local p = ('a-'):rep(12) .. 'b' local s = ('a'):rep(2000)\n"
                        "while true do pcall(string.match, s, p) end\n");
    // The zero is added as a char of its own. Inside the literal it would end the conversion to
    // std::string and lose the pattern.
    Write("split.lua", std::string("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa") + '\0' + "a*a*a*a*a*a*a*a*b");
    // The values repeat after 10007 entries, so the 20000 entries hold equal keys: t[1] and
    // t[10008] are both 7919. The second sort turns the ascending table round with a comparison
    // written in Lua.
    Write("sort.lua", "local t = {} for i = 1, 20000 do t[i] = (i * 7919) % 10007 end table.sort(t)\n"
                      "table.sort(t, function(a, b) return a > b end)\n");
    // Numbers no int holds, handed to every library call that takes an int
    // and to the interpreter's tables and loops.
    Write("numbers.lua",
          "local calls = {\n"
          "  function(v) return ('abc'):sub(v, v) end, function(v) return ('abc'):byte(1, v) end,\n"
          "  function(v) return string.char(v) end, function(v) return ('ab'):rep(v) end,\n"
          "  function(v) return (''):rep(v) end, function(v) return ('abc'):find('b', v) end,\n"
          "  function(v) return ('abc'):match('b', v) end, function(v) return ('abc'):gsub('b', 'x', v) end,\n"
          "  function(v) return string.format('%c%5d%x%99.99f', v, v, v, v) end,\n"
          "  function(v) local t = {1, 2} table.insert(t, v, 3) return table.remove(t, v) end,\n"
          "  function(v) return table.concat({'a', 'b'}, ',', v, v) end,\n"
          "  function(v) return unpack({1, 2}, v, v) end, function(v) return unpack({}, 1, v) end,\n"
          "  function(v) return select(v, 1, 2) end, function(v) return math.random(v) end,\n"
          "  function(v) return math.random(-v, v) end, function(v) math.randomseed(v) end,\n"
          "  function(v) return math.ldexp(1, v) end, function(v) return tonumber('10', v) end,\n"
          "  function(v) return collectgarbage('step', v) end, function(v) error('raised', v) end,\n"
          "  function(v) return getfenv(v) end, function(v) return setfenv(v, {}) end,\n"
          "  function(v) local t = {} t[v] = 1 return t[v], #t, next(t) end,\n"
          "  function(v) local n = 0 for i = v, v, v do n = n + 1 if n > 3 then break end end return n end,\n"
          "}\n"
          "for _, v in ipairs({1e308, -1e308, 2^31, -2^31 - 1, -2^31 + 1, 2^63, 0/0, 1/0, -1/0}) do\n"
          "  for _, call in ipairs(calls) do pcall(call, v) end\n"
          "end\n"
          "string.rep('x', 0/0)\n");
}

void Contracts()
{
    // The text of one offer, used in both lists after the %% line that ends the list of
    // definitions.
    const std::string offer = "[Data]\nGuardScript=g.lua\nMaxInstances=2\nInstanceScript=s.lua\n"
                              "DeclineScript=\nDialogText=Twenty cases across the water.\nDialogSample=\n"
                              "Source=NEWSPAPERBOY\nMainScript=s.lua\nExtraArguments=Cases: 20, Pay: 3000\n"
                              "Frequency=1\nCategory=PRODUCE\n";
    Write("one.txt", "[Global]\nFrequencyMultiplier=1.0\nMinTimeBetweenCalls=0\n[Run]\nDefinition=node.ini\n"
                     "\n%%\n" + offer);
    // Names a second kind, Gone, but the text after the %% line is still the single offer.
    Write("two.txt", "[Global]\nFrequencyMultiplier=0.5\n[Run]\nDefinition=node.ini\n[Gone]\n"
                     "Definition=gone.ini\n\n%%\n" + offer);
}
// Helper layers as the tile map stores them, after the byte that picks the
// layer: newspaper-boy posts (one facing as far as a float goes, which once
// held the world step for ever) and start positions.
void WorldHelpers()
{
    HelperManager manager;
    // One seed per row: the byte that picks the layer, the layer's name and the facing of its
    // helpers. 1.5707964 is half of pi, a quarter turn; the 1e30 row differs from the first in its
    // facing alone.
    const struct
    {
        uint8_t pick;
        const char* layer;
        float rotation;
    } layers[] = {{0, "NewspaperboyPositions", 1.5707964f}, {0, "NewspaperboyPositions", 1e30f},
                  {1, "StartingPosition", -2.0f}};
    int index = 0;
    for (const auto& entry : layers)
    {
        HelperLayer* layer = manager.AddLayerDefinition(entry.layer, {0});
        HelperObject helper(0);
        helper.mPosition = VX::Vec3f(12.5f, 0.0f, 7.5f);
        helper.mRotation = entry.rotation;
        layer->AddObject(helper);
        // The second helper stands 10 units further along x and z with the same rotation, so each
        // seed holds more than one object.
        helper.mPosition = VX::Vec3f(22.5f, 0.0f, 17.5f);
        layer->AddObject(helper);
        Archive out;
        layer->Store(out);
        std::vector<uint8_t> bytes(1, entry.pick);
        bytes.insert(bytes.end(), out.GetStoredBytes().begin(), out.GetStoredBytes().end());
        // Files are numbered by row, layer0 to layer2, because two rows share a layer name and
        // would overwrite each other.
        Write("layer" + std::to_string(index++), bytes);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Exit codes tell the failures apart: 2 for a wrong number of arguments, 1 for an unknown
    // format.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: seedmaker FORMAT FOLDER\n");
        return 2;
    }
    // Has to happen before any maker runs, while the working folder is still the one the caller's
    // path refers to.
    gFolder = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(gFolder);
    const std::string format = argv[1];
    // One run makes the seeds of one target. The names are those of the fuzz targets, and pairs
    // that share a maker differ in its flag. A new target needs a branch here, or it ends in the
    // error below with its folder made but empty.
    if (format == "fuzz_savegame")
        SaveGame();
    else if (format == "fuzz_fogstate")
        Fog();
    else if (format == "fuzz_steppacket")
        Packets(false);
    else if (format == "fuzz_datapacker")
        Packets(true);
    else if (format == "fuzz_lobbydata")
        Lobby();
    else if (format == "fuzz_worlddigest")
        WorldDigests();
    else if (format == "fuzz_netrecord")
        NetRecords();
    else if (format == "fuzz_recording")
        Session(true);
    else if (format == "fuzz_hoststep")
        Session(false);
    else if (format == "fuzz_hoststream")
        HostStream();
    else if (format == "fuzz_chatlines")
        ChatLines();
    else if (format == "fuzz_profile")
        Profile();
    else if (format == "fuzz_halloffame")
        Highscores(false);
    else if (format == "fuzz_receivedprofile")
        Highscores(true);
    else if (format == "fuzz_kvl")
        EditorMap();
    else if (format == "fuzz_savegameslot")
        SaveSlotAndUnit(true);
    else if (format == "fuzz_unitrecord")
        SaveSlotAndUnit(false);
    else if (format == "fuzz_onlinequery")
        OnlineQuery();
    else if (format == "fuzz_masterlist")
        MasterList();
    else if (format == "fuzz_missiongraph")
        MissionGraphs();
    else if (format == "fuzz_contracts")
        Contracts();
    else if (format == "fuzz_script")
        Scripts();
    else if (format == "fuzz_worldhelpers")
        WorldHelpers();
    else
    {
        std::fprintf(stderr, "seedmaker: no seeds for %s\n", argv[1]);
        return 1;
    }
    return 0;
}

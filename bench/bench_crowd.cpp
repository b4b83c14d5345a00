// The whole world step on a crowded eight-family city, headless on the
// loop-back host: the local family passive, seven computer families of levels
// 0 to 4, and 250, 500, 1,000, 2,000 or 3,000 characters more: four in ten gunmen of
// the eight families (armed), one in ten street cops, the rest civilians.
// Three ways to play it:
//   played: the gunmen stand where the world puts newcomers, the families
//     fight whom they meet, and every step a few gunmen of the local family
//     get a walk order;
//   fights: the gunmen stand in mixed groups at eight spots, every family on
//     auto-attack, and a gunman who dies is replaced at a spot, so the shots
//     never stop;
//   calm: every family is allied with every other (the passive local family
//     but for one rival, or the game would end in an allied victory): nobody
//     fights.
// 300 steps are timed after 50, on the processor time of the stepping thread.
// Per step: mean, median, 99th percentile and maximum in ms, and the mean per
// character in microseconds.
// Bars at 2,000 and at 3,000 characters (the character table's full size;
// the families' own people take ids too, so the last newcomers find no
// place): the mean step under 5 ms in every mode, no step over 16 ms, the
// step at 2,000 at most 2.2 times the step at 1,000 and the step at 3,000 at
// most 1.6 times the step at 2,000.
// The world's digests that every machine sends the host (the record of the
// step's fields, the section digests and their message), every
// WorldRecord::kInterval steps, are also taken once more after each timed
// step, on their own: their mean, and their share of the mean step in
// percent as every step bears it (the mean over the interval), with its bar
// of 2 %. So are the section digests alone that every machine notes at each
// of the other steps, for the host's search back to the step at which two
// worlds parted: their mean and their share of the mean step; and the share
// of both together as every step bears them; the same share from the
// medians of the step, the taking and the noting, and its cost per character
// in ns, which a machine shared with other work disturbs less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchCity.h"
#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/play/WorldRecord.h"
#include "game/sim/DataPacker.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
const char* const kMapIni = "data/maps/eightcity/eightcity.ini";
const int kWarmSteps = 50;
const int kTimedSteps = 300;
const int kWalkOrdersPerStep = 4;
const double kMeanBarMs = 5.0;
const double kMaxBarMs = 16.0;
const double kDigestBarPercent = 2.0;

enum EMode
{
    PLAYED = 0,
    FIGHTS = 1,
    CALM = 2
};

// The step's time on the processor of the thread that runs it: the machine a
// benchmark runs on is often shared, and waiting for a core is not the step's.
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The session, the content and the game of one run, made afresh for each:
// a game ended on the host starts again only through the end handshake.
class Session
{
public:
    Session()
    {
        static const bool renderer = BenchSupport::StartNullRendererInGameCopy("bench_crowd");
        if (!renderer)
            return;
        if (VX::gTimer == nullptr)
            VX::Timer::Initialize();
        VX::Network::Initialize();
        VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
        mServer = new Server();
        mServer->Host("Boss", false);
        gTileObjectCatalog = new TileObjectCatalog();
        gMapIniFile = VX::IniFile::Open(kMapIni);
        LoadCharacterProperties();
        LoadWeaponProperties();
        CharacterAnim::InitCharacters();
        CharacterAnim::LoadBasicTypes();
        g_pWorld = new World();
        mGame = new Game();
        mReady = true;
    }
    ~Session()
    {
        if (!mReady)
            return;
        mGame->StopGame();
        delete mGame;
        delete g_pWorld;
        g_pWorld = nullptr;
        delete mServer;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        CharacterAnim::DeinitCharacters();
        FreeWeaponProperties();
        gTileObjectCatalog->Free();
        delete gTileObjectCatalog;
        gTileObjectCatalog = nullptr;
        VX::Network::Deinitialize();
    }
    bool IsReady() const { return mReady; }
    Game& GetGame() { return *mGame; }

private:
    Server* mServer = nullptr;
    Game* mGame = nullptr;
    bool mReady = false;
};

struct Crowd
{
    std::vector<int> mGunmen;
    int mPolice = 0;
    int mCivilians = 0;
    int mReplaced = 0;
};

VX::Vec2f FightSpot(int spot)
{
    return gFamilies[spot % Family::kNumFamilies].GetHomePosition() + VX::Vec2f(12.0f, 0.0f);
}

Mafioso* AddGunman(int family, Crowd& crowd)
{
    Character* unit = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
    if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    Mafioso* gunman = static_cast<Mafioso*>(unit);
    gFamilies[family].AddSoldier(gunman);
    gunman->SetFamilyIndex(family);
    gunman->SetCurrentWeapon(0);
    crowd.mGunmen.push_back(gunman->GetID());
    return gunman;
}

void PlaceAtSpot(Character* unit, BenchCity::Lcg& lcg)
{
    const VX::Vec2f spot = FightSpot(lcg.Below(Family::kNumFamilies));
    unit->SetPos(spot.x + lcg.Between(-6.0f, 6.0f), spot.y + lcg.Between(-6.0f, 6.0f));
}

Crowd Populate(int characters, EMode mode, BenchCity::Lcg& lcg)
{
    Crowd crowd;
    const int gunmen = characters * 4 / 10;
    const int police = characters / 10;
    const int civilians = characters - gunmen - police;
    for (int i = 0; i < gunmen; ++i)
    {
        Mafioso* gunman = AddGunman(i % Family::kNumFamilies, crowd);
        if (gunman != nullptr && mode == FIGHTS)
            PlaceAtSpot(gunman, lcg);
    }
    for (int i = 0; i < police; ++i)
        crowd.mPolice += g_pWorld->ActivateCharacter(STREETCOP, nullptr, false, static_cast<ECharacterType>(-1), -1) !=
                                 nullptr
                             ? 1
                             : 0;
    const float width = static_cast<float>(gMap->GetWidth()) * gMap->GetTileSize();
    const float height = static_cast<float>(gMap->GetHeight()) * gMap->GetTileSize();
    for (int i = 0; i < civilians; ++i)
        crowd.mCivilians +=
            g_pWorld->ActivateCivilian(VX::Vec2f(lcg.Between(0.0f, width), lcg.Between(0.0f, height)), nullptr) != nullptr
                ? 1
                : 0;
    // The world keeps the civilians it has: it neither tops them up nor sends
    // the extra home.
    g_pWorld->SetMaxCivilians(std::max(g_pWorld->GetMaxCivilians(), crowd.mCivilians));
    for (int f = 0; f < Family::kNumFamilies; ++f)
    {
        gFamilies[f].mAmmoPools.Add(0, 100000);
        if (mode == FIGHTS)
            gFamilies[f].mAutoAttack = true;
        if (mode == CALM)
        {
            gFamilies[f].mAutoAttack = false;
            for (int j = 0; j < Family::kNumFamilies; ++j)
                gFamilies[f].mAllied[j] = true;
        }
    }
    // Every family at peace with every other would be an allied victory,
    // which ends the game: the local family, which starts no fight, keeps
    // one rival it does not count as an ally.
    if (mode == CALM)
        gFamilies[0].mAllied[1] = false;
    return crowd;
}

// What the mode does between two steps: walk orders for the local family's
// gunmen, new gunmen for the fallen, the bosses healed.
void BetweenSteps(EMode mode, Crowd& crowd, BenchCity::Lcg& lcg)
{
    // The bosses are spared: a fallen boss ends his family's game, and the
    // run is to measure the step of a game that goes on.
    for (Family& family : gFamilies)
        if (family.GetCapo() != nullptr && family.GetCapo()->GetHitPoints() > 0)
            family.GetCapo()->SetDamage(0);
    if (mode == PLAYED && !crowd.mGunmen.empty())
    {
        const float width = static_cast<float>(gMap->GetWidth()) * gMap->GetTileSize();
        const float height = static_cast<float>(gMap->GetHeight()) * gMap->GetTileSize();
        for (int i = 0; i < kWalkOrdersPerStep; ++i)
        {
            Character* unit = Character::FromID(crowd.mGunmen[static_cast<size_t>(lcg.Below(
                static_cast<int>(crowd.mGunmen.size())))]);
            if (unit != nullptr && unit->GetHitPoints() > 0)
                unit->MoveTo(lcg.Between(0.0f, width), lcg.Between(0.0f, height), false, false, AMS_PAVEMENT, 1.0f,
                             false);
        }
    }
    if (mode != FIGHTS)
        return;
    std::vector<int> living;
    int fallen = 0;
    for (int id : crowd.mGunmen)
    {
        const Character* unit = Character::FromID(id);
        if (unit != nullptr && unit->GetHitPoints() > 0)
            living.push_back(id);
        else
            ++fallen;
    }
    crowd.mGunmen.swap(living);
    for (int i = 0; i < fallen; ++i)
    {
        Mafioso* gunman = AddGunman(lcg.Below(Family::kNumFamilies), crowd);
        if (gunman == nullptr)
            break;
        PlaceAtSpot(gunman, lcg);
        ++crowd.mReplaced;
    }
}

// The world digests of the timed steps folded into one figure: a change that
// should only make the step faster leaves it as it was.
uint32_t gStepsDigest = 0;
// The time of the digest exchange's own work over the timed steps.
double gDigestMs = 0.0;
int gDigestsTaken = 0;
double gNoteMs = 0.0;
// Each taking's and each noting's time, for their medians.
std::vector<double> gDigestTimes;
std::vector<double> gNoteTimes;

double Median(std::vector<double> times)
{
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void TimeDigestExchange()
{
    const double start = ThreadMs();
    WorldRecord& record = WorldRecord::Get();
    record.Take();
    DataPacker message;
    SessionProtocol::WriteWorldDigest(message, gGameTime.GetStep(), record.GetSections());
    benchmark::DoNotOptimize(message.GetData());
    const double taken = ThreadMs() - start;
    gDigestMs += taken;
    gDigestTimes.push_back(taken);
    ++gDigestsTaken;
    // The digests alone, as every step between two taken ones notes them.
    const double noteStart = ThreadMs();
    record.Note();
    const double noted = ThreadMs() - noteStart;
    gNoteMs += noted;
    gNoteTimes.push_back(noted);
}

// Runs one step; its time in ms, or a negative figure when none was taken.
double Step()
{
    for (int tries = 0; tries < 100000; ++tries)
    {
        g_pWorld->SetFastForward(true);
        const double start = ThreadMs();
        const bool stepped = g_pWorld->Update();
        const double ms = ThreadMs() - start;
        VX::gNetwork->Poll();
        if (stepped)
        {
            gStepsDigest = (gStepsDigest * 16777619u) ^ g_pWorld->GetDigest();
            // The program's presentation takes what the step left for the
            // player (its sounds, effects and lines) after every step: left
            // lying, a fight's events would pile up over the run and the
            // list's growth would land in the steps.
            g_pWorld->GetStepEvents().Take();
            return ms;
        }
    }
    return -1.0;
}

void BM_CrowdedCity(benchmark::State& state)
{
    const int characters = static_cast<int>(state.range(0));
    const EMode mode = static_cast<EMode>(state.range(1));
    std::vector<double> steps;
    Crowd crowd;
    int computers = 0;
    int alive = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Session session;
        if (!session.IsReady())
        {
            state.SkipWithError("the null renderer did not start");
            break;
        }
        std::vector<PlayerSetup> setups = {PlayerSetup("Boss", 5, false, 0, -1, 0)};
        for (int slot = 1; slot < 8; ++slot)
            setups.push_back(PlayerSetup("Computer", 5, true, (slot - 1) % 5, -1, slot));
        g_pWorld->GetPlayerSetups() = setups;
        // The computer players draw from their own generator, which the
        // game's seed starts; this machine's local generator, seeded here
        // too, keeps every run of a case the same game.
        gRandomLocal.Seed(1234u);
        session.GetGame().mPreSimulationSteps = 1000000;
        session.GetGame().StartGame();
        computers = 0;
        for (Player* player : g_pWorld->GetPlayers())
            computers += dynamic_cast<AIPlayer*>(player) != nullptr ? 1 : 0;
        BenchCity::Lcg lcg(static_cast<uint32_t>(characters * 3 + mode));
        crowd = Populate(characters, mode, lcg);
        for (int i = 0; i < kWarmSteps; ++i)
        {
            BetweenSteps(mode, crowd, lcg);
            Step();
        }
        steps.clear();
        gStepsDigest = 0;
        gDigestMs = 0.0;
        gDigestsTaken = 0;
        gNoteMs = 0.0;
        gDigestTimes.clear();
        gNoteTimes.clear();
        state.ResumeTiming();
        for (int i = 0; i < kTimedSteps; ++i)
        {
            BetweenSteps(mode, crowd, lcg);
            const double ms = Step();
            if (ms >= 0.0)
                steps.push_back(ms);
            TimeDigestExchange();
        }
        state.PauseTiming();
        alive = static_cast<int>(gActiveCharacterIDs.size());
        state.ResumeTiming();
    }
    if (computers != 7)
        state.SkipWithError("the eight-family city did not start with seven computer players");
    if (steps.size() != static_cast<size_t>(kTimedSteps))
        state.SkipWithError("the world did not take every step");
    std::sort(steps.begin(), steps.end());
    double sum = 0.0;
    for (double ms : steps)
        sum += ms;
    const double mean = steps.empty() ? 0.0 : sum / static_cast<double>(steps.size());
    state.counters["step_mean_ms"] = mean;
    state.counters["step_median_ms"] = steps.empty() ? 0.0 : steps[steps.size() / 2];
    state.counters["step_p99_ms"] =
        steps.empty() ? 0.0 : steps[std::min(steps.size() - 1, static_cast<size_t>(steps.size() * 0.99))];
    state.counters["step_max_ms"] = steps.empty() ? 0.0 : steps.back();
    state.counters["per_character_us"] = characters > 0 ? mean * 1000.0 / characters : 0.0;
    state.counters["characters_at_end"] = alive;
    state.counters["gunmen"] = static_cast<double>(crowd.mGunmen.size());
    state.counters["police"] = crowd.mPolice;
    state.counters["civilians"] = crowd.mCivilians;
    state.counters["replaced"] = crowd.mReplaced;
    state.counters["steps_digest"] = static_cast<double>(gStepsDigest);
    const double digest = gDigestsTaken > 0 ? gDigestMs / gDigestsTaken : 0.0;
    state.counters["digest_mean_ms"] = digest;
    state.counters["digest_share_percent"] = mean > 0.0 ? 100.0 * digest / WorldRecord::kInterval / mean : 0.0;
    state.counters["digest_interval_steps"] = WorldRecord::kInterval;
    const double note = gDigestsTaken > 0 ? gNoteMs / gDigestsTaken : 0.0;
    state.counters["note_mean_ms"] = note;
    state.counters["note_share_percent"] = mean > 0.0 ? 100.0 * note / mean : 0.0;
    const double interval = WorldRecord::kInterval;
    state.counters["exchange_share_percent"] =
        mean > 0.0 ? 100.0 * (digest + note * (interval - 1.0)) / interval / mean : 0.0;
    const double medianStep = steps.empty() ? 0.0 : steps[steps.size() / 2];
    const double medianDigest = Median(gDigestTimes);
    const double medianNote = Median(gNoteTimes);
    state.counters["digest_median_ms"] = medianDigest;
    state.counters["note_median_ms"] = medianNote;
    state.counters["exchange_median_share_percent"] =
        medianStep > 0.0 ? 100.0 * (medianDigest + medianNote * (interval - 1.0)) / interval / medianStep : 0.0;
    state.counters["exchange_per_character_ns"] =
        alive > 0 ? 1.0e6 * (medianDigest + medianNote * (interval - 1.0)) / interval / alive : 0.0;
    state.counters["bar_digest_percent"] = kDigestBarPercent;
    state.counters["bar_mean_ms"] = kMeanBarMs;
    state.counters["bar_max_ms"] = kMaxBarMs;
}

void CrowdArguments(benchmark::internal::Benchmark* b)
{
    for (int mode : {PLAYED, FIGHTS, CALM})
        for (int characters : {250, 500, 1000, 2000, 3000})
            b->Args({characters, mode});
    b->ArgNames({"characters", "mode"});
}
BENCHMARK(BM_CrowdedCity)->Apply(CrowdArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

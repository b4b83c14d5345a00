#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

// Real program processes of a multiplayer test, each in a game folder of its
// own with its own instance lock, driven by one of the test peers.
namespace ProgramPeers
{

struct Peer
{
    std::string folder;
    std::string arguments;
    std::string renderer = "RendererNull.so";
    // Lines added to the peer's config/rk.ini and config/user.ini.
    std::string rkExtra;
    std::string userExtra;
    // Further files of the game folder (a custom map), path -> content.
    std::vector<std::pair<std::string, std::string>> files;
    int status = -1;
    std::string output;
};

inline void PrepareFolder(const Peer& peer)
{
    namespace fs = std::filesystem;
    TestSupport::LayOutProgramFolder(peer.folder, {peer.renderer, "", "[UI]\nDev=1\n" + peer.rkExtra,
                                                   "[Startup]\nSplashDelay=0\n" + peer.userExtra});
    for (const auto& file : peer.files)
    {
        fs::create_directories(fs::path(peer.folder + "/" + file.first).parent_path());
        TestSupport::WriteFile(peer.folder + "/" + file.first, file.second);
    }
}

// Every peer at once (program: its path under the build folder), each
// bounded in time by itself; the session port is drawn so that another run
// on this machine keeps to its own.
inline void RunPeers(std::vector<Peer>& peers, const std::string& program)
{
    std::random_device random;
    const int port = 24000 + static_cast<int>(random() % 20000);
    std::vector<std::thread> machines;
    for (Peer& peer : peers)
    {
        PrepareFolder(peer);
        const std::string line = "cd " + peer.folder + " && TARNWICK_PROGRAM_DIR=" + peer.folder +
                                 " TARNWICK_LOCK_DIR=" + peer.folder + "/lock TARNWICK_NET_PORT=" +
                                 std::to_string(port) + " timeout 240 " + TARNWICK_BINARY_DIR + "/" + program + " " +
                                 peer.arguments + " > peer.log 2>&1";
        Peer* self = &peer;
        machines.emplace_back([line, self] { self->status = std::system(line.c_str()); });
    }
    for (std::thread& machine : machines)
        machine.join();
    for (Peer& peer : peers)
        peer.output = TestSupport::ReadFile(peer.folder + "/peer.log");
}

// step -> digest, as the peer in the folder wrote them.
inline std::map<int, std::string> Steps(const std::string& folder)
{
    std::map<int, std::string> steps;
    std::istringstream in(TestSupport::ReadFile(folder + "/steps.txt"));
    int step = 0;
    std::string digest;
    while (in >> step >> digest)
        steps[step] = digest;
    return steps;
}

inline std::string Tail(const std::string& text)
{
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

} // namespace ProgramPeers

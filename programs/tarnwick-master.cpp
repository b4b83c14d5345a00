// The master list of internet games, a program of its own: hosts of public
// games announce themselves to it, browsers ask it which hosts there are.
//   tarnwick-master [--address A] [--port N] [--max-games N] [--per-address N]
//                   [--expire SECONDS] [--port-file FILE]
// --port 0 takes any free port; --port-file writes the port it took.
// It runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/online/MasterServer.h"

namespace
{

// Turns the command line into a listening address and a set of limits, opens the server on them,
// and then polls it in a loop until a signal arrives. The steps run in a fixed order: the socket
// is opened first, so the port file and the greeting can give the port really taken, and the
// signal handlers go in after that. The loop and the handler share nothing but this flag.
volatile std::sig_atomic_t gStop = 0;

// A handler may interrupt the program anywhere, so it just stores to a volatile sig_atomic_t and
// leaves printing and cleaning up to main.
void OnSignal(int)
{
    gStop = 1;
}

bool ReadNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // Refuses text without digits (end stays at text) and text with a tail, such as "80x". A
    // number too large for long comes back from strtol as the largest long, which the range check
    // refuses.
    return end != nullptr && end != text && *end == 0 && value >= low && value <= high;
}

int Usage()
{
    std::fprintf(stderr, "usage: tarnwick-master [--address A] [--port N] [--max-games N] [--per-address N] "
                         "[--expire SECONDS] [--port-file FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string address = "0.0.0.0";
    long port = 27900;
    std::string portFile;
    Online::MasterList::Limits limits;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Each option takes a value, so a last argument standing alone ends in the usage text,
        // whatever it is.
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        long number = 0;
        if (option == "--address")
            address = value;
        else if (option == "--port-file")
            portFile = value;
        else if (option == "--port" && ReadNumber(value, 0, 65535, number))
            port = number;
        // A list page counts its entries in 16 bits.
        else if (option == "--max-games" && ReadNumber(value, 1, 65535, number))
            limits.maxGames = static_cast<size_t>(number);
        else if (option == "--per-address" && ReadNumber(value, 1, 65535, number))
            limits.perAddress = static_cast<size_t>(number);
        else if (option == "--expire" && ReadNumber(value, 1, 3600, number))
            limits.expireSeconds = static_cast<double>(number);
        else
            return Usage();
    }

    std::random_device device;
    // random_device gives 32 bits a call, so two draws make up the 64-bit value.
    const uint64_t secret = (uint64_t(device()) << 32) | device();
    Online::MasterServer server(limits, secret);
    std::string error;
    if (!server.Open(address, static_cast<uint16_t>(port), error))
    {
        std::fprintf(stderr, "tarnwick-master: cannot listen on %s:%ld: %s\n", address.c_str(), port, error.c_str());
        return 1;
    }
    if (!portFile.empty())
    {
        // The number goes into a side file that is then renamed, so a program waiting for the port
        // file never reads it half written.
        const std::string part = portFile + ".part";
        FILE* file = std::fopen(part.c_str(), "w");
        if (file == nullptr || std::fprintf(file, "%u\n", server.GetPort()) < 0 || std::fclose(file) != 0 ||
            std::rename(part.c_str(), portFile.c_str()) != 0)
        {
            std::fprintf(stderr, "tarnwick-master: cannot write %s\n", portFile.c_str());
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("tarnwick-master: listening on %s:%u (at most %zu games, %zu per address, silent games leave "
                "after %.0f s)\n",
                address.c_str(), server.GetPort(), limits.maxGames, limits.perAddress, limits.expireSeconds);
    std::fflush(stdout);
    size_t listed = 0;
    while (!gStop)
    {
        server.Poll(200);
        // Compares counts, not games: one leaving and another joining between two polls prints
        // nothing.
        if (server.GetList().Count() != listed)
        {
            listed = server.GetList().Count();
            std::printf("tarnwick-master: %zu games listed\n", listed);
            std::fflush(stdout);
        }
    }
    return 0;
}

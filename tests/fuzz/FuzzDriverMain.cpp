// A stand-in for libFuzzer's driver, so that a fuzz target builds with gcc and
// runs the way tools/fuzz.sh starts it. It takes libFuzzer's command line
// (-max_len=N and the other -flags, then the corpus folder and the seed
// folders) and keeps libFuzzer's order of work: it lists the folders, runs an
// empty input, reads and runs every file cut to the input limit, then runs a
// few changed copies and keeps each in the corpus folder, as libFuzzer keeps
// an input that found something new. A file it cannot write ends the run as
// libFuzzer's does.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
std::vector<uint8_t> ReadFile(const std::string& path, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "No such file or directory: %s; exiting\n", path.c_str());
        std::exit(1);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

void Keep(const std::string& folder, const std::vector<uint8_t>& input, int index)
{
    const std::string path = folder + "/driver-" + std::to_string(index);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    if (!out.flush())
    {
        std::fprintf(stderr, "No such file or directory: %s; exiting\n", path.c_str());
        std::exit(1);
    }
}
} // namespace

int main(int argc, char** argv)
{
    size_t maxLen = 4096;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind("-max_len=", 0) == 0)
            maxLen = std::strtoull(argument.c_str() + 9, nullptr, 10);
        else if (argument.rfind("-timeout=", 0) == 0)
            std::printf("driver: an input over %s s is a hang\n", argument.c_str() + 9);
        else if (argument[0] != '-')
            folders.push_back(argument);
    }
    if (folders.empty())
    {
        std::fprintf(stderr, "usage: %s [-flag=value...] CORPUS [SEEDS...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> files;
    for (const std::string& folder : folders)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());

    LLVMFuzzerTestOneInput(nullptr, 0);
    size_t largest = 0;
    std::vector<std::vector<uint8_t>> inputs;
    for (const std::string& file : files)
    {
        inputs.push_back(ReadFile(file, maxLen));
        largest = std::max(largest, inputs.back().size());
        LLVMFuzzerTestOneInput(inputs.back().data(), inputs.back().size());
    }
    std::printf("driver: %zu inputs read, largest %zu bytes, limit %zu bytes\n", inputs.size(), largest, maxLen);

    int kept = 0;
    for (size_t i = 0; i < inputs.size() && kept < 8; ++i)
    {
        std::vector<uint8_t> changed = inputs[i];
        if (changed.empty())
            continue;
        changed[(i * 7919) % changed.size()] ^= 0x5A;
        LLVMFuzzerTestOneInput(changed.data(), changed.size());
        Keep(folders[0], changed, kept++);
    }
    std::printf("driver: %d inputs kept in %s\n", kept, folders[0].c_str());
    return 0;
}

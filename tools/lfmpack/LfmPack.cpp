// lfmpack FOLDER OUT.lfm [--preload] [--scramble]
//
// Packs every file under FOLDER into an .lfm archive. Entry names are the paths
// relative to FOLDER, lower case with '/' separators, which is how the game asks
// for them. --preload makes the game read the whole archive at once; --scramble
// scrambles the directory and every entry.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/ArchiveBuilder.h"

namespace fs = std::filesystem;

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: lfmpack FOLDER OUT.lfm [--preload] [--scramble]\n");
    return 2;
}

bool ReadBytes(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    bool preload = false;
    bool scramble = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument == "--preload")
            preload = true;
        else if (argument == "--scramble")
            scramble = true;
        else if (argument.compare(0, 2, "--") == 0)
            return Usage();
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2)
        return Usage();
    const fs::path folder = positional[0];
    const fs::path output = positional[1];

    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        std::fprintf(stderr, "lfmpack: '%s' is not a folder\n", folder.string().c_str());
        return 1;
    }
    const fs::path outputAbsolute = fs::weakly_canonical(output, ec);

    VX::ArchiveBuilder builder;
    builder.SetPreload(preload);
    builder.SetScrambleDirectory(scramble);
    int count = 0;
    fs::recursive_directory_iterator it(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;
        // An archive written into the folder it packs must not pack itself.
        if (fs::weakly_canonical(it->path(), statusError) == outputAbsolute)
            continue;
        std::string bytes;
        if (!ReadBytes(it->path(), bytes))
        {
            std::fprintf(stderr, "lfmpack: cannot read '%s'\n", it->path().string().c_str());
            return 1;
        }
        builder.Add(it->path().lexically_relative(folder).generic_string(), bytes, scramble);
        ++count;
    }
    if (ec)
    {
        std::fprintf(stderr, "lfmpack: cannot list '%s': %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::string error;
    if (!builder.Write(output.generic_string(), error))
    {
        std::fprintf(stderr, "lfmpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("lfmpack: packed %d files into %s\n", count, output.string().c_str());
    return 0;
}

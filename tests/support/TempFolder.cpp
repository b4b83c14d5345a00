/*
 * Gives a test a directory of its own to work in, and small file helpers whose relative paths
 * resolve against the current directory.
 */
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport
{

TempFolder::TempFolder(const std::string& name)
{
    mPrevious = fs::current_path().string();
    static int counter = 0;
    // Process id and counter keep folders apart between parallel runs and within one, as in
    // tmp_4312_0 and then tmp_4312_1.
    fs::path p = fs::path(mPrevious) / (name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(p);
    fs::create_directories(p);
    mPath = p.string();
    fs::current_path(p);
}

TempFolder::~TempFolder()
{
    // With an error code these calls report failure without throwing out of the destructor.
    std::error_code ec;
    fs::current_path(mPrevious, ec);
    fs::remove_all(mPath, ec);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path)
{
    return fs::exists(path);
}

} // namespace TestSupport

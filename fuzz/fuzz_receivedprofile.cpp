// A highscore file as another machine sends it (game message 14), stored as
// the host and as a client store it: whatever the name says, nothing lands
// outside the two folders of received files, and the current profile's files
// stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file of the scratch folder must lie in "profiles/" or "profiles/temp/".
void CheckNothingStrayed(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        const bool inProfiles = relative.compare(0, 9, "profiles/") == 0 && relative.find('/', 9) == std::string::npos;
        const bool inTemp =
            relative.compare(0, 14, "profiles/temp/") == 0 && relative.find('/', 14) == std::string::npos;
        if (!inProfiles && !inTemp && relative != "config/user.ini")
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PROFILE* profile = nullptr;
    static std::string root;
    static std::string own;
    static std::string ownBytes;
    if (profile == nullptr)
    {
        root = FuzzSupport::EnterScratchFolder("fuzz_receivedprofile");
        gKeyBindingTable.Init();
        profile = new PROFILE();
        profile->Init();
        gProfile = profile;
        own = PROFILE::GetHiscoreFileName(profile->GetIdent(), 0);
        ownBytes = ReadAll(own);
    }
    if (size > (1u << 18))
        return 0;
    const char* message = reinterpret_cast<const char*>(data);
    gProfileExchange.StoreReceivedProfile(message, size, true);
    gProfileExchange.StoreReceivedProfile(message, size, false);
    if (ReadAll(own) != ownBytes)
        std::abort();
    CheckNothingStrayed(root);
    return 0;
}

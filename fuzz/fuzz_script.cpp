// Script text from outside (a custom map's set-up or mission script): run
// sandboxed by a script engine for a few updates, and, read as a subject and a
// pattern split at the first zero byte, handed to the string library's pattern
// calls. Every run must end well inside the fuzzer's timeout: the engine's
// guard and its bounds on library work are what is fuzzed here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/LuaEngine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_script");
        // A small memory ceiling keeps each run's allocations short.
        FuzzSupport::WriteFile("config/system.ini", "[LuaScript]\nMaxMemoryKB=16384\n");
        return true;
    }();
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LuaEngine engine;
    engine.StartString(bytes, std::vector<std::string>());

    // The same bytes as a subject and a pattern, as a script would pass them.
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
    {
        std::string quoted;
        for (char c : bytes.substr(0, zero) + '\x01' + bytes.substr(zero + 1))
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\%u", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        }
        engine.StartString("local both = \"" + quoted + "\"\n"
                           "local cut = both:find('\\1', 1, true)\n"
                           "local s, p = both:sub(1, cut - 1), both:sub(cut + 1)\n"
                           "pcall(string.find, s, p) pcall(string.match, s, p) pcall(string.gsub, s, p, '%0')\n"
                           "pcall(function() for a in string.gmatch(s, p) do end end)\n"
                           "pcall(string.find, s, p, 1, true) pcall(string.rep, s, #p)\n",
                           std::vector<std::string>());
    }
    for (int update = 0; update < 4 && engine.GetScriptCount() > 0; ++update)
        engine.Update();
    return 0;
}

// Ini text, signed or not, from outside: parsed, queried, iterated and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/IniFile.h"
#include "fuzz/FuzzSupport.h"

// Walks the sections and keys of the file twice, first demanding a signature and then not, and
// signs it at the end whatever the passes found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_ini");
    const std::string path = folder + "/input.ini";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    for (bool requireSignature : {true, false})
    {
        VX::IniFile* ini = VX::IniFile::Open(path, requireSignature);
        if (!ini)
            continue;
        ini->SetupSectionIteration();
        for (int sections = 0; sections < 64; ++sections)
        {
            std::string section = ini->NextSection();
            ini->SetupPropertyIteration(section);
            for (std::string key = ini->NextProperty(); !key.empty(); key = ini->NextProperty())
            {
                ini->GetIntValue(section, key, 0);
                ini->GetFloatValue(section, key, 0.0f);
                ini->GetSubValue(section, key, "x", "d");
            }
            // An empty name ends the walk, but only after its properties were iterated, so keys
            // listed under the empty name are queried too.
            if (section.empty())
                break;
        }
        // Only the second pass sets a value, so the pass that demands a signature closes its file
        // without one.
        if (!requireSignature)
            ini->SetValue("Fuzz", "Key", 1);
        VX::IniFile::Close(ini);
    }
    VX::IniFile::Sign(path);
    return 0;
}

/*
 * Splits one ini into many: the outer loop walks the sections of RIVALS, and the inner one copies
 * a section's keys into its own file, closed before the next section starts. Failures collect in
 * one flag.
 */
#include "tools/mapmaker/DefaultHighscores.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/IniFile.h"

namespace fs = std::filesystem;

int MakeDefaultHighscores(int argc, char** argv)
{
    // The caller has already dropped the program name and the subcommand, so argv[0] is RIVALS.
    if (argc != 3)
    {
        std::cerr << "usage: mapmaker highscores RIVALS MAPSECTION OUTDIR\n";
        return 2;
    }
    const std::string section = argv[1];
    const fs::path output = fs::absolute(argv[2]);
    VX::IniFile* rivals = VX::IniFile::Open(argv[0], false);
    std::error_code error;
    fs::create_directories(output, error);
    int written = 0;
    bool good = rivals != nullptr && !error;
    if (good)
        rivals->SetupSectionIteration();
    for (std::string name = good ? rivals->NextSection() : std::string(); good && !name.empty();
         name = rivals->NextSection())
    {
        const fs::path path = output / name;
        // A stale file would keep figures the description no longer has.
        fs::remove(path, error);
        VX::IniFile* file = VX::IniFile::Open(path.string(), true);
        if (file == nullptr)
        {
            good = false;
            break;
        }
        rivals->SetupPropertyIteration(name);
        for (std::string key = rivals->NextProperty(); !key.empty(); key = rivals->NextProperty())
        {
            const std::string value = rivals->GetValue(name, key, "");
            // SetValue stands left of && so the section's remaining keys are still tried after one
            // fails; the outer loop then ends after this file.
            good = file->SetValue(key == "Name" ? "Profile" : section, key, value) && good;
        }
        VX::IniFile::Close(file);
        ++written;
    }
    VX::IniFile::Close(rivals);
    // A RIVALS without sections writes no file and also returns 1.
    if (!good || written == 0)
    {
        std::cerr << "mapmaker: cannot write the highscore files of " << argv[0] << " into " << output << "\n";
        return 1;
    }
    return 0;
}

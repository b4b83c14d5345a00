#pragma once

#include <filesystem>
#include <string>

#include "game/core/LocaleTable.h"

namespace TestSupport
{

// The game's own English texts in the current (scratch) folder, so that the
// screens' captions read as the player sees them.
inline bool UseEnglish()
{
    std::filesystem::create_directories("data/locale");
    std::filesystem::copy_file(std::string(TARNWICK_SOURCE_DIR) + "/data/locale/english.lcl", "data/locale/english.lcl",
                               std::filesystem::copy_options::overwrite_existing);
    return LocaleTable::Get().SetLanguage("english");
}

} // namespace TestSupport

// Locale tables from outside: a language file read as the game picks its
// language, asked for texts, written back and read again.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/core/LocaleTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tables are found relative to the working folder.
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_locale");
        return true;
    }();
    (void)ready;
    if (size > (1u << 20) || !FuzzSupport::WriteFile("data/locale/fuzz.lcl", data, size))
        return 0;
    LocaleTable table;
    if (!table.SetLanguage("fuzz"))
        return 0;
    for (int category = -1; category <= LocaleTable::CATEGORY_COUNT; ++category)
    {
        table.GetText("Missing", category);
        table.GetText("a\\nb", category);
        LocaleTable::Format(table.GetText("%d of %s", category), 3, "four");
    }
    // Whatever was read is written so that it reads back.
    table.SetChanged(true);
    table.Save();
    table.Load("fuzz");
    table.SetChanged(false);
    return 0;
}

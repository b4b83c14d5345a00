/*
 * Checks how localised texts are looked up, stored and formatted, using small .lcl files written
 * into a temporary folder. SetLanguage loads a file into the tables, GetText reads them by key and
 * category number, and Save writes them back sorted by category and then by key. A lookup that
 * finds nothing can leave an entry behind, so reading also affects what is saved. Format is static
 * and uses no table, so its test needs no folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/LocaleTable.h"
#include "tests/support/TempFolder.h"

namespace
{

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// One record of the file format: category, key, text, empty line.
std::string Record(const std::string& category, const std::string& key, const std::string& text)
{
    // An empty text still takes a line, so such a record ends in two empty lines: the text and the
    // separator.
    return category + "\n" + key + "\n" + text + "\n\n";
}

class LocaleTableTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder{"locale"};
};

TEST_F(LocaleTableTest, WithoutALanguageEveryKeyIsMissing)
{
    LocaleTable table;
    // With no language loaded the answer is a fixed word and not the key; the empty key gives an
    // empty text even then.
    EXPECT_EQ("Missing", table.GetText("START", 7));
    EXPECT_EQ("", table.GetText("", 7));
    EXPECT_TRUE(table.Save()); // nothing to save, nothing written
    EXPECT_FALSE(TestSupport::FileExists("data/locale/.lcl"));
}

TEST_F(LocaleTableTest, ReadsTheFormatsEdgeCases)
{
    WriteFile("data/locale/english.lcl",
              Record("preplayui", "START", "Start the game") +
              Record("preplayui", "EMPTY", "") +
              Record("preplayui", "  PADDED  ", "Padded text") +
              Record("preplayui", "START", "Second text") +
              Record("ingameui", "Line\\nBreak", "Two\\nlines") +
              Record("hint", "start", "lower-case key") +
              "preplayui\nLAST\n");
    LocaleTable table;
    ASSERT_TRUE(table.SetLanguage("english"));

    // Texts come back as they stand in the file, so a backslash and an n are kept, whereas a key
    // handed back after a miss has them turned into a line feed.
    struct Case
    {
        const char* key;
        int category;
        const char* text;
    } cases[] = {
        {"START", 7, "Start the game"},     // the first of two texts stays
        {"EMPTY", 7, "EMPTY"},              // an empty text shows the key
        {"PADDED", 7, "Padded text"},       // keys are stored trimmed
        {"  PADDED  ", 7, "  PADDED  "},    // so the untrimmed key misses
        {"Line\nBreak", 8, "Two\\nlines"},  // a real line feed finds the escaped key
        {"start", 14, "lower-case key"},
        {"Start", 14, "Start"},             // keys compare byte for byte
        {"START", 14, "START"},
        {"LAST", 7, "LAST"},                // last record ends after its key
        {"Fresh\\nKey", 3, "Fresh\nKey"},   // a missing key comes back unescaped
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, table.GetText(c.key, c.category)) << c.key;
}

TEST_F(LocaleTableTest, UnknownCategoryOrCarriageReturnsEndTheReading)
{
    // PrePlayUI matches no category, so reading stops there: A is loaded, while C, though well
    // formed, is lost with B. In the second file the first line is read as preplayui plus a
    // carriage return, so not even A gets in.
    WriteFile("data/locale/broken.lcl", Record("preplayui", "A", "Alpha") + Record("PrePlayUI", "B", "Beta") +
                                            Record("preplayui", "C", "Gamma"));
    WriteFile("data/locale/dos.lcl", "preplayui\r\nA\r\nAlpha\r\n\r\n");
    LocaleTable table;
    ASSERT_TRUE(table.SetLanguage("broken"));
    EXPECT_EQ("Alpha", table.GetText("A", 7));
    EXPECT_EQ("C", table.GetText("C", 7));
    ASSERT_TRUE(table.SetLanguage("dos"));
    EXPECT_EQ("A", table.GetText("A", 7));
}

TEST_F(LocaleTableTest, SavedTablesReadBackTheSame)
{
    WriteFile("data/locale/english.lcl", Record("hint", "b", "Bee") + Record("filename", "x.png", "y.png"));
    // The order is by category number, then by key: filename is 0, preplayui 7 and hint 14, and a
    // comes before b. The file written above starts with hint, so saving has to sort.
    std::string expected = Record("filename", "x.png", "y.png") + Record("preplayui", "NEW\\nLINE", "") +
                           Record("hint", "a", "") + Record("hint", "b", "Bee");
    {
        LocaleTable table;
        ASSERT_TRUE(table.SetLanguage("english"));
        // This miss and the next add entries with an empty text, which is what puts both keys in
        // the expected file. The line feed is escaped again, so the key stays on one line.
        EXPECT_EQ("a", table.GetText("a", 14));
        EXPECT_EQ("NEW\nLINE", table.GetText("NEW\nLINE", 7));
        EXPECT_EQ("odd", table.GetText("odd", 40)); // no category name: never written
        ASSERT_TRUE(table.Save());
    }
    EXPECT_EQ(expected, ReadFile("data/locale/english.lcl"));

    LocaleTable again;
    ASSERT_TRUE(again.SetLanguage("english"));
    EXPECT_EQ("y.png", again.GetText("x.png", 0));
    EXPECT_EQ("Bee", again.GetText("b", 14));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(expected, ReadFile("data/locale/english.lcl"));
}

TEST_F(LocaleTableTest, LanguagesComeFromTheLocaleFolder)
{
    WriteFile("data/locale/english.lcl", Record("preplayui", "START", "Start"));
    WriteFile("data/locale/german.lcl", Record("preplayui", "START", "Los"));
    WriteFile("data/locale/settings.ini", "[Startup]\nLocale = german\n");
    LocaleTable table;
    ASSERT_EQ(2u, table.GetLanguages().size());

    EXPECT_TRUE(table.SetLanguage("German")); // file names ignore case
    EXPECT_EQ("Los", table.GetText("START", 7));

    // Not listed: the tables stay, and the name becomes current all the same.
    EXPECT_FALSE(table.SetLanguage("klingon"));
    EXPECT_EQ("klingon", table.GetLanguage());
    EXPECT_EQ("Los", table.GetText("START", 7));
}

TEST_F(LocaleTableTest, ChangedTablesAreWrittenBeforeAnotherLanguageLoads)
{
    WriteFile("data/locale/english.lcl", Record("preplayui", "START", "Start"));
    WriteFile("data/locale/german.lcl", Record("preplayui", "START", "Los"));
    LocaleTable table;
    ASSERT_TRUE(table.SetLanguage("english"));
    table.AddText("QUIT", "Quit", 7);
    // With the flag set, SetLanguage first writes the English tables, QUIT included, then loads
    // German and clears the flag. German replaces English rather than adding to it, so QUIT is not
    // found afterwards.
    table.SetChanged(true);
    ASSERT_TRUE(table.SetLanguage("german"));
    EXPECT_FALSE(table.IsChanged());
    EXPECT_EQ(Record("preplayui", "QUIT", "Quit") + Record("preplayui", "START", "Start"),
              ReadFile("data/locale/english.lcl"));
    EXPECT_EQ("QUIT", table.GetText("QUIT", 7));
}

TEST_F(LocaleTableTest, CategoryNamesAreExact)
{
    // Valid numbers run from 0 to 21; an unknown name gives -1, and a number outside the range
    // gives an empty name.
    EXPECT_EQ(0, LocaleTable::GetCategoryIndex("filename"));
    EXPECT_EQ(16, LocaleTable::GetCategoryIndex("ressourcetype"));
    EXPECT_EQ(21, LocaleTable::GetCategoryIndex("DUMMY - THIS CATEGORY SHOULDN'T BE HERE!"));
    EXPECT_EQ(-1, LocaleTable::GetCategoryIndex("FILENAME"));
    EXPECT_EQ(-1, LocaleTable::GetCategoryIndex(""));
    EXPECT_EQ("bossname", LocaleTable::GetCategoryName(20));
    EXPECT_EQ("", LocaleTable::GetCategoryName(22));
    EXPECT_EQ("", LocaleTable::GetCategoryName(-1));
}

TEST_F(LocaleTableTest, ShippedEnglishTableReads)
{
    std::string shipped = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/data/locale/english.lcl");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(std::string::npos, shipped.find('\r'));
    // Save must write to a copy, not to the shipped file. A lookup that missed would add a record,
    // so the final comparison also proves the lookups below were hits. The last one needs that:
    // its text equals its key and would look the same after a miss.
    WriteFile("data/locale/english.lcl", shipped);
    LocaleTable table;
    ASSERT_TRUE(table.SetLanguage("english"));
    EXPECT_EQ("Unnamed", table.GetText("UNNAMED", 7));
    EXPECT_EQ("Assassin", table.GetText("ASSASSIN", 5));
    EXPECT_EQ("Food", table.GetText("FOOD", 16));
    EXPECT_EQ("Game saved!", table.GetText("GAME SAVED!", 3));
    EXPECT_EQ("data/sound/voice/", table.GetText("data/sound/voice/", 0));
    // Every record was read: saving the table gives the shipped file back.
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(shipped, ReadFile("data/locale/english.lcl"));
}

TEST(LocaleTableFormatTest, FormatsOnlyWhenTheTextMatchesItsArguments)
{
    EXPECT_EQ("3 of 7 done", LocaleTable::Format("%d of %d done", 3, 7));
    EXPECT_EQ("Pelno: 12.50$", LocaleTable::Format("%s: %.2f$", std::string("Pelno"), 12.5));
    EXPECT_EQ("[  ab] 100%", LocaleTable::Format("[%4s] %u%%", "ab", 100u));
    EXPECT_EQ("x=-5 c=A", LocaleTable::Format("x=%ld c=%c", -5L, 'A'));
    EXPECT_EQ("no codes", LocaleTable::Format("no codes"));

    // Each text gets the single integer 42 and must come back untouched, because its codes want
    // another type, want more arguments, or have a form that Format does not take.
    struct Case
    {
        const char* text;
    } refused[] = {{"%s lost %s"}, {"%n"}, {"%*d"}, {"%p"}, {"%"}, {"%1$d"}};
    for (const Case& c : refused)
        EXPECT_EQ(c.text, LocaleTable::Format(c.text, 42)) << c.text;
    // A mismatch in type or number refuses the whole text: in the last line %d has its 1, but the
    // 2 has no code, so nothing is filled in.
    EXPECT_EQ("%d", LocaleTable::Format("%d", "text"));
    EXPECT_EQ("%s", LocaleTable::Format("%s", 1.5));
    EXPECT_EQ("%d and more", LocaleTable::Format("%d and more", 1, 2));
}

} // namespace

/*
 * Checks how font styles are read from an ini file and looked up by a key made of section,
 * asterisk and name. A key without a usable entry answers with Arial 16, so a lookup alone cannot
 * tell a missing style from one set to just that. For this reason the test over the project's own
 * fonts.ini also reads the ini file directly, and then looks for the font file that the style
 * leads to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/IniFile.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/FontTable.h"

namespace
{
// Writes fonts.ini to a relative path and loads it from there, so a second call in the same folder
// replaces the file; the returned pointer owns the table.
std::unique_ptr<FontTable> LoadText(const std::string& text)
{
    TestSupport::WriteFile("fonts.ini", text);
    return std::unique_ptr<FontTable>(FontTable::Load("fonts.ini"));
}
} // namespace

TEST(FontTable, ParsesStylesAndFallsBackForMissingOrBrokenOnes)
{
    TestSupport::TempFolder folder("fonttable");
    std::unique_ptr<FontTable> table = LoadText("[PrePlayMenu]\n"
                                                "Buttons=19 Impact\n"
                                                "Titles=  29 \t Times   New\tRoman  \n"
                                                "Bare=12\n"
                                                "Word=Impact\n"
                                                "Empty=\n"
                                                "Twice=10 Arial\n"
                                                "Twice=14 Courier New\n"
                                                "[HUD]\n"
                                                "HelpBar=-3 Arial\n");
    struct Case
    {
        const char* key;
        const char* name;
        int size;
    };
    // The fallback replaces name and size together: Bare=12 gives Arial 16, not Arial 12.
    const Case cases[] = {
        {"PrePlayMenu*Buttons", "Impact", 19},
        {"PrePlayMenu*Titles", "Times New Roman", 29}, // runs of blanks and tabs collapse
        {"PrePlayMenu*Bare", "Arial", 16},             // a size without a name gives no entry
        {"PrePlayMenu*Word", "Arial", 16},             // no size
        {"PrePlayMenu*Empty", "Arial", 16},
        {"PrePlayMenu*Twice", "Courier New", 14},      // the last definition wins
        {"HUD*HelpBar", "Arial", -3},                  // the size is handed on unchanged
        {"prePlayMenu*Buttons", "Arial", 16},          // keys are case-sensitive
        {"PrePlayMenu*Unknown", "Arial", 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        FontStyle style = table->GetFont(c.key);
        EXPECT_EQ(c.name, style.name);
        EXPECT_EQ(c.size, style.size);
    }
}

TEST(FontTable, MissingFileGivesAnEmptyTable)
{
    TestSupport::TempFolder folder("fonttable");
    // Load still returns a table here, and the lookup falls back as it does for an unknown key.
    std::unique_ptr<FontTable> table(FontTable::Load("no/such/fonts.ini"));
    FontStyle style = table->GetFont("PrePlayMenu*Buttons");
    EXPECT_EQ("Arial", style.name);
    EXPECT_EQ(16, style.size);
}

TEST(FontTable, OurFontsFileNamesEveryStyleTheInterfaceAsksFor)
{
    std::unique_ptr<FontTable> table(FontTable::Load(TARNWICK_SOURCE_DIR "/data/user_interface/fonts.ini"));
    const char* keys[] = {"PrePlayMenu*Buttons", "PrePlayMenu*Titles", "PrePlayMenu*Text", "PrePlayMenu*Chat",
                          "PrePlayMenu*Rows",
                          "Options*Texts", "AmmoBar*Texts", "ResourceBar*Texts", "BuyWeapons*Headline",
                          "BuyWeapons*Weapons", "BuyWeapons*Prices", "BuyWeapons*TypeCount", "BuyWeapons*Deliver",
                          "BuyWeapons*Buttons", "CharacterInfo*Text", "HUD*HelpBar", "HallOfFame*Headlines",
                          "HallOfFame*Victory", "HallOfFame*KillsNSkills", "InformationDialog*Headlines",
                          "InformationDialog*MainText", "InformationDialog*Buttons", "InGameLobby*Headline",
                          "InGameLobby*Text", "InGameLobby*Buttons", "NPCDialog*Texts", "NPCDialog*Buttons",
                          "SplashScreen*Headline", "SplashScreen*Text", "SplashScreen*StatusText",
                          "SplashScreen*UnlockedHeadline", "TelephoneView*InfoLine", "VisualTimer*Texts",
                          "WinLose*Text", "OnScreenMessageList*Font"};
    VX::IniFile* ini = VX::IniFile::Open(TARNWICK_SOURCE_DIR "/data/user_interface/fonts.ini", false);
    ASSERT_NE(nullptr, ini);
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        // HUD*HelpBar splits into HUD and HelpBar, the latter starting one past the section's
        // length. A key added to the list needs its asterisk: without one the length would be npos
        // and building the string would throw.
        std::string section(key, std::string(key).find('*'));
        // An EXPECT and not an ASSERT, so that one bad key neither hides the others nor skips the
        // Close after the loop.
        EXPECT_FALSE(ini->GetValue(section, std::string(key).substr(section.size() + 1), "").empty());
        FontStyle style = table->GetFont(key);
        // Every style must be a font the build bakes.
        std::string baked = std::string(TARNWICK_GAME_DIR) + "/data/fonts/ansi/";
        // The folder is the font's name without its spaces: Times New Roman at 29 would lead to
        // TimesNewRoman/29.vxf.
        for (char ch : style.name)
            if (ch != ' ')
                baked += ch;
        baked += "/" + std::to_string(style.size) + ".vxf";
        EXPECT_TRUE(TestSupport::FileExists(baked)) << baked;
    }
    VX::IniFile::Close(ini);
}

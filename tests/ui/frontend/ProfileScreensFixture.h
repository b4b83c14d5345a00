#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/UILayers.h"

namespace ProfileScreensTest
{
// The screens' faces in the test font's shape: every character is `advance`
// pixels wide, so text widths are the characters times the size's advance.
inline void WriteFace(const std::string& face, int size, float advance)
{
    namespace fs = std::filesystem;
    UiTest::WriteTestFont("facework", size, advance, float(size));
    fs::create_directories("fonts/" + face);
    fs::rename("facework/Test/" + std::to_string(size) + ".vxf", "fonts/" + face + "/" + std::to_string(size) + ".vxf");
}

// A signed profile file as the game writes it.
inline void WriteSigned(const std::string& path, const std::string& text)
{
    TestSupport::WriteFile(path, text);
    VX::IniFile::Sign(path);
}

inline std::string Read(const std::string& path, const std::string& section, const std::string& key)
{
    VX::IniFile* file = VX::IniFile::Open(path, true);
    std::string value = file ? file->GetValue(section, key, "<none>") : "<no file>";
    VX::IniFile::Close(file);
    return value;
}

inline bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The front end with its main menu built and the opening over, a current
// profile in gProfile and the faces "Impact" and "Times New Roman" with a fixed
// advance per size.
class ProfileScreensFixture : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        for (int size : {15, 17, 18, 19, 20, 23, 24, 26, 29})
        {
            WriteFace("Impact", size, 10.0f);
            WriteFace("TimesNewRoman", size, 8.0f);
        }
        std::filesystem::create_directories("data/user_interface/menu");
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/menu/bg.dds",
                                   "data/user_interface/menu/bg.dds");
        ASSERT_TRUE(TestSupport::UseEnglish());
        gKeyBindingTable.Init();
        UILayers::Create();
    }
    void TearDown() override
    {
        MainMenu::Destroy();
        UILayers::Destroy();
        if (gProfile == mProfile.get())
            gProfile = nullptr;
        mProfile.reset();
        UiTest::UiFixture::TearDown();
    }

    // Profiles with idents 11, 12, ... made oldest first, and the profile at
    // position `current` selected; the menu is built without opening a screen.
    void MakeProfiles(int count, int current)
    {
        mIdents.clear();
        for (int i = 0; i < count; ++i)
        {
            const int ident = 11 + i;
            WriteSigned(PROFILE::GetProfileFileName(ident), "[Profile]\nName=Player " + std::to_string(i + 1) +
                                                                 "\nTimestamp=" + std::to_string(100 + i) + "\n");
            for (int n = 0; n < 4; ++n)
                WriteSigned(PROFILE::GetHiscoreFileName(ident, n), "[Profile]\nName=Player\n");
            mIdents.push_back(ident);
        }
        if (count > 0)
            TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=" + std::to_string(mIdents[current]) + "\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
    }

    void BuildMenu()
    {
        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        gPrePlayLoop.SetState(0);
    }

    // The opening's end opens the profile menu.
    void OpenProfileMenu()
    {
        BuildMenu();
        MainMenu::SkipOpening();
    }

    static void Click(VX::Widget* widget)
    {
        widget->OnMouseDown(0, 1, 1);
        widget->OnMouseUp(0, 1, 1);
    }

    std::unique_ptr<PROFILE> mProfile;
    std::vector<int> mIdents;
};
} // namespace ProfileScreensTest

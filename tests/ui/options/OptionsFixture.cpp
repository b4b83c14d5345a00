/*
 * Builds a working main menu in a test directory for the option page tests and gives them mouse
 * helpers that aim at the widgets' real screen positions. Start-up goes from the ground up: texts,
 * art, fonts, input, render options, sound, layers and last the menu. The profile page fixture
 * adds default key bindings and a fresh profile on top, and reads settings back from the profile's
 * ini file.
 */
#include "tests/ui/options/OptionsFixture.h"

#include <filesystem>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "engine/ui/Slider.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/LocaleTable.h"
#include "game/core/RenderOptions.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/UILayers.h"
#include "ui/options/OptionSlider.h"

namespace OptionsTest
{
void OptionsFixture::SetUp()
{
    UiTest::UiFixture::SetUp();
    ASSERT_TRUE(TestSupport::UseEnglish());
    // Art is found by relative path, so the working directory gets a copy of the background and a
    // link to the Options folder.
    const std::string art = std::string(TARNWICK_GAME_DIR) + "/data/user_interface/";
    std::filesystem::create_directories("data/user_interface/menu");
    std::filesystem::copy_file(art + "menu/bg.dds", "data/user_interface/menu/bg.dds");
    std::filesystem::create_directory_symlink(art + "Options", "data/user_interface/Options");
    TestSupport::WriteFile("fonts.ini", "[Options]\nTexts=16 Test\n");
    gFontTable = FontTable::Load("fonts.ini");
    StartInput();
    // These options are global; TearDown puts the saved ones back so that a test's changes do not
    // reach the next.
    mSavedRenderOptions = gRenderOptions;
    gRenderOptions = RenderOptions();
    gRenderOptions.Init();
    // The test device has to be in place before Initialize, so that sound starts on it.
    Sound::UseDevice(&mDevice);
    ASSERT_TRUE(Sound::Initialize());
    UILayers::Create();
    ASSERT_TRUE(MainMenu::Build());
    MainMenu::Show(true);
    MainMenu::SkipOpening();
    gPrePlayLoop.SetState(0);
    Frame();
    // The opening ends in the profile menu; these tests build their pages on
    // the bare menu themselves.
    if (ProfileMenu* menu = gMainMenu->GetProfileMenu())
        menu->Destroy();
}

void OptionsFixture::TearDown()
{
    // The menu goes before the layers, sound and fonts it was built with, and the test device is
    // unhooked only once sound has shut down.
    MainMenu::Destroy();
    UILayers::Destroy();
    gRenderOptions.Destroy();
    gRenderOptions = mSavedRenderOptions;
    Sound::Deinitialize();
    Sound::UseDevice(nullptr);
    delete gFontTable;
    gFontTable = nullptr;
    UiTest::UiFixture::TearDown();
}

void OptionsFixture::MoveTo(int x, int y)
{
    // The position goes to the input object as well as to the widgets, so code that reads either
    // one sees the same place.
    if (gInput)
    {
        gInput->mMouseX = float(x);
        gInput->mMouseY = float(y);
    }
    gRootContainer->OnMouseMove(x, y);
}

void OptionsFixture::ClickAt(int x, int y)
{
    MoveTo(x, y);
    gRootContainer->OnMouseDown(0, x, y);
    gRootContainer->OnMouseUp(0, x, y);
}

void OptionsFixture::Centre(VX::Widget* widget, int* x, int* y)
{
    int w = 0, h = 0;
    widget->GetAbsolutePosition(x, y);
    widget->GetSize(&w, &h);
    *x += w / 2;
    *y += h / 2;
}

void OptionsFixture::Click(VX::Widget* widget)
{
    int x = 0, y = 0;
    Centre(widget, &x, &y);
    ClickAt(x, y);
}

void OptionsFixture::Frame() { gMainMenu->Update(); }

// The two bracketed texts keep a missing file apart from a missing key when a comparison fails.
std::string OptionsFixture::ReadIni(const std::string& file, const std::string& section, const std::string& key)
{
    VX::IniFile* ini = VX::IniFile::Open(file);
    if (!ini)
        return "<no file>";
    std::string value = ini->GetValue(section, key, "<none>");
    VX::IniFile::Close(ini);
    return value;
}

void OptionsFixture::StepRow(OptionSlider& row, bool right)
{
    Slider* slider = row.GetSlider();
    int sx = 0, sy = 0;
    slider->GetAbsolutePosition(&sx, &sy);
    int tx = 0, ty = 0;
    slider->GetChildPosition(reinterpret_cast<VX::Widget*>(slider->GetThumb()), &tx, &ty);
    // Presses the track 2 pixels beside the thumb, counted as 40 wide. With sx = 250 and tx = 100
    // that is x = 392 on the right or 348 on the left.
    ClickAt(right ? sx + tx + 40 + 2 : sx + tx - 2, sy + 5);
}

void OptionsFixture::DragTo(OptionSlider& row, int step)
{
    Slider* slider = row.GetSlider();
    int tx = 0, ty = 0;
    Centre(reinterpret_cast<VX::Widget*>(slider->GetThumb()), &tx, &ty);
    int sx = 0, sy = 0;
    slider->GetAbsolutePosition(&sx, &sy);
    // Aims the thumb's centre, 20 pixels in from its left edge, at the wanted step. With sx = 250
    // and a step width of 10, step 3 gives 250 + 30 + 20 = 300.
    const int target = sx + int(float(step) * slider->GetStepWidth()) + 20;
    MoveTo(tx, ty);
    // The press must land on the thumb itself, since one on the track beside it would move a
    // single step instead of starting a drag.
    gRootContainer->OnMouseDown(0, tx, ty);
    MoveTo(target, ty);
    gRootContainer->OnMouseUp(0, target, ty);
}

void ProfilePageFixture::SetUp()
{
    OptionsFixture::SetUp();
    // The table is global, so it is reset here to clear what an earlier test bound.
    gKeyBindingTable.Init();
    gProfile = new PROFILE();
    gProfile->Init();
    ASSERT_GT(gProfile->GetIdent(), 0);
}

void ProfilePageFixture::TearDown()
{
    delete gProfile;
    gProfile = nullptr;
    OptionsFixture::TearDown();
}

std::string ProfilePageFixture::Stored(const char* section, const char* key)
{
    // Opens the file by name instead of asking the page or the binding table, so a test sees what
    // was stored and not what is merely shown.
    VX::IniFile* file = VX::IniFile::Open(PROFILE::GetProfileFileName(gProfile->GetIdent()), true);
    if (!file)
        return "<no file>";
    std::string value = file->GetValue(section, key, "<none>");
    VX::IniFile::Close(file);
    return value;
}
} // namespace OptionsTest

/*
 * Brings up a window, the interface's shared globals and, on request, a profile, a network and the
 * main menu, then lets a test draw frames and measure their pixels. StartScreen comes first and
 * StopScreen last; between them Draw fills mPixels, which Save, At and the counting methods read.
 * The flags set on the way up tell StopScreen which parts it has to take down. A failed ASSERT
 * leaves only the method it stands in, so callers ask StartedScreen() before going on.
 */
#include "tests/ui/frontend/UiScreenshotFixture.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/LocaleTable.h"
#include "platform/net/NetSession.h"
#include "game/core/Profile.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"

namespace UiScreenshot
{
// Static because the timer takes a plain function as its clock source, which has no fixture to
// read from.
double Fixture::sNow = 0.0;

double Fixture::SteppedClock()
{
    return sNow;
}

Fixture::Fixture() = default;
Fixture::~Fixture() = default;

void Fixture::StartScreen(const char* folder, Clock clock)
{
    // The skip returns from here before mShot exists, so mStarted stays false and StopScreen finds
    // nothing to undo.
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    StartScreenSteps(folder, clock);
}

void Fixture::StartScreenSteps(const char* folder, Clock clock)
{
    mShot.reset(new TestSupport::GlScreenshot(folder));
    // The link is made in the current directory, and the relative data/ paths below are read
    // through it. This call throws if the link cannot be made.
    std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
    ASSERT_TRUE(mShot->Start());
    // The size is set before the root container and the layers are built, and before GetScreenSize
    // fills mWidth and mHeight.
    if (mWantedWidth > 0 && mWantedHeight > 0)
        gRenderer->SetDisplayMode(1, mWantedWidth, mWantedHeight, 0);
    // A timer some other fixture left running stays theirs.
    mOwnTimer = clock != Clock::NONE && VX::gTimer == nullptr;
    if (mOwnTimer)
        VX::Timer::Initialize();
    mSteppedClock = clock == Clock::STEPPED;
    if (mSteppedClock)
    {
        // Set before the clock is handed over, so the first reading is 50 and not what an earlier
        // test left in the static.
        sNow = 50.0;
        VX::Timer::SetClockSource(&SteppedClock);
    }
    VX::TextureManager::Initialize();
    FontManager::SetBasePath("data/fonts/ansi");
    FontManager::SetTextScale(1.0f);
    LocaleTable::Get().SetLanguage("english");
    gFontTable = FontTable::Load("data/user_interface/fonts.ini");
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    UILayers::Create();
    gRenderer->GetScreenSize(&mWidth, &mHeight);
    // Set last: a start that failed on the way counts as not started.
    mStarted = true;
}

void Fixture::StartProfile()
{
    mProfile.reset(new PROFILE());
    mProfile->Init();
    // gProfile only borrows the profile; mProfile owns it.
    gProfile = mProfile.get();
}

void Fixture::StartNetwork(bool withNetworkCarrier)
{
    if (withNetworkCarrier)
    {
        // A base of this run's own, so that two runs at once do not meet.
        static const uint16_t base = uint16_t(23000 + std::random_device()() % 20000);
        mNetworkCarrier = true;
        // The base lies between 23000 and 42999 and is drawn once per process, so later tests
        // reuse it. With 23000 the query port below becomes 23001.
        Net::NetSession::SetDefaultPort(base);
        // A run that gives its own query ports and search address keeps them.
        mOwnQueryPort = std::getenv("TARNWICK_QUERY_PORT") == nullptr;
        if (mOwnQueryPort)
            setenv("TARNWICK_QUERY_PORT", std::to_string(base + 1).c_str(), 1);
        setenv("TARNWICK_DISCOVERY_ADDRESS", "127.0.0.1", 0);
        VX::Network::RegisterNetworkCarrier(&VX::DirectPlayNetworkImpl::Instance());
    }
    mNetwork = VX::Network::Initialize();
    ASSERT_TRUE(mNetwork);
}

void Fixture::OpenMainMenu()
{
    // Set before Build, so that CloseMainMenu also destroys a menu whose building failed.
    mMainMenu = true;
    ASSERT_TRUE(MainMenu::Build());
    MainMenu::Show(true);
    MainMenu::SkipOpening();
}

void Fixture::CloseMainMenu()
{
    if (mMainMenu)
        MainMenu::Destroy();
    // Clearing the flag lets a test close the menu early; StopScreen's own call then does nothing.
    mMainMenu = false;
}

void Fixture::StopScreen()
{
    // After a skip there is no mShot; after a failed start there is one, and only that is
    // finished.
    if (!mStarted)
    {
        if (mShot)
            mShot->Finish();
        return;
    }
    CloseMainMenu();
    if (mNetwork)
        VX::Network::Deinitialize();
    mNetwork = false;
    if (mNetworkCarrier)
    {
        // The carrier is taken back only after the network has been deinitialised.
        VX::Network::RegisterNetworkCarrier(nullptr);
        Net::NetSession::SetDefaultPort(0);
        if (mOwnQueryPort)
            unsetenv("TARNWICK_QUERY_PORT");
    }
    mNetworkCarrier = false;
    // A profile that a test put in place of this one is left alone.
    if (gProfile == mProfile.get())
        gProfile = nullptr;
    mProfile.reset();
    UILayers::Destroy();
    delete gFontTable;
    gFontTable = nullptr;
    delete gRootContainer;
    gRootContainer = nullptr;
    VX::TextureManager::Deinitialize();
    if (mSteppedClock)
        VX::Timer::SetClockSource(nullptr);
    if (mOwnTimer)
        VX::Timer::Deinitialize();
    mShot->Finish();
    mStarted = false;
}

void Fixture::Draw()
{
    // Four bytes a pixel, cleared first so that a failed draw cannot pass off the previous frame
    // as its own.
    mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
    ASSERT_TRUE(mShot->DrawRoot(mWidth, mHeight, mPixels.data(), [this]() { DrawAfterTheWidgets(); }));
}

bool Fixture::Save(const std::string& name) const
{
    return TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/" + name, mWidth, mHeight,
                                               mPixels.data());
}

Rgb Fixture::At(int x, int y) const
{
    // Rows are stored bottom up while y counts from the top. At 800 x 600, (10, 0) is pixel 599 *
    // 800 + 10 = 479210, at byte 1916840. The point must lie inside the last drawn frame.
    const unsigned char* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

int Fixture::Distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool Fixture::Near(Rgb a, Rgb b, int tolerance)
{
    return Distance(a, b) <= tolerance;
}

int Fixture::CountNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
{
    int count = 0;
    // x1 and y1 are not counted themselves: 0 to 4 covers four columns.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Near(At(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

int Fixture::LitIn(int x0, int y0, int x1, int y1) const
{
    // Area less the near-black pixels. The channels' sum decides: 10, 10, 10 adds up to 30 and is
    // still black, 11, 10, 10 is lit.
    return (x1 - x0) * (y1 - y0) - CountNear(x0, y0, x1, y1, Rgb{0, 0, 0}, 30);
}

std::string Fixture::Describe(int x, int y) const
{
    const Rgb c = At(x, y);
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(c.r) + ", " +
           std::to_string(c.g) + ", " + std::to_string(c.b);
}
} // namespace UiScreenshot

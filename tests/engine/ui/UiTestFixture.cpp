/*
 * Builds the world a widget test runs in and takes it down again. SetUp puts a renderer module, a
 * config and a generated font into a temporary folder, then starts the renderer, the texture
 * manager and the root container in that order; TearDown undoes this from the top down. Widgets
 * under test hang below gRootContainer, and what they draw lands in mRecording. ProbeWidget turns
 * the events it gets into "name:event" strings in a log that several probes may share, so one list
 * shows their order.
 */
#include "tests/engine/ui/UiTestFixture.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "platform/input/ScriptedInput.h"
#include "renderers/RendererNull/RendererNullRecording.h"

namespace fs = std::filesystem;

namespace UiTest
{

namespace
{
void PutInt(std::string& out, int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

void PutFloat(std::string& out, float v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
} // namespace

// The glyph table has 256 records of 24 bytes (four floats, an int, a float), so the file is 20 +
// 6144 + 16 = 6180 bytes. Characters outside 32 to 126 keep a record too, with a zero advance.
void WriteTestFont(const std::string& folder, int size, float advance, float lineHeight)
{
    std::string bytes = "VXF1";
    const int w = 4;
    const int h = 4;
    PutInt(bytes, w);
    PutInt(bytes, h);
    PutFloat(bytes, advance);
    PutFloat(bytes, lineHeight);
    for (int glyph = 0; glyph < 256; ++glyph)
    {
        PutFloat(bytes, 0.0f);
        PutFloat(bytes, 0.0f);
        PutFloat(bytes, 1.0f);
        PutFloat(bytes, 1.0f);
        const bool printable = glyph >= 32 && glyph < 127;
        PutInt(bytes, printable ? 1 : 0);
        PutFloat(bytes, printable ? advance : 0.0f);
    }
    bytes.append(size_t(w * h), char(0xFF));
    TestSupport::WriteFile(folder + "/Test/" + std::to_string(size) + ".vxf", bytes);
}

void UiFixture::SetUp()
{
    mFolder.reset(new TestSupport::TempFolder("ui"));
    fs::create_directories("Renderers");
    fs::create_symlink(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so", "Renderers/RendererNull.so");
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=\n");
    WriteTestFont("fonts", 16, 10.0f, 16.0f);
    FontManager::SetBasePath("fonts");
    FontManager::SetTextScale(1.0f);

    VX::RendererFactory::SetSearchPath("Renderers/");
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    ASSERT_NE(gRenderer, nullptr);
    ASSERT_TRUE(VX::TextureManager::Initialize());
    gRenderer->GetScreenSize(&mScreenWidth, &mScreenHeight);

    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);

    mRecording = GetRendererNullRecording();
    ASSERT_NE(mRecording, nullptr);
    mRecording->mEnabled = true;
    // Cleared last, so that a test finds none of the calls made while starting up.
    mRecording->Clear();
}

void UiFixture::StartInput()
{
    PlatformInput::ScriptedInput::Reset();
    ASSERT_TRUE(Input::Initalize());
    ASSERT_NE(gInput, nullptr);
}

void UiFixture::TearDown()
{
    // Runs for tests that did not call StartInput as well. Widgets go before the textures, and the
    // textures before the renderer.
    Input::Deinitialize();
    PlatformInput::ScriptedInput::Reset();
    delete gRootContainer;
    gRootContainer = nullptr;
    VX::TextureManager::Deinitialize();
    VX::RendererFactory::CleanUpRenderer();
    mRecording = nullptr;
    mFolder.reset();
}

ProbeWidget::ProbeWidget(Container* parent, const std::string& name, std::vector<std::string>* log)
    : VX::Widget(parent), mName(name), mLog(log)
{
}

void ProbeWidget::Log(const std::string& what)
{
    // A null log drops the entry, while the mouse handlers still store the last position.
    if (mLog)
        mLog->push_back(mName + ":" + what);
}

void ProbeWidget::OnMouseDown(int, int x, int y)
{
    mLastX = x;
    mLastY = y;
    Log("down");
}

void ProbeWidget::OnMouseUp(int, int x, int y)
{
    mLastX = x;
    mLastY = y;
    Log("up");
}

void ProbeWidget::OnMouseEnter() { Log("enter"); }
void ProbeWidget::OnMouseLeave() { Log("leave"); }

void ProbeWidget::OnMouseMove(int x, int y)
{
    mLastX = x;
    mLastY = y;
    Log("move");
}

void ProbeWidget::OnMouseHover() { Log("hover"); }
void ProbeWidget::OnKeyDown(int key, bool, bool, bool) { Log("key" + std::to_string(key)); }

bool ProbeWidget::TakeFocus()
{
    // Logged before the answer, so a refusal leaves a trace too.
    Log(mAcceptFocus ? "take" : "refuse");
    return mAcceptFocus;
}

void ProbeWidget::LoseFocus() { Log("lose"); }

} // namespace UiTest

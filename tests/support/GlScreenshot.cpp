/*
 * Starts the OpenGL renderer module, draws the root container through it and reads the pixels
 * back, which can then be saved as a TGA. Start must succeed before DrawRoot or ReadPixels, since
 * it looks up the glReadPixels pointer they call unchecked. ReadCurrentFrame looks it up afresh
 * and needs no such state. Finish shuts the renderer down; the destructor only drops a GL library
 * reference still held.
 */
#include "tests/support/GlScreenshot.h"

#include <fstream>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/ui/Container.h"
#include "tests/support/RendererModule.h"

namespace TestSupport
{

bool GlScreenshot::HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display, the same as an unset one.
    return display && *display;
}

GlScreenshot::GlScreenshot(const std::string& folderName) : mFolder(folderName)
{
    InstallRendererModule("RendererOGL.so");
}

GlScreenshot::~GlScreenshot()
{
    if (mGl)
        dlclose(mGl);
}

bool GlScreenshot::Start()
{
    VX::RendererFactory::SetSearchPath("Renderers/");
    if (!VX::RendererFactory::InitializeRenderer(true))
    {
        ADD_FAILURE() << "the OpenGL module did not start";
        return false;
    }
    // The module's context is current on this thread; the GL library is
    // already loaded by the module, so only a reference is taken here.
    mGl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    mReadPixels = mGl ? reinterpret_cast<ReadPixelsFunc>(dlsym(mGl, "glReadPixels")) : nullptr;
    if (!mReadPixels)
    {
        ADD_FAILURE() << "glReadPixels not found in the module's GL library";
        return false;
    }
    return true;
}

void GlScreenshot::ReadPixels(int width, int height, void* rgba) const
{
    mReadPixels(0, 0, width, height, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, rgba);
}

bool GlScreenshot::WriteTga(const std::string& path, int width, int height, const unsigned char* rgba)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    unsigned char header[18] = {};
    // Type 2 is uncompressed true colour; descriptor byte 17 stays zero, which puts the first row
    // at the bottom, as glReadPixels delivers it.
    header[2] = 2;
    // Sizes are little-endian: a width of 800 (0x320) is stored as 0x20, 0x03.
    header[12] = (unsigned char)(width & 0xFF);
    header[13] = (unsigned char)(width >> 8);
    header[14] = (unsigned char)(height & 0xFF);
    header[15] = (unsigned char)(height >> 8);
    header[16] = 32;
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    const size_t bytes = size_t(width) * size_t(height) * 4;
    for (size_t i = 0; i < bytes; i += 4)
    {
        // TGA stores blue first; alpha is forced opaque whatever the frame held.
        unsigned char bgra[4] = {rgba[i + 2], rgba[i + 1], rgba[i], 255};
        out.write(reinterpret_cast<const char*>(bgra), 4);
    }
    return bool(out);
}

bool GlScreenshot::ReadCurrentFrame(int width, int height, void* rgba)
{
    // RTLD_NOLOAD gives null unless the library is already loaded; rgba is then left untouched and
    // the result is false.
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    ReadPixelsFunc read = gl ? reinterpret_cast<ReadPixelsFunc>(dlsym(gl, "glReadPixels")) : nullptr;
    if (read)
        read(0, 0, width, height, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, rgba);
    if (gl)
        dlclose(gl);
    return read != nullptr;
}

void GlScreenshot::Finish()
{
    if (mGl)
        dlclose(mGl);
    // Cleared so that the destructor does not close the handle a second time.
    mGl = nullptr;
    mReadPixels = nullptr;
    VX::RendererFactory::CleanUpRenderer();
}

bool GlScreenshot::DrawRoot(int width, int height, unsigned char* rgba,
                            const std::function<void()>& afterWidgets) const
{
    if (!gRenderer || !gRootContainer || !gRenderer->BeginFrame())
        return false;
    gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
    Renderer::SetDefaultStates(gRenderer);
    gRenderer->SetRenderState(0, 0);
    VX::Matrix identity;
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRootContainer->Draw(0, 0);
    if (afterWidgets)
        afterWidgets();
    // Read after the callback and before EndFrame, so the picture includes what afterWidgets drew.
    ReadPixels(width, height, rgba);
    gRenderer->EndFrame();
    return true;
}

} // namespace TestSupport

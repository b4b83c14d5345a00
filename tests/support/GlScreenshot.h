#pragma once

#include <functional>
#include <string>

#include "tests/support/TempFolder.h"

namespace TestSupport
{

// The OpenGL module running in a temporary folder, with the frame read back
// through the GL library it brought in. The folder is current and holds the
// module and its config/system.ini from construction on, so a test can add
// its own data before Start().
class GlScreenshot
{
public:
    // Screenshots need an X display (run under xvfb-run -a).
    static bool HaveDisplay();

    explicit GlScreenshot(const std::string& folderName);
    ~GlScreenshot();
    GlScreenshot(const GlScreenshot&) = delete;
    GlScreenshot& operator=(const GlScreenshot&) = delete;

    // Starts the module and finds glReadPixels; reports what failed.
    bool Start();
    // RGBA bytes of the frame buffer's bottom-left width x height pixels.
    void ReadPixels(int width, int height, void* rgba) const;
    // One frame of the interface's root container on a cleared screen, then
    // what the caller draws after the widget tree, read back into rgba
    // (width x height x 4 bytes); false when no frame began.
    bool DrawRoot(int width, int height, unsigned char* rgba,
                  const std::function<void()>& afterWidgets = nullptr) const;
    // The same read-back for a module some other fixture started; false when
    // no GL library is loaded.
    static bool ReadCurrentFrame(int width, int height, void* rgba);
    // Writes RGBA pixels read back bottom row first as an uncompressed TGA
    // (which is stored bottom row first too).
    static bool WriteTga(const std::string& path, int width, int height, const unsigned char* rgba);
    // Lets go of the GL library and shuts the module down.
    void Finish();

private:
    typedef void (*ReadPixelsFunc)(int, int, int, int, unsigned, unsigned, void*);

    TempFolder mFolder;
    void* mGl = nullptr;
    ReadPixelsFunc mReadPixels = nullptr;
};

} // namespace TestSupport

// The OpenGL renderer module. It opens the game's window through SDL2 with a
// compatibility-profile context (the fixed-function lights, alpha test, blend
// factors and stencil operations of the renderer interface all exist there) and
// registers the "sys.screenshot" console command.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLight.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif

namespace
{

const char* const WINDOW_CLASS = "Tarnwick_Window_31337";
const char* const WINDOW_TITLE = "Tarnwick";
const int DEFAULT_WIDTH = 1024;
const int DEFAULT_HEIGHT = 768;

typedef void(APIENTRY* CompressedTexImage2DFunc)(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                                 GLsizei height, GLint border, GLsizei imageSize, const void* data);

GLenum CompareFunction(int code)
{
    static const GLenum functions[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return code >= 0 && code < 8 ? functions[code] : GL_ALWAYS;
}

GLenum StencilOperation(int code)
{
    static const GLenum operations[6] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return code >= 0 && code < 6 ? operations[code] : GL_KEEP;
}

GLenum BlendFactor(int code)
{
    static const GLenum factors[10] = {GL_ZERO,      GL_ONE,           GL_SRC_ALPHA,           GL_DST_ALPHA,
                                       GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                       GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
    return code >= 0 && code < 10 ? factors[code] : GL_ONE;
}

// A profiler section around one of the module's calls, when the program has a
// timer with the profiler on (the scene benchmark splits its frame with them).
class Section
{
public:
    explicit Section(const char* name) : mName(VX::gTimer && VX::gTimer->IsProfilerEnabled() ? name : nullptr)
    {
        if (mName)
            VX::gTimer->StartProfiler(mName);
    }
    ~Section()
    {
        if (mName)
            VX::gTimer->StopProfiler(mName);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    const char* mName;
};

// Stops the video subsystem; when nothing else of SDL runs any more, SDL_Quit
// also frees SDL's process-wide state (its D-Bus connection), which would
// otherwise outlive the module.
void StopVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

bool IsHeadless()
{
    const char* value = std::getenv("TARNWICK_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

// DXT3 stores 16 bytes per 4x4 block.
size_t DataSize(VX::TextureDataFormat format, int width, int height)
{
    switch (format)
    {
    case VX::TDF_ARGB:
        return size_t(width) * size_t(height) * 4;
    case VX::TDF_L8:
        return size_t(width) * size_t(height);
    case VX::TDF_DXT3:
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
    }
    return 0;
}

class OGLTexture final : public VX::Texture
{
public:
    OGLTexture(GLuint id, int width, int height) : mId(id)
    {
        mWidth = width;
        mHeight = height;
    }
    ~OGLTexture() { glDeleteTextures(1, &mId); }
    // The GL context survives window-mode switches, so textures are never lost
    // and there is nothing to keep or re-create.
    void PreserveData() override {}
    void RestoreData() override {}

    GLuint mId;
};

// The module's copy of an uploaded render object.
struct UploadedObject
{
    std::vector<VX::Vec3f> mPositions;
    std::vector<VX::Vec3f> mNormals;
    std::vector<VX::RenderColor> mColors;
    std::vector<VX::Vec2f> mTextureCoords;
    std::vector<VX::RenderObjectSurface> mSurfaces;
    bool mNormalsOn = false;
    bool mColorsOn = false;
    bool mTextureCoordsOn = false;

    void Capture(const VX::RenderObject& object)
    {
        const int count = std::max(object.GetNumVertices(), 0);
        mPositions.assign(object.GetPositions(), object.GetPositions() + count);
        mNormals.assign(object.GetNormals(), object.GetNormals() + count);
        mColors.assign(object.GetColors(), object.GetColors() + count);
        mTextureCoords.assign(object.GetTextureCoords(), object.GetTextureCoords() + count);
        mSurfaces.clear();
        for (const VX::RenderObjectSurface* surface : object.GetSurfaces())
            mSurfaces.push_back(*surface);
        mNormalsOn = object.IsNormalsEnabled();
        mColorsOn = object.IsColorsEnabled();
        mTextureCoordsOn = object.IsTextureCoordsEnabled();
    }
};

class RendererOGL;
RendererOGL* gInstance = nullptr;

class RendererOGL final : public Renderer
{
public:
    ~RendererOGL()
    {
        if (VX::gSystem && mScreenshotRegistered)
            VX::gSystem->CRemoveCommand("sys.screenshot");
        for (VX::Texture* texture : mTextures)
            delete static_cast<OGLTexture*>(texture);
        for (UploadedObject* object : mObjects)
            delete object;
        if (mContext)
            SDL_GL_DeleteContext(mContext);
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        if (mVideoStarted)
            StopVideo();
    }

    bool Create()
    {
        SDL_SetHint(SDL_HINT_APP_NAME, WINDOW_TITLE);
        // X11 takes the window class from here; a second start looks for it.
        if (!std::getenv("SDL_VIDEO_X11_WMCLASS"))
            setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fail("SDL_InitSubSystem", SDL_GetError());
        mVideoStarted = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // SDL asks for no stencil unless told; the shadow and mirror passes need 8 bits.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        mWindow = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DEFAULT_WIDTH,
                                   DEFAULT_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!mWindow)
            return Fail("SDL_CreateWindow", SDL_GetError());
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext)
            return Fail("SDL_GL_CreateContext", SDL_GetError());
        SDL_GL_MakeCurrent(mWindow, mContext);
        SDL_GL_SetSwapInterval(0);
        if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &mStencilBits) != 0)
            mStencilBits = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
        mCompressedTexImage2D =
            reinterpret_cast<CompressedTexImage2DFunc>(SDL_GL_GetProcAddress("glCompressedTexImage2D"));
        mHasDxt = mCompressedTexImage2D && SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc");

        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The interface has no blend switch: every draw blends by the current factors.
        glEnable(GL_BLEND);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glFrontFace(GL_CCW);
        glEnableClientState(GL_VERTEX_ARRAY);

        if (VX::gSystem)
        {
            VX::gSystem->CAddCommand("sys.screenshot", "writes the screen into a TGA file", &Screenshot);
            mScreenshotRegistered = true;
        }
        return true;
    }

    void GetScreenSize(int* width, int* height) override
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        if (width)
            *width = w;
        if (height)
            *height = h;
    }

    void SetTexture(VX::Texture* texture, int stage) override
    {
        Section section("RendererOGL/States");
        OGLTexture* known = Find(texture);
        if (known)
        {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, known->mId);
        }
        else
        {
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        }
        mBound = known;
        mTextured = known != nullptr;
    }

    bool BeginFrame() override
    {
        if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED)
            return false;
        mPolygons = 0;
        return true;
    }

    void EndFrame() override
    {
        Section section("RendererOGL/EndFrame");
        SDL_GL_SwapWindow(mWindow);
    }

    void Clear(int flags, VX::RenderColor colour) override
    {
        Section section("RendererOGL/Clear");
        GLbitfield bits = 0;
        if (flags & CLEAR_COLOR)
            bits |= GL_COLOR_BUFFER_BIT;
        if (flags & CLEAR_DEPTH)
            bits |= GL_DEPTH_BUFFER_BIT;
        if (flags & CLEAR_STENCIL)
            bits |= GL_STENCIL_BUFFER_BIT;
        if (!bits)
            return;
        // A clear covers the whole buffers whatever the write masks are set to.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(bits);
        glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
        glDepthMask(mDepthWrite ? GL_TRUE : GL_FALSE);
    }

    void SetRenderState(int state, int value) override
    {
        Section section("RendererOGL/States");
        switch (state)
        {
        case 0:
            if (value == 0)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
            mDepthWrite = value >= 2;
            glDepthMask(mDepthWrite ? GL_TRUE : GL_FALSE);
            break;
        case 2:
            if (value == 0)
                glDisable(GL_CULL_FACE);
            else
            {
                // Front faces wind counter-clockwise on screen, as the 2D layer's quads do.
                glEnable(GL_CULL_FACE);
                glCullFace(value == 2 ? GL_FRONT : GL_BACK);
            }
            break;
        case 3:
            if (value)
                glEnable(GL_LIGHTING);
            else
                glDisable(GL_LIGHTING);
            break;
        case 4:
            glDepthFunc(CompareFunction(value));
            break;
        case 5:
            if (value)
                glEnable(GL_ALPHA_TEST);
            else
                glDisable(GL_ALPHA_TEST);
            break;
        case 6:
            if (value)
                glEnable(GL_STENCIL_TEST);
            else
                glDisable(GL_STENCIL_TEST);
            break;
        case 7:
        {
            // The colour's bytes r, g, b, a packed little-endian.
            unsigned packed = unsigned(value);
            GLfloat ambient[4] = {(packed & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f,
                                  ((packed >> 16) & 0xFF) / 255.0f, ((packed >> 24) & 0xFF) / 255.0f};
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            break;
        }
        default:
            break; // state 1 has no meaning for this renderer
        }
    }

    void SetBlendFactors(int source, int destination) override
    {
        Section section("RendererOGL/States");
        glBlendFunc(BlendFactor(source), BlendFactor(destination));
    }

    void SetAlphaFunc(int compare, int reference) override
    {
        Section section("RendererOGL/States");
        glAlphaFunc(CompareFunction(compare), std::min(std::max(reference, 0), 255) / 255.0f);
    }

    void SetStencilFunc(int compare, int reference, int mask) override
    {
        Section section("RendererOGL/States");
        glStencilFunc(CompareFunction(compare), reference, GLuint(mask));
    }

    void SetStencilOp(int fail, int depthFail, int pass) override
    {
        Section section("RendererOGL/States");
        glStencilOp(StencilOperation(fail), StencilOperation(depthFail), StencilOperation(pass));
    }

    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override
    {
        Section section("RendererOGL/States");
        mColorMask[0] = red;
        mColorMask[1] = green;
        mColorMask[2] = blue;
        mColorMask[3] = alpha;
        glColorMask(red, green, blue, alpha);
    }

    void DrawViewportTriangles(const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
                               int triangleCount) override
    {
        DrawTriangles(positions, texCoords, colours, triangleCount);
    }

    void DrawTriangles(const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
                       int triangleCount) override
    {
        if (!positions || triangleCount <= 0)
            return;
        Section section("RendererOGL/DrawTriangles");
        Draw(GL_TRIANGLES, positions, texCoords, colours, triangleCount * 3);
        mPolygons += triangleCount;
    }

    void DrawLine(const VX::Vec3f& from, const VX::Vec3f& to, const VX::RenderColor& fromColour,
                  const VX::RenderColor& toColour) override
    {
        const VX::Vec3f points[2] = {from, to};
        const VX::RenderColor colours[2] = {fromColour, toColour};
        Draw(GL_LINES, points, nullptr, colours, 2);
    }

    void DrawLines(const VX::Vec3f* points, const VX::RenderColor* colours, int lineCount) override
    {
        if (!points || lineCount <= 0)
            return;
        Draw(GL_LINES, points, nullptr, colours, lineCount * 2);
    }

    void SetMatrix(const VX::Matrix* matrix, int which) override
    {
        Section section("RendererOGL/SetMatrix");
        if (!matrix || which < 0 || which > 1)
            return;
        // The engine's layout is OpenGL's column-major order.
        glMatrixMode(which == MATRIX_PROJECTION ? GL_PROJECTION : GL_MODELVIEW);
        glLoadMatrixf(matrix->m);
        glMatrixMode(GL_MODELVIEW);
    }

    void SetViewport(int x, int y, int width, int height) override
    {
        if (width < 0 || height < 0)
            return;
        glViewport(x, y, width, height);
    }

    void GetSurfaceSize(int* width, int* height) override
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        if (width)
            *width = w;
        if (height)
            *height = h;
    }

    // The record's position is taken through the current world matrix, which the
    // scene renderer sets to the view matrix first, as fixed-function GL does.
    // Colour is the diffuse part, its copy the specular part, the second colour
    // (never darkened under a shadow) the ambient part. The reach needs no GL
    // counterpart: the scene renderer switches a light off beyond it.
    void SetLight(int index, const SceneLight* light) override
    {
        Section section("RendererOGL/Lights");
        if (index < 0 || index > 7 || !light)
            return;
        const GLenum id = GLenum(GL_LIGHT0 + index);
        GLfloat diffuse[4], specular[4], ambient[4];
        ToFloats(light->mColor, diffuse);
        ToFloats(light->mColorCopy, specular);
        ToFloats(light->mSecondColor, ambient);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_AMBIENT, ambient);
        if (light->mType == SceneLight::DIRECTIONAL)
        {
            // GL wants the direction towards the light; the record holds the one it travels in.
            const GLfloat towards[4] = {-light->mDirection.x, -light->mDirection.y, -light->mDirection.z, 0.0f};
            glLightfv(id, GL_POSITION, towards);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        }
        else
        {
            const GLfloat position[4] = {light->mPosition.x, light->mPosition.y, light->mPosition.z, 1.0f};
            glLightfv(id, GL_POSITION, position);
            // GL refuses negative factors; an all-zero set would divide by zero.
            GLfloat constant = std::max(light->mConstant, 0.0f), linear = std::max(light->mLinear, 0.0f),
                    quadratic = std::max(light->mQuadratic, 0.0f);
            if (constant == 0.0f && linear == 0.0f && quadratic == 0.0f)
                constant = 1.0f;
            glLightf(id, GL_CONSTANT_ATTENUATION, constant);
            glLightf(id, GL_LINEAR_ATTENUATION, linear);
            glLightf(id, GL_QUADRATIC_ATTENUATION, quadratic);
        }
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }

    void EnableLight(int index, bool on) override
    {
        Section section("RendererOGL/Lights");
        if (index < 0 || index > 7)
            return;
        if (on)
            glEnable(GL_LIGHT0 + index);
        else
            glDisable(GL_LIGHT0 + index);
    }

    bool IsFullscreen() override { return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0; }
    std::string GetLastError() override { return mLastError; }
    int GetPolygonCount() override { return mPolygons; }
    int GetStencilBits() override { return mStencilBits; }

    int* GetDisplayModes(int depth, int* count) override
    {
        std::vector<std::pair<int, int>> sizes;
        for (const SDL_DisplayMode& mode : ListModes(depth))
        {
            std::pair<int, int> size(mode.w, mode.h);
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                sizes.push_back(size);
        }
        return ToHeapArray(sizes.size() * 2, count, [&](int* out) {
            for (size_t i = 0; i < sizes.size(); ++i)
            {
                out[2 * i] = sizes[i].first;
                out[2 * i + 1] = sizes[i].second;
            }
        }, 2);
    }

    int* GetRefreshRates(int depth, int width, int height, int* count) override
    {
        std::vector<int> rates;
        for (const SDL_DisplayMode& mode : ListModes(depth))
            if (mode.w == width && mode.h == height && mode.refresh_rate > 0 &&
                std::find(rates.begin(), rates.end(), mode.refresh_rate) == rates.end())
                rates.push_back(mode.refresh_rate);
        return ToHeapArray(rates.size(), count, [&](int* out) { std::copy(rates.begin(), rates.end(), out); }, 1);
    }

    void GetDisplayMode(int* depth, int* width, int* height, int* refresh) override
    {
        SDL_DisplayMode mode = {};
        int display = SDL_GetWindowDisplayIndex(mWindow);
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0)
            mode.refresh_rate = 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        if (depth)
            *depth = SDL_BITSPERPIXEL(mode.format) == 16 ? 0 : 1;
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (refresh)
            *refresh = mode.refresh_rate;
    }

    void Reserved27() override {}

    void SetDisplayMode(int depth, int width, int height, int refresh) override
    {
        if (width <= 0 || height <= 0)
        {
            mLastError = "SetDisplayMode: invalid size";
            return;
        }
        if (IsFullscreen())
        {
            SDL_DisplayMode mode = {};
            mode.w = width;
            mode.h = height;
            mode.refresh_rate = refresh;
            SDL_DisplayMode closest = {};
            int display = SDL_GetWindowDisplayIndex(mWindow);
            if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &mode, &closest) &&
                SDL_SetWindowDisplayMode(mWindow, &closest) != 0)
                mLastError = SDL_GetError();
        }
        SDL_SetWindowSize(mWindow, width, height);
        glViewport(0, 0, width, height);
    }

    void SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override
    {
        if (red && green && blue && SDL_SetWindowGammaRamp(mWindow, red, green, blue) != 0)
            mLastError = SDL_GetError();
    }

    // The window is the whole configuration of this renderer: applying the
    // current size again brings the surface back in line with it.
    void ReconfigureScreenMode() override
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        SetDisplayMode(1, w, h, 0);
    }

    void SetFullscreen(bool fullscreen) override
    {
        if (SDL_SetWindowFullscreen(mWindow, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
            mLastError = SDL_GetError();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        glViewport(0, 0, w, h);
    }

    void* GetWindowHandle() override { return mWindow; }

    // The module keeps its own copy of an uploaded object (client-side arrays
    // serve the fixed-function pipeline as well as buffers would at our sizes),
    // so the program may change or free its arrays between uploads.
    void* UploadRenderObject(VX::RenderObject* object, bool dynamic, bool keepLocalCopy) override
    {
        Section section("RendererOGL/UploadRenderObject");
        if (!object)
        {
            mLastError = "UploadRenderObject: no render object";
            return nullptr;
        }
        UploadedObject* copy = new UploadedObject;
        copy->Capture(*object);
        mObjects.insert(copy);
        return copy;
    }

    void RenderObjectModified(VX::RenderObject* object, void* handle) override
    {
        Section section("RendererOGL/RenderObjectModified");
        UploadedObject* copy = FindObject(handle);
        if (copy && object)
            copy->Capture(*object);
    }

    void FreeRenderObject(VX::RenderObject* object, void* handle) override
    {
        UploadedObject* copy = FindObject(handle);
        if (!copy)
            return;
        mObjects.erase(copy);
        delete copy;
    }

    // Without a handle (shadow volumes) the object's own arrays are drawn.
    void DrawRenderObject(VX::RenderObject* object, void* handle) override
    {
        if (UploadedObject* copy = FindObject(handle))
        {
            Section section("RendererOGL/DrawRenderObject(uploaded)");
            std::vector<const VX::RenderObjectSurface*> surfaces;
            surfaces.reserve(copy->mSurfaces.size());
            for (const VX::RenderObjectSurface& surface : copy->mSurfaces)
                surfaces.push_back(&surface);
            DrawMesh(copy->mPositions.data(), copy->mNormalsOn ? copy->mNormals.data() : nullptr,
                     copy->mColorsOn ? copy->mColors.data() : nullptr,
                     copy->mTextureCoordsOn ? copy->mTextureCoords.data() : nullptr, int(copy->mPositions.size()),
                     surfaces);
            return;
        }
        if (!object)
            return;
        Section section("RendererOGL/DrawRenderObject(arrays)");
        std::vector<const VX::RenderObjectSurface*> surfaces(object->GetSurfaces().begin(),
                                                             object->GetSurfaces().end());
        DrawMesh(object->GetPositions(), object->IsNormalsEnabled() ? object->GetNormals() : nullptr,
                 object->IsColorsEnabled() ? object->GetColors() : nullptr,
                 object->IsTextureCoordsEnabled() ? object->GetTextureCoords() : nullptr, object->GetNumVertices(),
                 surfaces);
    }

    bool AdjustTextureFormat(VX::TextureDataFormat* format, int* width, int* height) override
    {
        if (!format || !width || !height || *width <= 0 || *height <= 0)
            return false;
        if (*format == VX::TDF_DXT3 && !mHasDxt)
        {
            mLastError = "AdjustTextureFormat: DXT3 textures are not supported by this device";
            return false;
        }
        if (*format != VX::TDF_ARGB && *format != VX::TDF_DXT3 && *format != VX::TDF_L8)
            return false;
        // Oversized textures are halved until the device holds them (the caller resamples).
        while (*width > mMaxTextureSize || *height > mMaxTextureSize)
        {
            *width = std::max(1, *width / 2);
            *height = std::max(1, *height / 2);
        }
        return true;
    }

    VX::Texture* CreateTexture(const void* data, VX::TextureDataFormat format, int width, int height) override
    {
        if (!data || width <= 0 || height <= 0 || width > mMaxTextureSize || height > mMaxTextureSize)
        {
            mLastError = "CreateTexture: invalid data or size";
            return nullptr;
        }
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        while (glGetError() != GL_NO_ERROR)
        {
        }
        switch (format)
        {
        case VX::TDF_ARGB:
            // 0xAARRGGBB little-endian words are the bytes B, G, R, A.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
            break;
        case VX::TDF_L8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
            break;
        case VX::TDF_DXT3:
            if (mHasDxt)
                mCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, width, height, 0,
                                      GLsizei(DataSize(format, width, height)), data);
            else
                mLastError = "CreateTexture: DXT3 textures are not supported by this device";
            break;
        }
        GLenum error = glGetError();
        RestoreBoundTexture();
        if (error != GL_NO_ERROR || (format == VX::TDF_DXT3 && !mHasDxt) ||
            (format != VX::TDF_ARGB && format != VX::TDF_L8 && format != VX::TDF_DXT3))
        {
            if (error != GL_NO_ERROR)
                mLastError = "CreateTexture: the device refused the texture";
            glDeleteTextures(1, &id);
            return nullptr;
        }
        OGLTexture* texture = new OGLTexture(id, width, height);
        mTextures.insert(texture);
        return texture;
    }

    void DestroyTexture(VX::Texture* texture) override
    {
        OGLTexture* known = Find(texture);
        if (!known)
            return;
        if (mBound == known)
            SetTexture(nullptr, 0);
        mTextures.erase(known);
        delete known;
    }

    // Writes the front buffer (the last frame shown) as an uncompressed 24-bit TGA.
    bool WriteScreenshot(const std::string& fileName)
    {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(mWindow, &width, &height);
        if (width <= 0 || height <= 0)
            return false;
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
        glReadBuffer(GL_FRONT);
        glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
        glReadBuffer(GL_BACK);
        std::ofstream out(fileName, std::ios::binary);
        if (!out)
            return false;
        // TGA rows run bottom to top by default, as glReadPixels delivers them.
        unsigned char header[18] = {};
        header[2] = 2; // uncompressed true colour
        header[12] = (unsigned char)(width & 0xFF);
        header[13] = (unsigned char)(width >> 8);
        header[14] = (unsigned char)(height & 0xFF);
        header[15] = (unsigned char)(height >> 8);
        header[16] = 24;
        out.write(reinterpret_cast<const char*>(header), sizeof(header));
        out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
        return bool(out);
    }

private:
    static void Screenshot(const std::string& arguments)
    {
        size_t first = arguments.find_first_not_of(" \t");
        size_t last = arguments.find_last_not_of(" \t\r\n");
        std::string fileName = first == std::string::npos ? "screenshot.tga" : arguments.substr(first, last - first + 1);
        if (!gInstance || !gInstance->WriteScreenshot(fileName))
            VX::System::CPrint("sys.screenshot: could not write '%s'", fileName.c_str());
        else
            VX::System::CPrint("sys.screenshot: wrote '%s'", fileName.c_str());
    }

    bool Fail(const char* what, const char* why)
    {
        mLastError = std::string(what) + ": " + (why ? why : "");
        return false;
    }

    OGLTexture* Find(VX::Texture* texture) const
    {
        // Looked up by address before any cast: a foreign pointer is never touched.
        auto it = mTextures.find(texture);
        return it == mTextures.end() ? nullptr : static_cast<OGLTexture*>(*it);
    }

    void RestoreBoundTexture() { glBindTexture(GL_TEXTURE_2D, mTextured && mBound ? mBound->mId : 0); }

    UploadedObject* FindObject(void* handle) const
    {
        auto it = mObjects.find(static_cast<UploadedObject*>(handle));
        return it == mObjects.end() ? nullptr : *it;
    }

    // Colour 1 is the diffuse colour (and the colour of unlit drawing), colour 2
    // the specular highlight, colour 3 the ambient response. Surfaces whose faces
    // point past the vertices are skipped rather than handed to the driver.
    void DrawMesh(const VX::Vec3f* positions, const VX::Vec3f* normals, const VX::RenderColor* colours,
                  const VX::Vec2f* textureCoords, int vertexCount, const std::vector<const VX::RenderObjectSurface*>& surfaces)
    {
        static_assert(sizeof(VX::RenderObjectFace) == 6, "faces must be a packed index list");
        if (!positions || vertexCount <= 0)
            return;
        glVertexPointer(3, GL_FLOAT, 0, positions);
        if (normals)
        {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, normals);
        }
        else
            glNormal3f(0.0f, 1.0f, 0.0f);
        if (colours)
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        }
        else
            glDisableClientState(GL_COLOR_ARRAY);
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32.0f);
        for (const VX::RenderObjectSurface* surface : surfaces)
        {
            const std::vector<VX::RenderObjectFace>& faces = surface->mFaces;
            if (faces.empty() || !FacesFit(faces, vertexCount))
                continue;
            OGLTexture* texture = Find(surface->mTexture);
            if (texture && textureCoords)
            {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, texture->mId);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, 0, textureCoords);
            }
            else
            {
                glDisable(GL_TEXTURE_2D);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            GLfloat ambient[4], specular[4];
            ToFloats(surface->mColor3, ambient);
            ToFloats(surface->mColor2, specular);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
            if (!colours)
                glColor4ub(surface->mColor1.r, surface->mColor1.g, surface->mColor1.b, surface->mColor1.a);
            glDrawElements(GL_TRIANGLES, GLsizei(faces.size() * 3), GL_UNSIGNED_SHORT, faces.data());
            mPolygons += int(faces.size());
        }
        // Back to what the other draws expect.
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (mTextured && mBound)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        RestoreBoundTexture();
    }

    static bool FacesFit(const std::vector<VX::RenderObjectFace>& faces, int vertexCount)
    {
        for (const VX::RenderObjectFace& face : faces)
            if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount)
                return false;
        return true;
    }

    static void ToFloats(const VX::RenderColor& colour, GLfloat out[4])
    {
        out[0] = colour.r / 255.0f;
        out[1] = colour.g / 255.0f;
        out[2] = colour.b / 255.0f;
        out[3] = colour.a / 255.0f;
    }

    void Draw(GLenum primitive, const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
              int vertexCount)
    {
        glVertexPointer(3, GL_FLOAT, 0, positions);
        if (texCoords && mTextured)
        {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        }
        else
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (colours)
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        }
        else
        {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4ub(255, 255, 255, 255);
        }
        glDrawArrays(primitive, 0, vertexCount);
    }

    std::vector<SDL_DisplayMode> ListModes(int depth) const
    {
        std::vector<SDL_DisplayMode> modes;
        if (depth < 0 || depth > 1)
            return modes;
        int display = SDL_GetWindowDisplayIndex(mWindow);
        display = display < 0 ? 0 : display;
        int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode mode = {};
            if (SDL_GetDisplayMode(display, i, &mode) != 0)
                continue;
            bool sixteen = SDL_BITSPERPIXEL(mode.format) <= 16;
            if (sixteen == (depth == 0))
                modes.push_back(mode);
        }
        return modes;
    }

    // The caller frees the result with free(), so it comes from malloc.
    template <typename Fill>
    static int* ToHeapArray(size_t ints, int* count, Fill fill, int intsPerEntry)
    {
        if (count)
            *count = 0;
        if (ints == 0)
            return nullptr;
        int* out = static_cast<int*>(std::malloc(ints * sizeof(int)));
        if (!out)
            return nullptr;
        fill(out);
        if (count)
            *count = int(ints / size_t(intsPerEntry));
        return out;
    }

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    bool mVideoStarted = false;
    bool mScreenshotRegistered = false;
    int mStencilBits = 0;
    GLint mMaxTextureSize = 1024;
    CompressedTexImage2DFunc mCompressedTexImage2D = nullptr;
    bool mHasDxt = false;
    std::set<VX::Texture*> mTextures;
    std::set<UploadedObject*> mObjects;
    OGLTexture* mBound = nullptr;
    bool mTextured = false;
    bool mColorMask[4] = {true, true, true, true};
    bool mDepthWrite = true;
    int mPolygons = 0;
    std::string mLastError;
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool IsAvailable()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    StopVideo();
    return true;
}

extern "C" __attribute__((visibility("default"))) Renderer* CreateInstance()
{
    // The module owns the one game window.
    if (gInstance)
        return nullptr;
    RendererOGL* renderer = new RendererOGL();
    gInstance = renderer;
    if (!renderer->Create())
    {
        std::fprintf(stderr, "RendererOGL: %s\n", renderer->GetLastError().c_str());
        gInstance = nullptr;
        delete renderer;
        return nullptr;
    }
    return renderer;
}

extern "C" __attribute__((visibility("default"))) void DeleteInstance(Renderer* renderer)
{
    if (!renderer || renderer != gInstance)
        return;
    delete gInstance;
    gInstance = nullptr;
}

extern "C" __attribute__((visibility("default"))) const char* GetNameString()
{
    return "OpenGL renderer (SDL2)";
}

// The display mode is chosen in the game's own options; this renderer has no
// settings of its own to show.
extern "C" __attribute__((visibility("default"))) void Configure()
{
    const char* text = "The OpenGL renderer has no settings of its own. Choose the screen mode in the game's "
                       "display options.";
    if (IsHeadless() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Configure", text, nullptr) != 0)
        std::fprintf(stderr, "Configure: %s\n", text);
}

// The OpenGL renderer module. It opens the game's window through SDL2 with a
// compatibility-profile context (the fixed-function lights, alpha test, blend
// factors and stencil operations of the renderer interface all exist there) and
// registers the "sys.screenshot" console command.
//
// Meshes live in GL buffer objects: an uploaded render object gets a vertex and
// an index buffer of its own, and everything drawn from the program's arrays
// (shadow volumes, particles, the 2D layer) streams through two buffers that are
// reused from draw to draw. Every GL state is remembered, so a call that sets
// what is already set costs nothing: a software rasteriser spends more time
// validating changed state than drawing a small mesh.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLight.h"
#include "platform/os/ByteOrder.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif

namespace
{

const char* const WINDOW_CLASS = "Tarnwick_Window_31337";
const char* const WINDOW_ICON = "data/user_interface/icon/tarnwick.bmp";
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
    // The GL context survives window-mode switches, so textures (and the mesh
    // buffers) are never lost and there is nothing to keep or re-create. A
    // renderer switch makes a new context: the meshes of the old one are
    // re-created from the objects' arrays when they are first drawn again.
    void PreserveData() override {}
    void RestoreData() override {}

    GLuint mId;
    // The addressing the GL texture object holds (made with wrapping).
    int mAppliedU = ADDRESS_WRAP;
    int mAppliedV = ADDRESS_WRAP;
};

// GL buffer entry points (GL 1.5 and 3.0), looked up once the context exists.
struct BufferFunctions
{
    PFNGLGENBUFFERSPROC mGenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC mDeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC mBindBuffer = nullptr;
    PFNGLBUFFERDATAPROC mBufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC mBufferSubData = nullptr;
    PFNGLMAPBUFFERRANGEPROC mMapBufferRange = nullptr; // optional: streaming falls back to sub-data
    PFNGLUNMAPBUFFERPROC mUnmapBuffer = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC mDrawRangeElements = nullptr;
    // Optional: without them every static mesh has buffers of its own.
    PFNGLDRAWRANGEELEMENTSBASEVERTEXPROC mDrawRangeElementsBaseVertex = nullptr;
    PFNGLCOPYBUFFERSUBDATAPROC mCopyBufferSubData = nullptr;
    // Optional: without it every shadow volume is drawn on its own.
    PFNGLSTENCILOPSEPARATEPROC mStencilOpSeparate = nullptr;

    bool Load()
    {
        mGenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
        mDeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
        mBindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
        mBufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
        mBufferSubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(SDL_GL_GetProcAddress("glBufferSubData"));
        mMapBufferRange = reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(SDL_GL_GetProcAddress("glMapBufferRange"));
        mUnmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFERPROC>(SDL_GL_GetProcAddress("glUnmapBuffer"));
        mDrawRangeElements =
            reinterpret_cast<PFNGLDRAWRANGEELEMENTSPROC>(SDL_GL_GetProcAddress("glDrawRangeElements"));
        mDrawRangeElementsBaseVertex = reinterpret_cast<PFNGLDRAWRANGEELEMENTSBASEVERTEXPROC>(
            SDL_GL_GetProcAddress("glDrawRangeElementsBaseVertex"));
        mCopyBufferSubData =
            reinterpret_cast<PFNGLCOPYBUFFERSUBDATAPROC>(SDL_GL_GetProcAddress("glCopyBufferSubData"));
        mStencilOpSeparate =
            reinterpret_cast<PFNGLSTENCILOPSEPARATEPROC>(SDL_GL_GetProcAddress("glStencilOpSeparate"));
        if (!mMapBufferRange || !mUnmapBuffer)
            mMapBufferRange = nullptr;
        if (!mDrawRangeElementsBaseVertex || !mCopyBufferSubData)
            mDrawRangeElementsBaseVertex = nullptr;
        return mGenBuffers && mDeleteBuffers && mBindBuffer && mBufferData && mBufferSubData && mDrawRangeElements;
    }
};

// Live GL buffers of the module: those that hold render objects, and all of
// them (with the streaming buffers). Tests read them through the export below.
int gObjectBuffers = 0;
int gAllBuffers = 0;

// One surface of a mesh as the module draws it: its indices are a range of the
// mesh's index list.
struct MeshSurface
{
    VX::Texture* mTexture = nullptr;
    VX::RenderColor mColor1, mColor2, mColor3;
    size_t mFirstIndex = 0; // in indices
    GLsizei mIndexCount = 0; // 0 also for surfaces whose faces point past the vertices
};

// Where a mesh's arrays are: the buffers bound for it and the byte offsets of
// its arrays in them (normals, colours and texture coordinates only when on).
struct MeshSource
{
    GLuint mVertexBuffer = 0;
    GLuint mIndexBuffer = 0;
    size_t mPositions = 0, mNormals = 0, mColors = 0, mTextureCoords = 0, mIndices = 0;
    bool mNormalsOn = false, mColorsOn = false, mTextureCoordsOn = false;
    int mVertexCount = 0;
    GLint mBaseVertex = 0; // added to every index: a mesh in the shared buffers
};

// First-fit ranges of a shared buffer, counted in elements.
class RangeAllocator
{
public:
    // Makes [from, to) free as well (the buffer grew).
    void Grow(size_t from, size_t to)
    {
        if (to > from)
            Release(from, to - from);
    }

    bool Allocate(size_t count, size_t* start)
    {
        for (auto it = mFree.begin(); it != mFree.end(); ++it)
        {
            if (it->second < count)
                continue;
            *start = it->first;
            const size_t left = it->second - count, at = it->first + count;
            mFree.erase(it);
            if (left)
                mFree[at] = left;
            return true;
        }
        return false;
    }

    void Release(size_t start, size_t count)
    {
        if (!count)
            return;
        auto next = mFree.lower_bound(start);
        if (next != mFree.end() && next->first == start + count)
        {
            count += next->second;
            next = mFree.erase(next);
        }
        if (next != mFree.begin())
        {
            auto previous = std::prev(next);
            if (previous->first + previous->second == start)
            {
                previous->second += count;
                return;
            }
        }
        mFree[start] = count;
    }

    void Clear() { mFree.clear(); }

private:
    std::map<size_t, size_t> mFree; // start -> length
};

// An uploaded render object: its buffers, sized when the object is uploaded and
// grown only when a modified object no longer fits.
struct Mesh
{
    VX::RenderObject* mOwner = nullptr;
    MeshSource mSource;
    size_t mVertexCapacity = 0, mIndexCapacity = 0; // bytes, buffers of its own
    bool mDynamic = false;
    std::vector<MeshSurface> mSurfaces;
    // A static mesh lives in the shared buffers, so that drawing one mesh after
    // another changes no array state; these are its ranges there.
    bool mShared = false;
    size_t mSharedVertices = 0, mSharedVertexCount = 0, mSharedIndices = 0, mSharedIndexCount = 0;
};

bool FacesFit(const std::vector<VX::RenderObjectFace>& faces, int vertexCount)
{
    for (const VX::RenderObjectFace& face : faces)
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount)
            return false;
    return true;
}

// Lays an object's enabled arrays one after another into bytes and its drawable
// surfaces' faces into one index list; fills the source's offsets (relative to
// the start of each) and the surfaces.
void PackMesh(const VX::RenderObject& object, std::vector<unsigned char>* vertices, std::vector<uint16_t>* indices,
              MeshSource* source, std::vector<MeshSurface>* surfaces)
{
    static_assert(sizeof(VX::RenderObjectFace) == 6, "faces must be a packed index list");
    const int count = std::max(object.GetNumVertices(), 0);
    source->mVertexCount = count;
    source->mNormalsOn = object.IsNormalsEnabled() && object.GetNormals();
    source->mColorsOn = object.IsColorsEnabled() && object.GetColors();
    source->mTextureCoordsOn = object.IsTextureCoordsEnabled() && object.GetTextureCoords();
    vertices->clear();
    auto append = [&](const void* data, size_t bytes) {
        const size_t at = vertices->size();
        if (data && bytes)
            vertices->insert(vertices->end(), static_cast<const unsigned char*>(data),
                             static_cast<const unsigned char*>(data) + bytes);
        return at;
    };
    source->mPositions = append(object.GetPositions(), size_t(count) * sizeof(VX::Vec3f));
    if (source->mNormalsOn)
        source->mNormals = append(object.GetNormals(), size_t(count) * sizeof(VX::Vec3f));
    if (source->mColorsOn)
        source->mColors = append(object.GetColors(), size_t(count) * sizeof(VX::RenderColor));
    if (source->mTextureCoordsOn)
        source->mTextureCoords = append(object.GetTextureCoords(), size_t(count) * sizeof(VX::Vec2f));
    indices->clear();
    surfaces->clear();
    for (const VX::RenderObjectSurface* surface : object.GetSurfaces())
    {
        MeshSurface out;
        out.mTexture = surface->mTexture;
        out.mColor1 = surface->mColor1;
        out.mColor2 = surface->mColor2;
        out.mColor3 = surface->mColor3;
        out.mFirstIndex = indices->size();
        const std::vector<VX::RenderObjectFace>& faces = surface->mFaces;
        if (!faces.empty() && FacesFit(faces, count))
        {
            const uint16_t* first = &faces.front().a;
            indices->insert(indices->end(), first, first + faces.size() * 3);
            out.mIndexCount = GLsizei(faces.size() * 3);
        }
        surfaces->push_back(out);
    }
}

// Whether triangles face the screen as they face the eye they were sorted
// for: a perspective projection of the usual handedness, seen from the
// model-view's origin, and a model-view that does not mirror.
bool KeepsFacing(const GLfloat* modelView, const GLfloat* projection)
{
    if (projection[3] != 0.0f || projection[7] != 0.0f || projection[11] != -1.0f || projection[15] != 0.0f ||
        projection[12] != 0.0f || projection[13] != 0.0f)
        return false;
    const auto det3 = [](const GLfloat* m, int c0, int c1, int c2) {
        auto at = [m](int row, int col) { return m[col * 4 + row]; };
        return at(0, c0) * (at(1, c1) * at(2, c2) - at(2, c1) * at(1, c2)) -
               at(0, c1) * (at(1, c0) * at(2, c2) - at(2, c0) * at(1, c2)) +
               at(0, c2) * (at(1, c0) * at(2, c1) - at(2, c0) * at(1, c1));
    };
    return det3(projection, 0, 1, 3) < 0.0f && det3(modelView, 0, 1, 2) > 0.0f;
}

// The point a model-view takes to the eye's origin, in the model's coordinates.
void EyeOf(const GLfloat* m, double eye[3])
{
    // Solves M e + t = 0 for the upper 3 x 3 part M (column-major) and the translation t.
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], k = m[10];
    const double t[3] = {-double(m[12]), -double(m[13]), -double(m[14])};
    const double A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    const double inverse[3][3] = {{A, -(b * k - c * h), b * f - c * e},
                                  {B, a * k - c * g, -(a * f - c * d)},
                                  {C, -(a * h - b * g), a * e - b * d}};
    for (int i = 0; i < 3; ++i)
        eye[i] = (inverse[i][0] * t[0] + inverse[i][1] * t[1] + inverse[i][2] * t[2]) / det;
}

// The light values as GL receives them, with the matrix the position was given
// under: a slot is sent again only when one of them differs.
struct LightValues
{
    GLfloat mDiffuse[4], mSpecular[4], mAmbient[4], mPosition[4];
    GLfloat mAttenuation[3];
    GLfloat mModelView[16];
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
        // The buffers go before the context that owns them.
        for (Mesh* mesh : mMeshes)
            DeleteMesh(mesh);
        mMeshes.clear();
        for (auto& adopted : mAdopted)
            DeleteMesh(adopted.second);
        mAdopted.clear();
        DeleteBuffer(&mStreamVertices.mId, false);
        DeleteBuffer(&mStreamIndices.mId, false);
        DeleteBuffer(&mShared.mVertices, true);
        DeleteBuffer(&mShared.mIndices, true);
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
        // Without a display SDL falls back to drawing off-screen: the game
        // would run with no window for anyone to see or close. That is only
        // wanted when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            (asked == nullptr || std::strcmp(asked, driver) != 0))
            return Fail("SDL_InitSubSystem", "no display to open the window on (is DISPLAY set?)");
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
        // The window shows the game's icon, the same picture the desktop's
        // menus show; without the file it keeps the desktop's default.
        if (SDL_Surface* icon = SDL_LoadBMP(WINDOW_ICON))
        {
            SDL_SetWindowIcon(mWindow, icon);
            SDL_FreeSurface(icon);
        }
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

        if (!mGl.Load())
            return Fail("SDL_GL_GetProcAddress", "the GL driver has no buffer objects");

        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The interface has no blend switch: every draw blends by the current factors.
        glEnable(GL_BLEND);
        glEnable(GL_COLOR_MATERIAL);
        glFrontFace(GL_CCW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glStencilMask(0xFF);
        glClearDepth(1.0);
        glClearStencil(0);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32.0f);
        // From here on every state goes through the remembered copy; the first
        // setting of each is sent whatever the copy says.
        ResetStateCache();
        ApplyColorMaterial(GL_AMBIENT_AND_DIFFUSE);
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ApplyMaterial(GL_SPECULAR, black, mState.mMaterialSpecular, &mState.mMaterialSpecularKnown);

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
        // Sent with the next draw that uses it: render objects bind their own.
        OGLTexture* known = Find(texture);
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
        FlushShadowVolumes();
        Section section("RendererOGL/EndFrame");
        SDL_GL_SwapWindow(mWindow);
    }

    void Clear(int flags, VX::RenderColor colour) override
    {
        FlushShadowVolumes();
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
        // A clear covers the whole buffers whatever the write masks are set to
        // (the stencil mask is never changed from all bits).
        const bool all[4] = {true, true, true, true};
        ApplyColorMask(all);
        ApplyDepthMask(true);
        if (!mState.mClearColorKnown || !(mState.mClearColor == colour))
        {
            glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
            mState.mClearColor = colour;
            mState.mClearColorKnown = true;
        }
        glClear(bits);
        ApplyColorMask(mColorMask);
        ApplyDepthMask(mDepthWrite);
    }

    void SetRenderState(int state, int value) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/States");
        switch (state)
        {
        case 0:
            ApplyEnable(GL_DEPTH_TEST, value != 0, &mState.mDepthTest);
            mDepthWrite = value >= 2;
            ApplyDepthMask(mDepthWrite);
            break;
        case 2:
            ApplyEnable(GL_CULL_FACE, value != 0, &mState.mCullFace);
            if (value != 0)
            {
                // Front faces wind counter-clockwise on screen, as the 2D layer's quads do.
                const GLenum side = value == 2 ? GL_FRONT : GL_BACK;
                if (!Same(mState.mCullSide, side))
                    glCullFace(side);
            }
            break;
        case 3:
            ApplyEnable(GL_LIGHTING, value != 0, &mState.mLighting);
            break;
        case 4:
            if (!Same(mState.mDepthFunc, CompareFunction(value)))
                glDepthFunc(CompareFunction(value));
            break;
        case 5:
            ApplyEnable(GL_ALPHA_TEST, value != 0, &mState.mAlphaTest);
            break;
        case 6:
            ApplyEnable(GL_STENCIL_TEST, value != 0, &mState.mStencilTest);
            break;
        case 7:
            // The colour's bytes r, g, b, a packed little-endian.
            if (!Same(mState.mAmbient, int64_t(unsigned(value))))
            {
                unsigned packed = unsigned(value);
                GLfloat ambient[4] = {(packed & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f,
                                      ((packed >> 16) & 0xFF) / 255.0f, ((packed >> 24) & 0xFF) / 255.0f};
                glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            }
            break;
        default:
            break; // state 1 has no meaning for this renderer
        }
    }

    void SetBlendFactors(int source, int destination) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/States");
        const GLenum from = BlendFactor(source), to = BlendFactor(destination);
        if (!Same(mState.mBlend, int64_t(from) << 32 | to))
            glBlendFunc(from, to);
    }

    void SetAlphaFunc(int compare, int reference) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/States");
        const int clamped = std::min(std::max(reference, 0), 255);
        if (!Same(mState.mAlphaFunc, int64_t(CompareFunction(compare)) << 32 | unsigned(clamped)))
            glAlphaFunc(CompareFunction(compare), clamped / 255.0f);
    }

    void SetStencilFunc(int compare, int reference, int mask) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/States");
        const bool functionChanged =
            !Same(mState.mStencilFunc, int64_t(CompareFunction(compare)) << 32 | int64_t(unsigned(reference)));
        const bool maskChanged = !Same(mState.mStencilFuncMask, int64_t(unsigned(mask)));
        if (functionChanged || maskChanged)
            glStencilFunc(CompareFunction(compare), reference, GLuint(mask));
    }

    void SetStencilOp(int fail, int depthFail, int pass) override
    {
        Section section("RendererOGL/States");
        const GLenum a = StencilOperation(fail), b = StencilOperation(depthFail), c = StencilOperation(pass);
        if (!Same(mState.mStencilOp, int64_t(a & 0xFFFF) << 32 | int64_t(b & 0xFFFF) << 16 | int64_t(c & 0xFFFF)))
            glStencilOp(a, b, c);
    }

    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/States");
        mColorMask[0] = red;
        mColorMask[1] = green;
        mColorMask[2] = blue;
        mColorMask[3] = alpha;
        ApplyColorMask(mColorMask);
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
        // The engine's layout is OpenGL's column-major order. The model-view
        // matrix stays the current one between calls.
        GLfloat* known = which == MATRIX_PROJECTION ? mState.mProjection : mState.mModelView;
        bool& isKnown = which == MATRIX_PROJECTION ? mState.mProjectionKnown : mState.mModelViewKnown;
        if (isKnown && std::memcmp(known, matrix->m, sizeof(GLfloat) * 16) == 0)
            return;
        std::memcpy(known, matrix->m, sizeof(GLfloat) * 16);
        isKnown = true;
        if (which == MATRIX_PROJECTION)
        {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(matrix->m);
            glMatrixMode(GL_MODELVIEW);
        }
        else
            glLoadMatrixf(matrix->m);
    }

    void SetViewport(int x, int y, int width, int height) override
    {
        FlushShadowVolumes();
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
        FlushShadowVolumes();
        Section section("RendererOGL/Lights");
        if (index < 0 || index > 7 || !light)
            return;
        LightValues values;
        ToFloats(light->mColor, values.mDiffuse);
        ToFloats(light->mColorCopy, values.mSpecular);
        ToFloats(light->mSecondColor, values.mAmbient);
        if (light->mType == SceneLight::DIRECTIONAL)
        {
            // GL wants the direction towards the light; the record holds the one it travels in.
            const GLfloat towards[4] = {-light->mDirection.x, -light->mDirection.y, -light->mDirection.z, 0.0f};
            std::memcpy(values.mPosition, towards, sizeof(towards));
            values.mAttenuation[0] = 1.0f;
            values.mAttenuation[1] = 0.0f;
            values.mAttenuation[2] = 0.0f;
        }
        else
        {
            const GLfloat position[4] = {light->mPosition.x, light->mPosition.y, light->mPosition.z, 1.0f};
            std::memcpy(values.mPosition, position, sizeof(position));
            // GL refuses negative factors; an all-zero set would divide by zero.
            GLfloat constant = std::max(light->mConstant, 0.0f), linear = std::max(light->mLinear, 0.0f),
                    quadratic = std::max(light->mQuadratic, 0.0f);
            if (constant == 0.0f && linear == 0.0f && quadratic == 0.0f)
                constant = 1.0f;
            values.mAttenuation[0] = constant;
            values.mAttenuation[1] = linear;
            values.mAttenuation[2] = quadratic;
        }
        // GL takes the position through the model-view matrix of the moment.
        if (mState.mModelViewKnown)
            std::memcpy(values.mModelView, mState.mModelView, sizeof(values.mModelView));
        else
            std::memset(values.mModelView, 0, sizeof(values.mModelView));
        LightValues& known = mState.mLights[index];
        if (mState.mLightKnown[index] && mState.mModelViewKnown && std::memcmp(&known, &values, sizeof(values)) == 0)
            return;
        const GLenum id = GLenum(GL_LIGHT0 + index);
        glLightfv(id, GL_DIFFUSE, values.mDiffuse);
        glLightfv(id, GL_SPECULAR, values.mSpecular);
        glLightfv(id, GL_AMBIENT, values.mAmbient);
        glLightfv(id, GL_POSITION, values.mPosition);
        glLightf(id, GL_CONSTANT_ATTENUATION, values.mAttenuation[0]);
        glLightf(id, GL_LINEAR_ATTENUATION, values.mAttenuation[1]);
        glLightf(id, GL_QUADRATIC_ATTENUATION, values.mAttenuation[2]);
        known = values;
        mState.mLightKnown[index] = true;
    }

    void EnableLight(int index, bool on) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/Lights");
        if (index < 0 || index > 7)
            return;
        ApplyEnable(GLenum(GL_LIGHT0 + index), on, &mState.mLightOn[index]);
    }

    bool IsFullscreen() override { return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0; }
    std::string GetLastError() override { return mLastError; }
    int GetPolygonCount() override { return mPolygons; }
    int GetStencilBits() override { return mStencilBits; }

    int* GetDisplayModes(int depth, int* count) override
    {
        std::vector<std::pair<int, int>> sizes;
        const std::vector<SDL_DisplayMode> modes = ListModes(depth);
        for (const SDL_DisplayMode& mode : modes)
        {
            std::pair<int, int> size(mode.w, mode.h);
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                sizes.push_back(size);
        }
        // A window may take any size the desktop holds, and the one it has
        // now is always among them: a desktop with a single mode (a virtual
        // X server, a laptop panel) would otherwise offer only its own size
        // while the game runs in a smaller window.
        if (!modes.empty() && !IsFullscreen())
        {
            int largestW = 0, largestH = 0;
            for (const SDL_DisplayMode& mode : modes)
            {
                largestW = std::max(largestW, mode.w);
                largestH = std::max(largestH, mode.h);
            }
            static const int kWindowSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                                  {1280, 1024}, {1600, 1200}, {1920, 1080}};
            std::vector<std::pair<int, int>> windowed;
            for (const auto& size : kWindowSizes)
                if (size[0] <= largestW && size[1] <= largestH)
                    windowed.push_back(std::pair<int, int>(size[0], size[1]));
            int w = 0, h = 0;
            SDL_GetWindowSize(mWindow, &w, &h);
            if (w > 0 && h > 0)
                windowed.push_back(std::pair<int, int>(w, h));
            for (const auto& size : windowed)
                if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                    sizes.push_back(size);
            std::sort(sizes.begin(), sizes.end());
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
        FlushShadowVolumes();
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
        // A window keeps its top left corner when it grows, and a larger one
        // ran off the desktop with the question whether to keep it: it is
        // centred again on its display.
        if (!IsFullscreen())
        {
            const int display = SDL_GetWindowDisplayIndex(mWindow);
            const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display);
            SDL_SetWindowPosition(mWindow, centred, centred);
        }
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
        FlushShadowVolumes();
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        SetDisplayMode(1, w, h, 0);
    }

    void SetFullscreen(bool fullscreen) override
    {
        FlushShadowVolumes();
        if (SDL_SetWindowFullscreen(mWindow, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
            mLastError = SDL_GetError();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        glViewport(0, 0, w, h);
    }

    void* GetWindowHandle() override { return mWindow; }

    // The module keeps no copy of its own: the object's arrays go into GL
    // buffers, so the program may change its arrays after the upload; the
    // buffers survive everything but the module, so the local copy asked for
    // is not needed.
    void* UploadRenderObject(VX::RenderObject* object, bool dynamic, bool keepLocalCopy) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/UploadRenderObject");
        if (!object)
        {
            mLastError = "UploadRenderObject: no render object";
            return nullptr;
        }
        // An object drawn since a renderer switch has a mesh of its own here; the
        // new handle replaces it.
        DropAdopted(object);
        Mesh* mesh = new Mesh;
        mesh->mOwner = object;
        mesh->mDynamic = dynamic;
        mesh->mShared = !dynamic && mGl.mDrawRangeElementsBaseVertex;
        if (!FillMesh(mesh, *object))
        {
            DeleteMesh(mesh);
            return nullptr;
        }
        mMeshes.insert(mesh);
        return mesh;
    }

    void RenderObjectModified(VX::RenderObject* object, void* handle) override
    {
        FlushShadowVolumes();
        Section section("RendererOGL/RenderObjectModified");
        if (!object)
            return;
        Mesh* mesh = FindMesh(object, handle);
        if (!mesh)
        {
            auto adopted = mAdopted.find(object);
            mesh = adopted == mAdopted.end() ? nullptr : adopted->second;
        }
        if (!mesh)
            return;
        // Changed once, it may change every frame: it gets buffers of its own,
        // which can be refilled without waiting for draws of other meshes.
        if (mesh->mShared)
        {
            ReleaseShared(mesh);
            mesh->mShared = false;
            mesh->mDynamic = true;
        }
        FillMesh(mesh, *object);
    }

    void FreeRenderObject(VX::RenderObject* object, void* handle) override
    {
        if (Mesh* mesh = FindMesh(object, handle))
        {
            mMeshes.erase(mesh);
            DeleteMesh(mesh);
        }
        DropAdopted(object);
    }

    // Without a handle (shadow volumes, particles) the object's own arrays are
    // streamed and drawn. A handle from another renderer instance (the player
    // switched renderers) is not ours: the object gets a mesh of its own here,
    // made from its arrays, kept until the object is freed or uploaded again.
    void DrawRenderObject(VX::RenderObject* object, void* handle) override
    {
        if (!handle && GatherShadowVolume(object))
            return;
        FlushShadowVolumes();
        Mesh* mesh = FindMesh(object, handle);
        if (!mesh && handle && object)
            mesh = Adopt(object);
        if (mesh)
        {
            Section section("RendererOGL/DrawRenderObject(buffers)");
            DrawMesh(mesh->mSource, mesh->mSurfaces);
            return;
        }
        if (!object || !object->GetPositions() || object->GetNumVertices() <= 0)
            return;
        Section section("RendererOGL/DrawRenderObject(streamed)");
        MeshSource source;
        PackMesh(*object, &mScratchVertices, &mScratchIndices, &source, &mScratchSurfaces);
        if (mScratchIndices.empty())
            return;
        // A shadow volume draws its front and then its back from the same
        // vertices: those are still in the stream and are not sent twice.
        size_t vertexBase = mLastStreamed.mBase;
        if (mLastStreamed.mObject != object || mLastStreamed.mGeneration != mStreamVertices.mGeneration ||
            mLastStreamed.mVertices != mScratchVertices)
        {
            vertexBase = Stream(&mStreamVertices, GL_ARRAY_BUFFER, mScratchVertices.data(), mScratchVertices.size());
            mLastStreamed.mObject = object;
            mLastStreamed.mVertices = mScratchVertices;
            mLastStreamed.mBase = vertexBase;
            mLastStreamed.mGeneration = mStreamVertices.mGeneration;
        }
        const size_t indexBase = Stream(&mStreamIndices, GL_ELEMENT_ARRAY_BUFFER, mScratchIndices.data(),
                                        mScratchIndices.size() * sizeof(uint16_t));
        source.mVertexBuffer = mStreamVertices.mId;
        source.mIndexBuffer = mStreamIndices.mId;
        source.mPositions += vertexBase;
        source.mNormals += vertexBase;
        source.mColors += vertexBase;
        source.mTextureCoords += vertexBase;
        source.mIndices = indexBase;
        DrawMesh(source, mScratchSurfaces);
    }

    void BeginShadowVolumes() override { mGatheringShadows = true; }

    void EndShadowVolumes() override
    {
        FlushShadowVolumes();
        mGatheringShadows = false;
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
        BindTexture(id);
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
        if (error != GL_NO_ERROR || (format == VX::TDF_DXT3 && !mHasDxt) ||
            (format != VX::TDF_ARGB && format != VX::TDF_L8 && format != VX::TDF_DXT3))
        {
            if (error != GL_NO_ERROR)
                mLastError = "CreateTexture: the device refused the texture";
            DeleteTextureName(id);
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
        // GL falls back to no texture when the bound one goes.
        if (mState.mBoundTexture == int64_t(known->mId))
            mState.mBoundTexture = 0;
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
        OS::ByteOrder::SetLE16(header + 12, uint16_t(width));
        OS::ByteOrder::SetLE16(header + 14, uint16_t(height));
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

    Mesh* FindMesh(VX::RenderObject* object, void* handle) const
    {
        // Looked up by address before use; a handle of another instance whose
        // address came back for another object's mesh is refused by its owner.
        auto it = mMeshes.find(static_cast<Mesh*>(handle));
        return it == mMeshes.end() || (*it)->mOwner != object ? nullptr : *it;
    }

    Mesh* Adopt(VX::RenderObject* object)
    {
        auto it = mAdopted.find(object);
        if (it != mAdopted.end())
            return it->second;
        Mesh* mesh = new Mesh;
        mesh->mOwner = object;
        if (!FillMesh(mesh, *object))
        {
            DeleteMesh(mesh);
            return nullptr;
        }
        mAdopted[object] = mesh;
        return mesh;
    }

    void DropAdopted(VX::RenderObject* object)
    {
        auto it = mAdopted.find(object);
        if (it == mAdopted.end())
            return;
        DeleteMesh(it->second);
        mAdopted.erase(it);
    }

    GLuint NewBuffer(bool forObject)
    {
        GLuint id = 0;
        mGl.mGenBuffers(1, &id);
        if (id)
        {
            ++gAllBuffers;
            gObjectBuffers += forObject ? 1 : 0;
        }
        return id;
    }

    void DeleteBuffer(GLuint* id, bool forObject)
    {
        if (!*id)
            return;
        // GL unbinds a deleted buffer.
        if (mState.mArrayBuffer == int64_t(*id))
            mState.mArrayBuffer = 0;
        if (mState.mElementBuffer == int64_t(*id))
            mState.mElementBuffer = 0;
        // The arrays keep the deleted buffer alive; a new buffer may get its name.
        for (auto* pointer : {&mState.mVertexPointer, &mState.mNormalPointer, &mState.mColorPointer,
                              &mState.mTexCoordPointer})
            if (pointer->first == int64_t(*id))
                *pointer = std::make_pair(kUnknown, size_t(0));
        mGl.mDeleteBuffers(1, id);
        *id = 0;
        --gAllBuffers;
        gObjectBuffers -= forObject ? 1 : 0;
    }

    void DeleteMesh(Mesh* mesh)
    {
        if (mesh->mShared)
            ReleaseShared(mesh);
        else
        {
            DeleteBuffer(&mesh->mSource.mVertexBuffer, true);
            DeleteBuffer(&mesh->mSource.mIndexBuffer, true);
        }
        delete mesh;
    }

    // ---- the shared buffers of static meshes. The vertex buffer holds four
    // parallel arrays of one capacity (positions, normals, colours, texture
    // coordinates); a mesh takes the same range of each.
    struct SharedBuffers
    {
        GLuint mVertices = 0, mIndices = 0;
        size_t mVertexCapacity = 0, mIndexCapacity = 0; // in vertices and indices
        RangeAllocator mFreeVertices, mFreeIndices;
        int mMeshes = 0;
    };

    static size_t NormalsAt(size_t capacity) { return capacity * sizeof(VX::Vec3f); }
    static size_t ColorsAt(size_t capacity) { return capacity * 2 * sizeof(VX::Vec3f); }
    static size_t TextureCoordsAt(size_t capacity)
    {
        return capacity * (2 * sizeof(VX::Vec3f) + sizeof(VX::RenderColor));
    }
    static size_t VertexBytes(size_t capacity) { return TextureCoordsAt(capacity) + capacity * sizeof(VX::Vec2f); }

    // A stretch of bytes copied from the old buffer to the larger one.
    struct Move
    {
        size_t mFrom, mTo, mBytes;
    };

    // Copies the used parts of a shared buffer into a larger one.
    bool GrowShared(GLuint* buffer, size_t oldBytes, size_t newBytes, const std::vector<Move>& moves)
    {
        GLuint larger = NewBuffer(true);
        if (!larger)
            return false;
        mGl.mBindBuffer(GL_COPY_WRITE_BUFFER, larger);
        mGl.mBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(newBytes), nullptr, GL_STATIC_DRAW);
        if (*buffer && oldBytes)
        {
            mGl.mBindBuffer(GL_COPY_READ_BUFFER, *buffer);
            for (const Move& move : moves)
                if (move.mBytes)
                    mGl.mCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(move.mFrom),
                                           GLintptr(move.mTo), GLsizeiptr(move.mBytes));
        }
        DeleteBuffer(buffer, true);
        *buffer = larger;
        return true;
    }

    bool AllocateShared(size_t vertices, size_t indices, size_t* vertexStart, size_t* indexStart)
    {
        SharedBuffers& shared = mShared;
        if (!shared.mFreeVertices.Allocate(vertices, vertexStart))
        {
            const size_t old = shared.mVertexCapacity;
            const size_t capacity = std::max(std::max(old * 2, old + vertices), size_t(1) << 16);
            std::vector<Move> moves;
            const size_t from[4] = {0, NormalsAt(old), ColorsAt(old), TextureCoordsAt(old)};
            const size_t to[4] = {0, NormalsAt(capacity), ColorsAt(capacity), TextureCoordsAt(capacity)};
            const size_t bytes[4] = {old * sizeof(VX::Vec3f), old * sizeof(VX::Vec3f), old * sizeof(VX::RenderColor),
                                     old * sizeof(VX::Vec2f)};
            for (int i = 0; i < 4; ++i)
                moves.push_back({from[i], to[i], bytes[i]});
            if (!GrowShared(&shared.mVertices, VertexBytes(old), VertexBytes(capacity), moves))
                return false;
            shared.mFreeVertices.Grow(old, capacity);
            shared.mVertexCapacity = capacity;
            if (!shared.mFreeVertices.Allocate(vertices, vertexStart))
                return false;
        }
        if (!shared.mFreeIndices.Allocate(indices, indexStart))
        {
            const size_t old = shared.mIndexCapacity;
            const size_t capacity = std::max(std::max(old * 2, old + indices), size_t(1) << 17);
            const std::vector<Move> moves = {{0, 0, old * sizeof(uint16_t)}};
            if (!GrowShared(&shared.mIndices, old * sizeof(uint16_t), capacity * sizeof(uint16_t), moves))
            {
                shared.mFreeVertices.Release(*vertexStart, vertices);
                return false;
            }
            shared.mFreeIndices.Grow(old, capacity);
            shared.mIndexCapacity = capacity;
            if (!shared.mFreeIndices.Allocate(indices, indexStart))
            {
                shared.mFreeVertices.Release(*vertexStart, vertices);
                return false;
            }
        }
        return true;
    }

    void ReleaseShared(Mesh* mesh)
    {
        if (!mesh->mShared || !mesh->mSharedVertexCount)
            return;
        mShared.mFreeVertices.Release(mesh->mSharedVertices, mesh->mSharedVertexCount);
        mShared.mFreeIndices.Release(mesh->mSharedIndices, mesh->mSharedIndexCount);
        mesh->mSharedVertexCount = mesh->mSharedIndexCount = 0;
        mesh->mSource.mVertexBuffer = mesh->mSource.mIndexBuffer = 0;
        // The last static mesh gone, the shared buffers go too.
        if (--mShared.mMeshes == 0)
        {
            DeleteBuffer(&mShared.mVertices, true);
            DeleteBuffer(&mShared.mIndices, true);
            mShared.mVertexCapacity = mShared.mIndexCapacity = 0;
            mShared.mFreeVertices.Clear();
            mShared.mFreeIndices.Clear();
        }
    }

    // Puts a static mesh's packed arrays into its ranges of the shared buffers.
    bool FillShared(Mesh* mesh, const MeshSource& packed)
    {
        ReleaseShared(mesh);
        const size_t vertices = size_t(std::max(packed.mVertexCount, 1));
        const size_t indices = std::max(mScratchIndices.size(), size_t(1));
        size_t vertexStart = 0, indexStart = 0;
        if (!AllocateShared(vertices, indices, &vertexStart, &indexStart))
        {
            mLastError = "UploadRenderObject: the device gave no buffer";
            return false;
        }
        ++mShared.mMeshes;
        mesh->mSharedVertices = vertexStart;
        mesh->mSharedVertexCount = vertices;
        mesh->mSharedIndices = indexStart;
        mesh->mSharedIndexCount = indices;
        const size_t capacity = mShared.mVertexCapacity, n = size_t(packed.mVertexCount);
        BindBuffer(GL_ARRAY_BUFFER, mShared.mVertices);
        auto put = [&](bool on, size_t region, size_t element, size_t packedAt) {
            if (on && n)
                mGl.mBufferSubData(GL_ARRAY_BUFFER, GLintptr(region + vertexStart * element), GLsizeiptr(n * element),
                                   mScratchVertices.data() + packedAt);
        };
        put(true, 0, sizeof(VX::Vec3f), packed.mPositions);
        put(packed.mNormalsOn, NormalsAt(capacity), sizeof(VX::Vec3f), packed.mNormals);
        put(packed.mColorsOn, ColorsAt(capacity), sizeof(VX::RenderColor), packed.mColors);
        put(packed.mTextureCoordsOn, TextureCoordsAt(capacity), sizeof(VX::Vec2f), packed.mTextureCoords);
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mShared.mIndices);
        if (!mScratchIndices.empty())
            mGl.mBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexStart * sizeof(uint16_t)),
                               GLsizeiptr(mScratchIndices.size() * sizeof(uint16_t)), mScratchIndices.data());
        MeshSource& source = mesh->mSource;
        source = packed;
        source.mVertexBuffer = mShared.mVertices;
        source.mIndexBuffer = mShared.mIndices;
        source.mPositions = 0;
        source.mNormals = NormalsAt(capacity);
        source.mColors = ColorsAt(capacity);
        source.mTextureCoords = TextureCoordsAt(capacity);
        source.mIndices = indexStart * sizeof(uint16_t);
        source.mBaseVertex = GLint(vertexStart);
        return true;
    }

    // The shared buffers moved (they grew): every static mesh points at the new ones.
    void RepointShared()
    {
        const size_t capacity = mShared.mVertexCapacity;
        auto repoint = [&](Mesh* mesh) {
            if (!mesh->mShared)
                return;
            mesh->mSource.mVertexBuffer = mShared.mVertices;
            mesh->mSource.mIndexBuffer = mShared.mIndices;
            mesh->mSource.mNormals = NormalsAt(capacity);
            mesh->mSource.mColors = ColorsAt(capacity);
            mesh->mSource.mTextureCoords = TextureCoordsAt(capacity);
        };
        for (Mesh* mesh : mMeshes)
            repoint(mesh);
        for (auto& adopted : mAdopted)
            repoint(adopted.second);
    }

    // Writes bytes into a mesh buffer: the storage is kept while they fit (given
    // up first, so that no draw still reading it has to finish), grown otherwise.
    void FillBuffer(GLuint id, GLenum target, size_t* capacity, const void* data, size_t bytes, GLenum usage)
    {
        BindBuffer(target, id);
        if (bytes > *capacity)
        {
            mGl.mBufferData(target, GLsizeiptr(bytes), data, usage);
            *capacity = bytes;
            return;
        }
        mGl.mBufferData(target, GLsizeiptr(*capacity), nullptr, usage);
        if (bytes)
            mGl.mBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }

    bool FillMesh(Mesh* mesh, const VX::RenderObject& object)
    {
        MeshSource source;
        PackMesh(object, &mScratchVertices, &mScratchIndices, &source, &mesh->mSurfaces);
        if (mesh->mShared)
        {
            const GLuint vertices = mShared.mVertices, indices = mShared.mIndices;
            while (glGetError() != GL_NO_ERROR)
            {
            }
            const bool filled = FillShared(mesh, source);
            if (vertices != mShared.mVertices || indices != mShared.mIndices)
                RepointShared();
            if (filled && glGetError() != GL_NO_ERROR)
            {
                mLastError = "UploadRenderObject: the device refused the mesh";
                return false;
            }
            return filled;
        }
        source.mVertexBuffer = mesh->mSource.mVertexBuffer;
        source.mIndexBuffer = mesh->mSource.mIndexBuffer;
        if (!source.mVertexBuffer)
            source.mVertexBuffer = NewBuffer(true);
        if (!source.mIndexBuffer)
            source.mIndexBuffer = NewBuffer(true);
        mesh->mSource = source;
        if (!source.mVertexBuffer || !source.mIndexBuffer)
        {
            mLastError = "UploadRenderObject: the device gave no buffer";
            return false;
        }
        const GLenum usage = mesh->mDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        while (glGetError() != GL_NO_ERROR)
        {
        }
        FillBuffer(source.mVertexBuffer, GL_ARRAY_BUFFER, &mesh->mVertexCapacity, mScratchVertices.data(),
                   mScratchVertices.size(), usage);
        FillBuffer(source.mIndexBuffer, GL_ELEMENT_ARRAY_BUFFER, &mesh->mIndexCapacity, mScratchIndices.data(),
                   mScratchIndices.size() * sizeof(uint16_t), usage);
        if (glGetError() != GL_NO_ERROR)
        {
            mLastError = "UploadRenderObject: the device refused the mesh";
            return false;
        }
        return true;
    }

    // A buffer that draws from the program's arrays write into, one after the
    // other; when it is full its storage is given up (draws still reading it keep
    // theirs) and writing starts again at the front. It grows only for a draw
    // larger than itself.
    struct StreamBuffer
    {
        GLuint mId = 0;
        size_t mCapacity = 0;
        size_t mOffset = 0;
        unsigned mGeneration = 0; // counts the times the storage was given up
    };

    // The vertices last streamed for an object and where they went.
    struct LastStreamed
    {
        const VX::RenderObject* mObject = nullptr;
        std::vector<unsigned char> mVertices;
        size_t mBase = 0;
        unsigned mGeneration = 0;
    };

    // Shadow volumes held back to be sent in one stream. Each caster's front
    // (stencil increment) and back (decrement) become one draw of its own
    // matrix: the back's triangles get their winding turned back, so that with
    // the stencil operations chosen per facing and culling off every triangle
    // meets the stencil exactly as it did drawn alone, and in the same order.
    struct ShadowGroup
    {
        const VX::RenderObject* mObject = nullptr;
        GLfloat mModelView[16];
        double mEye[3];
        size_t mFirstVertex = 0, mVertexCount = 0;
        size_t mFirstIndex = 0, mIndexCount = 0;
    };

    bool GatherShadowVolume(const VX::RenderObject* object)
    {
        if (!mGatheringShadows || !object || !mGl.mStencilOpSeparate || !mGl.mDrawRangeElementsBaseVertex)
            return false;
        const int64_t incrementing = int64_t(GL_KEEP) << 32 | int64_t(GL_KEEP) << 16 | int64_t(GL_INCR);
        const int64_t decrementing = int64_t(GL_KEEP) << 32 | int64_t(GL_KEEP) << 16 | int64_t(GL_DECR);
        const bool increment = mState.mStencilOp == incrementing;
        if (!increment && mState.mStencilOp != decrementing)
            return false;
        // Only what leaves no colour and culls the usual side: there, a
        // triangle's facing alone decides what it does to the stencil.
        const bool colourOff = !mColorMask[0] && !mColorMask[1] && !mColorMask[2] && !mColorMask[3];
        if (!colourOff || mState.mStencilTest != 1 || mState.mAlphaTest != 0 || mState.mCullFace != 1 ||
            mState.mCullSide != int64_t(GL_BACK) || !mState.mModelViewKnown || !mState.mProjectionKnown ||
            !KeepsFacing(mState.mModelView, mState.mProjection))
            return false;
        const int count = object->GetNumVertices();
        if (!object->GetPositions() || count <= 0 || count > 65535)
            return false;
        const VX::Vec3f* positions = object->GetPositions();
        const bool sameGroup = !mShadowGroups.empty() && mShadowGroups.back().mObject == object &&
                               mShadowGroups.back().mVertexCount == size_t(count) &&
                               std::memcmp(mShadowGroups.back().mModelView, mState.mModelView,
                                           sizeof(mState.mModelView)) == 0 &&
                               std::memcmp(&mShadowPositions[mShadowGroups.back().mFirstVertex], positions,
                                           size_t(count) * sizeof(VX::Vec3f)) == 0;
        if (!sameGroup)
        {
            ShadowGroup group;
            group.mObject = object;
            std::memcpy(group.mModelView, mState.mModelView, sizeof(group.mModelView));
            EyeOf(group.mModelView, group.mEye);
            group.mFirstVertex = mShadowPositions.size();
            group.mVertexCount = size_t(count);
            group.mFirstIndex = mShadowIndices.size();
            mShadowPositions.insert(mShadowPositions.end(), positions, positions + count);
            mShadowGroups.push_back(group);
        }
        ShadowGroup& group = mShadowGroups.back();
        for (const VX::RenderObjectSurface* surface : object->GetSurfaces())
        {
            const std::vector<VX::RenderObjectFace>& faces = surface->mFaces;
            if (faces.empty() || !FacesFit(faces, count))
                continue;
            for (const VX::RenderObjectFace& face : faces)
            {
                // Drawn alone under culling, a triangle that turns its back on
                // the eye did nothing (a volume's side is sorted by its first
                // triangle, and the second may face the other way): it is left
                // out, since without culling it would count the other way.
                if (!FacesEye(positions[face.a], positions[face.b], positions[face.c], group.mEye))
                    continue;
                mShadowIndices.push_back(face.a);
                mShadowIndices.push_back(increment ? face.b : face.c);
                mShadowIndices.push_back(increment ? face.c : face.b);
            }
        }
        group.mIndexCount = mShadowIndices.size() - group.mFirstIndex;
        return true;
    }

    static bool FacesEye(const VX::Vec3f& a, const VX::Vec3f& b, const VX::Vec3f& c, const double eye[3])
    {
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        return n[0] * (eye[0] - a.x) + n[1] * (eye[1] - a.y) + n[2] * (eye[2] - a.z) > 0.0;
    }

    void FlushShadowVolumes()
    {
        if (mShadowGroups.empty())
            return;
        Section section("RendererOGL/DrawShadowVolumes");
        if (!mShadowIndices.empty())
        {
            const size_t vertexBase = Stream(&mStreamVertices, GL_ARRAY_BUFFER, mShadowPositions.data(),
                                             mShadowPositions.size() * sizeof(VX::Vec3f));
            const size_t indexBase = Stream(&mStreamIndices, GL_ELEMENT_ARRAY_BUFFER, mShadowIndices.data(),
                                            mShadowIndices.size() * sizeof(uint16_t));
            ApplyColorMaterial(GL_DIFFUSE);
            BindBuffer(GL_ARRAY_BUFFER, mStreamVertices.mId);
            SetPointer(&mState.mVertexPointer, mStreamVertices.mId, vertexBase,
                       [](const void* at) { glVertexPointer(3, GL_FLOAT, 0, at); });
            ApplyClientState(GL_NORMAL_ARRAY, false, &mState.mNormalArray);
            ApplyClientState(GL_COLOR_ARRAY, false, &mState.mColorArray);
            ApplyClientState(GL_TEXTURE_COORD_ARRAY, false, &mState.mTexCoordArray);
            ApplyTexture(false, 0);
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mStreamIndices.mId);
            ApplyEnable(GL_CULL_FACE, false, &mState.mCullFace);
            mGl.mStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR);
            mGl.mStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR);
            const GLfloat* loaded = mState.mModelView;
            for (const ShadowGroup& group : mShadowGroups)
            {
                if (group.mIndexCount == 0)
                    continue;
                if (std::memcmp(loaded, group.mModelView, sizeof(group.mModelView)) != 0)
                {
                    glLoadMatrixf(group.mModelView);
                    loaded = group.mModelView;
                }
                const void* indices = reinterpret_cast<const void*>(indexBase + group.mFirstIndex * 2);
                mGl.mDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, GLuint(group.mVertexCount - 1),
                                                 GLsizei(group.mIndexCount), GL_UNSIGNED_SHORT, indices,
                                                 GLint(group.mFirstVertex));
                mPolygons += int(group.mIndexCount / 3);
            }
            if (loaded != mState.mModelView)
                glLoadMatrixf(mState.mModelView);
            const int64_t op = mState.mStencilOp;
            glStencilOp(GLenum((op >> 32) & 0xFFFF), GLenum((op >> 16) & 0xFFFF), GLenum(op & 0xFFFF));
            ApplyEnable(GL_CULL_FACE, true, &mState.mCullFace);
        }
        mShadowGroups.clear();
        mShadowPositions.clear();
        mShadowIndices.clear();
    }

    size_t Stream(StreamBuffer* stream, GLenum target, const void* data, size_t bytes)
    {
        const size_t kMinimum = size_t(1) << 20;
        if (!stream->mId)
            stream->mId = NewBuffer(false);
        BindBuffer(target, stream->mId);
        size_t at = (stream->mOffset + 15) & ~size_t(15);
        if (bytes > stream->mCapacity)
        {
            stream->mCapacity = std::max(std::max(bytes, kMinimum), stream->mCapacity * 2);
            mGl.mBufferData(target, GLsizeiptr(stream->mCapacity), nullptr, GL_STREAM_DRAW);
            ++stream->mGeneration;
            at = 0;
        }
        else if (at + bytes > stream->mCapacity)
        {
            mGl.mBufferData(target, GLsizeiptr(stream->mCapacity), nullptr, GL_STREAM_DRAW);
            ++stream->mGeneration;
            at = 0;
        }
        void* mapped = mGl.mMapBufferRange
                                  ? mGl.mMapBufferRange(target, GLintptr(at), GLsizeiptr(bytes),
                                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                            GL_MAP_UNSYNCHRONIZED_BIT)
                                  : nullptr;
        if (mapped)
        {
            std::memcpy(mapped, data, bytes);
            mGl.mUnmapBuffer(target);
        }
        else
            mGl.mBufferSubData(target, GLintptr(at), GLsizeiptr(bytes), data);
        stream->mOffset = at + bytes;
        return at;
    }

    // Colour 1 is the diffuse colour (and the colour of unlit drawing), colour 2
    // the specular highlight, colour 3 the ambient response.
    void DrawMesh(const MeshSource& source, const std::vector<MeshSurface>& surfaces)
    {
        if (source.mVertexCount <= 0)
            return;
        ApplyColorMaterial(GL_DIFFUSE);
        BindBuffer(GL_ARRAY_BUFFER, source.mVertexBuffer);
        SetPointer(&mState.mVertexPointer, source.mVertexBuffer, source.mPositions,
                   [](const void* at) { glVertexPointer(3, GL_FLOAT, 0, at); });
        if (source.mNormalsOn)
        {
            ApplyClientState(GL_NORMAL_ARRAY, true, &mState.mNormalArray);
            SetPointer(&mState.mNormalPointer, source.mVertexBuffer, source.mNormals,
                       [](const void* at) { glNormalPointer(GL_FLOAT, 0, at); });
            mState.mNormalKnown = false;
        }
        else
        {
            ApplyClientState(GL_NORMAL_ARRAY, false, &mState.mNormalArray);
            if (!mState.mNormalKnown)
            {
                glNormal3f(0.0f, 1.0f, 0.0f);
                mState.mNormalKnown = true;
            }
        }
        if (source.mColorsOn)
        {
            ApplyClientState(GL_COLOR_ARRAY, true, &mState.mColorArray);
            SetPointer(&mState.mColorPointer, source.mVertexBuffer, source.mColors,
                       [](const void* at) { glColorPointer(4, GL_UNSIGNED_BYTE, 0, at); });
        }
        else
            ApplyClientState(GL_COLOR_ARRAY, false, &mState.mColorArray);
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, source.mIndexBuffer);
        for (const MeshSurface& surface : surfaces)
        {
            if (surface.mIndexCount <= 0)
                continue;
            OGLTexture* texture = Find(surface.mTexture);
            if (texture && source.mTextureCoordsOn)
            {
                ApplyTexture(true, texture->mId);
                ApplyClientState(GL_TEXTURE_COORD_ARRAY, true, &mState.mTexCoordArray);
                SetPointer(&mState.mTexCoordPointer, source.mVertexBuffer, source.mTextureCoords,
                           [](const void* at) { glTexCoordPointer(2, GL_FLOAT, 0, at); });
            }
            else
            {
                ApplyTexture(false, 0);
                ApplyClientState(GL_TEXTURE_COORD_ARRAY, false, &mState.mTexCoordArray);
            }
            GLfloat ambient[4], specular[4];
            ToFloats(surface.mColor3, ambient);
            ToFloats(surface.mColor2, specular);
            ApplyMaterial(GL_AMBIENT, ambient, mState.mMaterialAmbient, &mState.mMaterialAmbientKnown);
            ApplyMaterial(GL_SPECULAR, specular, mState.mMaterialSpecular, &mState.mMaterialSpecularKnown);
            if (!source.mColorsOn)
                ApplyColor(surface.mColor1);
            const void* indices = reinterpret_cast<const void*>(source.mIndices + surface.mFirstIndex * 2);
            if (source.mBaseVertex)
                mGl.mDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, GLuint(source.mVertexCount - 1), surface.mIndexCount,
                                                 GL_UNSIGNED_SHORT, indices, source.mBaseVertex);
            else
                mGl.mDrawRangeElements(GL_TRIANGLES, 0, GLuint(source.mVertexCount - 1), surface.mIndexCount,
                                       GL_UNSIGNED_SHORT, indices);
            mPolygons += int(surface.mIndexCount / 3);
        }
        if (source.mColorsOn)
            mState.mColorKnown = false; // GL leaves the current colour undefined after a colour array
    }

    static void ToFloats(const VX::RenderColor& colour, GLfloat out[4])
    {
        out[0] = colour.r / 255.0f;
        out[1] = colour.g / 255.0f;
        out[2] = colour.b / 255.0f;
        out[3] = colour.a / 255.0f;
    }

    // Lines and triangles from the program's arrays, drawn with the texture of
    // SetTexture and the two-sided colour tracking of the 2D layer.
    void Draw(GLenum primitive, const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
              int vertexCount)
    {
        FlushShadowVolumes();
        ApplyColorMaterial(GL_AMBIENT_AND_DIFFUSE);
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ApplyMaterial(GL_SPECULAR, black, mState.mMaterialSpecular, &mState.mMaterialSpecularKnown);
        ApplyTexture(mTextured && mBound, mTextured && mBound ? mBound->mId : 0);
        if (mTextured && mBound)
            ApplyAddressing(*mBound);
        const bool textured = texCoords && mTextured;
        const size_t count = size_t(vertexCount);
        mScratchVertices.clear();
        auto append = [&](const void* data, size_t bytes) {
            const size_t at = mScratchVertices.size();
            mScratchVertices.insert(mScratchVertices.end(), static_cast<const unsigned char*>(data),
                                    static_cast<const unsigned char*>(data) + bytes);
            return at;
        };
        const size_t positionsAt = append(positions, count * sizeof(VX::Vec3f));
        const size_t texAt = textured ? append(texCoords, count * 2 * sizeof(float)) : 0;
        const size_t coloursAt = colours ? append(colours, count * sizeof(VX::RenderColor)) : 0;
        const size_t base = Stream(&mStreamVertices, GL_ARRAY_BUFFER, mScratchVertices.data(), mScratchVertices.size());
        const GLuint id = mStreamVertices.mId;
        ApplyClientState(GL_NORMAL_ARRAY, false, &mState.mNormalArray);
        SetPointer(&mState.mVertexPointer, id, base + positionsAt,
                   [](const void* at) { glVertexPointer(3, GL_FLOAT, 0, at); });
        if (textured)
        {
            ApplyClientState(GL_TEXTURE_COORD_ARRAY, true, &mState.mTexCoordArray);
            SetPointer(&mState.mTexCoordPointer, id, base + texAt,
                       [](const void* at) { glTexCoordPointer(2, GL_FLOAT, 0, at); });
        }
        else
            ApplyClientState(GL_TEXTURE_COORD_ARRAY, false, &mState.mTexCoordArray);
        if (colours)
        {
            ApplyClientState(GL_COLOR_ARRAY, true, &mState.mColorArray);
            SetPointer(&mState.mColorPointer, id, base + coloursAt,
                       [](const void* at) { glColorPointer(4, GL_UNSIGNED_BYTE, 0, at); });
        }
        else
        {
            ApplyClientState(GL_COLOR_ARRAY, false, &mState.mColorArray);
            ApplyColor(VX::RenderColor(255, 255, 255, 255));
        }
        glDrawArrays(primitive, 0, vertexCount);
        if (colours)
            mState.mColorKnown = false;
    }

    // ---- the remembered GL state. Every value starts unknown, so its first
    // setting is always sent.
    static constexpr int64_t kUnknown = INT64_MIN;

    struct StateCache
    {
        int64_t mDepthTest, mDepthMask, mCullFace, mCullSide, mLighting, mDepthFunc, mAlphaTest, mStencilTest;
        int64_t mAmbient, mBlend, mAlphaFunc, mStencilFunc, mStencilFuncMask, mStencilOp, mColorMask;
        int64_t mTexture2D, mBoundTexture, mNormalArray, mColorArray, mTexCoordArray;
        int64_t mArrayBuffer, mElementBuffer, mColorMaterial;
        // Buffer and offset each array pointer was last given.
        std::pair<int64_t, size_t> mVertexPointer, mNormalPointer, mColorPointer, mTexCoordPointer;
        int64_t mLightOn[8];
        bool mLightKnown[8];
        LightValues mLights[8];
        GLfloat mModelView[16], mProjection[16];
        bool mModelViewKnown, mProjectionKnown;
        GLfloat mMaterialAmbient[4], mMaterialSpecular[4];
        bool mMaterialAmbientKnown, mMaterialSpecularKnown;
        VX::RenderColor mColor, mClearColor;
        bool mColorKnown, mNormalKnown, mClearColorKnown;
    };

    void ResetStateCache()
    {
        int64_t* singles[] = {&mState.mDepthTest, &mState.mDepthMask, &mState.mCullFace, &mState.mCullSide,
                              &mState.mLighting, &mState.mDepthFunc, &mState.mAlphaTest, &mState.mStencilTest,
                              &mState.mAmbient, &mState.mBlend, &mState.mAlphaFunc, &mState.mStencilFunc,
                              &mState.mStencilFuncMask, &mState.mStencilOp, &mState.mColorMask, &mState.mTexture2D,
                              &mState.mBoundTexture, &mState.mNormalArray, &mState.mColorArray,
                              &mState.mTexCoordArray, &mState.mArrayBuffer, &mState.mElementBuffer,
                              &mState.mColorMaterial};
        for (int64_t* value : singles)
            *value = kUnknown;
        for (auto* pointer : {&mState.mVertexPointer, &mState.mNormalPointer, &mState.mColorPointer,
                              &mState.mTexCoordPointer})
            *pointer = std::make_pair(kUnknown, size_t(0));
        for (int i = 0; i < 8; ++i)
        {
            mState.mLightOn[i] = kUnknown;
            mState.mLightKnown[i] = false;
        }
        mState.mModelViewKnown = mState.mProjectionKnown = false;
        mState.mMaterialAmbientKnown = mState.mMaterialSpecularKnown = false;
        mState.mColorKnown = mState.mNormalKnown = mState.mClearColorKnown = false;
    }

    // True when the remembered value is the wanted one; otherwise remembers it.
    static bool Same(int64_t& known, int64_t wanted)
    {
        if (known == wanted)
            return true;
        known = wanted;
        return false;
    }

    void ApplyEnable(GLenum capability, bool on, int64_t* known)
    {
        if (Same(*known, on))
            return;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void ApplyClientState(GLenum array, bool on, int64_t* known)
    {
        if (Same(*known, on))
            return;
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    }

    void ApplyDepthMask(bool on)
    {
        if (!Same(mState.mDepthMask, on))
            glDepthMask(on ? GL_TRUE : GL_FALSE);
    }

    void ApplyColorMask(const bool mask[4])
    {
        if (!Same(mState.mColorMask, int64_t(mask[0]) | int64_t(mask[1]) << 1 | int64_t(mask[2]) << 2 |
                                         int64_t(mask[3]) << 3))
            glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }

    void BindTexture(GLuint id)
    {
        if (!Same(mState.mBoundTexture, int64_t(id)))
            glBindTexture(GL_TEXTURE_2D, id);
    }

    void DeleteTextureName(GLuint id)
    {
        if (mState.mBoundTexture == int64_t(id))
            mState.mBoundTexture = 0;
        glDeleteTextures(1, &id);
    }

    // The texture's own addressing, set on the bound texture object when it
    // changed since it was last drawn.
    void ApplyAddressing(OGLTexture& texture)
    {
        if (texture.mAppliedU == texture.mAddressU && texture.mAppliedV == texture.mAddressV)
            return;
        auto mode = [](int address) -> GLint {
            switch (address)
            {
            case VX::Texture::ADDRESS_MIRROR:
                return GL_MIRRORED_REPEAT;
            case VX::Texture::ADDRESS_CLAMP:
                return GL_CLAMP_TO_EDGE;
            default:
                return GL_REPEAT;
            }
        };
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode(texture.mAddressU));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode(texture.mAddressV));
        texture.mAppliedU = texture.mAddressU;
        texture.mAppliedV = texture.mAddressV;
    }

    // Texturing on with the given texture bound, or off (the binding is kept).
    void ApplyTexture(bool on, GLuint id)
    {
        ApplyEnable(GL_TEXTURE_2D, on, &mState.mTexture2D);
        if (on)
            BindTexture(id);
    }

    void BindBuffer(GLenum target, GLuint id)
    {
        int64_t& known = target == GL_ARRAY_BUFFER ? mState.mArrayBuffer : mState.mElementBuffer;
        if (!Same(known, int64_t(id)))
            mGl.mBindBuffer(target, id);
    }

    // An array pointer into the bound array buffer, sent when buffer or offset differ.
    template <typename Send>
    void SetPointer(std::pair<int64_t, size_t>* known, GLuint buffer, size_t offset, Send send)
    {
        if (known->first == int64_t(buffer) && known->second == offset)
            return;
        *known = std::make_pair(int64_t(buffer), offset);
        send(reinterpret_cast<const void*>(offset));
    }

    // Switching the tracked material copies the current colour into it, so the
    // ambient part is unknown after a switch to two-sided tracking.
    void ApplyColorMaterial(GLenum mode)
    {
        if (Same(mState.mColorMaterial, mode))
            return;
        glColorMaterial(GL_FRONT_AND_BACK, mode);
        mState.mMaterialAmbientKnown = false;
    }

    void ApplyMaterial(GLenum part, const GLfloat value[4], GLfloat known[4], bool* isKnown)
    {
        // While the ambient part follows the colour it is never set by hand.
        if (*isKnown && std::memcmp(known, value, sizeof(GLfloat) * 4) == 0)
            return;
        glMaterialfv(GL_FRONT_AND_BACK, part, value);
        std::memcpy(known, value, sizeof(GLfloat) * 4);
        *isKnown = true;
    }

    void ApplyColor(const VX::RenderColor& colour)
    {
        if (mState.mColorKnown && mState.mColor == colour)
            return;
        glColor4ub(colour.r, colour.g, colour.b, colour.a);
        mState.mColor = colour;
        mState.mColorKnown = true;
        // Two-sided tracking copies the colour into the ambient part too.
        if (mState.mColorMaterial == GL_AMBIENT_AND_DIFFUSE)
            mState.mMaterialAmbientKnown = false;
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
    BufferFunctions mGl;
    StateCache mState;
    std::set<Mesh*> mMeshes;
    // Meshes of objects whose handles came from another renderer instance.
    std::map<VX::RenderObject*, Mesh*> mAdopted;
    StreamBuffer mStreamVertices, mStreamIndices;
    LastStreamed mLastStreamed;
    SharedBuffers mShared;
    // Reused from draw to draw, so streaming allocates only while they grow.
    std::vector<unsigned char> mScratchVertices;
    std::vector<uint16_t> mScratchIndices;
    std::vector<MeshSurface> mScratchSurfaces;
    bool mGatheringShadows = false;
    std::vector<ShadowGroup> mShadowGroups;
    std::vector<VX::Vec3f> mShadowPositions;
    std::vector<uint16_t> mShadowIndices;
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

// The live GL buffers: those holding render objects, and all of them.
extern "C" __attribute__((visibility("default"))) void RendererOGLBufferCounts(int* objectBuffers, int* allBuffers)
{
    if (objectBuffers)
        *objectBuffers = gObjectBuffers;
    if (allBuffers)
        *allBuffers = gAllBuffers;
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

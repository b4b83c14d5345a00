#pragma once

#include <cstdint>
#include <string>

#include "engine/render/RenderColor.h"
#include "engine/render/TextureDataFormat.h"

struct SceneLight;

namespace VX
{
class Vec3f;
class Matrix;
class RenderObject;

// A texture owned by the renderer module. The program reads its size and, around
// a device reset, asks it to keep and re-create its pixels. The two virtual
// operations are the interface; their order is fixed.
class Texture
{
public:
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    virtual void PreserveData() = 0;
    virtual void RestoreData() = 0;

    int mWidth = 0;
    int mHeight = 0;
    // How coordinates outside 0..1 are read, across and down: 1 wraps round,
    // 2 mirrors, 3 holds the edge texel. Modules read them at each draw.
    int mAddressU = ADDRESS_WRAP;
    int mAddressV = ADDRESS_WRAP;

    enum
    {
        ADDRESS_WRAP = 1,
        ADDRESS_MIRROR = 2,
        ADDRESS_CLAMP = 3
    };

protected:
    // Only the module that made a texture destroys it (Renderer::DestroyTexture).
    ~Texture() {}
};

} // namespace VX

// The drawing object made by the chosen renderer module. Every drawing call of
// the program goes through these 40 virtual operations. The modules are built
// apart from the program, so the declaration order below is the slot order of the
// interface and must never change; new operations would go after slot 39.
//
// Numeric codes shared by program and modules:
// - comparisons (SetAlphaFunc, SetStencilFunc, depth state 4): 0 never, 1 less,
//   2 equal, 3 less-or-equal, 4 greater, 5 not-equal, 6 greater-or-equal, 7 always;
// - stencil operations: 0 keep, 1 zero, 2 replace, 3 increment, 4 decrement,
//   5 invert;
// - blend factors: 0 zero, 1 one, 2 source alpha, 3 destination alpha, 4 one
//   minus source alpha, 5 one minus destination alpha, 6 destination colour,
//   7 one minus destination colour, 8 source colour, 9 one minus source colour
//   ((0, 8) multiplies the screen by the drawn colour: minimap and fog layers);
// - render states (state: values): 0 depth (0 off, 1 test only, 2 test and write),
//   1 (always 1), 2 culling (0 none, 1 usual side, 2 other side), 3 lighting
//   (0/1), 4 depth comparison (a comparison code), 5 alpha test (0/1), 6 stencil
//   test (0/1), 7 ambient colour (a RenderColor as int).
class Renderer
{
public:
    enum
    {
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2,
        CLEAR_STENCIL = 4
    };
    enum
    {
        MATRIX_PROJECTION = 0,
        MATRIX_WORLD = 1
    };

    // The default states, applied after creation and at the start of every 3D
    // and 2D pass; every special use of a state returns to these.
    static void SetDefaultStates(Renderer* renderer);
    void SetDefaultStates() { SetDefaultStates(this); }

    /*  0 */ virtual void GetScreenSize(int* width, int* height) = 0;
    /*  1 */ virtual void SetTexture(VX::Texture* texture, int stage) = 0;
    // False: the frame cannot be drawn now; skip drawing and EndFrame.
    /*  2 */ virtual bool BeginFrame() = 0;
    /*  3 */ virtual void EndFrame() = 0;
    /*  4 */ virtual void Clear(int flags, VX::RenderColor colour) = 0;
    /*  5 */ virtual void SetRenderState(int state, int value) = 0;
    /*  6 */ virtual void SetBlendFactors(int source, int destination) = 0;
    /*  7 */ virtual void SetAlphaFunc(int compare, int reference) = 0;
    /*  8 */ virtual void SetStencilFunc(int compare, int reference, int mask) = 0;
    /*  9 */ virtual void SetStencilOp(int fail, int depthFail, int pass) = 0;
    /* 10 */ virtual void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) = 0;
    // Triangle lists, three vertices per triangle; texCoords holds u, v per vertex
    // or is null. 2D callers give normalised screen positions (-1..1, y up, z 0).
    /* 11 */ virtual void DrawViewportTriangles(const VX::Vec3f* positions, const float* texCoords,
                                                const VX::RenderColor* colours, int triangleCount) = 0;
    /* 12 */ virtual void DrawTriangles(const VX::Vec3f* positions, const float* texCoords,
                                        const VX::RenderColor* colours, int triangleCount) = 0;
    /* 13 */ virtual void DrawLine(const VX::Vec3f& from, const VX::Vec3f& to, const VX::RenderColor& fromColour,
                                   const VX::RenderColor& toColour) = 0;
    // Two points per line.
    /* 14 */ virtual void DrawLines(const VX::Vec3f* points, const VX::RenderColor* colours, int lineCount) = 0;
    // which: MATRIX_PROJECTION or MATRIX_WORLD (object to eye).
    /* 15 */ virtual void SetMatrix(const VX::Matrix* matrix, int which) = 0;
    // y counts from the bottom edge of the surface.
    /* 16 */ virtual void SetViewport(int x, int y, int width, int height) = 0;
    /* 17 */ virtual void GetSurfaceSize(int* width, int* height) = 0;
    /* 18 */ virtual void SetLight(int index, const SceneLight* light) = 0;
    /* 19 */ virtual void EnableLight(int index, bool on) = 0;
    /* 20 */ virtual bool IsFullscreen() = 0;
    /* 21 */ virtual std::string GetLastError() = 0;
    /* 22 */ virtual int GetPolygonCount() = 0;
    /* 23 */ virtual int GetStencilBits() = 0;
    // depth 0: 16-bit, 1: 32-bit. Returns count (width, height) pairs; the caller
    // frees the array with free().
    /* 24 */ virtual int* GetDisplayModes(int depth, int* count) = 0;
    // Returns count refresh rates; the caller frees the array with free().
    /* 25 */ virtual int* GetRefreshRates(int depth, int width, int height, int* count) = 0;
    /* 26 */ virtual void GetDisplayMode(int* depth, int* width, int* height, int* refresh) = 0;
    // Never called; keeps the slots after it in place.
    /* 27 */ virtual void Reserved27() = 0;
    /* 28 */ virtual void SetDisplayMode(int depth, int width, int height, int refresh) = 0;
    // Three tables of 256 entries.
    /* 29 */ virtual void SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) = 0;
    /* 30 */ virtual void ReconfigureScreenMode() = 0;
    /* 31 */ virtual void SetFullscreen(bool fullscreen) = 0;
    // The module's window (an SDL_Window* for our modules), null without a window.
    /* 32 */ virtual void* GetWindowHandle() = 0;
    // Null is fatal for the caller.
    /* 33 */ virtual void* UploadRenderObject(VX::RenderObject* object, bool dynamic, bool keepLocalCopy) = 0;
    /* 34 */ virtual void RenderObjectModified(VX::RenderObject* object, void* handle) = 0;
    /* 35 */ virtual void FreeRenderObject(VX::RenderObject* object, void* handle) = 0;
    /* 36 */ virtual void DrawRenderObject(VX::RenderObject* object, void* handle) = 0;
    // May change format and size to what the device holds; false refuses.
    /* 37 */ virtual bool AdjustTextureFormat(VX::TextureDataFormat* format, int* width, int* height) = 0;
    /* 38 */ virtual VX::Texture* CreateTexture(const void* data, VX::TextureDataFormat format, int width,
                                              int height) = 0;
    /* 39 */ virtual void DestroyTexture(VX::Texture* texture) = 0;

    // Whether the stencil shadow volumes of a frame are worth building. They are
    // rebuilt on the processor for every caster every frame, which a renderer
    // that shows nothing can spare; the shadow pass itself runs as before.
    virtual bool WantsShadowVolumes() { return true; }

    // Around the shadow volumes of a frame. Stencil increments and decrements
    // drawn in between may be held back and sent together when the bracket
    // closes, or earlier when anything else is asked of the renderer; what
    // reaches the stencil, and in which order, stays the same.
    virtual void BeginShadowVolumes() {}
    virtual void EndShadowVolumes() {}

protected:
    // Only the module's DeleteInstance destroys a renderer.
    ~Renderer() {}
};

// The renderer made by the chosen module, or null.
extern Renderer* gRenderer;

namespace VX
{
using ::Renderer;
using ::gRenderer;
} // namespace VX

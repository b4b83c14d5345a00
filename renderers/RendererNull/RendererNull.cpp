// A renderer without a window. It accepts every call, keeps the state that
// callers read back (screen size, window mode, display mode, polygon count) and,
// on request, records the calls so that tests can check what was drawn.
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLight.h"
#include "renderers/RendererNull/RendererNullRecording.h"

namespace
{

// Implements the renderer interface with bookkeeping alone and exports the functions through which
// a program creates, deletes and inspects the one instance. State setters write into mRecording
// whether or not recording is on; Record then appends a call if it is on and hands back a pointer
// for further details, or null. Draws from plain arrays meet in RecordDraw, while render objects
// are read out in DrawRenderObject, and both add to the polygon count in either case. Textures and
// object handles are owned here in two sets, which the release methods search by address.
class NullTexture final : public VX::Texture
{
public:
    NullTexture(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    ~NullTexture() {}
    // Nothing lives on a device, so there is nothing to keep or re-create.
    void PreserveData() override {}
    void RestoreData() override {}
};

struct DisplayMode
{
    int width, height;
};

// The same list is offered for both depths. SetDisplayMode does not consult it and takes other
// positive sizes too.
const DisplayMode kDisplayModes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
const int kDisplayModeCount = int(sizeof(kDisplayModes) / sizeof(kDisplayModes[0]));
const int kRefreshRate = 60;

class RendererNull final : public Renderer
{
public:
    RendererNull()
    {
        // Identity matrices, written out: the module uses none of the program's code.
        for (int i = 0; i < 16; ++i)
            mRecording.mMatrices[0][i] = mRecording.mMatrices[1][i] = (i % 5 == 0) ? 1.0f : 0.0f;
        // The member initialisers have run by now, so the viewport starts as 0, 0, 1024, 768. A
        // later SetDisplayMode leaves it alone; SetViewport is what changes it.
        int viewport[4] = {0, 0, mWidth, mHeight};
        std::memcpy(mRecording.mViewport, viewport, sizeof(viewport));
    }

    ~RendererNull()
    {
        // CreateTexture is what fills this set, and with NullTexture objects, so the cast back to
        // the real type holds.
        for (VX::Texture* texture : mTextures)
            delete static_cast<NullTexture*>(texture);
        for (char* handle : mObjectHandles)
            delete handle;
    }

    RendererNullRecording& GetRecording() { return mRecording; }

    void GetScreenSize(int* width, int* height) override
    {
        if (width)
            *width = mWidth;
        if (height)
            *height = mHeight;
        Record("GetScreenSize", {});
    }

    void SetTexture(VX::Texture* texture, int stage) override
    {
        mRecording.mBoundTexture = texture;
        // The recorded pointer is not owned and may outlast its texture: DestroyTexture does not
        // go through the old calls. Once the texture is gone, it serves for comparing addresses,
        // not for reading.
        if (RendererNullCall* call = Record("SetTexture", {stage}))
            call->mTexture = texture;
    }

    bool BeginFrame() override
    {
        // The count restarts here and not in EndFrame, so a finished frame's total can be read
        // until the next one begins.
        mPolygons = 0;
        Record("BeginFrame", {});
        return true;
    }

    void EndFrame() override { Record("EndFrame", {}); }

    void Clear(int flags, VX::RenderColor colour) override { Record("Clear", {flags, int(colour)}); }

    void SetRenderState(int state, int value) override
    {
        // The recording has eight slots, 0 to 7. A state outside them is not stored but still
        // shows up among the calls.
        if (state >= 0 && state < 8)
            mRecording.mRenderStates[state] = value;
        Record("SetRenderState", {state, value});
    }

    void SetBlendFactors(int source, int destination) override
    {
        mRecording.mBlendFactors[0] = source;
        mRecording.mBlendFactors[1] = destination;
        Record("SetBlendFactors", {source, destination});
    }

    void SetAlphaFunc(int compare, int reference) override
    {
        mRecording.mAlphaFunc[0] = compare;
        mRecording.mAlphaFunc[1] = reference;
        Record("SetAlphaFunc", {compare, reference});
    }

    void SetStencilFunc(int compare, int reference, int mask) override
    {
        mRecording.mStencilFunc[0] = compare;
        mRecording.mStencilFunc[1] = reference;
        mRecording.mStencilFunc[2] = mask;
        Record("SetStencilFunc", {compare, reference, mask});
    }

    void SetStencilOp(int fail, int depthFail, int pass) override
    {
        mRecording.mStencilOp[0] = fail;
        mRecording.mStencilOp[1] = depthFail;
        mRecording.mStencilOp[2] = pass;
        Record("SetStencilOp", {fail, depthFail, pass});
    }

    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override
    {
        bool mask[4] = {red, green, blue, alpha};
        std::memcpy(mRecording.mColorWriteMask, mask, sizeof(mask));
        Record("SetColorWriteMask", {red, green, blue, alpha});
    }

    void DrawViewportTriangles(const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
                               int triangleCount) override
    {
        RecordDraw("DrawViewportTriangles", positions, texCoords, colours, triangleCount, 3);
    }

    void DrawTriangles(const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
                       int triangleCount) override
    {
        RecordDraw("DrawTriangles", positions, texCoords, colours, triangleCount, 3);
    }

    void DrawLine(const VX::Vec3f& from, const VX::Vec3f& to, const VX::RenderColor& fromColour,
                  const VX::RenderColor& toColour) override
    {
        // RecordDraw expects adjoining vertices, so the two ends are gathered in local arrays. It
        // copies what it keeps, so they may go when this returns.
        const VX::Vec3f points[2] = {from, to};
        const VX::RenderColor colours[2] = {fromColour, toColour};
        RecordDraw("DrawLine", points, nullptr, colours, 1, 2);
    }

    void DrawLines(const VX::Vec3f* points, const VX::RenderColor* colours, int lineCount) override
    {
        RecordDraw("DrawLines", points, nullptr, colours, lineCount, 2);
    }

    void SetMatrix(const VX::Matrix* matrix, int which) override
    {
        // Recorded before the check, so a refused call appears as well, recognisable by its empty
        // mMatrix.
        RendererNullCall* call = Record("SetMatrix", {which});
        if (!matrix || which < 0 || which > 1)
            return;
        std::memcpy(mRecording.mMatrices[which], matrix->m, sizeof(matrix->m));
        if (call)
            call->mMatrix.assign(matrix->m, matrix->m + 16);
    }

    void SetViewport(int x, int y, int width, int height) override
    {
        int viewport[4] = {x, y, width, height};
        std::memcpy(mRecording.mViewport, viewport, sizeof(viewport));
        Record("SetViewport", {x, y, width, height});
    }

    void GetSurfaceSize(int* width, int* height) override
    {
        if (width)
            *width = mWidth;
        if (height)
            *height = mHeight;
        Record("GetSurfaceSize", {});
    }

    // Arguments: index, whether a record came, then its type, colour, second
    // colour, shadow flag and darkened flag; positions: its position and direction.
    void SetLight(int index, const SceneLight* light) override
    {
        // A null light is recorded with two arguments, the index and 0; a real one has seven, the
        // second being 1. Check that second argument before reading further.
        if (!light)
        {
            Record("SetLight", {index, false});
            return;
        }
        RendererNullCall* call = Record("SetLight", {index, true, int(light->mType), int(light->mColor),
                                                     int(light->mSecondColor), light->mCastsShadows,
                                                     light->mDarkened});
        if (call)
            call->mPositions = {light->mPosition, light->mDirection};
    }
    void EnableLight(int index, bool on) override { Record("EnableLight", {index, on}); }
    bool IsFullscreen() override { return mFullscreen; }
    std::string GetLastError() override { return mLastError; }
    int GetPolygonCount() override { return mPolygons; }
    // Fonts, widgets and the shadow pass look for a real stencil buffer.
    int GetStencilBits() override { return 8; }
    // Nothing is shown, so the volumes are built only for a test that records
    // what is drawn.
    bool WantsShadowVolumes() override { return mRecording.mEnabled; }

    // Returns width and height pairs in one malloc block, to be released with free(). The count is
    // in modes, not ints: six modes fill 12 ints, and the third, 1024 x 768, sits at pairs[4] and
    // pairs[5].
    int* GetDisplayModes(int depth, int* count) override
    {
        // Zeroed before the first exit, so a null result comes with a count of 0.
        if (count)
            *count = 0;
        if (depth < 0 || depth > 1)
            return nullptr;
        int* pairs = static_cast<int*>(std::malloc(sizeof(int) * 2 * kDisplayModeCount));
        if (!pairs)
            return nullptr;
        for (int i = 0; i < kDisplayModeCount; ++i)
        {
            pairs[2 * i] = kDisplayModes[i].width;
            pairs[2 * i + 1] = kDisplayModes[i].height;
        }
        if (count)
            *count = kDisplayModeCount;
        return pairs;
    }

    int* GetRefreshRates(int depth, int width, int height, int* count) override
    {
        if (count)
            *count = 0;
        // The size need not be among the listed modes; a positive width and height are enough to
        // get the one rate.
        if (depth < 0 || depth > 1 || width <= 0 || height <= 0)
            return nullptr;
        int* rates = static_cast<int*>(std::malloc(sizeof(int)));
        if (!rates)
            return nullptr;
        rates[0] = kRefreshRate;
        if (count)
            *count = 1;
        return rates;
    }

    void GetDisplayMode(int* depth, int* width, int* height, int* refresh) override
    {
        if (depth)
            *depth = mDepth;
        if (width)
            *width = mWidth;
        if (height)
            *height = mHeight;
        if (refresh)
            *refresh = mRefresh;
    }

    void Reserved27() override {}

    void SetDisplayMode(int depth, int width, int height, int refresh) override
    {
        // Recorded ahead of the check, so tests see refused modes too. A refusal sets the error
        // text and leaves the current mode as it was; a later success does not clear that text.
        Record("SetDisplayMode", {depth, width, height, refresh});
        if (depth < 0 || depth > 1 || width <= 0 || height <= 0)
        {
            mLastError = "SetDisplayMode: invalid mode";
            return;
        }
        mDepth = depth;
        mWidth = width;
        mHeight = height;
        // A refresh of 0 or less means the default: SetDisplayMode(1, 800, 600, 0) makes
        // GetDisplayMode report 60.
        mRefresh = refresh > 0 ? refresh : kRefreshRate;
    }

    void SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override
    {
        Record("SetGammaRamp", {});
    }

    void ReconfigureScreenMode() override { Record("ReconfigureScreenMode", {}); }

    void SetFullscreen(bool fullscreen) override
    {
        mFullscreen = fullscreen;
        Record("SetFullscreen", {fullscreen});
    }

    void* GetWindowHandle() override { return nullptr; }

    // A token per object: the callers treat a null handle as fatal, and the null
    // renderer keeps no vertex data of its own.
    void* UploadRenderObject(VX::RenderObject* object, bool dynamic, bool keepLocalCopy) override
    {
        Record("UploadRenderObject", {dynamic, keepLocalCopy});
        // A one-byte allocation gives a non-null address that differs from that of every other
        // live handle; the byte itself has no meaning.
        char* handle = new char(0);
        mObjectHandles.insert(handle);
        return handle;
    }

    void RenderObjectModified(VX::RenderObject* object, void* handle) override
    {
        Record("RenderObjectModified", {object ? object->GetNumVertices() : 0});
    }

    void FreeRenderObject(VX::RenderObject* object, void* handle) override
    {
        Record("FreeRenderObject", {});
        auto it = mObjectHandles.find(static_cast<char*>(handle));
        // A null or foreign handle, or one already freed, is not in the set and is passed over, so
        // nothing is deleted twice. The call is recorded all the same.
        if (it == mObjectHandles.end())
            return;
        delete *it;
        mObjectHandles.erase(it);
    }

    // Reads the object as a real renderer would: its arrays when it was never
    // uploaded (shadow volumes), the same arrays otherwise, since no copy is kept.
    void DrawRenderObject(VX::RenderObject* object, void* handle) override
    {
        if (!object)
        {
            Record("DrawRenderObject", {handle != nullptr, 0, 0});
            return;
        }
        const int vertices = object->GetNumVertices();
        const std::vector<VX::RenderObjectSurface*>& surfaces = object->GetSurfaces();
        // Counted ahead of Record, so GetPolygonCount gives the same figure with recording off.
        for (const VX::RenderObjectSurface* surface : surfaces)
            mPolygons += int(surface->mFaces.size());
        RendererNullCall* call = Record("DrawRenderObject", {handle != nullptr, vertices, int(surfaces.size())});
        if (!call)
            return;
        // Everything for the object's own call has to be filled in before the surface loop. Record
        // appends to the same vector there, which may move its elements and leave this pointer
        // dangling.
        call->mTexture = mRecording.mBoundTexture;
        call->mPositions.assign(object->GetPositions(), object->GetPositions() + vertices);
        if (object->IsTextureCoordsEnabled())
            for (int i = 0; i < vertices; ++i)
                call->mTexCoords.insert(call->mTexCoords.end(),
                                        {object->GetTextureCoords()[i].x, object->GetTextureCoords()[i].y});
        for (const VX::RenderObjectSurface* surface : surfaces)
        {
            // Needs no null test: the object's call was recorded just above, so recording is on.
            // Each part is completed before the next Record can move it.
            RendererNullCall* part = Record("DrawRenderObjectSurface", {int(surface->mFaces.size())});
            part->mTexture = surface->mTexture;
            part->mColours = {surface->mColor1, surface->mColor2, surface->mColor3};
            for (const VX::RenderObjectFace& face : surface->mFaces)
                part->mIndices.insert(part->mIndices.end(), {face.a, face.b, face.c});
        }
    }

    bool AdjustTextureFormat(VX::TextureDataFormat* format, int* width, int* height) override
    {
        // Null pointers are turned away before Record, which reads through them, so such a call
        // leaves no trace. Format and size are judged but never altered.
        if (!format || !width || !height)
            return false;
        Record("AdjustTextureFormat", {int(*format), *width, *height});
        return IsKnownFormat(*format) && *width > 0 && *height > 0;
    }

    VX::Texture* CreateTexture(const void* data, VX::TextureDataFormat format, int width, int height) override
    {
        // The pixel data is not looked at, so null data is accepted here; format and size alone
        // decide.
        Record("CreateTexture", {int(format), width, height});
        if (!IsKnownFormat(format) || width <= 0 || height <= 0)
        {
            mLastError = "CreateTexture: invalid format or size";
            return nullptr;
        }
        NullTexture* texture = new NullTexture(width, height);
        mTextures.insert(texture);
        // Kept equal to the size of the set here and in DestroyTexture, so a test can compare it
        // before and after to find textures left behind.
        mRecording.mLiveTextures = int(mTextures.size());
        return texture;
    }

    void DestroyTexture(VX::Texture* texture) override
    {
        Record("DestroyTexture", {});
        // Only textures made here are freed; anything else is ignored.
        // Looked up by address before any cast: a foreign pointer is never touched.
        auto it = mTextures.find(texture);
        if (it == mTextures.end())
            return;
        // Later draws read the addressing fields through mBoundTexture, so it must not go on
        // pointing at a deleted texture.
        if (mRecording.mBoundTexture == texture)
            mRecording.mBoundTexture = nullptr;
        delete static_cast<NullTexture*>(*it);
        mTextures.erase(it);
        mRecording.mLiveTextures = int(mTextures.size());
    }

private:
    static bool IsKnownFormat(VX::TextureDataFormat format)
    {
        return format == VX::TDF_ARGB || format == VX::TDF_DXT3 || format == VX::TDF_L8;
    }

    // Returns null while recording is off, so callers test the result before adding details. The
    // pointer leads into mCalls and holds until the next Record or a clearing of the list; fill it
    // in at once and do not keep it.
    RendererNullCall* Record(const char* operation, std::initializer_list<int> arguments)
    {
        if (!mRecording.mEnabled)
            return nullptr;
        mRecording.mCalls.emplace_back();
        RendererNullCall& call = mRecording.mCalls.back();
        call.mOperation = operation;
        call.mArguments.assign(arguments.begin(), arguments.end());
        return &call;
    }

    void RecordDraw(const char* operation, const VX::Vec3f* positions, const float* texCoords,
                    const VX::RenderColor* colours, int primitiveCount, int verticesPerPrimitive)
    {
        // An empty draw, or one without positions, leaves neither a call nor a polygon. Tests
        // looking for it find nothing, not an entry with count 0.
        if (primitiveCount <= 0 || !positions)
            return;
        // Primitives are counted, whatever their kind, so a line adds one just as a triangle does.
        mPolygons += primitiveCount;
        RendererNullCall* call = Record(operation, {primitiveCount});
        if (!call)
            return;
        // Widened before multiplying, so a large count does not overflow int. Two triangles give 6
        // vertices, hence 6 positions, 6 colours and 12 texture coordinate floats.
        size_t vertices = size_t(primitiveCount) * size_t(verticesPerPrimitive);
        call->mTexture = mRecording.mBoundTexture;
        if (call->mTexture != nullptr)
        {
            // Addressing and blend factors are copied as they stand at this draw, since both may
            // change before a test reads the call.
            call->mAddressU = call->mTexture->mAddressU;
            call->mAddressV = call->mTexture->mAddressV;
        }
        call->mBlendFactors[0] = mRecording.mBlendFactors[0];
        call->mBlendFactors[1] = mRecording.mBlendFactors[1];
        call->mPositions.assign(positions, positions + vertices);
        if (texCoords)
            call->mTexCoords.assign(texCoords, texCoords + 2 * vertices);
        if (colours)
            call->mColours.assign(colours, colours + vertices);
    }

    RendererNullRecording mRecording;
    // Owns the live textures. Keyed by base pointer, so that DestroyTexture can search with the
    // pointer it is given, without a cast.
    std::set<VX::Texture*> mTextures;
    std::set<char*> mObjectHandles;
    std::string mLastError;
    // Serves as both screen and surface size, since there is no window whose drawable area could
    // differ.
    int mWidth = 1024;
    int mHeight = 768;
    int mDepth = 1;
    int mRefresh = kRefreshRate;
    int mPolygons = 0;
    bool mFullscreen = false;
};

// The one live renderer, owned here: set by CreateInstance, cleared by DeleteInstance, and read by
// the recording export.
RendererNull* gInstance = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) bool IsAvailable()
{
    // Needs no display or device, so there is nothing to probe for.
    return true;
}

extern "C" __attribute__((visibility("default"))) Renderer* CreateInstance()
{
    // One window-less renderer at a time, like the real modules with their window.
#ifdef RENDERER_NULL_TEST_NoInstance
    return nullptr;
#endif
    // A second request gets null, not the existing instance; DeleteInstance has to come first.
    if (gInstance)
        return nullptr;
    gInstance = new RendererNull();
    return gInstance;
}

extern "C" __attribute__((visibility("default"))) void DeleteInstance(Renderer* renderer)
{
    // A null pointer or one that is not the current instance is ignored, so a repeated call does
    // no harm after the first has cleared gInstance.
    if (!renderer || renderer != gInstance)
        return;
    delete gInstance;
    gInstance = nullptr;
}

extern "C" __attribute__((visibility("default"))) const char* GetNameString()
{
    return "Null renderer (no output)";
}

#ifndef RENDERER_NULL_TEST_NoConfigure
// The null renderer has nothing to configure.
extern "C" __attribute__((visibility("default"))) void Configure()
{
}
#endif

extern "C" __attribute__((visibility("default"))) RendererNullRecording* RendererNullGetRecording()
{
    // The recording is a member of the renderer, so the pointer dies with DeleteInstance and must
    // be fetched again for a new instance. Without an instance the result is null.
    return gInstance ? &gInstance->GetRecording() : nullptr;
}

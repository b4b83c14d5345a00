/*
 * Provides a test double that keeps the previous gRenderer in mInner and forwards drawing, state
 * and resource calls to it, while questions about stencil bits, modes and rates are answered from
 * public fields. A test fills the fields, opens a page that queries gRenderer, and then looks at
 * mSetModes and the current mode. A mode switch changes only these fields and does not reach
 * mInner. Instances have to be destroyed in reverse order of creation and before mInner, which
 * they do not own.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

namespace OptionsTest
{
// Stands in front of the renderer in use and answers the display questions
// from tables a test sets: stencil bits, the modes per depth, the refresh
// rates per mode and the current mode. Everything else goes to the renderer
// behind it, so textures and drawing work as in the program. Installs itself
// as gRenderer and puts the other one back when it goes.
class DisplayModeRenderer : public Renderer
{
public:
    // Reads gRenderer before replacing it, so calls go to whatever was installed at that moment.
    DisplayModeRenderer() : mInner(gRenderer) { gRenderer = this; }
    ~DisplayModeRenderer() { gRenderer = mInner; }

    int mStencilBits = 8;
    // Indexed by depth, 0 or 1; each entry is a width and a height, in the order they are
    // reported. Index 1 is the depth the display page shows as "32 BIT".
    std::vector<std::pair<int, int>> mModes[2];
    // Keyed by width and height alone, so both depths share the rates.
    std::map<std::pair<int, int>, std::vector<int>> mRates;
    // The mode GetDisplayMode reports. Tests may set it directly; otherwise it changes through an
    // accepted SetDisplayMode.
    int mDepth = 1, mWidth = 1024, mHeight = 768, mRefresh = 60;
    // One {depth, width, height, refresh} for each SetDisplayMode call, in call order, refused
    // ones included.
    std::vector<std::vector<int>> mSetModes;
    // Modes listed but not given: a switch to one leaves the mode as it was.
    std::vector<std::pair<int, int>> mRefused;

    void GetScreenSize(int* w, int* h) override { mInner->GetScreenSize(w, h); }
    void SetTexture(VX::Texture* t, int s) override { mInner->SetTexture(t, s); }
    bool BeginFrame() override { return mInner->BeginFrame(); }
    void EndFrame() override { mInner->EndFrame(); }
    void Clear(int f, VX::RenderColor c) override { mInner->Clear(f, c); }
    void SetRenderState(int s, int v) override { mInner->SetRenderState(s, v); }
    void SetBlendFactors(int s, int d) override { mInner->SetBlendFactors(s, d); }
    void SetAlphaFunc(int c, int r) override { mInner->SetAlphaFunc(c, r); }
    void SetStencilFunc(int c, int r, int m) override { mInner->SetStencilFunc(c, r, m); }
    void SetStencilOp(int f, int d, int p) override { mInner->SetStencilOp(f, d, p); }
    void SetColorWriteMask(bool r, bool g, bool b, bool a) override { mInner->SetColorWriteMask(r, g, b, a); }
    void DrawViewportTriangles(const VX::Vec3f* p, const float* t, const VX::RenderColor* c, int n) override
    {
        mInner->DrawViewportTriangles(p, t, c, n);
    }
    void DrawTriangles(const VX::Vec3f* p, const float* t, const VX::RenderColor* c, int n) override
    {
        mInner->DrawTriangles(p, t, c, n);
    }
    void DrawLine(const VX::Vec3f& a, const VX::Vec3f& b, const VX::RenderColor& ca, const VX::RenderColor& cb) override
    {
        mInner->DrawLine(a, b, ca, cb);
    }
    void DrawLines(const VX::Vec3f* p, const VX::RenderColor* c, int n) override { mInner->DrawLines(p, c, n); }
    void SetMatrix(const VX::Matrix* m, int w) override { mInner->SetMatrix(m, w); }
    void SetViewport(int x, int y, int w, int h) override { mInner->SetViewport(x, y, w, h); }
    void GetSurfaceSize(int* w, int* h) override { mInner->GetSurfaceSize(w, h); }
    void SetLight(int i, const SceneLight* l) override { mInner->SetLight(i, l); }
    void EnableLight(int i, bool on) override { mInner->EnableLight(i, on); }
    bool IsFullscreen() override { return mInner->IsFullscreen(); }
    std::string GetLastError() override { return mInner->GetLastError(); }
    int GetPolygonCount() override { return mInner->GetPolygonCount(); }
    int GetStencilBits() override { return mStencilBits; }
    int* GetDisplayModes(int depth, int* count) override
    {
        *count = 0;
        // An unknown depth and an empty list look the same to the caller: a null pointer and a
        // count of 0.
        if (depth < 0 || depth > 1 || mModes[depth].empty())
            return nullptr;
        // A fresh malloc block that the caller takes over and releases with free, as nothing here
        // keeps the pointer. The values lie flat, so {800, 600}, {1024, 768} becomes 800, 600,
        // 1024, 768 with a count of 2, the number of pairs and not of ints.
        int* pairs = static_cast<int*>(std::malloc(sizeof(int) * 2 * mModes[depth].size()));
        for (size_t i = 0; i < mModes[depth].size(); ++i)
        {
            pairs[2 * i] = mModes[depth][i].first;
            pairs[2 * i + 1] = mModes[depth][i].second;
        }
        *count = int(mModes[depth].size());
        return pairs;
    }
    int* GetRefreshRates(int, int width, int height, int* count) override
    {
        *count = 0;
        // Unlike operator[], find adds no empty entry for a size that has no rates.
        auto it = mRates.find({width, height});
        if (it == mRates.end() || it->second.empty())
            return nullptr;
        // Handed over like the mode list. A listed rate of 0 is passed on as it is, with a count
        // of 1.
        int* rates = static_cast<int*>(std::malloc(sizeof(int) * it->second.size()));
        for (size_t i = 0; i < it->second.size(); ++i)
            rates[i] = it->second[i];
        *count = int(it->second.size());
        return rates;
    }
    void GetDisplayMode(int* depth, int* width, int* height, int* refresh) override
    {
        *depth = mDepth;
        *width = mWidth;
        *height = mHeight;
        *refresh = mRefresh;
    }
    void Reserved27() override {}
    void SetDisplayMode(int depth, int width, int height, int refresh) override
    {
        // Recorded before the refusal check, so a test can count a refused attempt too.
        mSetModes.push_back({depth, width, height, refresh});
        // Matches by size only, at any depth and rate. The call returns nothing, so a caller can
        // tell a refusal by asking GetDisplayMode afterwards.
        for (const auto& refused : mRefused)
            if (refused.first == width && refused.second == height)
                return;
        mDepth = depth;
        mWidth = width;
        mHeight = height;
        mRefresh = refresh;
    }
    void SetGammaRamp(const uint16_t* r, const uint16_t* g, const uint16_t* b) override { mInner->SetGammaRamp(r, g, b); }
    void ReconfigureScreenMode() override { mInner->ReconfigureScreenMode(); }
    void SetFullscreen(bool f) override { mInner->SetFullscreen(f); }
    void* GetWindowHandle() override { return mInner->GetWindowHandle(); }
    // Handles come from mInner and go back to it unchanged, so what was uploaded before this
    // object was installed can still be drawn and freed through it.
    void* UploadRenderObject(VX::RenderObject* o, bool d, bool k) override { return mInner->UploadRenderObject(o, d, k); }
    void RenderObjectModified(VX::RenderObject* o, void* h) override { mInner->RenderObjectModified(o, h); }
    void FreeRenderObject(VX::RenderObject* o, void* h) override { mInner->FreeRenderObject(o, h); }
    void DrawRenderObject(VX::RenderObject* o, void* h) override { mInner->DrawRenderObject(o, h); }
    bool AdjustTextureFormat(VX::TextureDataFormat* f, int* w, int* h) override
    {
        return mInner->AdjustTextureFormat(f, w, h);
    }
    VX::Texture* CreateTexture(const void* d, VX::TextureDataFormat f, int w, int h) override
    {
        return mInner->CreateTexture(d, f, w, h);
    }
    void DestroyTexture(VX::Texture* t) override { mInner->DestroyTexture(t); }

private:
    Renderer* mInner;
};
} // namespace OptionsTest

// The launcher's start-up screens: alpha fades of the logo widgets, the single
// frame of a skipped start-up, and the animated title logo with its light
// sweep and closing flash. They run before any main loop exists, so each draws
// its own frames.

#include "app/LauncherLogoEffects.h"

#include <chrono>
#include <thread>

#include "engine/core/FramePacer.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/DeterministicRandom.h"
#include "app/Launcher.h"
#include "game/core/LocaleTable.h"

float gLightEffectOffset = 0.0f;

double gLogoFramePeriod = 1.0 / 60.0;

namespace
{
const float kPi = 3.14159265f;

double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

bool Pump()
{
    return VX::gSystem ? VX::gSystem->Update() : false;
}

bool QuitRequested()
{
    return VX::gSystem && VX::gSystem->WantsToQuit();
}

void DrawUIFrame()
{
    if (!gRenderer || !gRenderer->BeginFrame())
        return;
    gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
    if (VX::gSystem)
        VX::gSystem->UIDraw();
    gRenderer->EndFrame();
}

void SetAlpha(std::vector<VX::Widget*>& widgets, int alpha)
{
    uint8_t a = uint8_t(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    for (VX::Widget* widget : widgets)
    {
        if (!widget)
            continue;
        widget->SetColor(VX::RenderColor(255, 255, 255, a));
        VX::RenderColor text = widget->GetTextColor();
        text.a = a;
        widget->SetTextColor(text);
    }
}

void RootSize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&width, &height);
    if (width <= 0)
        width = 1;
    if (height <= 0)
        height = 1;
}

// Sets the additive states the logo quads are drawn with.
void SetAdditiveStates(VX::Texture* texture)
{
    gRenderer->SetRenderState(1, 1);
    gRenderer->SetBlendFactors(1, 1);
    gRenderer->SetTexture(texture, 0);
}
} // namespace

void DrawLogoQuad(float hx, float hy, float j, const VX::RenderColor& colour)
{
    if (!gRenderer)
        return;
    const VX::Vec3f corners[6] = {
        VX::Vec3f(-hx, j - hy, 1.0f), VX::Vec3f(hx, j - hy, 1.0f),  VX::Vec3f(hx, j + hy, 1.0f),
        VX::Vec3f(hx, j + hy, 1.0f),  VX::Vec3f(-hx, j + hy, 1.0f), VX::Vec3f(-hx, j - hy, 1.0f),
    };
    const float texCoords[12] = {0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1};
    const VX::RenderColor colours[6] = {colour, colour, colour, colour, colour, colour};
    gRenderer->DrawTriangles(corners, texCoords, colours, 2);
}

void Launcher::FadeInLogo(std::vector<VX::Widget*>& widgets, int delaySeconds, float rate)
{
    // The logo waits unseen for its delay, then fades in at `rate` alpha per
    // second until it is opaque or the player skips.
    DrawUIFrame();
    double waitStart = Now();
    while (Now() - waitStart < double(delaySeconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    float alpha = 0.0f;
    double previous = Now();
    if (!Pump())
        return;
    VX::FramePacer pacer(gLogoFramePeriod);
    while (!QuitRequested() && !gLauncherSkip && alpha < 256.0f)
    {
        SetAlpha(widgets, int(alpha));
        DrawUIFrame();
        pacer.Wait();
        double now = Now();
        alpha += float(now - previous) * rate;
        previous = now;
        if (!Pump())
            return;
    }
    // A paced frame moves the alpha on by several steps, so the last one drawn
    // may fall short of opaque; a fade that ran its course ends there.
    if (alpha >= 256.0f)
        SetAlpha(widgets, 255);
}

void Launcher::FadeOutLogo(std::vector<VX::Widget*>& widgets, float rate)
{
    float alpha = 255.0f;
    double previous = Now();
    if (!Pump())
        return;
    VX::FramePacer pacer(gLogoFramePeriod);
    while (!QuitRequested() && !gLauncherSkip && alpha > 0.0f)
    {
        SetAlpha(widgets, int(alpha));
        DrawUIFrame();
        pacer.Wait();
        double now = Now();
        alpha -= float(now - previous) * rate;
        previous = now;
        if (!Pump())
            return;
    }
    // Otherwise the logo's last, faint frame would stay under the next screen.
    if (alpha <= 0.0f)
        SetAlpha(widgets, 0);
}

void Launcher::ShowLogo()
{
    if (!VX::gTextureManager)
        return;
    mLoadingPicture = VX::gTextureManager->LoadTexture(
        LocaleTable::Get().GetText("data/user_interface/startup/tw-logo-loading.png", 0));
    int w = 0, h = 0;
    RootSize(w, h);
    if (gRenderer && gRenderer->BeginFrame())
    {
        gRenderer->SetDefaultStates();
        if (mScreenContainer)
        {
            int cw = 0, ch = 0;
            mScreenContainer->GetSize(&cw, &ch);
            Label notice(mScreenContainer);
            notice.SetFont("Impact", 23, 0, VX::RenderColor(0, 0, 0, 255));
            notice.SetText(LocaleTable::Get().GetText("GAME EXPERIENCE MAY CHANGE DURING ONLINE PLAY", 7));
            notice.SetSize(1, 1);
            notice.SetTextColor(VX::RenderColor(LauncherColours::kNotice[0], LauncherColours::kNotice[1],
                                                LauncherColours::kNotice[2], LauncherColours::kNotice[3]));
            notice.SetColor(VX::RenderColor(0, 0, 0, 255));
            notice.Draw(cw / 2, ch - 30);
        }
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
        gRenderer->SetDefaultStates();
        SetAdditiveStates(mLoadingPicture);
        gRenderer->SetRenderState(4, 7);
        DrawLogoQuad(700.0f / float(w), 600.0f / float(h), 0.0f, VX::RenderColor(255, 255, 255, 255));
        gRenderer->EndFrame();
    }
    if (mLoadingPicture)
        VX::gTextureManager->DestroyTexture(mLoadingPicture);
    mLoadingPicture = nullptr;
}

void Launcher::ShowLightEffect(bool intro)
{
    int w = 0, h = 0;
    RootSize(w, h);

    // `a` is the phase of the light's pulse, `f` the logo's animation frame.
    float a = 0.0f;
    float k = 0.06283186f;
    int f = 0;
    bool done = false;
    bool flash = false;
    double flashStart = -1.0;
    bool pass0Visible = !intro;
    VX::RenderColor clearColour(0, 0, 0, 0);

    // The intro starts after a short dark pause.
    if (intro)
    {
        double waitStart = Now();
        while (Now() - waitStart < 0.4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double frameTime = Now();
    double previous = frameTime;

    VX::FramePacer pacer(gLogoFramePeriod);
    for (;;)
    {
        // A quit or a skip ends the effect. The logo's frames advance 25 a
        // second, whatever the frame rate.
        if (!Pump() || QuitRequested() || gLauncherSkip)
            break;
        double now = Now();
        float dt = float(now - previous) * 24.0f;
        previous = now;
        if (now - frameTime > 0.04)
        {
            f = (f + 1) % 20;
            frameTime = now;
        }

        // The logo and 19 ever larger, dimmer rays through the mask, brighter
        // as the pulse rises; the outro also pulses the background. After the
        // flash only the logo is drawn, shaking for the first 0.4 s.
        if (gRenderer && gRenderer->BeginFrame())
        {
            float level = VX::Sin(a);
            if (level < 0.0f)
                level = -level;
            if (!intro)
            {
                uint8_t grey = uint8_t(int(level * 255.0f));
                clearColour = VX::RenderColor(grey, grey, grey, 255);
            }
            gRenderer->Clear(3, clearColour);
            int passes = flash ? 1 : 20;
            for (int i = 0; i < passes; ++i)
            {
                VX::RenderColor colour(255, 255, 255, 255);
                if (i == 0)
                {
                    gRenderer->SetDefaultStates();
                    SetAdditiveStates(mLogoFrames[f]);
                }
                else
                {
                    SetAdditiveStates(mMaskTexture);
                    uint8_t grey = uint8_t(int(level * float(255 - 6 * i)));
                    colour = VX::RenderColor(grey, grey, grey, 255);
                }
                gRenderer->SetRenderState(4, 7);
                float s = i == 0 ? 128.0f : 512.0f;
                float hx = (80.0f * float(i) + gLightEffectOffset + 716.8f) / float(w);
                float hy = (s * 0.001953125f * gLightEffectOffset + 1.4f * s + 80.0f * float(i)) / float(h);
                float j = 0.0f;
                if (flash && now - flashStart < 0.4)
                    j = gRandomLocal.NextFloat() * 0.033333335f;
                if (flash)
                    gLightEffectOffset = float(now - flashStart) * 8.0f;
                if (i > 0 || pass0Visible)
                    DrawLogoQuad(hx, hy, j, colour);
            }
            // The interface goes over the light.
            gRenderer->SetRenderState(4, 3);
            if (VX::gSystem)
                VX::gSystem->UIDraw();
            gRenderer->EndFrame();
        }

        // The outro pulses faster and ends at its peak; at its peak the intro
        // shows the logo itself.
        a += dt * k * (intro ? 1.0f : 1.4f);
        if (a > kPi / 2.0f)
        {
            if (!intro)
                done = true;
            pass0Visible = intro;
        }
        // The intro's pulse ends in the flash, which freezes it.
        if (a > kPi && !flash)
        {
            flash = true;
            flashStart = now;
            k = 0.0f;
        }
        // The flash lasts eight seconds.
        if ((flash && now - flashStart > 8.0) || done)
            break;
        pacer.Wait();
    }
}

void Launcher::RenderLightEffect()
{
    if (!gRenderer)
        return;
    int w = 0, h = 0;
    RootSize(w, h);
    gRenderer->SetDefaultStates();
    SetAdditiveStates(mLoadingPicture);
    gRenderer->SetRenderState(4, 7);
    DrawLogoQuad((gLightEffectOffset + 700.0f) / float(w), (gLightEffectOffset + 600.0f) / float(h), 0.0f,
                 VX::RenderColor(255, 255, 255, 255));
    gRenderer->SetRenderState(4, 3);
    if (VX::gSystem)
        VX::gSystem->UIDraw();
    gRenderer->EndFrame();
}

void Launcher::RemoveLightEffect()
{
    ShowLightEffect(false);
}

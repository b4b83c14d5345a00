#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

class Font;

// A short text floating in the city above a unit: lines drawn as a block
// that faces the camera, each in its own colour. The kinds animate it by the
// game clock's marked time; it only shows and never touches the game.
class NotificationBase : public Dynamic, public SceneObject
{
public:
    // Anchor above the unit's drawn position.
    static constexpr float kHeight = 2.6f;

    NotificationBase();

    // Over once faded out, or at once when dismissed.
    bool IsFinished() const override;
    // Animates, then queues the text for this frame.
    void Render() override;

    VX::Vec3f GetCenter() override { return mSortOffset; }
    void Render(SceneRenderContext& context) override;
    void UpdateShadowVolume(SceneRenderContext&, const float*, bool) override {}
    void RenderShadowFront(SceneRenderContext&) override {}
    void RenderShadowBack(SceneRenderContext&) override {}

    void AddLine(const std::string& text, const VX::RenderColor& colour);

    int mDismissed = 0;
    VX::Vec3f mPosition;
    int mLastTime = -1;
    Font* mFont = nullptr;
    float mAlpha = 0.0f;
    float mTextScale = 12.0f;
    bool mFadingOut = false;
    std::vector<std::string> mLines;
    std::vector<VX::RenderColor> mLineColors;
    bool mOnTop = false;
    VX::Vec3f mSortOffset;

protected:
    // Seconds since the last call by the marked time; the first call gives 0.
    float AdvanceClock();
    // Fades in until fully there, then marks the fade-out phase; true while
    // fading in.
    bool FadeIn(float dt);
    // A kind's class-wide font, the face every notification is written in.
    static void LoadFont(Font*& font);
    static void ReleaseFont(Font*& font);
};

#pragma once

#include <string>
#include <vector>

#include "engine/render/Matrix.h"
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

    // Where the text was last drawn, in the screen's pixels (x to the right,
    // y down); empty until it has been drawn in front of the camera.
    struct ScreenBox
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        bool drawn = false;
    };
    const ScreenBox& GetScreenBox() const { return mScreenBox; }
    // A point in front of the camera through the model-view matrix given and
    // the scene's projection onto the screen's pixels; false behind the eye
    // or with no screen.
    static bool ToScreen(const VX::Matrix& modelView, const VX::Vec3f& point, float* x, float* y);

    // The parts of the screen the interface's panels are drawn over, in the
    // screen's pixels; the interface tells them every frame before the city
    // is drawn. A text whose anchor is on the screen is moved off them, the
    // shortest way that clears them all, so that no panel hides it.
    struct ScreenArea
    {
        float left, top, right, bottom;
    };
    static void SetCoveredAreas(const std::vector<ScreenArea>& areas);
    static const std::vector<ScreenArea>& GetCoveredAreas();
    // The move of a box that clears every area, staying inside the screen
    // when onScreen is set; (0, 0) for a box that is clear, or that no such
    // move clears.
    static void ShiftOffCovered(const ScreenBox& box, float width, float height, bool onScreen, float* dx, float* dy);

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
    // Moved along the screen, when it would leave it, until it fits, as
    // long as its anchor is on the screen.
    bool mKeptOnScreen = false;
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

private:
    ScreenBox mScreenBox;
};

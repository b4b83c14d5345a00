#pragma once

#include <map>
#include <string>

#include "engine/render/SceneObject.h"

class Font;

// Writes the computer players' notes (a task label and a number) above their
// characters in the 3D view. One overlay exists while a world is set up; it
// draws only while its debug flag is on, which the console command
// "ai.debug" switches.
class AIDebugOverlay : public SceneObject
{
public:
    ~AIDebugOverlay() override;

    VX::Vec3f GetCenter() override { return VX::Vec3f(0.0f, 0.0f, 0.0f); }
    void Render(SceneRenderContext& context) override { Draw(context); }
    // Never culled.
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    static void Create();
    static void Destroy();
    static AIDebugOverlay* Get() { return sOverlay; }
    static bool IsEnabled() { return sEnabled; }
    static void SetEnabled(bool enabled) { sEnabled = enabled; }
    // The label followed by the value with three significant digits, kept
    // under the character id; nothing without an overlay.
    static void SetValue(int characterId, const char* label, float value);
    // Queues the overlay for this frame while the flag is on.
    static void Render();

    const std::map<int, std::string>& GetTexts() const { return mTexts; }
    // Drops the texts whose characters may not show one this frame; the
    // drawing does it too.
    void Prune();

private:
    AIDebugOverlay();
    void Draw(SceneRenderContext& context);
    // Whether the text of the character stays; where it stands when it does.
    bool Place(int characterId, VX::Vec3f& point) const;

    Font* mFont;
    std::map<int, std::string> mTexts;

    static AIDebugOverlay* sOverlay;
    static bool sEnabled;
};

#pragma once

#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

namespace VX
{
class Texture;
}
class Character;

// The flickering sign over a character struck by a paralysing blow, for a
// quarter of a second of game time. It holds the character by id, so one
// that leaves the world only stops it from being drawn. Made only where this
// machine's player sees the attacker; it changes nothing in the game.
class StunHitEffect : public Dynamic, public SceneObject
{
public:
    // How long the sign shows (game ms).
    static const int kLifetime = 250;
    // Above the character's drawn position.
    static constexpr float kHeight = 2.4f;

    explicit StunHitEffect(Character* target);
    ~StunHitEffect() override;

    // The class-wide picture; loading reports success also without it.
    static bool LoadResources();
    static void FreeResources();

    bool IsFinished() const override;
    // Queues the sign above its character while the character exists.
    void Render() override;

    VX::Vec3f GetCenter() override;
    // Faces the camera and flickers by the time since the blow.
    void Render(SceneRenderContext& context) override;

    // 1 to 255: the sine of eight times the elapsed milliseconds.
    static int AlphaAt(int elapsedMilliseconds);

    int mCharacterId = -1;
    int mStartTime = 0;

private:
    static VX::Texture* sTexture;
};

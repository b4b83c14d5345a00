#pragma once

#include "engine/render/Vec3f.h"
#include "ui/frontend/ViewportWidget.h"

// Where a portrait's camera looks and how far its smoothing has run.
struct PortraitState
{
    // The character shown, an index of the world's character table; -1 none.
    int mCharacterId = -1;
    // The one shown at the previous draw.
    int mLastCharacterId = -1;
    VX::Vec3f mSmoothedPoint;
    // Game time in ms up to which the smoothing has run.
    int mLastTime = 0;
};

// A live close-up of a world character's head, drawn every frame from the
// character's own animated model into the widget's rectangle. It only reads
// the world: the camera's smoothing is the portrait's own state.
class CharacterPortrait : public ViewportWidget
{
public:
    CharacterPortrait(Container* parent, float fieldOfView);
    ~CharacterPortrait() override;

    void Draw(int x, int y) override;

    // The drawing both portraits share: (x, y) is the widget's place on the
    // screen. A state without a character, or whose character is gone, draws
    // nothing at all.
    static void Render(int x, int y, float fieldOfView, PortraitState& state, VX::Widget& widget);
    // Moves the state's camera point towards the head for game time now: it
    // follows the same character in 3 ms steps, held within 0.3 of the head,
    // and snaps to it for another character or after a gap.
    static void Follow(PortraitState& state, const VX::Vec3f& head, int now);

    PortraitState mState;
};

// The "DRIVING" caption over a driving soldier's portrait: its text and font,
// made at launch and freed at shut-down.
void LoadDrivingCaption();
void FreeDrivingCaption();
bool HasDrivingCaption();

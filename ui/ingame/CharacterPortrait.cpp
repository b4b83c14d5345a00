/*
 * Draws a character's head as a small live scene, with a camera that trails the head smoothly, and
 * a caption over soldiers who are driving. Render looks the character up by id, lets Follow
 * advance the caller's PortraitState, draws the scene and then the caption text. The caption's
 * text, font and measurements are one set shared by all portraits, made by LoadDrivingCaption;
 * without its font portraits draw no caption.
 */
#include "ui/ingame/CharacterPortrait.h"

#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

namespace
{
const float kPi = 3.14159265358979f;
// The camera point keeps this close to the head it follows.
const float kHold = 0.3f;
// Each 3 ms step keeps 0.93 of the old point and takes 0.07 of the target. The two weights must
// add up to 1, or the point would drift off even with the head at rest.
const int kSubStep = 3;
const float kKeep = 0.93f;
const float kTake = 0.07f;

struct DrivingCaption
{
    std::string mText;
    Font* mFont = nullptr;
    int mWidth = 0;
    float mHeight = 0.0f;
} sCaption;

bool IsDrivingSoldier(Character& character)
{
    // Each check has to come before the cast that relies on it: class before Mafioso, type before
    // Soldier.
    if (character.GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    Mafioso& mafioso = static_cast<Mafioso&>(character);
    return mafioso.GetMafiosoType() == Mafioso::kSoldier && static_cast<Soldier&>(mafioso).IsDriving();
}
} // namespace

void LoadDrivingCaption()
{
    // Releases the font of an earlier load, so loading again does not leak it.
    FreeDrivingCaption();
    sCaption.mText = LocaleTable::Get().GetText("DRIVING", 8);
    sCaption.mFont = FontManager::GetFont("Impact", 17, false, false);
    if (sCaption.mFont == nullptr)
        return;
    sCaption.mFont->SetOutline(3, VX::RenderColor(0, 0, 0, 255));
    // Measured once here and reused by every draw, so a change of language or text scale needs a
    // new load.
    sCaption.mWidth = int(sCaption.mFont->GetTextWidth(sCaption.mText));
    sCaption.mHeight = sCaption.mFont->GetLineHeight() * FontManager::GetTextScale();
}

void FreeDrivingCaption()
{
    if (sCaption.mFont != nullptr)
        FontManager::ReleaseFont(sCaption.mFont);
    sCaption = DrivingCaption();
}

bool HasDrivingCaption()
{
    return sCaption.mFont != nullptr;
}

CharacterPortrait::CharacterPortrait(Container* parent, float fieldOfView) : ViewportWidget(parent, fieldOfView)
{
}

CharacterPortrait::~CharacterPortrait() = default;

void CharacterPortrait::Draw(int x, int y)
{
    Render(x, y, mFieldOfView, mState, *this);
}

void CharacterPortrait::Follow(PortraitState& state, const VX::Vec3f& head, int now)
{
    // A short step back in time passes as the same run, because the loop below can end up to 2 ms
    // ahead of now. The upper limit also bounds that loop to 333 steps.
    const int gap = now - state.mLastTime;
    if (state.mCharacterId == state.mLastCharacterId && gap > -100 && gap < 1000)
    {
        VX::Vec3f target = head;
        const float distance = target.Dist(state.mSmoothedPoint);
        if (now > state.mLastTime && distance > kHold)
            target.Linary(1.0f - kHold / distance, state.mSmoothedPoint, kHold / distance, head);
        // Fixed steps make the motion independent of the frame rate. From 0 to a now of 16 it
        // takes 6 steps and stops at 18, leaving about 65% of the offset to the target; the 2 ms
        // ahead are made up in the next call. If now is not later, the point stays put.
        while (state.mLastTime < now)
        {
            const VX::Vec3f from = state.mSmoothedPoint;
            state.mSmoothedPoint.Linary(kKeep, from, kTake, target);
            state.mLastTime += kSubStep;
        }
    }
    else
    {
        state.mLastTime = now;
        state.mSmoothedPoint = head;
    }
    state.mLastCharacterId = state.mCharacterId;
}

void CharacterPortrait::Render(int x, int y, float fieldOfView, PortraitState& state, VX::Widget& widget)
{
    // The state holds an id and looks it up on every draw, so no pointer outlives the character.
    Character* character = state.mCharacterId >= 0 ? Character::FromID(state.mCharacterId) : nullptr;
    if (character == nullptr || gRenderer == nullptr)
        return;
    int w = 0, h = 0, screenWidth = 0, screenHeight = 0;
    widget.GetSize(&w, &h);
    gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    ViewportWidget::ClearViewport(x, screenHeight - h - y, w, h, widget.GetColor());

    CharacterVisual& visual = character->GetVisual();
    // Without a pose the cleared background and the caption are still drawn, and the smoothing
    // does not advance.
    if (const CharacterAnimState* pose = visual.mAnimState)
    {
        const int now = gGameTime.GetRenderTime();
        Follow(state, pose->mCameraPos, now);
        const VX::Vec3f& p = state.mSmoothedPoint;
        VX::Matrix camera;
        // Moving the world by the negated point puts the camera at the smoothed point; the half
        // turn then reverses its view direction.
        camera.Translate(-p.x, -p.y, -p.z);
        camera.RotateY(kPi);
        SceneRenderer scene;
        scene.BeginFrame();
        const VX::Vec3f sun(0.0f, 1.0f, 0.0f);
        const VX::RenderColor white(255, 255, 255, 255);
        scene.AddLight(&sun, true, &white, &white, 1.0f, 0.0f, 0.0f, false);
        scene.SetCamera(camera, fieldOfView, 0.01f, 10.0f);
        // The engine object is made on demand, and looked up again below in case none came of it.
        if (visual.GetEngineObject() == nullptr)
            visual.CreateEngineObject();
        if (CharacterEngineObject* object = visual.GetEngineObject())
        {
            object->SetAlpha(1.0f);
            const VX::Matrix identity;
            visual.AddToScene(scene, identity);
            scene.Render(float(now) / 1000.0f);
        }
    }
    const VX::Matrix identity;
    // The caption below is placed in screen pixels, so the matrices and the full viewport must be
    // back first.
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetViewport(0, 0, screenWidth, screenHeight);

    if (sCaption.mFont != nullptr && IsDrivingSoldier(*character))
    {
        sCaption.mFont->BeginText();
        // Centred, with its lower edge 2 pixels above the portrait's: a 60 wide caption in a 100
        // wide portrait starts 20 in.
        sCaption.mFont->DrawText(x + (w - sCaption.mWidth) / 2, y + int(float(h) - sCaption.mHeight - 2.0f),
                                 sCaption.mText, VX::RenderColor(255, 255, 0, 255));
        sCaption.mFont->FlushText();
    }
}

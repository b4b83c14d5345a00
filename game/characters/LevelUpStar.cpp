/*
 * Draws a hit point or stamina bar above the collected characters, with a star over the bar for
 * levels 1 to 5. AddCharacter fills the list, AddToScene queues this object as one item, and
 * Render later draws the whole list and empties it. One bar mesh serves all characters: its
 * corners and fill colour are rewritten just before each draw. The pointers in the list are not
 * owned, so the characters must live until Render has run.
 */
#include "game/characters/LevelUpStar.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXO.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/KeyBindingTable.h"
#include "game/map/tiles/TileEngine.h"

LevelUpStar* gLevelUpStar = nullptr;

namespace
{
const VX::RenderColor kBlack(0, 0, 0, 255);
const char* const kStarFile = "data/models/general/characters/level_up_star/level_up_star.vxo";
const char* const kDoubleStarFile = "data/models/general/characters/level_up_star/level_up_doublestar.vxo";
const int kQueueTranslucentUnlit = 3;

// Makes a separate render object per call, so one model can yield several stars in different
// colours. The caller owns the result; null means the model or its object could not be made.
VX::RenderObject* LoadStar(VX::VXO* model, const VX::RenderColor& colour)
{
    if (!model)
        return nullptr;
    VX::RenderObject* object = model->MakeRenderObject(0, nullptr);
    if (!object)
        return nullptr;
    // The pass draws unlit, which the OpenGL module does in the first colour.
    if (!object->GetSurfaces().empty())
    {
        object->GetSurfaces()[0]->mColor3 = colour;
        object->GetSurfaces()[0]->mColor1 = colour;
    }
    object->Upload(false, false);
    return object;
}

VX::Vec3f Add(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

VX::Vec3f Mul(const VX::Vec3f& a, float s)
{
    return VX::Vec3f(a.x * s, a.y * s, a.z * s);
}
} // namespace

LevelUpStar::LevelUpStar() : SceneObject(), mBar(new VX::RenderObject(8))
{
    mBar->SetTextureCoordsEnabled(false);
    mBar->SetNormalsEnabled(false);
    mBar->SetColorsEnabled(false);
    VX::RenderObjectSurface* frame = new VX::RenderObjectSurface(nullptr, kBlack, kBlack, kBlack);
    // Corners 4 to 7 belong to the frame and 0 to 3 to the fill. Each quad is two triangles
    // sharing a diagonal, 4-7 here and 0-3 below; Render must place the corners to match.
    frame->mFaces.emplace_back(4, 7, 5);
    frame->mFaces.emplace_back(4, 6, 7);
    VX::RenderObjectSurface* fill = new VX::RenderObjectSurface(nullptr, kBlack, kBlack, VX::RenderColor(200, 100, 0, 255));
    fill->mFaces.emplace_back(0, 3, 1);
    fill->mFaces.emplace_back(0, 2, 3);
    // Render recolours surface 1 as the fill, so the frame has to go in first.
    mBar->GetSurfaces().push_back(frame);
    mBar->GetSurfaces().push_back(fill);

    VX::VXO* star = VX::VXO::Load(kStarFile, nullptr);
    mStar1 = LoadStar(star, VX::RenderColor(255, 255, 255, 255));
    mStar2 = LoadStar(star, VX::RenderColor(200, 150, 50, 255));
    // The stars are in use long after their model is gone; deleting a null model does nothing.
    delete star;
    VX::VXO* doubleStar = VX::VXO::Load(kDoubleStarFile, nullptr);
    mDoubleStar1 = LoadStar(doubleStar, VX::RenderColor(255, 108, 0, 255));
    mDoubleStar2 = LoadStar(doubleStar, VX::RenderColor(255, 255, 255, 255));
    mDoubleStar3 = LoadStar(doubleStar, VX::RenderColor(200, 150, 50, 255));
    delete doubleStar;
}

LevelUpStar::~LevelUpStar()
{
    delete mBar;
    delete mStar1;
    delete mStar2;
    delete mDoubleStar1;
    delete mDoubleStar2;
    delete mDoubleStar3;
}

// The camera's own position, so that the sphere of CalcBoundingSphere surrounds the viewer; the
// origin while there is no camera.
VX::Vec3f LevelUpStar::GetCenter()
{
    return gRtsCamera ? gRtsCamera->GetPosition() : VX::Vec3f();
}

void LevelUpStar::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre)
        *centre = GetCenter();
    if (radius)
        *radius = 100.0f;
}

void LevelUpStar::AddToScene()
{
    if (gSceneRenderer)
    {
        // Identity, because Render moves to each character's place itself.
        const VX::Matrix identity;
        gSceneRenderer->AddObject(this, &identity, kQueueTranslucentUnlit, false, false);
    }
}

// Hit points are turned into floats before dividing: 30 of 120 gives 0.25, where whole numbers
// would give 0. Stamina is taken as a share already.
float LevelUpStar::Ratio(const Character& character, bool stamina)
{
    float r = 0.0f;
    if (stamina)
        r = character.mStamina;
    else if (character.GetMaxHitPoints() > 0)
        r = float(character.GetHitPoints()) / float(character.GetMaxHitPoints());
    // A NaN fails both comparisons and becomes 0 too.
    if (!(r > 0.0f))
        return 0.0f;
    return std::min(r, 1.0f);
}

VX::RenderColor LevelUpStar::FillColour(float ratio, bool selected, bool stamina)
{
    if (stamina)
        return VX::RenderColor(255, 255, 255, 255);
    // Fades from red to green: a ratio of 0.25 gives g = 63 and the colour (192, 63, 0). The ratio
    // must lie within 0 to 1, as Ratio ensures, or the casts to a byte would wrap.
    const int g = int(ratio * 255.0f);
    return VX::RenderColor(uint8_t(255 - g), uint8_t(g), 0, selected ? 255 : 150);
}

bool LevelUpStar::IsStaminaMode()
{
    if (!gInput || (VX::gSystem && VX::gSystem->CIsDown()))
        return false;
    // A negative key is treated as not held and is not looked up in the input.
    const int key = gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_STAMINA);
    return key >= 0 && gInput->IsKeyDown(key);
}

VX::RenderObject* LevelUpStar::StarOf(int level) const
{
    switch (level)
    {
    case 1:
        return mStar1;
    case 2:
        return mStar2;
    case 3:
        return mDoubleStar1;
    case 4:
        return mDoubleStar2;
    case 5:
        return mDoubleStar3;
    default:
        return nullptr;
    }
}

void LevelUpStar::Render(SceneRenderContext& context)
{
    const VX::Vec3f eye = context.mEye;
    const bool stamina = IsStaminaMode();
    if (mCharacters.size() >= 2)
    {
        // The squared distance sorts like the distance itself and saves the root. A character's
        // map y is the scene's z, and its height is taken as 2 for all.
        auto distance = [&eye](const Character* c) {
            const float dx = c->GetPosX() - eye.x, dy = 2.0f - eye.y, dz = c->GetPosY() - eye.z;
            return dx * dx + dy * dy + dz * dz;
        };
        std::sort(mCharacters.begin(), mCharacters.end(),
                  [&distance](const Character* a, const Character* b) { return distance(a) < distance(b); });
    }
    if (gRenderer)
        gRenderer->SetRenderState(0, 0);
    const float now = float(gGameTime.GetRenderTime());
    for (Character* character : mCharacters)
    {
        const VX::Vec3f at = character->GetVisual().GetRenderPos();
        // Must be matched by the Pop at the end of the loop body; leaving the body early would
        // shift all that is drawn afterwards.
        context.mStack.Push();
        context.mStack.GetTop().Translate(at.x, at.y + 2.2f, at.z);

        const float r = Ratio(*character, stamina);
        const VX::RenderColor fillColour = FillColour(r, character->GetVisual().IsVisible(), stamina);
        mBar->GetSurfaces()[1]->mColor3 = fillColour;
        mBar->GetSurfaces()[1]->mColor1 = fillColour;
        // The view's right and up axes in the bar's frame: the bar faces the camera.
        const float* m = context.mStack.GetTop().m;
        const VX::Vec3f right(m[0], m[4], m[8]), up(m[1], m[5], m[9]);
        const VX::Vec3f d = Mul(up, -0.08f);
        // Centres the fill, 0.5 wide and 0.08 high, on the origin: a is its top left corner at
        // -0.25 right and 0.04 up.
        const VX::Vec3f a = Mul(Add(Mul(right, 0.5f), d), -0.5f);
        // Corner a stays put, so the bar empties towards the left: a ratio of 0.5 leaves a fill
        // 0.25 wide.
        const VX::Vec3f fill = Mul(right, 0.5f * r);
        // The frame starts 0.04 outside the fill's corner and measures 0.58 by 0.16, which leaves
        // a border of 0.04 on all four sides.
        const VX::Vec3f b = Add(Add(a, Mul(right, -0.04f)), Mul(up, 0.04f));
        const VX::Vec3f w = Mul(right, 0.58f), h = Mul(up, -0.16f);
        VX::Vec3f* p = mBar->GetPositions();
        p[0] = a;
        p[1] = Add(a, fill);
        p[2] = Add(a, d);
        p[3] = Add(Add(a, d), fill);
        p[4] = b;
        p[5] = Add(b, w);
        p[6] = Add(b, h);
        p[7] = Add(Add(b, h), w);
        context.mStack.Apply();
        mBar->Render();

        if (VX::RenderObject* star = StarOf(character->GetLevel()))
        {
            // Changes the bar's matrix in place, so the bar has to be drawn before this. The star
            // ends up 2.2 + 0.34 = 2.54 above the character's render position, and its angle comes
            // from the time alone, so all stars turn in step.
            VX::Matrix& top = context.mStack.GetTop();
            top.Translate(0.0f, 0.34f, 0.0f);
            top.Scale(0.7f, 0.7f, 0.7f);
            top.RotateY(now * 0.002f);
            context.mStack.Apply();
            star->Render();
        }
        context.mStack.Pop();
    }
    if (gRenderer)
        gRenderer->SetRenderState(0, 1);
    // The list lasts for one pass. Without this, characters would be drawn again next time, and
    // pointers to deleted ones could remain.
    mCharacters.clear();
}

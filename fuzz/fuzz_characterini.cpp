// A character type's character.ini from outside, read over a small jointed
// figure whose model and animations the target writes once: every state the
// text names is loaded, timed and measured, and its records are queried.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/VXOWriter.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VertexAnimationWriter.h"
#include "fuzz/FuzzSupport.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"

namespace
{
// A quad body and two socket triangles; "fig.vxo", "fig.clone" and the
// animations "rise.vta" (two frames) and "still.vta" (one) under anims/ and data/.
void WriteFigure()
{
    // Corners 0 to 3 make the body quad, 4 to 6 and 7 to 9 the two socket triangles. The face
    // table below refers to these positions by index, so reordering them changes the figure.
    const VX::Vec3f corners[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}, {-0.5f, 2, 0}, {0, 1, 0},
                                 {0.1f, 1, 0},  {0, 1.1f, 0}, {0, 1, 0.2f}, {0, 1.1f, 0.2f}, {0.1f, 1, 0.2f}};
    VX::VXOWriter model;
    VX::VXOWriter::Material body, hands;
    body.mName = "body";
    body.mTextureName = "fig_body.png";
    hands.mName = "hands";
    model.mMaterials = {body, hands};
    model.mLayers.emplace_back();
    VX::VXOWriter::Layer& layer = model.mLayers.back();
    layer.mName = "body";
    for (const VX::Vec3f& p : corners)
    {
        VX::VXOWriter::Vertex v;
        v.mX = p.x;
        v.mY = p.y;
        v.mZ = p.z;
        layer.mVertices.push_back(v);
        // One group entry goes in for each vertex, keeping the two lists the same length; all ten
        // share group 1.
        layer.mCloneGroups.push_back(1);
    }
    // Each row is a material index, then three corner indices: {1, 4, 5, 6} is a "hands" triangle
    // over corners 4, 5 and 6.
    const int faces[4][4] = {{0, 0, 1, 2}, {0, 0, 2, 3}, {1, 4, 5, 6}, {1, 7, 8, 9}};
    for (const auto& f : faces)
    {
        VX::VXOWriter::Face face;
        face.mMaterial = f[0];
        face.mA = uint16_t(f[1]);
        face.mB = uint16_t(f[2]);
        face.mC = uint16_t(f[3]);
        layer.mFaces.push_back(face);
    }
    VX::VXOWriter::SaveFile("fig.vxo", model.WriteModel());
    VX::VXOWriter::SaveFile("fig.clone", model.WriteClones());
    for (int frames : {1, 2})
    {
        VX::VertexAnimationWriter animation;
        for (int k = 0; k < frames; ++k)
        {
            VX::VertexAnimationWriter::Keyframe key;
            key.mTime = float(k);
            key.mFrameNumber = 24 * k;
            // Positions follow the model's vertex order, one per corner. The second keyframe lifts
            // the figure by 1, so a top corner at y = 2 moves to 3.
            for (const VX::Vec3f& p : corners)
                key.mPositions.push_back(VX::Vec3f(p.x, p.y + float(k), p.z));
            animation.mKeyframes.push_back(key);
        }
        // The scale is chosen only once all keyframes are in place.
        std::vector<uint8_t> bytes = animation.Write(animation.ChooseScale());
        const char* name = frames == 1 ? "still.vta" : "rise.vta";
        VX::VXOWriter::SaveFile(std::string("anims/") + name, bytes);
        VX::VXOWriter::SaveFile(std::string("data/") + name, bytes);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer runs on the first call only, so later inputs reuse the figure. The
    // folder is entered before WriteFigure because that function writes to relative paths.
    static const std::string folder = [] {
        std::string scratch = FuzzSupport::EnterScratchFolder("fuzz_characterini");
        WriteFigure();
        return scratch;
    }();
    // Each input overwrites the same file; if the write fails, the run stops rather than read an
    // earlier input's text.
    if (!FuzzSupport::WriteFile(folder + "/character.ini", data, size))
        return 0;
    CharacterAnim set((folder + "/character.ini").c_str());
    // The ids run from -1 through kNumStates inclusive, and an id that yields no state is skipped.
    for (int id = -1; id <= CharacterAnim::kNumStates; ++id)
    {
        const CharacterAnimState* state = set.GetState(id);
        if (!state)
            continue;
        // Indices -1 to 3 reach past both ends of the figure's two socket triangles.
        for (int n = -1; n < 4; ++n)
        {
            state->GetSocket(n);
            state->GetAttackTime(n);
        }
        state->GetWeaponAt(state->GetCycleTime());
    }
    return 0;
}

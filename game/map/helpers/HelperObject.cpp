/*
 * Draws a placed helper and moves its fixed-size record to and from an archive. The definition
 * index that Render looks its model up by is not in the record, so the layers set it after Load.
 */
#include "game/map/helpers/HelperObject.h"

#include "engine/render/Matrix.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObject.h"

HelperObject::HelperObject(int variant)
    : mPosition(-1.0f, -1.0f, -1.0f), mRotation(0.0f), mDefinition(-1), mKind(0), mVariant(variant)
{
}

void HelperObject::Render()
{
    TileObject* model = gHelperManager != nullptr ? gHelperManager->GetHelperModel(mDefinition) : nullptr;
    if (model == nullptr)
        return;
    VX::Matrix m;
    GetMatrix(m);
    model->Render(m, nullptr, false);
}

void HelperObject::GetMatrix(VX::Matrix& out) const
{
    out.SetIdentity();
    out.Translate(mPosition.x, mPosition.y, mPosition.z);
    out.RotateY(mRotation);
}

void HelperObject::Store(Archive& ar) const
{
    // Six values of four bytes give RECORD_BYTES, 6 * 4 = 24, and Load must read them in this
    // order.
    ar << mPosition.x << mPosition.y << mPosition.z << mRotation << mKind << mVariant;
}

void HelperObject::Load(Archive& ar)
{
    mPosition.x = ar.ReadFloat();
    mPosition.y = ar.ReadFloat();
    mPosition.z = ar.ReadFloat();
    mRotation = ar.ReadFloat();
    mKind = ar.ReadInt();
    mVariant = ar.ReadInt();
}

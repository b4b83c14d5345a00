/*
 * Keeps an owned list of helpers that is edited by position, by pointer or by tile range, drawn
 * with optional numbers, and stored as a name, a count and a record per helper. Render shows the
 * index in mHelpers as the number and Store writes in that order, so removals close the gap and
 * keep the rest in sequence. Load empties the list first and resolves definitions through
 * gHelperManager, which may be null.
 */
#include "game/map/helpers/HelperObjectLayer.h"

#include "engine/core/ReadLimits.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperLabel.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"

HelperObjectLayer::HelperObjectLayer(int layerIndex, bool showNumbers)
    : HelperLayer(layerIndex), mShowNumbers(showNumbers)
{
}

HelperObjectLayer::~HelperObjectLayer()
{
    DeleteHelpers();
    DeleteLabels();
}

void HelperObjectLayer::DeleteHelpers()
{
    for (HelperObject* helper : mHelpers)
        delete helper;
    mHelpers.clear();
}

void HelperObjectLayer::DeleteLabels()
{
    for (HelperLabel* label : mLabels)
        delete label;
    mLabels.clear();
}

template <class Pred>
void HelperObjectLayer::RemoveIf(Pred pred)
{
    // Survivors go to a new list in their old order. The predicate must not keep its reference, as
    // the helper may be deleted right after.
    std::vector<HelperObject*> kept;
    for (HelperObject* helper : mHelpers)
    {
        if (pred(*helper))
            delete helper;
        else
            kept.push_back(helper);
    }
    mHelpers.swap(kept);
}

void HelperObjectLayer::RemoveObject(HelperObject* helper)
{
    // The pointer is only compared until it is found, so a helper of another layer is left alone.
    for (size_t i = 0; i < mHelpers.size(); ++i)
    {
        if (mHelpers[i] == helper)
        {
            delete helper;
            mHelpers.erase(mHelpers.begin() + static_cast<long>(i));
            return;
        }
    }
}

void HelperObjectLayer::AddObject(const HelperObject& helper)
{
    // Copied before anything is deleted, because the argument may itself be in this list and be
    // the one replaced. The radius is about 0.84: an offset of 0.8 gives 0.64 and replaces, 0.9
    // gives 0.81 and adds.
    HelperObject* copy = new HelperObject(helper);
    for (size_t i = 0; i < mHelpers.size(); ++i)
    {
        if (mHelpers[i]->mPosition.DistSquared(copy->mPosition) < 0.7f)
        {
            delete mHelpers[i];
            mHelpers.erase(mHelpers.begin() + static_cast<long>(i));
            break;
        }
    }
    mHelpers.push_back(copy);
}

void HelperObjectLayer::Render()
{
    if (mShowNumbers)
    {
        // The loops below need one label per helper at the same index. The labels live on until
        // the next numbered Render or the destructor.
        DeleteLabels();
        for (size_t i = 0; i < mHelpers.size(); ++i)
            mLabels.push_back(new HelperLabel());
    }
    for (size_t i = 0; i < mHelpers.size(); ++i)
    {
        mHelpers[i]->Render();
        if (mShowNumbers)
        {
            mLabels[i]->SetNumber(static_cast<int>(i));
            mLabels[i]->Queue(mHelpers[i]->mPosition);
        }
    }
}

void HelperObjectLayer::Store(Archive& ar)
{
    int count = static_cast<int>(mHelpers.size());
    ar << mName << count;
    for (HelperObject* helper : mHelpers)
        helper->Store(ar);
}

bool HelperObjectLayer::Load(Archive& ar)
{
    DeleteHelpers();
    if (!ReadString(ar, mName) || ar.GetBytesLeft() < 4)
    {
        mName.clear();
        return false;
    }
    int count = ar.ReadInt();
    // Dividing the bytes left cannot overflow as multiplying the count could: with 100 bytes left,
    // at most 4 records are accepted.
    if (count < 0 || count > ar.GetBytesLeft() / HelperObject::RECORD_BYTES)
    {
        mName.clear();
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        HelperObject* helper = new HelperObject(0);
        helper->Load(ar);
        // A helper somewhere no map reaches, or turned past any writer's
        // facing, is left out; the rest of the layer plays.
        // The layer goes by its definition's name, which a map maker knows.
        const HelperLayerInfo* info = gHelperManager != nullptr ? gHelperManager->GetLayerInfo(mLayerIndex) : nullptr;
        const std::string layer = info != nullptr ? info->mName : mName;
        const std::string field = (layer.empty() ? "helper " : layer + " helper ") + std::to_string(i);
        if (!ReadLimits::CheckPlace("HelperObjectLayer::Load()", field, helper->mPosition.x, helper->mPosition.y,
                                    helper->mPosition.z, helper->mRotation))
        {
            // Its record is already read, so the next one starts at the right byte.
            delete helper;
            continue;
        }
        helper->mDefinition =
            gHelperManager != nullptr ? gHelperManager->GetHelperDefinitionIndex(mLayerIndex, helper->mVariant) : -1;
        mHelpers.push_back(helper);
    }
    return true;
}

void HelperObjectLayer::Offset(const VX::Vec2f& offset)
{
    for (HelperObject* helper : mHelpers)
    {
        helper->mPosition.x += offset.x;
        helper->mPosition.z += offset.y;
    }
}

void HelperObjectLayer::Crop(const VX::Vec2f& minimum, const VX::Vec2f& maximum)
{
    RemoveIf([&](const HelperObject& h) {
        return h.mPosition.x < minimum.x || h.mPosition.z < minimum.y || h.mPosition.x > maximum.x ||
               h.mPosition.z > maximum.y;
    });
}

void HelperObjectLayer::RemoveInTiles(const VX::Vec2i& first, const VX::Vec2i& last)
{
    RemoveIf([&](const HelperObject& h) {
        // A tile is 5 units wide, so x = 12.3 gives 2.46 and tile 2. The check must precede the
        // casts, since converting a float that int cannot hold is undefined; NaN fails it too.
        float fx = h.mPosition.x * 0.2f, fz = h.mPosition.z * 0.2f;
        // Points far off every map are on no tile of the range.
        if (!(fx > -1e9f && fx < 1e9f && fz > -1e9f && fz < 1e9f))
            return false;
        int x = static_cast<int>(fx), y = static_cast<int>(fz);
        return x >= first.x && x <= last.x && y >= first.y && y <= last.y;
    });
}

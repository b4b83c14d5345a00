/*
 * Turns a model held in mMaterials and mLayers into two byte streams, the model and its clone
 * groups, and saves such bytes to disk. Neither writer tests its input, so Check has to pass
 * first; it covers the narrowing casts and the indices. Numbers go out little-endian, and names
 * end with a zero byte instead of carrying a length. The clone stream holds no layer names or
 * layer count, so its blocks match the model's layers by order alone.
 */
#include "engine/render/VXOWriter.h"

#include <fstream>

#include "engine/core/File.h"
#include "platform/os/ByteOrder.h"

namespace VX
{

using OS::ByteOrder;

namespace
{

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A zero inside the text would end the string early for a reader, and every field after it would
// be misread.
bool NameFits(const std::string& text)
{
    return text.size() <= 127 && text.find('\0') == std::string::npos;
}

} // namespace

bool VXOWriter::Check(std::string& reason) const
{
    if (mLayers.empty() || mLayers.size() > 255)
    {
        reason = "a model holds 1 to 255 layers";
        return false;
    }
    for (const Material& material : mMaterials)
        if (!NameFits(material.mName) || !NameFits(material.mTextureName))
        {
            reason = "material name or texture name of '" + material.mName + "' is longer than 127 characters";
            return false;
        }
    for (const Layer& layer : mLayers)
    {
        if (!NameFits(layer.mName))
        {
            reason = "layer name is longer than 127 characters";
            return false;
        }
        // Face corners are 16-bit, so 65535 is the highest index and 65536 the largest usable
        // count.
        size_t vertices = layer.mVertices.size();
        if (vertices > 65536)
        {
            reason = "layer '" + layer.mName + "' has more than 65536 vertices";
            return false;
        }
        for (const Face& face : layer.mFaces)
            if (face.mMaterial < 0 || size_t(face.mMaterial) >= mMaterials.size() || face.mA >= vertices ||
                face.mB >= vertices || face.mC >= vertices)
            {
                reason = "layer '" + layer.mName + "' has a face naming a missing material or vertex";
                return false;
            }
        // Group sizes 2, 1 and 3 describe six vertices; a zero size adds nothing. The sum is a
        // size_t, so it does not wrap at 256 like its bytes.
        size_t grouped = 0;
        for (uint8_t size : layer.mCloneGroups)
            grouped += size;
        if (grouped != vertices)
        {
            reason = "clone groups of layer '" + layer.mName + "' do not add up to its vertex count";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> VXOWriter::WriteModel() const
{
    std::vector<uint8_t> out;
    for (char c : {'V', 'X', 'O', '1'})
        out.push_back(uint8_t(c));
    ByteOrder::PutLE32(out, uint32_t(mMaterials.size()));
    for (const Material& material : mMaterials)
    {
        PutString(out, material.mName);
        for (float f : material.mF)
            ByteOrder::PutLEFloat(out, f);
        PutString(out, material.mTextureName);
    }
    // One byte holds the layer count: 256 layers would be stored as 0, hence the limit in Check.
    out.push_back(uint8_t(mLayers.size()));
    for (const Layer& layer : mLayers)
    {
        PutString(out, layer.mName);
        ByteOrder::PutLE32(out, uint32_t(layer.mVertices.size()));
        for (const Vertex& vertex : layer.mVertices)
            for (float value : {vertex.mX, vertex.mY, vertex.mZ, vertex.mU, vertex.mV})
                ByteOrder::PutLEFloat(out, value);
        ByteOrder::PutLE32(out, uint32_t(layer.mFaces.size()));
        for (const Face& face : layer.mFaces)
        {
            ByteOrder::PutLE32(out, uint32_t(face.mMaterial));
            ByteOrder::PutLE16(out, face.mA);
            ByteOrder::PutLE16(out, face.mB);
            ByteOrder::PutLE16(out, face.mC);
        }
    }
    return out;
}

std::vector<uint8_t> VXOWriter::WriteClones() const
{
    std::vector<uint8_t> out;
    for (const Layer& layer : mLayers)
    {
        // This counts groups, not vertices; sizes 2, 1 and 3 are stored as the count 3 followed by
        // three bytes.
        ByteOrder::PutLE32(out, uint32_t(layer.mCloneGroups.size()));
        out.insert(out.end(), layer.mCloneGroups.begin(), layer.mCloneGroups.end());
    }
    return out;
}

bool VXOWriter::SaveFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The folders must come first, because an ofstream creates a file but not its directories.
    CreateDirectoryPath(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Buffered bytes may fail only when they reach the disk, so the result is taken after the
    // flush; a failed write shows here too.
    return bool(out.flush());
}

} // namespace VX

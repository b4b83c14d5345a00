/*
 * Reads and writes a font file: sizes, a base table of glyphs, one alpha byte per pixel and an
 * optional block of further glyphs with a character map. Read checks each size against the bytes
 * left before it allocates or reads by it. Serialize builds the same layout in memory and Write
 * puts that on disk. Read fills the members as it goes, so after a failure they may hold a mixture
 * and should not be used.
 */
#include "engine/ui/VxfFile.h"

#include <cstdio>
#include <cstring>

#include "engine/core/File.h"
#include "platform/os/ByteOrder.h"

using OS::ByteOrder;

namespace
{

// Six fields of four bytes; it must match ReadGlyph and PutGlyph, since the size checks rely on
// it.
const int kGlyphRecordSize = 24;
const int kMapEntrySize = 4;

int Remaining(VX::File& file)
{
    int left = file.GetSize() - file.Tell();
    return left > 0 ? left : 0;
}

void ReadGlyph(VX::File& file, VxfFile::Glyph& glyph)
{
    glyph.left = file.ReadFloat();
    glyph.top = file.ReadFloat();
    glyph.right = file.ReadFloat();
    glyph.bottom = file.ReadFloat();
    glyph.present = int32_t(file.ReadInt());
    glyph.advance = file.ReadFloat();
}

// The field order must stay that of ReadGlyph.
void PutGlyph(std::vector<uint8_t>& out, const VxfFile::Glyph& glyph)
{
    ByteOrder::PutLEFloat(out, glyph.left);
    ByteOrder::PutLEFloat(out, glyph.top);
    ByteOrder::PutLEFloat(out, glyph.right);
    ByteOrder::PutLEFloat(out, glyph.bottom);
    ByteOrder::PutLE32(out, uint32_t(glyph.present));
    ByteOrder::PutLEFloat(out, glyph.advance);
}

} // namespace

VxfFile::EReadResult VxfFile::Read(VX::File& file)
{
    char magic[4] = {};
    if (file.Read(magic, 4) != 4 || std::memcmp(magic, "VXF1", 4) != 0)
        return VXF_NOT_VXF;
    // The header size includes the four magic bytes already read.
    if (Remaining(file) < kHeaderSize - 4)
        return VXF_NOT_VXF;

    mWidth = int(file.ReadInt());
    mHeight = int(file.ReadInt());
    mSpaceWidth = file.ReadFloat();
    mLineHeight = file.ReadFloat();
    // The image size decides where everything after it lies, so it must fit the file.
    if (mWidth <= 0 || mHeight <= 0 || int64_t(mWidth) * mHeight > Remaining(file) - kBaseGlyphs * kGlyphRecordSize)
        return VXF_NOT_VXF;

    mGlyphs.assign(kBaseGlyphs, Glyph());
    for (Glyph& glyph : mGlyphs)
        ReadGlyph(file, glyph);
    mAlpha.resize(size_t(mWidth) * size_t(mHeight));
    file.Read(mAlpha.data(), int(mAlpha.size()));

    // The optional block has no flag of its own: bytes left after the image mean that it is there.
    mHasExtra = Remaining(file) > 0;
    mCharacterMap.clear();
    if (!mHasExtra)
        return VXF_OK;

    int extra = int(file.ReadInt());
    // The products are formed in 64 bits so that a huge count cannot wrap round and pass the
    // check.
    if (extra < 0 || int64_t(extra) * kGlyphRecordSize > Remaining(file) || kBaseGlyphs + int64_t(extra) > 65536)
        return VXF_NOT_VXF;
    mGlyphs.resize(size_t(kBaseGlyphs + extra));
    for (int i = 0; i < extra; ++i)
        ReadGlyph(file, mGlyphs[size_t(kBaseGlyphs + i)]);

    int mapSize = int(file.ReadInt());
    if (mapSize < 0 || int64_t(mapSize) * kMapEntrySize > Remaining(file))
        return VXF_NOT_VXF;
    mCharacterMap.resize(size_t(mapSize));
    for (auto& entry : mCharacterMap)
    {
        entry.first = file.ReadShort();
        entry.second = file.ReadShort();
    }
    return VXF_OK;
}

std::vector<uint8_t> VxfFile::Serialize() const
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'V', 'X', 'F', '1'});
    ByteOrder::PutLE32(out, uint32_t(mWidth));
    ByteOrder::PutLE32(out, uint32_t(mHeight));
    ByteOrder::PutLEFloat(out, mSpaceWidth);
    ByteOrder::PutLEFloat(out, mLineHeight);
    for (int i = 0; i < kBaseGlyphs; ++i)
        PutGlyph(out, i < int(mGlyphs.size()) ? mGlyphs[size_t(i)] : Glyph());
    out.insert(out.end(), mAlpha.begin(), mAlpha.end());
    // Brings the image to exactly width times height bytes, filling with zeros or cutting, because
    // a reader finds the next block by that size alone.
    out.resize(size_t(kHeaderSize) + size_t(mWidth) * size_t(mHeight), 0);

    int extra = int(mGlyphs.size()) > kBaseGlyphs ? int(mGlyphs.size()) - kBaseGlyphs : 0;
    // mHasExtra keeps a block that was read with both counts zero, so it is written back as two
    // zeros.
    if (!mHasExtra && extra == 0 && mCharacterMap.empty())
        return out;
    ByteOrder::PutLE32(out, uint32_t(extra));
    for (int i = 0; i < extra; ++i)
        PutGlyph(out, mGlyphs[size_t(kBaseGlyphs + i)]);
    ByteOrder::PutLE32(out, uint32_t(mCharacterMap.size()));
    for (const auto& entry : mCharacterMap)
    {
        ByteOrder::PutLE16(out, uint16_t(entry.first));
        ByteOrder::PutLE16(out, uint16_t(entry.second));
    }
    return out;
}

bool VxfFile::Write(const std::string& path) const
{
    std::vector<uint8_t> bytes = Serialize();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
    // stands first so that the file is closed even after a short write.
    return std::fclose(out) == 0 && written;
}

/*
 * Remembers where a section of an archive has to end, so that SkipToEnd and IsOverrun can compare
 * the archive's current position with it.
 */
#include "game/sim/ArchiveBlock.h"

#include "engine/core/File.h"
#include "game/sim/Archive.h"

ArchiveBlock::ArchiveBlock(Archive& archive, int size) : mArchive(&archive)
{
    mEnd = static_cast<long long>(archive.GetPosition()) + size;
}

void ArchiveBlock::SkipToEnd()
{
    long long position = mArchive->GetPosition();
    // A store position of -1, left by a failed write, also returns here, so no padding follows it.
    if (position < 0 || position >= mEnd)
        return;
    long long gap = mEnd - position;
    if (mArchive->GetMode() == Archive::MODE_LOAD)
    {
        VX::File* file = mArchive->GetLoadFile();
        if (file)
            file->Seek(static_cast<int>(gap), 1); // stops at the end of the file
        return;
    }
    static const char kZeros[256] = {};
    while (gap > 0)
    {
        // A gap of 600 goes out as 256, 256 and 88.
        int piece = gap > 256 ? 256 : static_cast<int>(gap);
        mArchive->Write(kZeros, piece);
        gap -= piece;
    }
}

bool ArchiveBlock::IsOverrun() const
{
    return mArchive->GetPosition() > mEnd;
}

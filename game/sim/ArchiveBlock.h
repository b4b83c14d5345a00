#pragma once

class Archive;

// A fixed-size section of an archive. Records whose length varies between
// versions sit inside one, so that readers stay in step: the writer pads the
// section with zero bytes and the reader skips whatever it did not read.
class ArchiveBlock
{
public:
    ArchiveBlock(Archive& archive, int size);

    // Load: drops the bytes up to the section's end. Store: writes zero bytes up
    // to it. Nothing when the position is already at or past the end.
    void SkipToEnd();
    // The position lies past the section's end: a record longer than its
    // section, which padding cannot mend. Writers check it before SkipToEnd.
    bool IsOverrun() const;

private:
    Archive* mArchive;
    long long mEnd;
};

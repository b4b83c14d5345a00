#pragma once

#include <string>
#include <vector>

namespace VX
{

// Writes .lfm archives: the entries are sorted by name, names are stored lower
// case with '/' separators, and the data follows the directory back to back.
// Used by the packing tool and by tests that need an archive.
class ArchiveBuilder
{
public:
    // Adds an entry; a scrambled entry gives the archive a flag byte per entry.
    void Add(const std::string& name, const std::string& bytes, bool scramble = false);
    void SetPreload(bool preload) { mPreload = preload; }
    void SetScrambleDirectory(bool scramble) { mScrambleDirectory = scramble; }

    // The archive's bytes; false (with the reason in error) when the entries do
    // not fit the format: empty or duplicate names, too many or too large entries.
    bool Build(std::string& archive, std::string& error) const;
    // Builds and writes the archive, replacing the file only once it is complete.
    bool Write(const std::string& path, std::string& error) const;

    // An entry name as the archive stores it and as lookups ask for it.
    static std::string NormaliseName(const std::string& name);

private:
    struct Entry
    {
        std::string mName;
        std::string mBytes;
        bool mScramble;
    };

    std::vector<Entry> mEntries;
    bool mPreload = false;
    bool mScrambleDirectory = false;
};

} // namespace VX

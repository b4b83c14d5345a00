// floorplans OUTDIR PLAN.txt...
//
// Turns the text floor plans of our buildings into the two files a building
// loads for each of its parts:
//   OUTDIR/<name>_building.cst  the cost map: 8 x 8 cells per tile, rows from row
//                               0, 3 bytes per cell (signed cost, 16-bit access
//                               flags little-endian);
//   OUTDIR/<name>_walk.wmap     the walk map: per tile (tile rows, then columns)
//                               an 8 x 8 block of signed walking costs, row-major.
//
// A plan file holds, one per line ('; ' starts a comment line):
//   name <lower-case letters, digits and '_'>
//   size <width> <depth>                in tiles, 1 to 16 each
//   cell <char> <cost> <flags> <walk>   one per character used in the plan
//   plan                                then depth x 8 lines of width x 8
//   ...                                 characters, the first line is row 0
//   end
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"

namespace
{

// Cells along one side of a tile: a plan of 2 x 1 tiles needs 8 rows of 16 characters.
const int kCellsPerTile = 8;
const int kMaxTiles = 16;
const size_t kMaxNameLength = 64;

struct CellKind
{
    int mCost = -1;
    unsigned mFlags = 0;
    int mWalk = -1;
};

// One parsed plan. The map writers need one for which PlanReader::Read returned true: mRows then
// holds mDepth x 8 strings of mWidth x 8 characters, and each of those characters is a key of
// mKinds.
struct FloorPlan
{
    std::string mName;
    int mWidth = 0;
    int mDepth = 0;
    std::map<char, CellKind> mKinds;
    std::vector<std::string> mRows;
};

// Accepts the text only if the whole of it is a number within the bounds, and leaves out untouched
// otherwise. Base 0 allows hexadecimal flags but also makes a leading zero octal: "0x10" is 16 and
// "010" is 8.
bool ParseInt(const std::string& text, long minimum, long maximum, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 0);
    // For a number too big for long, strtol returns the nearest limit of long. That lies outside
    // the ranges the callers pass, so the bounds test refuses it too.
    if (end == nullptr || *end != '\0' || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

// The name becomes part of a file name: nothing that could leave the folder.
bool IsSafeName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (char c : name)
    {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// Reads one plan file in three states: keys until 'plan', rows until 'end', then only blank lines
// and comments. The first error is printed and ends the reading, which can leave the plan half
// filled. A reader serves one Read, since mLine isn't reset.
class PlanReader
{
public:
    explicit PlanReader(const std::string& path) : mPath(path) {}

    bool Read(FloorPlan& plan)
    {
        std::ifstream in(mPath, std::ios::binary);
        if (!in)
            return Fail("can't open the file");
        bool inPlan = false;
        bool ended = false;
        std::string line;
        while (std::getline(in, line))
        {
            ++mLine;
            // Binary mode keeps the '\r' of a CRLF file, which would make each row one character
            // too long and stop "end" from matching.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (ended)
            {
                if (!IsBlankOrComment(line))
                    return Fail("text after 'end'");
                continue;
            }
            if (inPlan)
            {
                // This can't be mistaken for a row, because a row has at least 8 characters.
                // Comments aren't skipped inside the plan, where ';' may be a cell character.
                if (line == "end")
                {
                    ended = true;
                    continue;
                }
                if (!ReadRow(plan, line))
                    return false;
                continue;
            }
            if (IsBlankOrComment(line))
                continue;
            if (line == "plan")
            {
                // ReadRow checks each row against the size, so it must be known by now. Testing
                // the width is enough, as ReadKey sets both dimensions together.
                if (plan.mName.empty() || plan.mWidth == 0)
                    return Fail("'plan' before 'name' and 'size'");
                inPlan = true;
                continue;
            }
            if (!ReadKey(plan, line))
                return false;
        }
        if (!ended)
            return Fail("the plan has no 'end'");
        // ReadRow has already refused surplus rows, so this catches a plan that stops early, such
        // as 15 rows for a depth of 2.
        if (static_cast<int>(plan.mRows.size()) != plan.mDepth * kCellsPerTile)
            return Fail("the plan has " + std::to_string(plan.mRows.size()) + " rows, not " +
                        std::to_string(plan.mDepth * kCellsPerTile));
        return true;
    }

private:
    static bool IsBlankOrComment(const std::string& line)
    {
        return line.find_first_not_of(" \t") == std::string::npos || line[0] == ';';
    }

    // Splits the line at white space, so no argument can contain a blank. A later 'name' or 'size'
    // replaces an earlier one.
    bool ReadKey(FloorPlan& plan, const std::string& line)
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        if (key == "name")
        {
            if (args.size() != 1 || !IsSafeName(args[0]))
                return Fail("a name is lower-case letters, digits and '_'");
            plan.mName = args[0];
            return true;
        }
        if (key == "size")
        {
            long width = 0;
            long depth = 0;
            if (args.size() != 2 || !ParseInt(args[0], 1, kMaxTiles, width) || !ParseInt(args[1], 1, kMaxTiles, depth))
                return Fail("'size' takes a width and a depth of 1 to 16 tiles");
            plan.mWidth = static_cast<int>(width);
            plan.mDepth = static_cast<int>(depth);
            return true;
        }
        if (key == "cell")
        {
            long cost = 0;
            long flags = 0;
            long walk = 0;
            // The number of arguments is tested first, as the other tests index into them. "cell #
            // -1 0x8001 20" gives '#' the cost -1, the flags 32769 and the walking cost 20.
            if (args.size() != 4 || args[0].size() != 1 || !std::isgraph(static_cast<unsigned char>(args[0][0])) ||
                !ParseInt(args[1], -128, 127, cost) || !ParseInt(args[2], 0, 0xFFFF, flags) ||
                !ParseInt(args[3], -128, 127, walk))
                return Fail("'cell' takes a character, a cost (-128..127), flags (0..0xFFFF) and a walking cost");
            if (plan.mKinds.count(args[0][0]) != 0)
                return Fail(std::string("the cell '") + args[0][0] + "' is defined twice");
            CellKind kind;
            kind.mCost = static_cast<int>(cost);
            kind.mFlags = static_cast<unsigned>(flags);
            kind.mWalk = static_cast<int>(walk);
            plan.mKinds[args[0][0]] = kind;
            return true;
        }
        return Fail("unknown key '" + key + "'");
    }

    // Looks up every character now, so that at() in KindAt doesn't throw later. The 'cell' lines
    // therefore have to come before 'plan'.
    bool ReadRow(FloorPlan& plan, const std::string& line)
    {
        if (static_cast<int>(plan.mRows.size()) >= plan.mDepth * kCellsPerTile)
            return Fail("more rows than the size allows");
        if (static_cast<int>(line.size()) != plan.mWidth * kCellsPerTile)
            return Fail("a row has " + std::to_string(line.size()) + " cells, not " +
                        std::to_string(plan.mWidth * kCellsPerTile));
        for (char c : line)
        {
            if (plan.mKinds.count(c) == 0)
                return Fail(std::string("the cell '") + c + "' has no 'cell' line");
        }
        plan.mRows.push_back(line);
        return true;
    }

    // Returns false so that callers can fail in one statement. The line number is 0 if the file
    // didn't open.
    bool Fail(const std::string& message) const
    {
        std::fprintf(stderr, "floorplans: %s:%d: %s\n", mPath.c_str(), mLine, message.c_str());
        return false;
    }

    std::string mPath;
    int mLine = 0;
};

const CellKind& KindAt(const FloorPlan& plan, int x, int y)
{
    return plan.mKinds.at(plan.mRows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
}

std::vector<uint8_t> CostMapBytes(const FloorPlan& plan)
{
    std::vector<uint8_t> bytes;
    const int width = plan.mWidth * kCellsPerTile;
    const int height = plan.mDepth * kCellsPerTile;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const CellKind& kind = KindAt(plan, x, y);
            // Going through int8_t keeps the sign as two's complement: a cost of -2 is written as
            // 0xFE.
            bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(kind.mCost)));
            OS::ByteOrder::PutLE16(bytes, static_cast<uint16_t>(kind.mFlags));
        }
    }
    return bytes;
}

// Visits the same cells as CostMapBytes but keeps the 64 bytes of a tile together. In a plan of 2
// x 1 tiles, the cell at x 10, y 3 is cell 2, 3 of tile 1 and lands at byte 64 + 3 * 8 + 2 = 90.
std::vector<uint8_t> WalkMapBytes(const FloorPlan& plan)
{
    std::vector<uint8_t> bytes;
    for (int tileY = 0; tileY < plan.mDepth; ++tileY)
    {
        for (int tileX = 0; tileX < plan.mWidth; ++tileX)
        {
            for (int y = 0; y < kCellsPerTile; ++y)
            {
                for (int x = 0; x < kCellsPerTile; ++x)
                {
                    const CellKind& kind = KindAt(plan, tileX * kCellsPerTile + x, tileY * kCellsPerTile + y);
                    bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(kind.mWalk)));
                }
            }
        }
    }
    return bytes;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The block closes the stream, and so flushes it, before the rename; Windows would also
        // refuse to rename a file this stream holds open. A failed open leaves the stream in a
        // failed state, so the test after the write covers that as well.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "floorplans: can't write %s\n", temp.string().c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error)
    {
        std::fprintf(stderr, "floorplans: can't write %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: floorplans OUTDIR PLAN.txt...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error)
    {
        std::fprintf(stderr, "floorplans: can't create %s: %s\n", outDir.string().c_str(), error.message().c_str());
        return 1;
    }
    // Maps each plan name of this run to the file it came from. Without it, a second plan of the
    // same name would overwrite the first one's maps.
    std::map<std::string, std::string> written;
    for (int i = 2; i < argc; ++i)
    {
        FloorPlan plan;
        // The first bad plan stops the run; maps already written for earlier plans stay on disk.
        if (!PlanReader(argv[i]).Read(plan))
            return 1;
        if (written.count(plan.mName) != 0)
        {
            std::fprintf(stderr, "floorplans: %s: the name %s is taken by %s\n", argv[i], plan.mName.c_str(),
                         written[plan.mName].c_str());
            return 1;
        }
        written[plan.mName] = argv[i];
        if (!WriteFile(outDir / (plan.mName + "_building.cst"), CostMapBytes(plan)) ||
            !WriteFile(outDir / (plan.mName + "_walk.wmap"), WalkMapBytes(plan)))
            return 1;
    }
    return 0;
}

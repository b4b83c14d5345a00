// desynccompare A.txt B.txt [objects]
//
// Reads two dumps of the world of one step (lines of section, object, field
// and value, apart by tabs) and prints, in the first dump's order, the first
// objects whose fields differ (ten unless a count is given), each with the
// first field that differs and the values on both sides, then the objects
// that only one side holds. Exit status 0 when the worlds are alike, 1 when
// they differ, 2 when a dump cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Field
{
    std::string name;
    std::string value;
};

struct Dump
{
    // The objects in the order the dump holds them, and their fields in order.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Field>> objects;
};

bool Read(const char* file, Dump& dump)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> parts;
        std::istringstream fields(line);
        std::string part;
        while (std::getline(fields, part, '\t'))
            parts.push_back(part);
        if (parts.size() != 4)
            continue;
        const std::string key = parts[0] + " " + parts[1];
        auto found = dump.objects.find(key);
        if (found == dump.objects.end())
        {
            dump.order.push_back(key);
            found = dump.objects.emplace(key, std::vector<Field>()).first;
        }
        found->second.push_back(Field{parts[2], parts[3]});
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "desynccompare A.txt B.txt [objects]\n");
        return 2;
    }
    Dump a, b;
    if (!Read(argv[1], a) || !Read(argv[2], b))
    {
        std::fprintf(stderr, "desynccompare: cannot read %s\n", !Read(argv[1], a) ? argv[1] : argv[2]);
        return 2;
    }
    const long wanted = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 10;
    const size_t most = wanted > 0 ? static_cast<size_t>(wanted) : 10;
    size_t shown = 0;
    size_t differing = 0;
    for (const std::string& key : a.order)
    {
        const auto other = b.objects.find(key);
        if (other == b.objects.end())
            continue;
        const std::vector<Field>& mine = a.objects[key];
        const std::vector<Field>& theirs = other->second;
        size_t i = 0;
        while (i < mine.size() && i < theirs.size() && mine[i].name == theirs[i].name &&
               mine[i].value == theirs[i].value)
            ++i;
        if (i == mine.size() && i == theirs.size())
            continue;
        ++differing;
        if (shown++ >= most)
            continue;
        if (i < mine.size() && i < theirs.size())
            std::printf("%s %s: %s | %s\n", key.c_str(), mine[i].name.c_str(), mine[i].value.c_str(),
                        theirs[i].value.c_str());
        else if (i < mine.size())
            std::printf("%s %s: %s | (none)\n", key.c_str(), mine[i].name.c_str(), mine[i].value.c_str());
        else
            std::printf("%s %s: (none) | %s\n", key.c_str(), theirs[i].name.c_str(), theirs[i].value.c_str());
    }
    for (const std::string& key : a.order)
        if (b.objects.find(key) == b.objects.end())
        {
            ++differing;
            std::printf("%s: only in %s\n", key.c_str(), argv[1]);
        }
    for (const std::string& key : b.order)
        if (a.objects.find(key) == a.objects.end())
        {
            ++differing;
            std::printf("%s: only in %s\n", key.c_str(), argv[2]);
        }
    if (differing == 0)
        std::printf("the two worlds are alike\n");
    return differing == 0 ? 0 : 1;
}

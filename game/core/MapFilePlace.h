#pragma once

#include <string>
#include <vector>

namespace VX
{
class IniFile;
}

// Where the files a map ini names may lie. A map is content anyone can pass
// around, so the names in it are outside input: a map reads only the game's
// own data and its own folder (the folder of its map ini), and a map the game
// generates for it (rooms, seek cover) is written only in that folder. Paths
// are relative to the game folder (the user's folder for an installed game).
namespace MapFilePlace
{
// True when file lies in the folder of mapIni or below it. A map ini at the
// top of the game folder owns only the files beside it, none in a folder;
// one named by an absolute path or with ".." owns nothing.
bool InOwnFolder(const std::string& file, const std::string& mapIni);

// True when the map of mapIni may read file: a relative name without "..",
// under data/ or under the map's own folder, and, outside data/, not led out
// of the game folder by a symbolic link (but for the links an installed game
// makes into its installation). Otherwise false with the reason.
// The game's own data/ is linked into the user's folder from the installation,
// so links there are the game's and are followed.
bool Readable(const std::string& file, const std::string& mapIni, std::string& problem);

// True when the game may write a file it generates for the map of mapIni:
// under the map's own folder, with no symbolic link on the way nor at the
// file itself. Otherwise false with the reason.
bool Writable(const std::string& file, const std::string& mapIni, std::string& problem);

// A file a map ini names by one of its keys.
struct NamedFile
{
    std::string section;
    std::string key;
    std::string file;
};

// Every file the map ini names besides its [Maps] files (which are named
// after the tile map when left out): the object catalogues, scripts, lists,
// hints, music and pictures its readers open, as far as the ini names them.
// A key left out, empty or "?" (a list's word for none) names nothing.
std::vector<NamedFile> OtherNamedFiles(VX::IniFile& ini);
} // namespace MapFilePlace

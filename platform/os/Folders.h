#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OS
{

// The game folder the program works in: TARNWICK_PROGRAM_DIR when it is set
// (a seam for tests, which run the start-up in a folder of their own);
// otherwise the folder of /proc/self/exe when it holds its own data/ (a
// portable game); otherwise, for an installed program, the user's data folder
// made ready as its game folder (platform/os/UserFolders.h). False when the
// program's own folder cannot be read.
bool GetProgramFolder(std::string& folder);

// The installation's shared folder (share/tarnwick) of an installed program,
// whose files the game folder links to; empty for a portable game or before
// GetProgramFolder has chosen.
const std::string& GetInstalledFolder();

// Why an installed program could not make the user's folders ready (empty when
// it could, or when the game is portable); it then works in the installation.
const std::string& GetGameFolderProblem();

bool SetCurrentFolder(const std::string& folder);
std::string GetCurrentFolder();

// Free bytes of the file system that holds path, in 64 bits. False when the
// file system cannot be asked.
bool GetFreeDiscBytes(const std::string& path, uint64_t& freeBytes);

// Appends the names of the plain files and of the sub-folders of a folder (no "."
// and ".."), each sorted byte-wise. False when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders);

} // namespace OS

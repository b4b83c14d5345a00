#pragma once

#include <string>

namespace VX
{

// True when the file is there but its signature trailer does not match (or is
// missing): IniFile::Open with the signature required reads it as empty, and
// its next SetValue replaces whatever the file still holds. A file that is
// not there is a new one, not an unreadable one.
bool IsUnreadableSignedFile(const std::string& fileName);

} // namespace VX

#pragma once

#include <string>

namespace TestSupport
{

// A fresh folder under the test's working folder that becomes the current
// directory for the lifetime of the object; the previous one is restored and
// the folder removed afterwards.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name = "tmp");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mPrevious;
};

// Writes bytes to a file, creating its folders.
void WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

} // namespace TestSupport

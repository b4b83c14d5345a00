#pragma once

#include <filesystem>

namespace MapMakerWork
{
// Makes a work folder whose data/ is the game folder's and whose config names
// the null renderer, and moves into it; false with a line on stderr.
bool Prepare(const std::filesystem::path& gameDir, const std::filesystem::path& work);
// Starts the null renderer of the work folder, so the catalogue's models can
// be uploaded headless; false with a line on stderr.
bool StartRenderer();
void StopRenderer();
} // namespace MapMakerWork

// The game's save files are rewritten whole or not at all. (They are read through
// openRegularFile, so that a folder or a FIFO in their place counts as missing.)
#pragma once

#include <filesystem>
#include <string_view>

// Replaces the file at path with contents. The bytes go to a temporary file of a unique name in
// the same folder, which is synced and renamed over path before the folder is synced: a crash
// at any moment leaves the old file or the new one. True only when all of it worked; after a
// failure the old file is untouched and no temporary file is left behind. A successful save also
// removes the temporaries of path that earlier crashes left.
bool replaceFile(const std::filesystem::path& path, std::string_view contents);

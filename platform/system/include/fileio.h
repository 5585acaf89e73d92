// File calls the game and the host need beyond the standard library: opening their own files only
// when they are regular files, reading a whole file, and rewriting a save file crash-safely.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// Opens path for reading when it names a regular file. Anything else - missing, a folder, a
// FIFO, a device - gives nullptr, and the open never waits for a writer.
std::FILE* openRegularFile(const char* path);

// Opens path for appending, creating it when missing, when it is (or becomes) a regular file;
// nullptr for anything else, without ever waiting for a FIFO's reader.
std::FILE* appendRegularFile(const char* path);

// Appends the bytes of the file at path to out until its end or until out holds maxBytes; false,
// with errno set, when it cannot be opened or read (a folder opens but cannot be read).
bool readAtMost(const char* path, size_t maxBytes, std::string& out);

// Hands file's buffered bytes to the system and waits until they are on the disk; false when
// either step fails.
bool syncFile(std::FILE* file);

// Waits until the entries of the folder at path (a file just renamed into it) are on the disk.
bool syncFolder(const char* path);

// Replaces the file at path with contents. The bytes go to a temporary file of a unique name in
// the same folder, which is synced and renamed over path before the folder is synced: a crash
// at any moment leaves the old file or the new one. True only when all of it worked; after a
// failure the old file is untouched and no temporary file is left behind. A successful save also
// removes the temporaries of path that earlier crashes left.
bool replaceFile(const std::filesystem::path& path, std::string_view contents);

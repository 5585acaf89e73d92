// File calls the game needs beyond the standard library: opening its own files only when they
// are regular files, reading a whole file, and pushing a rewritten save file to the disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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

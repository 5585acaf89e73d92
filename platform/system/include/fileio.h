// File calls the game, the kits and the host need beyond the standard library: where a relative
// path leads, opening files only when they are regular files, reading a whole file, and rewriting a
// save file crash-safely.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// Relative paths resolve against two roots the host hands over at start-up: the assets (only read)
// and the save folder. A read takes the save folder's entry when one is there, else the asset's, so
// a file dropped into the save folder replaces an asset; every write goes to the save folder. With
// no save folder (empty saves) every write fails with EROFS. Absolute paths are taken as they are.
// Until roots are set, and after clearFileRoots, relative paths are the working folder's.
void setFileRoots(const std::filesystem::path& assets, const std::filesystem::path& saves);
void clearFileRoots();

// Where a read of path leads: the file itself, or where the assets should hold it.
std::filesystem::path readPath(std::string_view path);
// Where a write of path leads; empty, with errno EROFS, when there is no save folder to write in.
// The writes below make the folders it needs in the save folder.
std::filesystem::path writePath(std::string_view path);

// Makes the folder at path (resolved for writing) unless it is there; true when it is.
bool makeFolder(std::string_view path);

// Opens path (resolved for reading) when it names a regular file. Anything else - missing, a
// folder, a FIFO, a device - gives nullptr with errno set (ENOENT when nothing is there, EISDIR for
// a folder, EINVAL for any other kind of file), and the open never waits for a writer.
std::FILE* openRegularFile(const char* path);

// Opens path (resolved for writing) for appending, creating it when missing, when it is (or
// becomes) a regular file; nullptr for anything else, without ever waiting for a FIFO's reader and
// never following a symbolic link (ELOOP).
std::FILE* appendRegularFile(const char* path);

// Appends the bytes of the file at path to out until its end or until out holds maxBytes; false,
// with errno set, when it cannot be opened or read (a folder opens but cannot be read).
bool readAtMost(const char* path, size_t maxBytes, std::string& out);

// Reads the asset at path (resolved for reading) whole into out, when it is a regular file of at
// most maxBytes: a device, a FIFO or an oversized file is refused before a byte is read. False with
// errno set otherwise (EFBIG for a file too large).
bool readAsset(const char* path, size_t maxBytes, std::string& out);
// Where the asset at path is, when it is a regular file of at most maxBytes: for decoders that
// open files by name. Empty with errno set, as readAsset, otherwise.
std::filesystem::path checkedAsset(const char* path, size_t maxBytes);
// The reason for errno as a player reads it ("not a regular file" for EINVAL and EISDIR).
std::string fileError(int error);

// Hands file's buffered bytes to the system and waits until they are on the disk; false when
// either step fails.
bool syncFile(std::FILE* file);

// Waits until the entries of the folder at path (a file just renamed into it) are on the disk.
bool syncFolder(const char* path);

// Replaces the file at path (resolved for writing) with contents. The bytes go to a temporary file
// of a unique name in the same folder, which is synced and renamed over path before the folder is
// synced: a crash at any moment leaves the old file or the new one. True only when all of it
// worked; after a failure the old file is untouched and no temporary file is left behind. A
// successful save also removes the temporaries of path that earlier crashes left.
bool replaceFile(const std::filesystem::path& path, std::string_view contents);

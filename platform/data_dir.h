// Where the programs find the data they ship with (demo scripts, puzzle
// collections, documents) when the user's current directory does not have it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace platform {

// The directories looked in, in order: the current directory; the installed
// data directory beside the program (PREFIX/share/quillriddle, or in the Debian
// layout PREFIX/share/games/quillriddle, for a program in PREFIX/bin or
// PREFIX/games); when the program runs from its own build tree (not one built to
// be packaged), the build tree's data/ (data made by the build), then the source
// tree's data/; last InstalledDataDirectory(). The program's own path comes
// from /proc: where that is not mounted (a chroot, a container) the current
// directory and InstalledDataDirectory() remain.
std::vector<std::string> DataDirectories();

// The installed data directory of the prefix the build was configured for
// (CMAKE_INSTALL_PREFIX), compiled in.
std::string InstalledDataDirectory();

// In a web page the shipped data is packaged at this path of its file system.
inline constexpr const char* kWebDataDirectory = "/share/quillriddle";

// The first of DataDirectories() holding a file named `name` (letter case
// ignored, as for typed file ids); empty when none does.
std::string FindDataDirectory(std::string_view name);

// The same, passing over the current directory: where the shipped copy is.
std::string FindShippedDataDirectory(std::string_view name);

// The one judgement of whether bytes are the user's own word: the open file `fd`
// is regular, belongs to the user running the program or to root and is not
// writable by group or others, and so is the open directory `dirFd` it is in.
bool UserAloneWrites(int fd, int dirFd);

// A data file whose bytes the program acts on as if the user typed them (a demo
// script) is taken from the current directory only when nobody but the user
// running the program could have put it there: the file itself (not a link) is
// regular, belongs to that user or to root and is not writable by group or
// others, and so is the directory it is in. Otherwise the shipped copy is used.
// The check is made on what was opened, so nothing can be swapped in after it.
// 0, or a DOS error code when there is no copy to use.
int OpenUsersOrShipped(std::string_view name, DosFile& f);

}  // namespace platform

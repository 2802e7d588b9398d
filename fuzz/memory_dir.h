// A directory whose files live in memory (tmpfs), for fuzz targets that hand the
// programs real files: the programs open, lock and sync them through the platform's
// file layer as ever, without a disk write under each input.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// Made once per process and removed when it ends normally; /dev/shm where the
// system has it, else $TMPDIR or /tmp.
inline const std::string& MemoryDirectory(const char* name) {
    static const std::string dir = [name] {
        struct stat st {};
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                                 : tmp                                               ? tmp
                                                                                     : "/tmp";
        std::string tmpl = base + "/" + name + "-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    static const bool removed = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(dir, ignored);
               }) == 0;
    }();
    (void)removed;
    return dir;
}

}  // namespace fuzz

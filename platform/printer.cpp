#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_file.h"

extern char** environ;

namespace platform {
namespace {

// Writes everything; returns 0 or errno.
int WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int AppendToFile(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return DosErrorFromErrno(errno);
    int err = WriteFully(fd, bytes);
    if (::close(fd) != 0 && err == 0) err = errno;
    return err == 0 ? kDosOk : DosErrorFromErrno(err);
}

// Runs `command` (no shell: the name is looked up on PATH and given no arguments)
// with `bytes` on its standard input and its output thrown away, since the
// screen belongs to the program.
int PipeToCommand(const std::string& command, std::string_view bytes) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return kDosDeviceUnavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with default signal actions and nothing blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = -1;
    int spawnErr = posix_spawnp(&pid, command.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[0]);
    if (spawnErr != 0) {
        ::close(pipeFds[1]);
        return kDosDeviceUnavailable;
    }
    // A command that quits early must not kill us with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    int writeErr = WriteFully(pipeFds[1], bytes);
    ::close(pipeFds[1]);
    ::sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kDosDeviceUnavailable;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return kDosDeviceUnavailable;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return kPrinterRefused;
    // The command's exit status is its verdict on the job. One that exits 0 took
    // the job, even if it stopped reading first (the write then meets a closed
    // pipe): whether that happens depends only on scheduling, so it decides nothing.
    if (writeErr != 0 && writeErr != EPIPE) return kPrinterRefused;
    return kDosOk;
}

}  // namespace

int PrintTo(const PrinterDestination& dest, std::string_view bytes) {
    if (!dest.file.empty()) return AppendToFile(dest.file, bytes);
    return PipeToCommand(dest.command, bytes);
}

}  // namespace platform

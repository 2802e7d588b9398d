#include "platform/terminal_host.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/kept_files.h"
#include "platform/kept_writer.h"
#include "platform/key_decoder.h"
#include "platform/mode_report.h"
#include "platform/printer.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/terminal_modes.h"
#include "platform/terminfo.h"

namespace platform {
namespace {

// ---- What signal handlers may touch -----------------------------------------------

// A line-drawing shift longer than this is taken for no line-drawing set at all:
// the shift out goes before the leave bytes, in the same room. An entry whose
// leave bytes do not fit is left with the ANSI ones.
constexpr std::size_t kMaxShiftBytes = 16;
constexpr std::size_t kRestoreRoom = 512 + kMaxShiftBytes;

struct SignalState {
    int ttyIn = -1, ttyOut = -1;
    termios saved{};
    std::array<char, kRestoreRoom> restore{};  // the leave bytes of this terminal's kind
    std::size_t restoreLength = 0;
    int wakeRead = -1, wakeWrite = -1;  // the self-pipe
    volatile sig_atomic_t active = 0;   // raw mode and our screen are in force
    volatile sig_atomic_t resized = 0, stopRequested = 0, continued = 0, ending = 0, childEnded = 0;
    sem_t endingPosted{};                   // the watchdog's wake-up: sem_post is async-signal-safe
    volatile sig_atomic_t watchdogOn = 0, watchdogQuit = 0;
};
SignalState g;

// What the host does on each signal it takes over. Every signal whose default
// action ends the process is here, so that none ends it with the terminal raw;
// the real-time signals (numbered only at run time) are Ending too. SIGPIPE and
// SIGXFSZ are not: the program entry ignores them, so that a write fails instead.
enum class OnSignal {
    Ending,  // a flag: the program's next wait restores, then dies of the signal
    Crash,   // restore in the handler and die of it at once: the program cannot go on
    Notice,  // a flag the program's next wait acts on: resize, suspend, resume, a print command's end
};

struct SignalRule {
    int sig;
    OnSignal action;
};

constexpr SignalRule kSignalRules[] = {
    {SIGHUP, OnSignal::Ending},    {SIGINT, OnSignal::Ending},     {SIGQUIT, OnSignal::Ending},
    {SIGTERM, OnSignal::Ending},   {SIGUSR1, OnSignal::Ending},    {SIGUSR2, OnSignal::Ending},
    {SIGALRM, OnSignal::Ending},   {SIGVTALRM, OnSignal::Ending},  {SIGPROF, OnSignal::Ending},
    {SIGIO, OnSignal::Ending},
#ifdef SIGSTKFLT
    {SIGSTKFLT, OnSignal::Ending},
#endif
#ifdef SIGPWR
    {SIGPWR, OnSignal::Ending},
#endif
    {SIGSEGV, OnSignal::Crash},    {SIGBUS, OnSignal::Crash},      {SIGFPE, OnSignal::Crash},
    {SIGILL, OnSignal::Crash},     {SIGABRT, OnSignal::Crash},     {SIGTRAP, OnSignal::Crash},
    {SIGSYS, OnSignal::Crash},
    // The CPU limit strikes a busy program, which may not wait again before the
    // hard limit kills it outright.
    {SIGXCPU, OnSignal::Crash},
    {SIGWINCH, OnSignal::Notice},  {SIGTSTP, OnSignal::Notice},    {SIGCONT, OnSignal::Notice},
    {SIGCHLD, OnSignal::Notice},
};

void WriteRaw(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Async-signal-safe: used by the crash handler and at exit.
void RestoreNow() {
    if (!g.active) return;
    g.active = 0;
    WriteRaw(g.ttyOut, g.restore.data(), g.restoreLength);
    ::tcsetattr(g.ttyIn, TCSADRAIN, &g.saved);
}

void OnFlagSignal(int sig) {
    const int saved = errno;
    if (sig == SIGWINCH) g.resized = 1;
    else if (sig == SIGTSTP) g.stopRequested = 1;
    else if (sig == SIGCONT) g.continued = 1;
    else if (sig == SIGCHLD) g.childEnded = 1;
    else {
        g.ending = sig;
        if (g.watchdogOn) ::sem_post(&g.endingPosted);
    }
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g.wakeWrite, &byte, 1);
    errno = saved;
}

void OnCrashSignal(int sig) {
    RestoreNow();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Every signal the host takes over, with what it does on it.
template <class F>
void ForEachSignal(F f) {
    for (const auto& rule : kSignalRules) f(rule.sig, rule.action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig, OnSignal::Ending);
}

void InstallHandler(int sig, void (*handler)(int), int flags, struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, old);
}

void RestoreAtExit() { RestoreNow(); }

// ---- The backstop for a busy program ----------------------------------------------
// An ending signal is acted on at the program's next wait. Long work (a scan through
// a huge file) or a write to a terminal that takes no more output may not get there
// for a long time: after the grace the watchdog thread gives the terminal back itself
// and ends the process with the signal.
constexpr long kEndingGraceMs = 250;

void* Watchdog(void*) {
    while (::sem_wait(&g.endingPosted) != 0) {
    }
    timespec grace{0, kEndingGraceMs * 1000000};
    while (!g.watchdogQuit && ::clock_nanosleep(CLOCK_MONOTONIC, 0, &grace, &grace) == EINTR) {
    }
    if (g.watchdogQuit) return nullptr;
    const int sig = g.ending;
    if (g.active) {
        g.active = 0;
        // A description of our own, never blocking: the program's own may be stuck in
        // a write to a terminal that takes nothing more.
        const std::string self = "/proc/self/fd/" + std::to_string(g.ttyOut);
        const int out = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (out >= 0) {
            [[maybe_unused]] ssize_t n = ::write(out, g.restore.data(), g.restoreLength);
            ::close(out);
        }
        ::tcsetattr(g.ttyIn, TCSANOW, &g.saved);
    }
    ::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
    std::_Exit(128 + sig);  // in case the signal is blocked or ignored by default
}

std::int64_t MonotonicUs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t MonotonicMs() { return MonotonicUs() / 1000; }

// Keys that come within this long of a read that emptied the terminal's queue count as
// typed after the program got to its next wait, not ahead of it: a person cannot aim a
// key at so short a moment, and the look that would find them costs a system call on
// every key.
constexpr std::int64_t kTypeAheadMomentUs = 2000;

bool HasEnv(const std::map<std::string, std::string>& env, const char* name) {
    return env.count(name) != 0;
}

std::string EnvValue(const std::map<std::string, std::string>& env, const char* name) {
    const auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
}

bool IsUtf8(std::string codeset) {
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return codeset == "UTF-8" || codeset == "UTF8";
}

TerminalFacts ReadTerminalFacts() {
    TerminalFacts facts;
    for (const char* name : {"TERM", "NO_COLOR", "COLORTERM", "XTERM_VERSION", "KONSOLE_VERSION",
                             "TMUX", "STY"})
        if (const char* v = std::getenv(name)) facts.env[name] = v;
    facts.caps = ReadTerminalCapabilities(EnvValue(facts.env, "TERM"));
    facts.codeset = LocaleCodeset();
    return facts;
}

// The way in and out of the terminal's kind, in the room signal handlers write from.
TerminalModes ModesFor(const TerminalTraits& traits, const TerminalStrings& strings) {
    const TerminalKind kind = traits.linuxConsole      ? TerminalKind::LinuxConsole
                              : traits.alternateScreen ? TerminalKind::Standard
                                                       : TerminalKind::NoAlternateScreen;
    TerminalModes modes = MakeTerminalModes(kind, strings);
    if (modes.leave.size() + kMaxShiftBytes > kRestoreRoom) modes = MakeTerminalModes(kind, *FallbackStrings());
    return modes;
}

// ---- The host ---------------------------------------------------------------------

class TerminalHost final : public Host {
public:
    TerminalHost(const TerminalOptions& options, const TerminalFacts& facts, int ttyOut, bool ownsOut);
    ~TerminalHost() override;

    void Present() override;
    KeyText PollKey() override;
    bool WaitInput(int timeoutMs) override;
    void DiscardTypeAhead() override;
    std::int64_t TimeOfDayMs() override;
    void Pause(int ms) override;
    void Tone(int freq, int ticks, bool audible) override;
    void AwaitTone(int) override {}  // a ring has no length: the next tone merges into it
    int PrintWrite(std::string_view bytes) override { return PrinterWrite(*printer_, bytes); }
    int PrintEnd() override;
    void PrintCancel() override { PrinterCancel(*printer_); }
    int PrinterReady() override { return platform::PrinterReady(*printer_); }
    bool Monochrome() const override { return traits_.monochrome; }
    int NativeColumns() const override { return Size().second; }
    int NativeRows() const override { return Size().first; }
    void Keep(std::string_view name, std::string_view bytes) override {
        if (kept_) kept_->Keep(name, bytes);
    }
    KeptLoad LoadKept(std::string_view name, std::string& bytes) override;

private:
    void Enter();
    void Leave();
    void HandleSignals();
    void StartWatchdog();
    void StopWatchdog();
    bool Foreground() const { return ::tcgetpgrp(g.ttyIn) == ::getpgrp(); }
    // Whether we may draw. Being put in the background or brought back always
    // comes with SIGCONT, so the answer is asked again only then (or while we wait
    // in the background), not on every key.
    bool Drawable();
    // The terminal's size, read again only after SIGWINCH or SIGCONT.
    std::pair<int, int> Size() const { return size_; }
    void ReadSize();
    bool Fits();
    bool WaitToFit();
    // A program that follows the display hears of a new size at its next wait.
    bool TakeSizeNews();
    // One round of waiting: input, a signal, or `waitMs` passing.
    void Pump(int waitMs, bool readKeys);
    void ReadInput();
    void ScanForAnswers(std::string_view bytes) {
        ModeReportScan(sync_, bytes);
        render_.synchronized = sync_.supported;
    }
    void Write(std::string_view bytes) { WriteRaw(g.ttyOut, bytes.data(), bytes.size()); }
    std::optional<KeyText> TakeKey();

    TerminalTraits traits_;
    std::shared_ptr<const TerminalStrings> strings_;  // the entry's, or the ANSI ones
    TerminalModes modes_;
    bool allowDoubleWidth_;
    std::shared_ptr<Printer> printer_;
    std::string programName_;
    bool ownsOut_;
    bool entered_ = false;
    bool pendingEnter_ = false;  // resumed in the background: enter when foreground
    bool noticeShown_ = false;
    bool sizeNews_ = false;        // the size changed since a following program last heard
    bool bell_ = false;            // rung with the next frame
    std::int64_t ringEndMs_ = 0;  // until then a new tone is part of the last ring
    bool foreground_ = false;
    std::pair<int, int> size_{25, 80};
    RenderOptions render_;
    TerminalView shown_;  // what the terminal shows, and where its cursor and pen stand
    Screen view_;         // the screen without its spare row, on a terminal one row short
    ModeReportScanner sync_;  // the answer to the synchronized-update question
    KeyQueue keys_;
    std::int64_t lastByteMs_ = 0;
    std::int64_t queueEmptyUs_ = -1;  // when a read last left nothing in the terminal's queue
    std::string frame_;
    std::array<struct sigaction, NSIG> oldActions_{};  // by signal number
    std::optional<pthread_t> watchdog_;
    std::unique_ptr<KeptWriter> kept_;
};

TerminalHost::TerminalHost(const TerminalOptions& options, const TerminalFacts& facts, int ttyOut, bool ownsOut)
    : traits_(DetectTerminalTraits(facts, options.forceMonochrome)),
      strings_(facts.caps.known ? PrepareStrings(facts.caps.controls) : FallbackStrings()),
      modes_(ModesFor(traits_, *strings_)),
      allowDoubleWidth_(options.allowDoubleWidth),
      printer_(options.printer ? options.printer : std::make_shared<Printer>()),
      programName_(options.programName),
      ownsOut_(ownsOut) {
    render_.color = traits_.monochrome ? ColorMode::Monochrome
                    : traits_.trueColor ? ColorMode::TrueColor
                                        : ColorMode::Sixteen;
    render_.linuxConsole = traits_.linuxConsole;
    render_.strings = strings_;
    render_.backColourErase = traits_.backColourErase;
    render_.utf8 = traits_.utf8;
    render_.lineDrawing = traits_.lineDrawing;
    // Keys the decoder's table lacks in the form this terminal sends them.
    SetTerminalKeys(facts.caps.keys);

    g.ttyIn = STDIN_FILENO;
    g.ttyOut = ttyOut;
    if (::tcgetattr(g.ttyIn, &g.saved) != 0)
        throw FatalError{std::string("cannot read the terminal settings: ") + std::strerror(errno)};
    // A frame cut off while shifted into the line-drawing set must not leave the
    // shell's text drawn in it.
    const std::string leave = traits_.lineDrawing.exit + std::string(modes_.leave);
    std::copy(leave.begin(), leave.end(), g.restore.begin());
    g.restoreLength = leave.size();

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw FatalError{std::string("cannot create a pipe: ") + std::strerror(errno)};
    g.wakeRead = fds[0];
    g.wakeWrite = fds[1];
    g.resized = 0;
    g.stopRequested = 0;
    g.continued = 0;
    g.ending = 0;
    g.childEnded = 0;

    ForEachSignal([this](int sig, OnSignal action) {
        auto& old = oldActions_[static_cast<std::size_t>(sig)];
        ::sigaction(sig, nullptr, &old);
        switch (action) {
            case OnSignal::Ending:
                // A signal ignored on entry (nohup, a background job) stays ignored.
                if (old.sa_handler != SIG_IGN) InstallHandler(sig, OnFlagSignal, SA_RESTART, nullptr);
                break;
            case OnSignal::Crash: InstallHandler(sig, OnCrashSignal, static_cast<int>(SA_RESETHAND), nullptr); break;
            case OnSignal::Notice: InstallHandler(sig, OnFlagSignal, SA_RESTART, nullptr); break;
        }
    });
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
    StartWatchdog();
    if (!options.keepDirectory.empty()) kept_ = std::make_unique<KeptWriter>(options.keepDirectory, true);

    ReadSize();
    foreground_ = Foreground();
    if (foreground_) Enter();
    else pendingEnter_ = true;
}

TerminalHost::~TerminalHost() {
    kept_.reset();  // what waits is written first
    StopWatchdog();
    Leave();
    PrinterCancel(*printer_);
    ForEachSignal([this](int sig, OnSignal) { ::sigaction(sig, &oldActions_[static_cast<std::size_t>(sig)], nullptr); });
    ::close(g.wakeRead);
    ::close(g.wakeWrite);
    if (ownsOut_) ::close(g.ttyOut);
    g.wakeRead = g.wakeWrite = -1;
}

void TerminalHost::StartWatchdog() {
    g.watchdogQuit = 0;
    if (::sem_init(&g.endingPosted, 0, 0) != 0) return;
    // Signals are for the program's own thread: the watchdog blocks them all.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread{};
    if (::pthread_create(&thread, nullptr, Watchdog, nullptr) == 0) watchdog_ = thread;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (watchdog_) g.watchdogOn = 1;
    else ::sem_destroy(&g.endingPosted);  // without it, a busy program ends at its next wait
}

void TerminalHost::StopWatchdog() {
    if (!watchdog_) return;
    g.watchdogOn = 0;
    g.watchdogQuit = 1;
    ::sem_post(&g.endingPosted);
    ::pthread_join(*watchdog_, nullptr);
    ::sem_destroy(&g.endingPosted);
    watchdog_.reset();
}

void TerminalHost::Enter() {
    termios raw = g.saved;
    ::cfmakeraw(&raw);  // signal keys off too: Ctrl+C and Ctrl+Z arrive as keys
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g.active = 1;
    ::tcsetattr(g.ttyIn, TCSADRAIN, &raw);
    Write(modes_.enter);
    if (!traits_.lineDrawing.enter.empty()) Write(traits_.enableLineDrawing);
    // Asked once, never waited for: frames are wrapped only after a yes arrives.
    if (!sync_.answered && !traits_.linuxConsole) Write(kSyncQuery);
    entered_ = true;
    pendingEnter_ = false;
    ViewForget(shown_);
    noticeShown_ = false;
}

void TerminalHost::Leave() {
    if (!entered_) return;
    entered_ = false;
    // Restoring from the background must not stop us with SIGTTOU.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &ttou, &old);
    RestoreNow();
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void TerminalHost::HandleSignals() {
    if (int sig = g.ending) {
        // The puzzle in progress goes to disk before anything else: the watchdog's
        // grace runs meanwhile.
        if (kept_) kept_->Flush();
        Leave();
        // Print commands still running are left to finish; the user hears of them.
        for (const std::string& line : PrinterFinish(*printer_, false))
            std::cerr << programName_ << ": " << line << "\n";
        std::cerr.flush();
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        std::_Exit(128 + sig);  // in case the signal is blocked or ignored by default
    }
    if (g.childEnded) {
        g.childEnded = 0;
        PrinterCollect(*printer_);
    }
    if (g.stopRequested) {
        g.stopRequested = 0;
        Leave();
        ::signal(SIGTSTP, SIG_DFL);
        ::raise(SIGTSTP);  // stops here until SIGCONT
        InstallHandler(SIGTSTP, OnFlagSignal, SA_RESTART, nullptr);
        g.continued = 1;
    }
    if (g.continued) {
        g.continued = 0;
        pendingEnter_ = true;  // the shell may have changed the terminal meanwhile
        foreground_ = Foreground();
        g.resized = 1;  // it may have been resized while we were stopped
    }
    if (pendingEnter_ && (foreground_ = Foreground())) Enter();
    if (g.resized) {
        g.resized = 0;
        ReadSize();
        ViewForget(shown_);
        noticeShown_ = false;
        sizeNews_ = true;
    }
}

bool TerminalHost::TakeSizeNews() {
    if (!followsDisplay || !sizeNews_) return false;
    sizeNews_ = false;
    return true;
}

bool TerminalHost::Drawable() {
    if (!foreground_) foreground_ = Foreground();
    return entered_ && foreground_;
}

void TerminalHost::ReadSize() {
    winsize ws{};
    if (::ioctl(g.ttyOut, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) size_ = {25, 80};
    else size_ = {ws.ws_row, ws.ws_col};
}

// Chooses single or double width for the size the terminal now has; false when
// even single width does not fit. A screen with a spare row fits one row fewer.
bool TerminalHost::Fits() {
    auto [rows, cols] = Size();
    const bool doubleWidth = traits_.doubleWidth && allowDoubleWidth_ && screen.cols <= 40 &&
                             cols >= 2 * screen.cols;
    if (rows < ScreenRowsNeeded(screen) || cols < screen.cols) return false;
    render_.terminalRows = rows;
    render_.terminalCols = cols;
    if (doubleWidth != render_.doubleWidth) {
        render_.doubleWidth = doubleWidth;
        ViewForget(shown_);
    }
    return true;
}

// Shows a one-line notice and waits (keys stay queued in the terminal) until the
// terminal is large enough, or a signal ends the program. A program that follows
// the display is not held: it lays out anew for the size it hears of. True when
// the screen fits.
bool TerminalHost::WaitToFit() {
    while (Drawable() && !Fits()) {
        if (!noticeShown_) {
            auto [rows, cols] = Size();
            std::string text = "Please enlarge the terminal to " + std::to_string(screen.cols) + "x" +
                               std::to_string(ScreenRowsNeeded(screen)) + " (now " + std::to_string(cols) + "x" +
                               std::to_string(rows) + ")";
            text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(cols)));
            Write(strings_->caps.sgr0 + strings_->caps.clear + text);
            noticeShown_ = true;
            ViewForget(shown_);
        }
        if (followsDisplay && sizeNews_) return false;
        Pump(-1, false);
    }
    return true;
}

void TerminalHost::Present() {
    HandleSignals();
    if (!Drawable()) return;
    if (!WaitToFit() || !Drawable()) return;
    frame_.clear();
    if (bell_) frame_ += '\a';
    bell_ = false;
    const bool shortOfRows = render_.terminalRows < screen.rows;
    if (shortOfRows) ScreenWithoutSpareRow(screen, view_);
    AppendFrame(frame_, shown_, shortOfRows ? view_ : screen, render_);
    if (frame_.empty()) return;
    Write(frame_);
}

// What is still waiting to be written counts: a puzzle just given up must not
// come back from the file it leaves.
KeptLoad TerminalHost::LoadKept(std::string_view name, std::string& bytes) {
    if (!kept_) return KeptLoad::Missing;
    kept_->Flush();
    return ReadKeptFile(kept_->Directory(), name, bytes);
}

void TerminalHost::ReadInput() {
    char buf[4096];
    ssize_t n = ::read(g.ttyIn, buf, sizeof buf);
    if (n > 0) {
        const std::int64_t now = MonotonicUs();
        lastByteMs_ = now / 1000;
        // A read that did not fill the buffer took everything the terminal held.
        queueEmptyUs_ = static_cast<std::size_t>(n) < sizeof buf ? now : -1;
        const std::string_view bytes(buf, static_cast<std::size_t>(n));
        ScanForAnswers(bytes);
        KeyQueueFeed(keys_, bytes);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        g.ending = SIGHUP;  // the terminal has gone away
    }
}

void TerminalHost::Pump(int waitMs, bool readKeys) {
    pollfd fds[2] = {{g.wakeRead, POLLIN, 0}, {g.ttyIn, POLLIN, 0}};
    const nfds_t count = readKeys && Drawable() ? 2 : 1;
    int r = ::poll(fds, count, waitMs);
    if (r > 0 && (fds[0].revents & POLLIN)) {
        char drain[64];  // the wake-up bytes of signal handlers; the flags say which
        while (::read(g.wakeRead, drain, sizeof drain) > 0) {
        }
    }
    if (r > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadInput();
    HandleSignals();
}

std::optional<KeyText> TerminalHost::TakeKey() {
    if (!keys_.pending.empty() && MonotonicMs() - lastByteMs_ >= kEscapeWaitMs)
        KeyQueueFlush(keys_);
    if (keys_.keys.empty()) return std::nullopt;
    KeyText k = std::move(keys_.keys.front());
    keys_.keys.pop_front();
    return k;
}

KeyText TerminalHost::PollKey() {
    Present();
    if (keys_.keys.empty()) Pump(0, true);
    return TakeKey().value_or(KeyText{});
}

bool TerminalHost::WaitInput(int timeoutMs) {
    Present();
    const std::int64_t deadline = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
    for (;;) {
        if (TakeSizeNews()) return false;
        if (!keys_.pending.empty() && MonotonicMs() - lastByteMs_ >= kEscapeWaitMs)
            KeyQueueFlush(keys_);
        if (!keys_.keys.empty()) return true;
        const std::int64_t now = MonotonicMs();
        if (deadline >= 0 && now >= deadline) return false;
        std::int64_t wait = deadline < 0 ? -1 : deadline - now;
        if (!keys_.pending.empty()) {  // an unfinished sequence waits 30 ms at most
            const std::int64_t escLeft = std::max<std::int64_t>(0, lastByteMs_ + kEscapeWaitMs - now);
            wait = wait < 0 ? escLeft : std::min(wait, escLeft);
        }
        Pump(static_cast<int>(wait), true);
        Present();  // repaints after a resize or a resume
    }
}

// The bell has one sound and no length of its own: a tone that starts while the
// last ring's tone would still sound is merged into that ring, so that a burst of
// tones (a paste past the end of a field) rings once instead of queueing.
void TerminalHost::Tone(int, int ticks, bool audible) {
    if (ticks <= 0) {
        ringEndMs_ = 0;
        return;
    }
    if (!audible) return;
    const std::int64_t now = MonotonicMs();
    if (now < ringEndMs_) return;
    bell_ = true;
    ringEndMs_ = now + static_cast<std::int64_t>(std::lround(ticks * 1000.0 / kToneTicksPerSecond));
}

// The command has the grace to refuse the job at once; still running after it,
// it has taken the job and the program goes on. Meanwhile keys stay queued and a
// signal that ends the program ends it here too.
int TerminalHost::PrintEnd() {
    pid_t pid = -1;
    if (const int e = PrinterHandOver(*printer_, pid); e != 0 || pid < 0) return e;
    const std::int64_t deadline = MonotonicMs() + kPrintGraceMs;
    for (;;) {
        if (const auto verdict = PrinterVerdict(*printer_, pid)) return *verdict;
        const std::int64_t left = deadline - MonotonicMs();
        if (left <= 0) break;
        Pump(static_cast<int>(left), false);  // SIGCHLD wakes it
    }
    PrinterLetRun(*printer_, pid);
    return 0;
}

void TerminalHost::DiscardTypeAhead() {
    const bool justEmptied = queueEmptyUs_ >= 0 && MonotonicUs() - queueEmptyUs_ < kTypeAheadMomentUs;
    for (int i = 0; i < 64 && !justEmptied && Drawable(); ++i) {
        pollfd fd{g.ttyIn, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) break;
        char buf[4096];
        const ssize_t n = ::read(g.ttyIn, buf, sizeof buf);
        if (n <= 0) break;
        ScanForAnswers(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    keys_ = KeyQueue{};
}

std::int64_t TerminalHost::TimeOfDayMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ts.tv_nsec / 1000000;
}

void TerminalHost::Pause(int ms) {
    Present();
    const std::int64_t deadline = MonotonicMs() + std::max(ms, 0);
    for (std::int64_t now = MonotonicMs(); now < deadline; now = MonotonicMs()) {
        Pump(static_cast<int>(deadline - now), false);  // typed keys wait in the terminal
        Present();
    }
}

}  // namespace

// The environment variables, where they override the terminfo entry:
//   NO_COLOR (not empty)   monochrome, whatever the terminal has.
//   COLORTERM=truecolor or 24bit, XTERM_VERSION
//                          24-bit colour, which entries rarely declare (the `RGB`
//                          or `Tc` extension counts too).
//   XTERM_VERSION, KONSOLE_VERSION
//                          double-width rows: no entry says whether DECDWL is drawn.
//   TMUX                   back-colour erase: tmux erases in the current background
//                          though its entries leave `bce` out; no double width, which
//                          tmux swallows.
//   STY                    inside GNU screen: COLORTERM and XTERM_VERSION come from
//                          the terminal outside it and are ignored (screen passes no
//                          24-bit colour); no double width.
// TERM names the entry; an unknown one (often a newer terminal whose entry this
// machine lacks) counts as colours without back-colour erase, which costs bytes
// but never a wrong picture; no TERM at all as a terminal without colours.
TerminalTraits DetectTerminalTraits(const TerminalFacts& facts, bool forceMonochrome) {
    const auto& env = facts.env;
    const TerminalCapabilities& caps = facts.caps;
    const std::string term = EnvValue(env, "TERM");
    TerminalTraits t;
    const bool colourless = caps.known ? caps.colours < 8 : term.empty();
    t.monochrome = forceMonochrome || !EnvValue(env, "NO_COLOR").empty() || colourless;
    const std::string colorterm = EnvValue(env, "COLORTERM");
    const bool outsideSays = (colorterm == "truecolor" || colorterm == "24bit" || HasEnv(env, "XTERM_VERSION")) &&
                             !HasEnv(env, "STY");
    t.trueColor = caps.directColour || outsideSays;
    t.doubleWidth = (HasEnv(env, "XTERM_VERSION") || HasEnv(env, "KONSOLE_VERSION")) &&
                    !HasEnv(env, "TMUX") && !HasEnv(env, "STY");
    t.linuxConsole = term == "linux" || term.rfind("linux-", 0) == 0;
    t.backColourErase = caps.backColourErase || HasEnv(env, "TMUX");
    t.alternateScreen = !caps.known || caps.alternateScreen;
    t.utf8 = IsUtf8(facts.codeset);
    const bool shiftsFit = caps.enterAcs.size() <= kMaxShiftBytes && caps.exitAcs.size() <= kMaxShiftBytes &&
                           caps.enableAcs.size() <= kMaxShiftBytes;
    if (!t.utf8 && shiftsFit) {
        t.lineDrawing = MakeLineDrawing(caps.acsPairs, caps.enterAcs, caps.exitAcs);
        t.enableLineDrawing = caps.enableAcs;
    }
    return t;
}

std::unique_ptr<Host> MakeTerminalHost(const TerminalOptions& options) {
    if (!::isatty(STDIN_FILENO)) throw FatalError{"standard input is not a terminal; use --headless"};
    if (g.wakeRead >= 0) throw FatalError{"the terminal is already in use"};
    const TerminalFacts facts = ReadTerminalFacts();
    // A terminal that cannot place its cursor (a dumb or hardcopy one) cannot show a screen.
    if (facts.caps.known && !facts.caps.cursorAddressing)
        throw FatalError{"TERM=" + EnvValue(facts.env, "TERM") +
                         " names a terminal without cursor addressing; use another terminal or --headless"};
    int out = STDOUT_FILENO;
    bool ownsOut = false;
    if (!::isatty(out)) {  // output redirected: draw on the terminal we read from
        const char* name = ::ttyname(STDIN_FILENO);
        out = name ? ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY) : -1;
        if (out < 0) throw FatalError{"cannot write to the terminal; use --headless"};
        ownsOut = true;
    }
    return std::make_unique<TerminalHost>(options, facts, out, ownsOut);
}

}  // namespace platform

// The machine that the programs run on: a real terminal or a scripted headless one.
// Everything above this interface behaves the same on both.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/host_facts.h"
#include "pc/vocabulary.h"
#include "platform/screen.h"

namespace platform {

using pc::ExtendedKey;
using pc::IsCellRequest;
using pc::IsExtended;
using pc::KeyCode;
using pc::KeptLoad;
using pc::KeyText;
using pc::kToneTicksPerSecond;

// Thrown by a headless host when the program looks at the keyboard and the
// script has nothing more to give: the run is over.
struct ScriptEnded {};

class Host {
public:
    virtual ~Host() = default;

    // The truth. Programs write cells here; the host shows them when it waits.
    Screen screen;

    // The starter files of a program that keeps a play directory (the games): a
    // puzzle file the current directory lacks is then looked for there too
    // (PuzzleFileDirectory, platform/play_dir.h). Empty: the current directory alone.
    std::span<const std::string_view> starterFiles;

    // Shows the screen as it now is (terminal: only the cells that changed).
    virtual void Present() = 0;

    // The next key typed, or an empty text at once. Presents first.
    virtual KeyText PollKey() = 0;
    // Blocks until a key is waiting or timeoutMs has passed (negative: no limit).
    // True when a key is waiting. Presents first. Never spins. For a program that
    // follows the display, also ends (false) when the display's size has changed.
    virtual bool WaitInput(int timeoutMs) = 0;
    // Drops every key delivered and not yet read.
    virtual void DiscardTypeAhead() = 0;
    // A wait on something outside the program (another program's lock on a file):
    // up to timeoutMs, then the first key already typed, or an empty text. Never
    // spins, and signals are seen as in WaitInput. A headless host's script does
    // not move on meanwhile: what it types comes when the program asks for keys.
    virtual KeyText WaitOutside(int timeoutMs) { return WaitInput(timeoutMs) ? PollKey() : KeyText{}; }

    // Milliseconds since midnight, local time (virtual in the headless host).
    virtual std::int64_t TimeOfDayMs() = 0;
    // A pause of a fixed length (title animation, demo pacing). Keys typed meanwhile wait.
    virtual void Pause(int ms) = 0;

    // A tone of `freq` Hz for `ticks` clock ticks of 1/18.2 s; 0 ticks silences.
    // `audible`: false for the clock's click, which a terminal does not sound.
    virtual void Tone(int freq, int ticks, bool audible) = 0;
    // Waits while the last tone still sounds for `ms` more, so that the next one
    // follows it as on the PC's speaker (headless: virtual time passes). A
    // terminal's bell has no length: there nothing waits, tones that would overlap
    // merge into one ring, and the program keeps up with the keyboard.
    virtual void AwaitTone(int ms) { Pause(ms); }

    // Printing. Everything a program prints from its first PrintWrite to PrintEnd
    // is one job, one printout, handed over whole: one `lp` job, or one append to
    // the --printer file. Bytes pass untouched (line ends, form feeds, any byte),
    // and a job may be long: it waits outside the program's memory.
    //
    // PrintWrite adds bytes to the job, opening one if none is open. 0, or a DOS
    // error code when the printer cannot take them now (the command cannot be
    // started, the file cannot be opened, the headless printer is offline): the
    // bytes are then not in the job; send them again or give up with PrintCancel.
    // Whether the printer is there is asked when a job opens and after a refusal.
    virtual int PrintWrite(std::string_view bytes) = 0;
    // Hands the open job over. 0, or a DOS error code when the printer refuses it
    // (the command exits with a failure status or cannot be started, the file
    // cannot be written): the job then stays open and whole, for PrintEnd to hand
    // over again or PrintCancel to give up. With no job open: 0, nothing done.
    // Never waits long: a command still running after a short grace has taken
    // the job and runs on while the program goes on; during the grace keys stay
    // queued and a signal that ends the program ends it.
    virtual int PrintEnd() = 0;
    // Drops the open job: nothing of it is printed.
    virtual void PrintCancel() = 0;
    // 0 when a job could be handed over now, else the DOS error code PrintWrite
    // would give: the printer's status, asked without printing anything.
    virtual int PrinterReady() = 0;

    // A monochrome display (NO_COLOR, a terminal without colours, --mono).
    virtual bool Monochrome() const = 0;
    // Columns the display offers before the program picks its width.
    virtual int NativeColumns() const = 0;
    // Rows the display offers: a program may lay out fewer than 25 by them.
    virtual int NativeRows() const { return 25; }

    // Set by a program that lays its picture out by NativeRows and NativeColumns
    // again whenever WaitInput tells it the display changed: a picture that no
    // longer fits then does not hold the wait up until the display grows.
    bool followsDisplay = false;

    // The puzzle in progress, kept for the player across an ending that was not
    // their choice. Keep stores `bytes` whole under `name` (a plain file name), or
    // forgets it when they are empty; it never makes the program wait on a disk.
    // A host that keeps nothing ignores it, and LoadKept then finds nothing.
    virtual void Keep(std::string_view /*name*/, std::string_view /*bytes*/) {}
    virtual KeptLoad LoadKept(std::string_view /*name*/, std::string& /*bytes*/) { return KeptLoad::Missing; }

    // What the program tells of itself at each key wait (pc/host_facts.h), for a
    // host that shows more than the cells. A terminal shows only the cells.
    virtual void ShowFacts(const pc::HostFacts& /*facts*/) {}

    // Headless hosts write the screen to their dump output; terminals ignore it.
    virtual void Dump() {}
};

// "hh:mm:ss" for a time of day in milliseconds.
std::string FormatTimeOfDay(std::int64_t ms);
// Milliseconds until the seconds digit of the time of day next changes.
int MsToNextSecond(std::int64_t timeOfDayMs);

}  // namespace platform

// The PC's words that the machine layer and the game both speak: key texts and
// scan codes, DOS error codes, the speaker's clock ticks, the lock's quiet wait,
// and the error that ends a program. Facts only, no code of the machine: the
// game reaches them through the console without seeing platform/.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The speaker's tones last whole ticks of the PC's clock.
inline constexpr double kToneTicksPerSecond = 18.2;

// A key text: empty (no key), one character, or NUL followed by a scan code.
using KeyText = std::string;

inline KeyText ExtendedKey(std::uint8_t scan) { return KeyText{'\0', static_cast<char>(scan)}; }
inline bool IsExtended(const KeyText& k) { return k.size() == 2 && k[0] == '\0'; }
inline int KeyCode(const KeyText& k) {
    return k.empty() ? 0 : static_cast<std::uint8_t>(k.back());
}

// Scan codes of the letter keys A..Z, in alphabetical order.
inline constexpr std::uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

enum Scan : std::uint8_t {
    kScanShiftTab = 15,
    kScanF1 = 59, kScanF2, kScanF3, kScanF4, kScanF5, kScanF6, kScanF7, kScanF8, kScanF9, kScanF10,
    kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
    kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83,
    kScanAltF3 = 106, kScanAltF4 = 107, kScanAltF5 = 108,
    kScanCtrlLeft = 115, kScanCtrlRight = 116,
};

// DOS error codes the programs tell apart.
enum DosError : int {
    kDosOk = 0,
    kDosFileNotFound = 53,
    kDosBadFileNumber = 52,
    kDosDeviceIo = 57,
    kDosDiskFull = 61,
    kDosBadFileName = 64,
    kDosTooManyFiles = 67,
    kDosDeviceUnavailable = 68,
    kDosWriteProtected = 70,
    kDosDiskNotReady = 71,
    kDosMediaError = 72,
    kDosPathAccess = 75,
    kDosPathNotFound = 76,
};

// A wait for another program's lock shorter than this goes unmentioned; a longer
// one is told (the game and the viewer on row 25, the puzzle tool and the document
// builder on standard error).
inline constexpr int kLockQuietMs = 500;
// How often a program that waits for keys meanwhile tries the lock again.
inline constexpr int kLockRetryMs = 100;

// What a look for the kept puzzle in progress found: nothing, the bytes, a file
// that is not the player's own (anyone else could have written it), or a file
// that cannot be read.
enum class KeptLoad { Missing, Read, NotOwn, Unreadable };

// Thrown anywhere to end the program with a message on standard error and status 1,
// after the terminal has been restored.
struct FatalError {
    std::string message;
};

}  // namespace pc

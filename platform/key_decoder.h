// Terminal input bytes -> PC key texts (one character, or NUL + scan code).
// Pure functions over a byte queue; the caller owns the clock and decides when
// an unfinished sequence has waited long enough (30 ms) to count as a lone Esc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace platform {

enum class DecodeStatus : std::uint8_t {
    Key,       // `key` is the key at the front; `length` bytes belong to it
    NeedMore,  // the front may be the start of a longer sequence; nothing taken
    Dropped,   // `length` bytes form something that is no key; skip them whole
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    std::size_t length = 0;
    KeyText key;
};

// How long an unfinished sequence waits for the rest before it is Esc. Over ssh,
// in tmux or on a loaded machine the bytes of one key can arrive 30 ms or more
// apart, and a split F1 becomes Esc, O, P; 100 ms still feels instant for Esc.
inline constexpr int kEscapeWaitMs = 100;

// Decodes the key at the front of `pending`.
DecodeResult DecodeKey(std::string_view pending);
// The same, knowing no more bytes will follow (the wait is over): never NeedMore
// unless `pending` is empty. An unfinished sequence becomes Esc (27) with length 1,
// so whatever followed the ESC is decoded afresh.
DecodeResult DecodeKeyFlushed(std::string_view pending);

// The key sequences of the terminal's terminfo entry (sequence -> scan code), in
// place of any given before: those the built-in table does not decode are looked
// up after it, and what the table decodes stays as it is. Set at start-up, before
// keys are decoded. Returns how many were taken.
std::size_t SetTerminalKeys(const std::vector<std::pair<std::string, std::uint8_t>>& keys);

// Bytes read but not yet decoded, and the keys decoded from them.
struct KeyQueue {
    std::string pending;
    std::deque<KeyText> keys;
};

// Appends bytes and decodes every complete key, in order.
void KeyQueueFeed(KeyQueue& q, std::string_view bytes);
// The wait for the rest of a sequence is over: decides everything pending.
void KeyQueueFlush(KeyQueue& q);

}  // namespace platform

// Screens that change the way the programs' screens do, made from a stream of
// bytes: random bytes for a property test, a fuzzer's input for the fuzz target.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render.h"

namespace platform {

struct ByteStream {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, at = 0;
};

bool StreamEmpty(const ByteStream& in);
// The next byte; 0 once the stream is used up.
std::uint8_t StreamByte(ByteStream& in);
// A number in [lo, hi].
int StreamRange(ByteStream& in, int lo, int hi);

// One change of the kinds frames must carry: a band of rows moved by k with some
// rows changed, a page of text in a band, runs of blanks on any background, text
// whose attribute changes mid-run, scattered cells, the cursor; or nothing.
void ScreenChange(Screen& s, ByteStream& in);

}  // namespace platform

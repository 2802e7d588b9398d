// Arbitrary terminal input: the keys must not depend on how the bytes were split
// into reads, every key must be a valid key text, and nothing waits unbounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 7 + 1;  // the first byte chooses the read size
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    platform::KeyQueue whole;
    platform::KeyQueueFeed(whole, bytes);
    Check(whole.pending.size() < 64);
    platform::KeyQueueFlush(whole);
    Check(whole.pending.empty());

    platform::KeyQueue pieces;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        platform::KeyQueueFeed(pieces, bytes.substr(at, step));
        Check(pieces.pending.size() < 64);
    }
    platform::KeyQueueFlush(pieces);
    Check(pieces.keys == whole.keys);

    for (const auto& key : whole.keys) {
        const bool oneChar = key.size() == 1 && key[0] != '\0';
        const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
        Check(oneChar || extended);
    }
    return 0;
}

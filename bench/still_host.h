// A host for the game's benchmarks: a machine that stands still. The clock does
// not move (no tick falls inside a measurement), and sounds, pauses and the
// printer cost nothing, so what is measured is the game's own work on a key.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace bench {

class StillHost : public platform::Host {
public:
    explicit StillHost(int columns) : columns_(columns) {}
    void DiscardTypeAhead() override {}
    std::int64_t TimeOfDayMs() override { return 12LL * 3600 * 1000 + 500; }
    void Pause(int) override {}
    void Tone(int, int, bool) override {}
    int PrintWrite(std::string_view) override { return 0; }
    int PrintEnd() override { return 0; }
    void PrintCancel() override {}
    int PrinterReady() override { return 0; }
    bool Monochrome() const override { return false; }
    int NativeColumns() const override { return columns_; }

private:
    int columns_;
};

}  // namespace bench

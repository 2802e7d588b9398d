// A test host that hands every call to a scripted headless host, so that a test
// overrides only the calls it watches or bends. The headless host's screen follows
// this host's, so that the script's dumps show what the program drew.
#pragma once
#include <string_view>

#include "platform/headless_host.h"

namespace platformtest {

class ForwardingHost : public platform::Host {
public:
    explicit ForwardingHost(std::string_view script) : inner(script) {}

    platform::HeadlessHost inner;

    void Present() override {}
    platform::KeyText PollKey() override {
        inner.screen = screen;
        return inner.PollKey();
    }
    bool WaitInput(int ms) override {
        inner.screen = screen;
        inner.followsDisplay = followsDisplay;
        return inner.WaitInput(ms);
    }
    platform::KeyText WaitOutside(int ms) override {
        inner.screen = screen;
        return inner.WaitOutside(ms);
    }
    void DiscardTypeAhead() override { inner.DiscardTypeAhead(); }
    std::int64_t TimeOfDayMs() override { return inner.TimeOfDayMs(); }
    void Pause(int ms) override { inner.Pause(ms); }
    void Tone(int freq, int ticks, bool audible) override { inner.Tone(freq, ticks, audible); }
    void AwaitTone(int ms) override { inner.AwaitTone(ms); }
    int PrintWrite(std::string_view bytes) override { return inner.PrintWrite(bytes); }
    int PrintEnd() override { return inner.PrintEnd(); }
    void PrintCancel() override { inner.PrintCancel(); }
    int PrinterReady() override { return inner.PrinterReady(); }
    bool Monochrome() const override { return false; }
    int NativeColumns() const override { return inner.NativeColumns(); }
    int NativeRows() const override { return inner.NativeRows(); }
};

}  // namespace platformtest

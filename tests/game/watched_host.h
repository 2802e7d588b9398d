// A headless host through which a test watches the game and acts in its world:
// `onLook` runs each time the game looks at the keyboard or waits, where another
// game or program would act meanwhile (delete a file, let go of a lock).
#pragma once
#include <functional>
#include <string>

#include "platform/headless_host.h"

namespace gametest {

class WatchedHost final : public platform::Host {
public:
    explicit WatchedHost(const std::string& script) : inner(script) {}

    platform::HeadlessHost inner;
    std::function<void(WatchedHost&)> onLook;
    bool outside = false;  // the look is a wait on another program (WaitOutside)

    void Present() override {}
    platform::KeyText PollKey() override {
        Look(false);
        return inner.PollKey();
    }
    bool WaitInput(int ms) override {
        Look(false);
        return inner.WaitInput(ms);
    }
    platform::KeyText WaitOutside(int ms) override {
        Look(true);
        return inner.WaitOutside(ms);
    }
    void DiscardTypeAhead() override { inner.DiscardTypeAhead(); }
    std::int64_t TimeOfDayMs() override { return inner.TimeOfDayMs(); }
    void Pause(int ms) override { inner.Pause(ms); }
    void Tone(int f, int t, bool a) override { inner.Tone(f, t, a); }
    int PrintWrite(std::string_view bytes) override { return inner.PrintWrite(bytes); }
    int PrintEnd() override { return inner.PrintEnd(); }
    void PrintCancel() override { inner.PrintCancel(); }
    int PrinterReady() override { return inner.PrinterReady(); }
    bool Monochrome() const override { return false; }
    int NativeColumns() const override { return inner.NativeColumns(); }

private:
    void Look(bool waitingOutside) {
        outside = waitingOutside;
        inner.screen = screen;  // the script's dumps show what the game drew
        if (onLook) onLook(*this);
    }
};

}  // namespace gametest

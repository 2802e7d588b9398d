// A headless host through which a test watches the game and acts in its world:
// `onLook` runs each time the game looks at the keyboard or waits, where another
// game or program would act meanwhile (delete a file, let go of a lock).
#pragma once
#include <functional>
#include <string>

#include "tests/platform/forwarding_host.h"

namespace gametest {

class WatchedHost final : public platformtest::ForwardingHost {
public:
    explicit WatchedHost(const std::string& script) : ForwardingHost(script) {}

    std::function<void(WatchedHost&)> onLook;
    bool outside = false;  // the look is a wait on another program (WaitOutside)

    platform::KeyText PollKey() override {
        Look(false);
        return ForwardingHost::PollKey();
    }
    bool WaitInput(int ms) override {
        Look(false);
        return ForwardingHost::WaitInput(ms);
    }
    platform::KeyText WaitOutside(int ms) override {
        Look(true);
        return ForwardingHost::WaitOutside(ms);
    }

private:
    void Look(bool waitingOutside) {
        outside = waitingOutside;
        inner.screen = screen;  // what another program sees is what the game drew
        if (onLook) onLook(*this);
    }
};

}  // namespace gametest

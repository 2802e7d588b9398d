#include "platform/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/facts_json.h"
#include "platform/kept_files.h"
#include "platform/key_names.h"
#include "platform/pc_colours.h"

// The page's side of the host lives in web/page.js as Module.qrPage; these are
// the only calls into it. Waits are asynchronous in the page and look blocking
// here (Asyncify), so the programs' own loops run unchanged and nothing spins.

EM_JS(void, qr_js_present, (const void* cells, int rows, int cols, int curRow, int curCol,
                            int curVisible, int curInsert),
      { Module.qrPage.present(cells, rows, cols, curRow, curCol, curVisible, curInsert); });
EM_JS(int, qr_js_take_key, (char* buf, int size), { return Module.qrPage.takeKey(buf, size); });
EM_JS(void, qr_js_discard_keys, (), { Module.qrPage.discardKeys(); });
EM_ASYNC_JS(int, qr_js_wait_key, (int timeoutMs), { return await Module.qrPage.waitKey(timeoutMs); });
EM_ASYNC_JS(void, qr_js_sleep, (int ms), { await Module.qrPage.sleep(ms); });
EM_JS(double, qr_js_time_of_day_ms, (), {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
EM_JS(void, qr_js_tone, (int freq, int ticks, int audible), { Module.qrPage.tone(freq, ticks, audible); });
EM_JS(void, qr_js_print_write, (const char* bytes, int length), { Module.qrPage.printWrite(bytes, length); });
EM_JS(void, qr_js_print_end, (int show), { Module.qrPage.printEnd(show); });
// Resolves once every file the program has written is in the browser's storage
// (web/storage.js); without storage the files live as long as the page.
EM_ASYNC_JS(void, qr_js_persist, (), {
    if (Module.qrFiles) await Module.qrFiles.flush();
});
// The page's monochrome switch, which the player may turn while a program runs.
EM_JS(int, qr_js_monochrome, (), { return Module.qrPage.monochrome() ? 1 : 0; });
EM_JS(void, qr_js_ended, (), { Module.qrPage.ended(); });
// The program's facts as JSON (platform/facts_json.h): what the page knows
// besides the cells.
EM_JS(void, qr_js_facts, (const char* json, int length), { Module.qrPage.facts(json, length); });

extern "C" {
// The page draws code page 437 glyphs and PC colours from the same tables the
// terminal uses.
EMSCRIPTEN_KEEPALIVE int qr_cp437(int ch) {
    return static_cast<int>(platform::Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
}
EMSCRIPTEN_KEEPALIVE int qr_palette(int index) {
    const platform::Rgb c = platform::VgaColour(static_cast<unsigned>(index));
    return c.r << 16 | c.g << 8 | c.b;
}
EMSCRIPTEN_KEEPALIVE int qr_mono_look(int attr) {
    return static_cast<int>(platform::MonoLook(static_cast<unsigned>(attr) & 0xFFu));
}
}

namespace platform {
namespace {

class WebHost final : public Host {
public:
    explicit WebHost(const WebOptions& o) : options_(o) {}
    // The program is over when its machine goes away: the page says so.
    ~WebHost() override { qr_js_ended(); }

    void Present() override {
        const auto& s = screen;
        qr_js_present(s.cells.data(), s.rows, s.cols, s.cursorRow, s.cursorCol, s.cursorVisible,
                      s.cursorShape == CursorShape::Insert);
    }

    KeyText PollKey() override {
        Present();
        return TakeKey();
    }

    bool WaitInput(int timeoutMs) override {
        Present();
        if (pending_.empty()) {
            if (!qr_js_wait_key(timeoutMs)) return false;
            pending_ = TakeKey();
        }
        return !pending_.empty();
    }

    void DiscardTypeAhead() override {
        pending_.clear();
        qr_js_discard_keys();
    }

    std::int64_t TimeOfDayMs() override { return static_cast<std::int64_t>(qr_js_time_of_day_ms()); }

    void Pause(int ms) override {
        Present();
        qr_js_sleep(std::max(ms, 0));
    }

    // The page plays every tone, the clock's click included: a browser can.
    void Tone(int freq, int ticks, bool audible) override { qr_js_tone(freq, ticks, audible); }

    // A printout goes to the browser's print dialog, laid out as on paper, when
    // the job ends; the page is always ready to take one.
    int PrintWrite(std::string_view bytes) override {
        qr_js_print_write(bytes.data(), static_cast<int>(bytes.size()));
        return 0;
    }
    int PrintEnd() override {
        qr_js_print_end(1);
        return 0;
    }
    void PrintCancel() override { qr_js_print_end(0); }
    int PrinterReady() override { return 0; }

    // Written at once: the page's file system is memory, and the page stores a
    // file in the browser's storage when it is renamed into place.
    void Keep(std::string_view name, std::string_view bytes) override {
        if (options_.keepDirectory.empty()) return;
        std::string why;
        StoreKeptFile(options_.keepDirectory, name, bytes, false, why);
    }
    KeptLoad LoadKept(std::string_view name, std::string& bytes) override {
        if (options_.keepDirectory.empty()) return KeptLoad::Missing;
        return ReadKeptFile(options_.keepDirectory, name, bytes);
    }

    // The same facts again (a key that changed nothing) are not sent again.
    void ShowFacts(const pc::HostFacts& facts) override {
        std::string json = FactsJson(facts);
        if (json == lastFacts_) return;
        lastFacts_ = std::move(json);
        qr_js_facts(lastFacts_.data(), static_cast<int>(lastFacts_.size()));
    }

    bool Monochrome() const override { return qr_js_monochrome() != 0; }
    int NativeColumns() const override { return options_.nativeColumns; }

private:
    // A key the page handed over while WaitInput looked, kept for the next read.
    KeyText TakeKey() {
        if (!pending_.empty()) return std::exchange(pending_, KeyText{});
        std::array<char, 32> name{};
        for (;;) {
            const int n = qr_js_take_key(name.data(), static_cast<int>(name.size()));
            if (n <= 0) return {};
            if (auto key = KeyFromName(std::string_view(name.data(), static_cast<std::size_t>(n))))
                return *key;
        }
    }

    WebOptions options_;
    KeyText pending_;
    std::string lastFacts_;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost(const WebOptions& options) { return std::make_unique<WebHost>(options); }

void WebPersistFiles() { qr_js_persist(); }

}  // namespace platform

// A host driven by a key script on a virtual clock: what tests and `--headless` runs use.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/printer.h"

namespace platform {

struct HeadlessOptions {
    int nativeColumns = 80;
    // The display's rows; a script's `display ROWS COLUMNS` line changes both.
    int nativeRows = 25;
    bool monochrome = false;
    // Where the puzzle in progress is kept (written at once, on the virtual clock
    // there is no moment to wait for); empty: nothing is kept.
    std::string keepDirectory;
};

class HeadlessHost final : public Host {
public:
    // Throws std::invalid_argument naming the first line it cannot read.
    explicit HeadlessHost(std::string_view script, HeadlessOptions options = {});

    void Present() override {}
    KeyText PollKey() override;
    bool WaitInput(int timeoutMs) override;
    void DiscardTypeAhead() override { typeAhead_.clear(); }
    // The virtual clock moves on by timeoutMs; the other program runs in real
    // time, so a millisecond of it passes too.
    KeyText WaitOutside(int timeoutMs) override;
    std::int64_t TimeOfDayMs() override;
    void Pause(int ms) override { now_ += ms; }
    void Tone(int freq, int ticks, bool audible) override;
    int PrintWrite(std::string_view bytes) override;
    int PrintEnd() override;
    void PrintCancel() override;
    int PrinterReady() override;
    bool Monochrome() const override { return options_.monochrome; }
    int NativeColumns() const override { return options_.nativeColumns; }
    void Keep(std::string_view name, std::string_view bytes) override;
    KeptLoad LoadKept(std::string_view name, std::string& bytes) override;
    int NativeRows() const override { return options_.nativeRows; }
    // The screen as the display shows it: on a display one row short of the
    // picture, without its spare row.
    void Dump() override;
    // The facts are kept for tests to read: the last the program told.
    void ShowFacts(const pc::HostFacts& facts) override { facts_ = facts; }
    const pc::HostFacts& Facts() const { return facts_; }

    // What the run produced.
    const std::string& Dumps() const { return dumps_; }
    const std::string& Tones() const { return tones_; }
    // Every job handed over, one after another, and how many there were.
    const std::string& Printed() const { return printed_; }
    int PrintJobs() const { return printJobs_; }
    // Which printouts never printed: refused, then given up.
    PrintoutLedger& Printouts() { return ledger_; }
    std::int64_t NowMs() const { return now_; }
    // Keys handed to the program so far.
    std::int64_t KeysRead() const { return keysRead_; }
    // Kept files written or removed so far.
    int KeptWrites() const { return keptWrites_; }
    // The script's `expect` lines that the screen did not meet, each naming its line.
    const std::vector<std::string>& ExpectFailures() const { return expectFailures_; }
    // Error code an offline printer answers with (DOS "device fault").
    static constexpr int kPrinterOfflineError = 25;

private:
    enum class Op { Keys, Wait, Clock, PrinterOnline, PrinterOffline, Dump, Display, ExpectCursor, ExpectRow };
    struct Line {
        Op op;
        std::vector<KeyText> keys;
        std::int64_t value = 0;
        int rows = 0, cols = 0;  // Display; the row and column an expect line names (column 0: the whole row)
        std::string text;        // ExpectRow, as UTF-8
        int number = 0;          // in the script, for the failure's message
    };
    static Line MakeLine(Op op, std::int64_t value = 0) {
        Line l{};
        l.op = op;
        l.value = value;
        return l;
    }
    static Line ParseLine(std::string_view text, int number);
    template <class Fail>
    static Line ParseExpect(std::string_view rest, Fail fail);
    // Throws std::logic_error when the program drew on the row it said it never draws on.
    void CheckSpareRow() const;
    // An expect line against the screen as the program has left it.
    void Expect(const Line& l);
    void RunScript();
    bool Exhausted() const;

    HeadlessOptions options_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::deque<KeyText> typeAhead_;
    std::int64_t now_ = 0;
    std::int64_t keysRead_ = 0;
    std::int64_t waitUntil_ = -1;
    std::int64_t clockBase_ = 12LL * 3600 * 1000;
    std::int64_t clockSetAt_ = 0;
    bool printerOnline_ = true;
    bool displayChanged_ = false;  // since the program last waited
    Screen view_;                  // the screen without its spare row, for dumps
    std::string dumps_, tones_, printed_;
    std::vector<std::string> expectFailures_;
    std::string printJob_;
    bool printJobOpen_ = false;
    int printJobs_ = 0;
    int keptWrites_ = 0;
    PrintoutLedger ledger_;
    pc::HostFacts facts_;
};

// The dump of a screen: a header line, the glyph rows, the attribute rows.
std::string DumpScreen(const Screen& s);

}  // namespace platform

#include "viewer/print_topics.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "viewer/document_files.h"
#include "viewer/keyboard.h"
#include "viewer/screen_services.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

const std::string kMargin(20, ' ');

const platform::KeyText kEscKey(1, 27), kEnterKey(1, '\r');
// A look at a real keyboard costs the terminal host some system calls, many times the
// cost of a byte: the run looks once every so many bytes, from its first.
constexpr std::uint32_t kBytesPerKeyLook = 512;

// Where the preparation screen's lines stand, by screen width.
struct PrintScreen {
    int width;
    int alignRow, alignCol, pressRow, pressCol, checkRow, checkCol;
};
constexpr PrintScreen kPrintScreens[] = {{80, 10, 29, 12, 22, 8, 24}, {40, 10, 9, 12, 2, 8, 4}};

const PrintScreen& PrintScreenFor(const Layout& l) { return l.width == 40 ? kPrintScreens[1] : kPrintScreens[0]; }

// The mark just before a lookup entry's offset (0 stays 0).
DocumentPosition Before(const LookupEntry& e) { return {e.letter, e.offset == 0 ? 0 : e.offset - 1}; }

bool IsSet(const DocumentPosition& mark) { return mark.letter != 0; }

// One print run; `at` is the current position, advanced by every byte taken.
struct PrintRun {
    DocumentPosition at, end;
    bool all = false;
    bool marginDue = true;
    bool firstBlock = true;
    bool volumeEnded = false;
    std::uint32_t taken = 0;  // bytes taken from the text
    std::string pending;      // taken, not yet given to the printer
};

enum class RunEnd { Complete, Abandoned, PrinterGivenUp };

void DrawPreparation(Viewer& v) {
    const PrintScreen& at = PrintScreenFor(v.layout);
    BlankScreen(v);
    WriteMessage(v, at.alignRow, at.alignCol, kAlignPaper);
    WriteMessage(v, at.pressRow, at.pressCol, kPressToPrint);
}

// The message, with its beep the first time it is shown.
void DrawPrinterOff(Viewer& v, bool beep = true) {
    const PrintScreen& at = PrintScreenFor(v.layout);
    std::string_view message = kPrinterOff;
    if (!beep) message.remove_suffix(1);
    WriteMessage(v, at.checkRow, at.checkCol, message);
}

// Printer trouble: the message and its beep; Enter tries again, Esc gives up.
bool AskPrinterAgain(Viewer& v) {
    DrawPrinterOff(v);
    for (;;) {
        const platform::KeyText key = ReadKey(v, BreakCheck::Off);
        if (key == kEscKey) return false;
        if (key == kEnterKey) return true;
        if (key == kNewLayout) {
            DrawPreparation(v);
            DrawPrinterOff(v, false);
        }
    }
}

// The preparation screen and the printer check; false when Esc cancels.
bool Prepare(Viewer& v) {
    DrawPreparation(v);
    for (;;) {
        const platform::KeyText key = ReadKey(v, BreakCheck::Off);
        if (key == kEscKey) return false;
        if (key == kNewLayout) DrawPreparation(v);
        if (key != kEnterKey) continue;
        // A destination that cannot be opened is a printer not switched on.
        if (v.host->PrinterReady() == 0) return true;
        DrawPrinterOff(v);
    }
}

// Gives the bytes taken so far to the printer's job.
bool Flush(Viewer& v, PrintRun& run) {
    while (!run.pending.empty()) {
        if (v.host->PrintWrite(run.pending) == 0) run.pending.clear();
        else if (!AskPrinterAgain(v)) return false;
    }
    return true;
}

// The start of the first heading line in a range's first block; `from` when the block
// holds no heading mark, so that printing begins at the mark itself.
std::size_t FirstHeadingLine(const std::vector<std::uint8_t>& block, std::size_t usable, std::size_t from) {
    auto end = block.begin() + std::ptrdiff_t(usable);
    auto mark = std::find(block.begin(), end, kHeadingMark);
    if (mark == end) return from;
    auto lf = std::find(std::make_reverse_iterator(mark), block.rend(), kLf);
    return std::size_t(lf.base() - block.begin());
}

RunEnd SendRange(Viewer& v, PrintRun& run) {
    std::vector<std::uint8_t> block(kWindowSize);
    for (;;) {
        if (run.volumeEnded) {
            const int next = run.at.letter + 1;
            if (run.end.letter < next) return RunEnd::Complete;
            run.at = {std::uint8_t(next), 0};
        }
        // What was taken reaches the printer before a diskette is asked for.
        if (!Flush(v, run)) return RunEnd::PrinterGivenUp;
        if (EnsureVolume(v, run.at.letter) == VolumeResult::Abandoned) return RunEnd::Abandoned;

        const bool rangeStart = run.firstBlock && !run.all;
        const std::int64_t lead = rangeStart ? std::int64_t(kHeadingLead) : 0;
        const std::int64_t readAt = std::max<std::int64_t>(0, std::int64_t(run.at.offset) - lead);
        const std::size_t got = ReadBlock(v, readAt, block);
        run.volumeEnded = got < kWindowSize;
        // The volume's end-of-file mark is never printed.
        const std::size_t usable = run.volumeEnded && got > 0 ? got - 1 : got;
        std::size_t i = std::size_t(run.at.offset - readAt);
        if (rangeStart) {
            // A printed range begins with the heading line of its first topic.
            i = FirstHeadingLine(block, usable, i);
            run.at.offset = std::uint32_t(readAt + std::int64_t(i));
        }
        run.firstBlock = false;

        if (std::exchange(run.marginDue, false)) run.pending += kMargin;
        for (;; ++i) {
            // Past the end too: a range whose first heading lies beyond it prints nothing more.
            if (run.at >= run.end) return RunEnd::Complete;
            if (i >= usable) break;
            const std::uint8_t b = block[i];
            if (b != kHeadingMark) run.pending += char(b);
            if (run.taken++ % kBytesPerKeyLook == 0 && EscPressed(v, BreakCheck::Off)) return RunEnd::Complete;
            ++run.at.offset;
            if (b == kLf) run.pending += kMargin;
        }
    }
}

// Hands the job over; at a refusal the reader tries again or drops it.
void HandOver(Viewer& v, PrintRun& run) {
    if (!Flush(v, run)) {
        v.host->PrintCancel();
        return;
    }
    while (v.host->PrintEnd() != 0) {
        if (!AskPrinterAgain(v)) {
            v.host->PrintCancel();
            return;
        }
    }
}

void Print(Viewer& v, bool all) {
    PrintRun run;
    run.at = v.marks.start;
    run.end = v.marks.end;
    run.all = all;
    if (Prepare(v) && run.at != run.end) {
        if (run.end < run.at) std::swap(run.at, run.end);
        switch (SendRange(v, run)) {
            case RunEnd::Complete:
                run.pending += char(kFormFeed);
                HandOver(v, run);
                break;
            case RunEnd::Abandoned: HandOver(v, run); break;  // what was printed, without a form feed
            case RunEnd::PrinterGivenUp: v.host->PrintCancel(); break;
        }
    }
    v.marks = PrintMarks{};
    ColourPage(v, ScreenKind::TopicList);
}

}  // namespace

void MarkStart(Viewer& v) {
    v.marks.start = Before(v.doc.lookup.at(v.list.selectedEntry));
    if (IsSet(v.marks.end)) Print(v, false);
}

void MarkEnd(Viewer& v) {
    const std::size_t entry = v.list.selectedEntry;
    const auto& lookup = v.doc.lookup;
    // The range ends where the next topic begins, or with the last entry's volume.
    if (entry + 1 < lookup.size())
        v.marks.end = Before(lookup[entry + 1]);
    else
        v.marks.end = {lookup.at(entry).letter, kLastOffset};
    if (IsSet(v.marks.start)) Print(v, false);
}

void PrintDocument(Viewer& v) {
    v.marks.start = {kFirstVolume, 0};
    v.marks.end = {v.doc.lookup.back().letter, kLastOffset};
    Print(v, true);
}

}  // namespace viewer

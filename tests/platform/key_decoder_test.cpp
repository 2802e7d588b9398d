// Terminal byte sequences -> PC keys, whole and split at every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/key_names.h"

namespace platform {
namespace {

// The parameter is an int so that control codes can be written as numbers: Ch(27) is the one-byte
// key ESC.
KeyText Ch(int c) { return KeyText(1, static_cast<char>(c)); }
KeyText Ext(int scan) { return ExtendedKey(static_cast<std::uint8_t>(scan)); }
// Takes capitals only, as the letter is used as a distance from 'A': 'Q' gives index 16, but 'q'
// would give 48, past the alphabet.
KeyText Alt(char letter) { return Ext(kLetterScanCodes[letter - 'A']); }

// A sequence that is complete in itself and gives exactly one key. The name only labels failures.
struct Case {
    const char* where;
    std::string bytes;
    KeyText key;
};

const std::vector<Case>& Cases() {
    // A case added here also goes through the split, back-to-back and terminfo tests. An octal
    // escape ends after three digits, so "\0331" is ESC and then the character 1. In xterm's forms
    // the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4: 3 is Alt, 5 is Ctrl, 7
    // is Ctrl+Alt. The 8-bit meta form adds 0x80 to the character and sends the sum as UTF-8: 'a'
    // is 0x61, which becomes 0xE1, sent as C3 A1.
    static const std::vector<Case> cases = {
        {"xterm F1", "\033OP", Ext(kScanF1)},
        {"xterm F2", "\033OQ", Ext(kScanF2)},
        {"xterm F3", "\033OR", Ext(kScanF3)},
        {"xterm F4", "\033OS", Ext(kScanF4)},
        {"xterm F5", "\033[15~", Ext(kScanF5)},
        {"xterm F6", "\033[17~", Ext(kScanF6)},
        {"xterm F7", "\033[18~", Ext(kScanF7)},
        {"xterm F8", "\033[19~", Ext(kScanF8)},
        {"xterm F9", "\033[20~", Ext(kScanF9)},
        {"xterm F10", "\033[21~", Ext(kScanF10)},
        {"xterm Alt+F3", "\033[1;3R", Ext(kScanAltF3)},
        {"xterm Alt+F4", "\033[1;3S", Ext(kScanAltF4)},
        {"xterm Alt+F5", "\033[15;3~", Ext(kScanAltF5)},
        {"xterm Ctrl+Left", "\033[1;5D", Ext(kScanCtrlLeft)},
        {"xterm Ctrl+Right", "\033[1;5C", Ext(kScanCtrlRight)},
        {"xterm Shift+Tab", "\033[Z", Ext(kScanShiftTab)},
        {"xterm Home", "\033[H", Ext(kScanHome)},
        {"xterm Home SS3", "\033OH", Ext(kScanHome)},
        {"xterm End", "\033[F", Ext(kScanEnd)},
        {"xterm End SS3", "\033OF", Ext(kScanEnd)},
        {"xterm Ins", "\033[2~", Ext(kScanIns)},
        {"xterm Del", "\033[3~", Ext(kScanDel)},
        {"xterm PgUp", "\033[5~", Ext(kScanPgUp)},
        {"xterm PgDn", "\033[6~", Ext(kScanPgDn)},
        {"xterm Up", "\033[A", Ext(kScanUp)},
        {"xterm Down", "\033[B", Ext(kScanDown)},
        {"xterm Right", "\033[C", Ext(kScanRight)},
        {"xterm Left", "\033[D", Ext(kScanLeft)},
        {"VTE Up (cursor keys mode)", "\033OA", Ext(kScanUp)},
        {"VTE Left (cursor keys mode)", "\033OD", Ext(kScanLeft)},
        {"xterm Shift+F1", "\033[1;2P", Ext(84)},
        {"xterm Ctrl+Up", "\033[1;5A", Ext(141)},
        {"xterm Shift+Up is Up", "\033[1;2A", Ext(kScanUp)},
        {"xterm Ctrl+Alt+F3 counts as Alt", "\033[1;7R", Ext(kScanAltF3)},
        {"xterm Alt+a", "\033a", Alt('A')},
        {"xterm Alt+Q", "\033Q", Alt('Q')},
        {"xterm 8-bit meta Alt+a", "\xC3\xA1", Alt('A')},
        {"xterm 8-bit meta Alt+A", "\xC3\x81", Alt('A')},
        {"xterm 8-bit meta Alt+z", "\xC3\xBA", Alt('Z')},
        {"xterm 8-bit meta Alt+W", "\xC3\x97", Alt('W')},
        {"xterm 8-bit meta Alt+3", "\xC2\xB3", Ext(kScanF3)},
        {"konsole Alt+F3", "\033O3R", Ext(kScanAltF3)},
        {"konsole Alt+F4", "\033O3S", Ext(kScanAltF4)},
        {"urxvt F1", "\033[11~", Ext(kScanF1)},
        {"urxvt F2", "\033[12~", Ext(kScanF2)},
        {"urxvt F3", "\033[13~", Ext(kScanF3)},
        {"urxvt F4", "\033[14~", Ext(kScanF4)},
        {"urxvt Alt+F3", "\033\033[13~", Ext(kScanAltF3)},
        {"urxvt Alt+F4", "\033\033[14~", Ext(kScanAltF4)},
        {"urxvt Alt+F5", "\033\033[15~", Ext(kScanAltF5)},
        {"urxvt Alt+Up", "\033\033[A", Ext(152)},
        {"urxvt Ctrl+Left", "\033Od", Ext(kScanCtrlLeft)},
        {"urxvt Ctrl+Right", "\033Oc", Ext(kScanCtrlRight)},
        {"urxvt Shift+Up is Up", "\033[a", Ext(kScanUp)},
        {"urxvt Ctrl+F3", "\033[13^", Ext(96)},
        {"urxvt Home", "\033[7~", Ext(kScanHome)},
        {"urxvt End", "\033[8~", Ext(kScanEnd)},
        {"tmux Home", "\033[1~", Ext(kScanHome)},
        {"tmux End", "\033[4~", Ext(kScanEnd)},
        {"tmux Alt+F3", "\033[1;3R", Ext(kScanAltF3)},
        {"linux F1", "\033[[A", Ext(kScanF1)},
        {"linux F2", "\033[[B", Ext(kScanF2)},
        {"linux F3", "\033[[C", Ext(kScanF3)},
        {"linux F4", "\033[[D", Ext(kScanF4)},
        {"linux F5", "\033[[E", Ext(kScanF5)},
        {"linux Shift+Tab (terminfo)", "\033\t", Ext(kScanShiftTab)},
        {"Alt+1 as F1", "\0331", Ext(kScanF1)},
        {"Alt+5 as F5", "\0335", Ext(kScanF5)},
        {"Alt+0 as F10", "\0330", Ext(kScanF10)},
        {"Backspace 127", "\x7f", Ch(8)},
        {"Backspace 8", "\x08", Ch(8)},
        {"Enter", "\r", Ch(13)},
        {"Tab", "\t", Ch(9)},
        {"Ctrl+K", "\x0b", Ch(11)},
        {"Ctrl+C", "\x03", Ch(3)},
        {"Ctrl+Z", "\x1a", Ch(26)},
        {"letter", "q", Ch('q')},
        {"tilde", "~", Ch('~')},
    };
    return cases;
}

// Each piece stands for one read from the terminal, and flush for the end of the wait for more
// bytes. The queue is new at every call, so no unfinished bytes carry over; bytes still pending at
// the end do not show in the result.
std::vector<KeyText> Feed(const std::vector<std::string>& pieces, bool flush = false) {
    KeyQueue q;
    for (const auto& p : pieces) KeyQueueFeed(q, p);
    if (flush) KeyQueueFlush(q);
    return {q.keys.begin(), q.keys.end()};
}

TEST(KeyDecoder, EveryTerminalSequenceWhole) {
    for (const auto& c : Cases()) {
        KeyQueue q;
        KeyQueueFeed(q, c.bytes);
        // Has to be an ASSERT, since front() on an empty queue is undefined.
        ASSERT_EQ(q.keys.size(), 1u) << c.where;
        EXPECT_EQ(q.keys.front(), c.key) << c.where;
        EXPECT_TRUE(q.pending.empty()) << c.where;
    }
}

TEST(KeyDecoder, EverySequenceSplitAtEveryByte) {
    for (const auto& c : Cases()) {
        // Both halves are non-empty, so "\033OP" is cut after 1 and after 2 bytes. One-byte cases
        // skip this loop and meet only the byte-by-byte check below.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyQueue q;
            KeyQueueFeed(q, c.bytes.substr(0, cut));
            // No prefix may be taken for a shorter key: "\033O" on the way to F1 must not come out
            // as Alt+O before the rest has had its chance.
            EXPECT_TRUE(q.keys.empty()) << c.where << " cut at " << cut;
            KeyQueueFeed(q, c.bytes.substr(cut));
            ASSERT_EQ(q.keys.size(), 1u) << c.where << " cut at " << cut;
            EXPECT_EQ(q.keys.front(), c.key) << c.where << " cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (char b : c.bytes) bytes.emplace_back(1, b);
        EXPECT_EQ(Feed(bytes), std::vector<KeyText>{c.key}) << c.where << " byte by byte";
    }
}

TEST(KeyDecoder, AllSequencesBackToBackInOneRead) {
    std::string all;
    std::vector<KeyText> expected;
    for (const auto& c : Cases()) {
        all += c.bytes;
        expected.push_back(c.key);
    }
    // A decoder that takes a byte too many or too few spoils the following key as well, which
    // shows here. This needs cases that end by themselves: a lone ESC in the table would join the
    // next case's first byte, so ESC before "q" would turn into Alt+Q.
    EXPECT_EQ(Feed({all}), expected);
}

TEST(KeyDecoder, WheelNotchGivesSeveralKeysInOrder) {
    // Repeated keys are not merged: three Up sequences in a single read stay three keys.
    EXPECT_EQ(Feed({"\033[A\033[A\033[Ax\033OP\033[B"}),
              (std::vector<KeyText>{Ext(kScanUp), Ext(kScanUp), Ext(kScanUp), Ch('x'), Ext(kScanF1),
                                    Ext(kScanDown)}));
}

TEST(KeyDecoder, PartialSequenceNeedsMoreAndTakesNothing) {
    for (std::string partial : {"\033", "\033[", "\033[1;", "\033[15", "\033O", "\033O3", "\033[[",
                                "\033\033", "\033\033[1", "\xC3"}) {
        // A length of 0 means that no byte is used up, so the same bytes can be decoded again once
        // more have arrived.
        DecodeResult r = DecodeKey(partial);
        EXPECT_EQ(r.status, DecodeStatus::NeedMore) << partial;
        EXPECT_EQ(r.length, 0u) << partial;
    }
}

TEST(KeyDecoder, FlushTurnsAnUnfinishedPrefixIntoEscAndDecodesTheRestAfresh) {
    struct FlushCase {
        std::string bytes;
        std::vector<KeyText> keys;
        std::size_t beforeWait;  // keys already certain before the wait is over
    };
    const std::vector<FlushCase> cases = {
        {"\033", {Ch(27)}, 0},
        {"\033[", {Ch(27), Ch('[')}, 0},
        {"\033[1;", {Ch(27), Ch('['), Ch('1'), Ch(';')}, 0},
        {"\033\033", {Ch(27), Ch(27)}, 0},
        // A third ESC rules out urxvt's Alt form for the first.
        {"\033\033\033", {Ch(27), Ch(27), Ch(27)}, 1},
        {"\033\033[1", {Ch(27), Ch(27), Ch('['), Ch('1')}, 0},
        // A real SS3 sequence arrives in one piece: a lone `ESC O` is Alt+O.
        {"\033O", {Alt('O')}, 0},
        {"\xC3", {}, 0},  // half a UTF-8 character is no key
    };
    for (const auto& c : cases) {
        // The certain keys are the first beforeWait entries of the final list. With three ESCs
        // that is one: the third settles the first, while the last two may still begin an Alt
        // sequence.
        const std::vector<KeyText> certain(c.keys.begin(), c.keys.begin() + static_cast<std::ptrdiff_t>(c.beforeWait));
        EXPECT_EQ(Feed({c.bytes}), certain) << "before the wait: " << c.bytes;
        // Fed again from the start into a new queue, so the result includes the keys that were
        // certain before the flush.
        EXPECT_EQ(Feed({c.bytes}, true), c.keys) << c.bytes;
    }
    KeyQueue q;
    KeyQueueFeed(q, "\033");
    // The flush must also empty the pending bytes. If the ESC stayed there, the "[A" fed next
    // would complete an Up on top of the ESC already handed out.
    KeyQueueFlush(q);
    KeyQueueFeed(q, "[A");  // arrived after the wait: plain characters
    EXPECT_EQ(std::vector<KeyText>(q.keys.begin(), q.keys.end()),
              (std::vector<KeyText>{Ch(27), Ch('['), Ch('A')}));
}

TEST(KeyDecoder, EscEscLooksAtTheSecondEscAgain) {
    // Two ESCs are urxvt's Alt only when a CSI or SS3 sequence follows. Otherwise the first is a
    // key by itself and decoding restarts at the second, which may begin something else: "\033a"
    // is then Alt+A, and in the third line the last two ESCs with "[A" make Alt+Up, scan code 152.
    EXPECT_EQ(Feed({"\033\033a"}), (std::vector<KeyText>{Ch(27), Alt('A')}));
    EXPECT_EQ(Feed({"\033\033\r"}), (std::vector<KeyText>{Ch(27), Ch(27), Ch(13)}));
    EXPECT_EQ(Feed({"\033\033\033[A"}), (std::vector<KeyText>{Ch(27), Ext(152)}));
    // Enter cannot end an SS3 sequence, so "\033O" falls back to Alt+O and the Enter survives. A
    // printable but unknown final, as in "\033Ox", is dropped with its sequence instead.
    EXPECT_EQ(Feed({"\033\033O\r"}), (std::vector<KeyText>{Ch(27), Alt('O'), Ch(13)}));
}

TEST(KeyDecoder, UnknownCompleteSequencesAreDroppedWhole) {
    // The NUL is built by count, because the literal "\0" would convert to an empty string.
    const std::vector<std::string> unknown = {
        "\033[99~",     // no such key
        "\033[200~",    // bracketed paste start
        "\033[?1;2c",   // a device attributes answer
        "\033[M",       // mouse report lead
        "\033Ox",       // SS3 with an unknown final
        "\033[1;5Z",    // modified Shift+Tab
        "\033\033[99~", // urxvt Alt + unknown
        "\033,",        // Alt + punctuation
        "\xE2\x82\xAC", // a euro sign
        "\xE4\xB8\xAD", // a CJK character
        "\xC3\x9F",     // U+00DF: the meta form of '_', no key
        std::string(1, '\0'),
    };
    for (const auto& u : unknown) {
        // The brackets show both kinds of error: a sequence dropped too short would leak
        // characters between them, and one dropped too long would swallow the closing one.
        EXPECT_EQ(Feed({"<" + u + ">"}), (std::vector<KeyText>{Ch('<'), Ch('>')})) << u;
        DecodeResult r = DecodeKey(u);
        EXPECT_EQ(r.status, DecodeStatus::Dropped) << u;
        EXPECT_EQ(r.length, u.size()) << u;
    }
}

TEST(KeyDecoder, MalformedSequenceDropsOnlyItsPrefix) {
    // A control byte inside a CSI ends it; the byte itself is still a key.
    EXPECT_EQ(Feed({"\033[1\r"}), std::vector<KeyText>{Ch(13)});
    // An endless parameter run is cut off instead of waiting forever.
    std::string endless = "\033[" + std::string(100, '1');
    // 102 bytes go in and no flush follows, so a short pending tail proves that the decoder gave
    // up on the run by itself. The exact limit is left open.
    KeyQueue q;
    KeyQueueFeed(q, endless);
    EXPECT_LT(q.pending.size(), 40u);
}

// A terminfo entry's sequences fill in only what the table lacks; the table's own
// keys keep their meaning.
TEST(KeyDecoder, TerminfoSequencesFillOnlyWhatTheTableLacks) {
    const std::size_t taken = SetTerminalKeys({
        {"\033[224z", kScanF1},  // a Sun keyboard's F1
        {"\033[M", kScanF2},     // no key in the table: taken
        {"\033OA", kScanDown},   // the table's Up stays Up
        {"\033A", kScanUp},      // ESC A is Alt+A, and no CSI or SS3
        {"\033[2", kScanF3},     // unfinished: the grammar never sees it whole
        {"\033[224z", kScanF4},  // the first of two wins
    });
    // Only the first "\033[224z" and "\033[M" are counted; the other four entries are refused for
    // the reasons beside them.
    EXPECT_EQ(taken, 2u);
    EXPECT_EQ(Feed({"\033[224z"}), std::vector<KeyText>{Ext(kScanF1)});
    // An added sequence obeys the same rule as the built-in ones: its pieces wait until the final
    // byte arrives.
    EXPECT_EQ(Feed({"\033[", "22", "4z"}), std::vector<KeyText>{Ext(kScanF1)});
    EXPECT_EQ(Feed({"\033[M"}), std::vector<KeyText>{Ext(kScanF2)});
    EXPECT_EQ(Feed({"\033OA"}), std::vector<KeyText>{Ext(kScanUp)});
    EXPECT_EQ(Feed({"\033A"}), std::vector<KeyText>{Alt('A')});
    for (const auto& c : Cases()) EXPECT_EQ(Feed({c.bytes}), std::vector<KeyText>{c.key}) << c.where;
    // Setting them again replaces them.
    SetTerminalKeys({});
    // The added keys live outside any queue, as Feed makes a new one each time and still saw them.
    // They must therefore be cleared before this test ends: left in place, "\033[M" would remain
    // F2 and break the test of unknown sequences if that ran later in the same process. The checks
    // above are EXPECTs, so a failed one does not skip the clearing.
    EXPECT_EQ(Feed({"<\033[224z>"}), (std::vector<KeyText>{Ch('<'), Ch('>')}));
}

}  // namespace
}  // namespace platform

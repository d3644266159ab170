/*
 * Checks how KeyDecoder turns a terminal's raw bytes into key presses, mouse reports and protocol
 * replies. Bytes go in through feed, and next hands out one input per call, or nothing while a
 * sequence is still incomplete. Calling next(true) says that the input has gone idle, so a waiting
 * prefix has to be settled. The table tests go through decodeAll, which passes idle on each call;
 * the tests of split input drive a decoder by hand to see next and waiting between two reads.
 */
#include "frontend/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "support/keys.h"

namespace vtx {
namespace {

std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed: 0xC3
        // would print as FFFFFFC3 and be cut off. Two digits, the space and the terminator fill
        // the four chars exactly.
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

std::string named(std::string_view keyText) {
    const std::string name = key::keyName(keyText);
    // A key text without a name falls back to its bytes, so a failure message still shows what was
    // expected.
    return name.empty() ? hex(keyText) : name;
}

// Every input the bytes decode to, with the input going idle at the end.
std::vector<TerminalInput> decodeAll(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    std::vector<TerminalInput> inputs;
    // Because idle is passed from the first call, this helper cannot show whether the decoder
    // would have waited for more bytes.
    while (auto input = decoder.next(true)) {
        inputs.push_back(*input);
    }
    return inputs;
}

std::vector<std::string> keyTexts(std::string_view bytes) {
    std::vector<std::string> texts;
    for (const TerminalInput& input : decodeAll(bytes)) {
        if (const auto* press = std::get_if<KeyPress>(&input)) {
            texts.push_back(press->text);
        } else {
            // Another kind of input leaves a marker instead of being skipped, so a stray report
            // makes the comparison fail.
            texts.push_back("<not a key>");
        }
    }
    return texts;
}

// Takes an int because the tables add offsets to scan codes, as in kF1 + 4 for F5; the sum is
// narrowed here in one place.
std::string ext(int scanCode) {
    return key::extended(static_cast<unsigned char>(scanCode));
}
std::string ch(char c) {
    return std::string(1, c);
}

// Both members own their text, since many of the expected values are temporaries built by ext and
// ch, which a view would outlive.
struct KeyCase {
    std::string bytes;
    std::string expected;
};

// The number after the first semicolon is one plus a modifier mask of 1 for Shift, 2 for Alt and 4
// for Ctrl, so 2 is Shift, 3 is Alt and 5 is Ctrl. ESC [27;5;97~ is thus Ctrl with character 97,
// 'a', which gives byte 0x01. The function key numbers have a gap: 15 is kF1 + 4, but 17 is kF1 +
// 5. Some literals are split after the ESC because a hex escape takes in all hex digits that
// follow: "\x1b" and "1" written together would be one escape.
const std::vector<KeyCase> kKeyCases = {
    {"a", "a"},
    {"Z", "Z"},
    {"~", "~"},
    {"\r", ch(key::kEnter)},
    {"\n", ch(key::kCtrlEnter)},
    {"\t", ch(key::kTab)},
    {"\x7f", ch(key::kBackspace)},
    {"\x08", ch(key::kBackspace)},
    {"\x01", "\x01"},
    {"\x1a", "\x1a"},
    {"\x03", ch(key::kCtrlC)},
    {"\xc3\xa4", "\x84"},      // a with diaeresis
    {"\xe2\x95\x90", "\xcd"},  // double horizontal box line
    {"\xe2\x88\x9a", "\xfb"},  // square root, the check mark of the menus
    {"\x1b[Z", ext(key::scan::kShiftTab)},
    {"\x1b[A", ext(key::scan::kUp)},
    {"\x1b[B", ext(key::scan::kDown)},
    {"\x1b[C", ext(key::scan::kRight)},
    {"\x1b[D", ext(key::scan::kLeft)},
    {"\x1bOA", ext(key::scan::kUp)},
    {"\x1bOD", ext(key::scan::kLeft)},
    {"\x1b[H", ext(key::scan::kHome)},
    {"\x1b[F", ext(key::scan::kEnd)},
    {"\x1bOH", ext(key::scan::kHome)},
    {"\x1bOF", ext(key::scan::kEnd)},
    {"\x1b[1~", ext(key::scan::kHome)},
    {"\x1b[4~", ext(key::scan::kEnd)},
    {"\x1b[7~", ext(key::scan::kHome)},
    {"\x1b[8~", ext(key::scan::kEnd)},
    {"\x1b[2~", ext(key::scan::kIns)},
    {"\x1b[3~", ext(key::scan::kDel)},
    {"\x1b[5~", ext(key::scan::kPgUp)},
    {"\x1b[6~", ext(key::scan::kPgDn)},
    {"\x1b[1;2A", ext(key::scan::kUp)},  // Shift+Up is Up on the PC
    {"\x1bOP", ext(key::scan::kF1)},
    {"\x1bOS", ext(key::scan::kF1 + 3)},
    {"\x1b[11~", ext(key::scan::kF1)},
    {"\x1b[15~", ext(key::scan::kF1 + 4)},
    {"\x1b[17~", ext(key::scan::kF1 + 5)},
    {"\x1b[21~", ext(key::scan::kF10)},
    {"\x1b[[A", ext(key::scan::kF1)},
    {"\x1b[[E", ext(key::scan::kF1 + 4)},
    {"\x1b[1;5P", ext(key::scan::kCtrlF1)},
    {"\x1bO5P", ext(key::scan::kCtrlF1)},
    {"\x1b[1;5R", ext(key::scan::kCtrlF1 + 2)},
    {"\x1b[15;5~", ext(key::scan::kCtrlF1 + 4)},
    {"\x1b[17;5~", ext(key::scan::kCtrlF1 + 5)},
    {"\x1b[18;5~", ext(key::scan::kCtrlF1 + 6)},
    {"\x1b[21;5~", ext(key::scan::kCtrlF1 + 9)},
    {"\x1b[1;5D", ext(key::scan::kCtrlLeft)},
    {"\x1b[1;5C", ext(key::scan::kCtrlRight)},
    {"\x1b[1;5H", ext(key::scan::kCtrlHome)},
    {"\x1b[1;5F", ext(key::scan::kCtrlEnd)},
    {"\x1b[1;5~", ext(key::scan::kCtrlHome)},
    {"\x1b[4;5~", ext(key::scan::kCtrlEnd)},
    {"\x1b[27;5;13~", ch(key::kCtrlEnter)},
    {"\x1b[13;5u", ch(key::kCtrlEnter)},
    {"\x1b[27;5;97~", "\x01"},
    {"\x1b[120;5u", "\x18"},
    {"\x1b[27u", ch(key::kEsc)},
    {"\x1b[9;2u", ext(key::scan::kShiftTab)},
    {"\x1b[27;2;65~", "A"},
    {"\x1b"
     "x",
     *key::keyByName("Alt-X")},
    {"\x1b"
     "S",
     *key::keyByName("Alt-S")},
    {"\x1b"
     "1",
     *key::keyByName("Alt-1")},
    {"\x1b"
     "0",
     *key::keyByName("Alt-0")},
    {"\x1b[27;3;117~", *key::keyByName("Alt-U")},
    {"\x1b[100;3u", *key::keyByName("Alt-D")},
    {"\x1b[50;3u", *key::keyByName("Alt-2")},
    {"\x1b", ch(key::kEsc)},
    {"\x1bO", *key::keyByName("Alt-O")},
};

TEST(TerminalKeys, SequencesGiveTheirKeys) {
    for (const KeyCase& c : kKeyCases) {
        // Comparing with a list of one also catches a sequence that gives the right key and then
        // leaks some of its bytes as further keys.
        EXPECT_EQ(keyTexts(c.bytes), std::vector<std::string>{c.expected})
            << "bytes " << hex(c.bytes) << "expected " << named(c.expected);
    }
}

// Sequences of keys the program has no code for, reports it did not ask for
// and garbage: none of their bytes may reach the program as typed keys.
const std::vector<std::string> kDroppedSequences = {
    "\x1b[24~",           // F12
    "\x1b[1;3A",          // Alt+Up
    "\x1b[1;2P",          // Shift+F1
    "\x1b[1;5A",          // Ctrl+Up
    "\x1b[5;5~",          // Ctrl+PgUp
    "\x1b[24;80R",        // cursor position report
    "\x1b[>1;2m",         // private-marked
    "\x1b[1 q",           // with an intermediate byte
    "\x1b[57399u",        // keypad 0 of the keyboard protocol
    "\x1b[99999999999~",  // number too long
    "\x1b[M !!",          // legacy mouse report
    "\x1b[<64;10;5M",     // wheel
    "\x1b[<1;10;5M",      // middle button
    "\x1bOw",             // application keypad
    "\x1b.",              // Alt+. has no code
    std::string(1, '\0'),
    "\xff",
    "\x80",
    "\xc3",          // cut-off UTF-8, then idle
    "\xe2\x98\xba",  // smiley: code 1, which would read as Ctrl+A
    "\xe4\xb8\xad",  // no code page character
    "\x1b[1;5",      // cut-off sequence, then idle
};

// Ctrl+J and a plain Ctrl+Enter send one byte; only a key reported with its
// modifiers shows that the terminal tells Ctrl+Enter apart.
TEST(TerminalKeys, OnlyAReportedCtrlEnterIsToldApartFromCtrlJ) {
    const struct {
        std::string_view bytes;
        bool ctrlEnter;
    } cases[] = {{"\n", false}, {"\x1b[13;5u", true}, {"\x1b[27;5;13~", true}, {"\r", false}};
    for (const auto& c : cases) {
        const std::vector<TerminalInput> inputs = decodeAll(c.bytes);
        // The assertion ends the test before inputs[0] could be read from an empty list.
        ASSERT_EQ(inputs.size(), 1u) << hex(c.bytes);
        EXPECT_EQ(std::get<KeyPress>(inputs[0]).ctrlEnter, c.ctrlEnter) << hex(c.bytes);
    }
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
    // Each sequence runs twice: alone, to show that going idle does not release its bytes, and
    // followed by Enter, to show that the drop stops at its end. The cut-off ones must give up the
    // Enter too: ESC [1;5 and then a carriage return still yields the key.
    for (const std::string& bytes : kDroppedSequences) {
        EXPECT_TRUE(decodeAll(bytes).empty()) << "bytes " << hex(bytes);
        EXPECT_EQ(keyTexts(bytes + "\r"), std::vector<std::string>{ch(key::kEnter)})
            << "bytes " << hex(bytes);
    }
}

TEST(TerminalKeys, SequenceSplitAcrossReadsWaitsForItsEnd) {
    const std::string whole = "\x1b[15;5~";
    // The sequence has 7 bytes, so the cuts run from 1 to 6 and neither part is empty. At cut 1
    // the decoder holds a lone ESC, which must not yet count as the Esc key.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        KeyDecoder decoder;
        decoder.feed(whole.substr(0, cut));
        EXPECT_FALSE(decoder.next()) << "cut after " << cut;
        EXPECT_TRUE(decoder.waiting());
        decoder.feed(whole.substr(cut));
        const auto input = decoder.next();
        ASSERT_TRUE(input) << "cut after " << cut;
        EXPECT_EQ(std::get<KeyPress>(*input).text, ext(key::scan::kCtrlF1 + 4))
            << "cut after " << cut;
        EXPECT_FALSE(decoder.waiting());
    }
}

TEST(TerminalKeys, SplitUtf8WaitsForItsEnd) {
    KeyDecoder decoder;
    // Two bytes of a three-byte character give neither a key nor a drop. The third completes
    // U+2550, which is 0xCD in code page 437.
    decoder.feed("\xe2\x95");
    EXPECT_FALSE(decoder.next());
    decoder.feed("\x90");
    EXPECT_EQ(std::get<KeyPress>(*decoder.next()).text, "\xcd");
}

TEST(TerminalKeys, LoneEscWaitsUntilTheInputIsIdle) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    // The buffer is the same in both calls; only the idle flag turns the held ESC into a key.
    EXPECT_FALSE(decoder.next(false));
    const auto input = decoder.next(true);
    ASSERT_TRUE(input);
    EXPECT_EQ(std::get<KeyPress>(*input), (KeyPress{ch(key::kEsc), false}));
    EXPECT_FALSE(decoder.waiting());
}

TEST(TerminalKeys, EscFollowedByALetterIsAltAndSaysSo) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.next(false));
    decoder.feed("s");
    const auto input = decoder.next(false);
    ASSERT_TRUE(input);
    // The letter completes the key at once, without waiting for idle. The true marks a press made
    // of ESC and a letter, since Esc and then S typed quickly send the same bytes; the Esc key
    // above carries false.
    EXPECT_EQ(std::get<KeyPress>(*input), (KeyPress{*key::keyByName("Alt-S"), true}));
}

TEST(TerminalKeys, KeysInOneReadComeOneByOne) {
    // An ESC directly before another ESC is a key of its own, so ESC ESC [B gives Esc and then
    // Down.
    EXPECT_EQ(keyTexts("ab\x1b[A\x1b\x1b[B\r"),
              (std::vector<std::string>{"a", "b", ext(key::scan::kUp), ch(key::kEsc),
                                        ext(key::scan::kDown), ch(key::kEnter)}));
}

TEST(TerminalKeys, SequenceBrokenOffByANewOneLosesOnlyItself) {
    // The second ESC ends the unfinished ESC [1; and starts a sequence of its own, ESC [C, which
    // is Right.
    EXPECT_EQ(keyTexts("\x1b[1;\x1b[C"), std::vector<std::string>{ext(key::scan::kRight)});
}

TEST(TerminalKeys, EndlessSequenceIsDroppedWithoutWaitingForIdle) {
    KeyDecoder decoder;
    // With 200 digits and no final byte, the decoder must give up by length, or it would hold back
    // input for as long as bytes kept coming. That waiting is false shows the bytes are discarded
    // and not still held.
    decoder.feed("\x1b[" + std::string(200, '1'));
    EXPECT_FALSE(decoder.next(false));
    EXPECT_FALSE(decoder.waiting());
}

struct MouseCase {
    std::string bytes;
    MouseReport expected;
};

TEST(TerminalKeys, SgrMouseReportsGiveButtonActionAndCell) {
    using Action = MouseReport::Action;
    // The bytes give button, column and row, while the expected report has row before column: ESC
    // [<0;12;3M is row 3, column 12. A final M is a press and m a release. In the first number 0
    // is left and 2 is right, with 16 added for Ctrl and 32 for motion. So 35 is 32 + 3, motion
    // with no button held, and its button is 0.
    const std::vector<MouseCase> cases = {
        {"\x1b[<0;12;3M", {Action::Press, Mouse::kLeft, 3, 12}},
        {"\x1b[<0;12;3m", {Action::Release, Mouse::kLeft, 3, 12}},
        {"\x1b[<2;80;25M", {Action::Press, Mouse::kRight, 25, 80}},
        {"\x1b[<2;1;1m", {Action::Release, Mouse::kRight, 1, 1}},
        {"\x1b[<32;40;10M", {Action::Move, Mouse::kLeft, 10, 40}},
        {"\x1b[<35;41;11M", {Action::Move, 0, 11, 41}},
        {"\x1b[<16;5;6M", {Action::Press, Mouse::kLeft, 6, 5}},  // with Ctrl
        {"\x1b[<0;300;120M", {Action::Press, Mouse::kLeft, 120, 300}},
    };
    for (const MouseCase& c : cases) {
        const std::vector<TerminalInput> inputs = decodeAll(c.bytes);
        ASSERT_EQ(inputs.size(), 1u) << "bytes " << hex(c.bytes);
        const auto* report = std::get_if<MouseReport>(&inputs.front());
        ASSERT_NE(report, nullptr) << "bytes " << hex(c.bytes);
        EXPECT_EQ(*report, c.expected) << "bytes " << hex(c.bytes);
    }
}

TEST(TerminalKeys, MouseReportWithoutCellIsDropped) {
    // Cells count from 1, so column 0 names no cell. The second report has only two of its three
    // numbers.
    EXPECT_TRUE(decodeAll("\x1b[<0;0;5M").empty());
    EXPECT_TRUE(decodeAll("\x1b[<0;7M").empty());
}

TEST(TerminalKeys, KeyboardProtocolAnswerIsReported) {
    // The 0 means that no protocol flags are set, but the answer still counts, because giving one
    // shows that the terminal knows the protocol.
    const std::vector<TerminalInput> inputs = decodeAll("\x1b[?0u");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<KeyboardProtocolReply>(inputs.front()));
}

TEST(TerminalKeys, ImageProtocolAnswersAreReportedAndTakeNoKeys) {
    // The flag is true when 4 stands among the attributes as a whole number. The 44 in ?62;22;44
    // guards against a search for the digit alone.
    const struct {
        std::string_view bytes;
        TerminalInput expected;
    } cases[] = {
        {"\x1b[?62;4;22c", DeviceAttributesReply{true}},
        {"\x1b[?4c", DeviceAttributesReply{true}},
        {"\x1b[?62;22;44c", DeviceAttributesReply{false}},
        {"\x1b[?1;2c", DeviceAttributesReply{false}},
        {"\x1b_Gi=31;OK\x1b\\", GraphicsProtocolReply{}},
    };
    for (const auto& c : cases) {
        const std::vector<TerminalInput> inputs = decodeAll(c.bytes);
        // The leading ESC is left out of the message, as a terminal printing it would act on the
        // sequence.
        ASSERT_EQ(inputs.size(), 1u) << c.bytes.substr(1);
        EXPECT_TRUE(inputs.front() == c.expected) << c.bytes.substr(1);
    }
    // A refusal, and any other command, is dropped whole; the key after it stays.
    EXPECT_EQ(keyTexts("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\x"), std::vector<std::string>{"x"});
    EXPECT_EQ(keyTexts("\x1b_something else\x1b\\y"), std::vector<std::string>{"y"});
}

// Alt+_ begins like a command; once the input goes idle it is taken as it
// stands, and the keys after it come through.
TEST(TerminalKeys, AnUnfinishedCommandDoesNotSwallowTheKeysAfterIt) {
    KeyDecoder decoder;
    decoder.feed("\x1b_");
    // The loop leaves open what ESC _ itself yields; the test only needs the decoder emptied
    // before the next key.
    while (decoder.next(true)) {
    }
    EXPECT_FALSE(decoder.waiting());
    decoder.feed("x");
    const auto input = decoder.next(true);
    ASSERT_TRUE(input);
    EXPECT_EQ(std::get<KeyPress>(*input).text, "x");
}

}  // namespace
}  // namespace vtx

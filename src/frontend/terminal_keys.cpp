#include "frontend/terminal_keys.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/mouse.h"
#include "support/keys.h"

namespace vtx {

namespace {

constexpr char kEscByte = 0x1B;
constexpr char kDelByte = 0x7F;
constexpr char kBackspaceByte = 0x08;

// A sequence longer than this is no key any terminal sends; it is dropped
// rather than buffered without end.
constexpr std::size_t kLongestSequence = 64;
// Parameters have at most this many digits; anything longer is garbage.
constexpr int kLongestNumber = 7;

// The key of an escape sequence, as the PC keyboard has it: the plain key and
// the scan code of its Ctrl form (0 where the program knows none). Shift with a
// navigation key gives the plain key, as the BIOS reports it; Shift with a
// function key is a different key the program does not use.
struct ExtendedKey {
    int plain = 0;
    int ctrl = 0;
    bool shiftIsPlain = false;
};

constexpr ExtendedKey navigation(int plain, int ctrl = 0) {
    return {plain, ctrl, true};
}
constexpr ExtendedKey function(int number) {
    return {key::scan::kF1 + number - 1, key::scan::kCtrlF1 + number - 1, false};
}

struct LetterKey {
    char final;
    ExtendedKey key;
};
// CSI and SS3 sequences ending in a letter (xterm, also with ";mod").
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', navigation(key::scan::kUp)},
    {'B', navigation(key::scan::kDown)},
    {'C', navigation(key::scan::kRight, key::scan::kCtrlRight)},
    {'D', navigation(key::scan::kLeft, key::scan::kCtrlLeft)},
    {'H', navigation(key::scan::kHome, key::scan::kCtrlHome)},
    {'F', navigation(key::scan::kEnd, key::scan::kCtrlEnd)},
    {'P', function(1)},
    {'Q', function(2)},
    {'R', function(3)},
    {'S', function(4)},
}};

struct NumberedKey {
    int number;
    ExtendedKey key;
};
// CSI n ~ sequences (vt220 keypad numbering; 1/4 are the Linux console's and
// 7/8 rxvt's Home and End; the function key numbers skip 16).
constexpr std::array<NumberedKey, 18> kTildeKeys = {{
    {1, navigation(key::scan::kHome, key::scan::kCtrlHome)},
    {2, navigation(key::scan::kIns)},
    {3, navigation(key::scan::kDel)},
    {4, navigation(key::scan::kEnd, key::scan::kCtrlEnd)},
    {5, navigation(key::scan::kPgUp)},
    {6, navigation(key::scan::kPgDn)},
    {7, navigation(key::scan::kHome, key::scan::kCtrlHome)},
    {8, navigation(key::scan::kEnd, key::scan::kCtrlEnd)},
    {11, function(1)},
    {12, function(2)},
    {13, function(3)},
    {14, function(4)},
    {15, function(5)},
    {17, function(6)},
    {18, function(7)},
    {19, function(8)},
    {20, function(9)},
    {21, function(10)},
}};

// The Linux console sends F1..F5 as CSI [ A .. CSI [ E.
constexpr std::string_view kLinuxFunctionFinals = "ABCDE";

// Modifier parameters count from 1 (no modifier); the bits of value - 1.
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kMetaBit = 8;
constexpr int kSuperOrHyperBits = 16 | 32;
constexpr int kLockBits = 64 | 128;  // Caps Lock, Num Lock: no other key

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool foreign = false;  // Super or Hyper: no PC key
    bool none() const { return !shift && !alt && !ctrl && !foreign; }
};

Modifiers modifiersOf(int parameter) {
    const int bits = (parameter > 1 ? parameter - 1 : 0) & ~kLockBits;
    return {(bits & kShiftBit) != 0, (bits & (kAltBit | kMetaBit)) != 0, (bits & kCtrlBit) != 0,
            (bits & kSuperOrHyperBits) != 0};
}

// One decoding step at the front of the pending bytes: how many bytes it
// takes, and what they meant. Length 0 means the bytes so far are an
// unfinished sequence.
struct Step {
    std::size_t length = 0;
    std::optional<TerminalInput> input;
};

Step needMore() {
    return {};
}
Step dropped(std::size_t length) {
    return {length, std::nullopt};
}
Step keyStep(std::size_t length, std::string text, bool alt = false) {
    return {length, KeyPress{std::move(text), alt}};
}
Step charStep(std::size_t length, char c) {
    return keyStep(length, std::string(1, c));
}
Step extendedStep(std::size_t length, int scanCode, bool alt = false) {
    return keyStep(length, key::extended(static_cast<unsigned char>(scanCode)), alt);
}

bool isLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// Alt with a letter or digit; anything else with Alt is no key the program knows.
Step altStep(std::size_t length, int c) {
    if (isLetter(c)) {
        return extendedStep(length, key::altLetterScanCode(static_cast<char>(c)), true);
    }
    if (isDigit(c)) {
        const int digitIndex = c == '0' ? 9 : c - '1';
        return extendedStep(length, key::scan::kAlt1 + digitIndex, true);
    }
    return dropped(length);
}

Step extendedKeyStep(std::size_t length, const ExtendedKey& keyOf, Modifiers mods) {
    if (mods.foreign || mods.alt) {
        return dropped(length);
    }
    if (!mods.ctrl && (!mods.shift || keyOf.shiftIsPlain)) {
        return extendedStep(length, keyOf.plain);
    }
    if (mods.ctrl && !mods.shift && keyOf.ctrl != 0) {
        return extendedStep(length, keyOf.ctrl);
    }
    return dropped(length);
}

// A character key reported by its code with modifiers: xterm's
// modifyOtherKeys (CSI 27 ; mod ; code ~) and CSI code ; mod u.
Step characterKeyStep(std::size_t length, int code, Modifiers mods) {
    if (mods.foreign || (mods.alt && mods.ctrl)) {
        return dropped(length);
    }
    if (mods.alt) {
        return altStep(length, code);
    }
    if (mods.ctrl) {
        if (isLetter(code)) {
            return charStep(length, static_cast<char>(code & 0x1F));
        }
        if (code != key::kEnter) {
            return dropped(length);
        }
        return {length, KeyPress{std::string(1, key::kCtrlEnter), false, true}};
    }
    switch (code) {
        case key::kEsc:
        case key::kEnter:
            return charStep(length, static_cast<char>(code));
        case key::kTab:
            return mods.shift ? extendedStep(length, key::scan::kShiftTab)
                              : charStep(length, key::kTab);
        case kDelByte:
        case kBackspaceByte:
            return charStep(length, key::kBackspace);
        default:
            break;
    }
    if (code >= ' ' && code < kDelByte) {
        const bool lower = code >= 'a' && code <= 'z';
        return charStep(length, static_cast<char>(mods.shift && lower ? code - 'a' + 'A' : code));
    }
    const std::optional<std::uint8_t> cp437 =
        code > kDelByte ? unicodeToCp437(static_cast<char32_t>(code)) : std::nullopt;
    if (cp437 && *cp437 >= 0x80) {
        return charStep(length, static_cast<char>(*cp437));
    }
    return dropped(length);
}

// Numeric parameters separated by ';'. Of a field with ':' sub-fields only
// the first counts; an empty field is 0, which means "default".
struct Parameters {
    std::array<int, 4> values{};
    bool valid = true;
    int operator[](std::size_t i) const { return values[i]; }
};

Parameters parseParameters(std::string_view text) {
    Parameters parameters;
    std::size_t field = 0;
    bool inSubField = false;
    int digits = 0;
    for (const char c : text) {
        if (c == ';') {
            ++field;
            inSubField = false;
            digits = 0;
        } else if (c == ':') {
            inSubField = true;
        } else if (isDigit(c)) {
            if (field < parameters.values.size() && !inSubField) {
                if (++digits > kLongestNumber) {
                    parameters.valid = false;
                    return parameters;
                }
                parameters.values[field] = parameters.values[field] * 10 + (c - '0');
            }
        } else {
            parameters.valid = false;
            return parameters;
        }
    }
    return parameters;
}

const ExtendedKey* letterKey(char final) {
    for (const LetterKey& entry : kLetterKeys) {
        if (entry.final == final) {
            return &entry.key;
        }
    }
    return nullptr;
}

const ExtendedKey* tildeKey(int number) {
    for (const NumberedKey& entry : kTildeKeys) {
        if (entry.number == number) {
            return &entry.key;
        }
    }
    return nullptr;
}

// SGR mouse report "b ; x ; y" with M (press or move) or m (release). The low
// two bits of b are the button (0 left, 1 middle, 2 right, 3 none), 32 marks
// a move, 64 and up the wheel; 4, 8 and 16 are modifiers.
constexpr int kMouseButtonBits = 3;
constexpr int kMouseMoveBit = 32;
constexpr int kMouseWheelBits = 64 | 128;
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 2;

Step mouseStep(std::size_t length, std::string_view text, bool pressed) {
    const Parameters p = parseParameters(text);
    if (!p.valid || p[1] < 1 || p[2] < 1 || (p[0] & kMouseWheelBits) != 0) {
        return dropped(length);
    }
    const int code = p[0] & kMouseButtonBits;
    const int button = code == kMouseLeft ? Mouse::kLeft : code == kMouseRight ? Mouse::kRight : 0;
    MouseReport report;
    report.col = p[1];
    report.row = p[2];
    report.button = button;
    if ((p[0] & kMouseMoveBit) != 0) {
        report.action = MouseReport::Action::Move;
    } else if (button == 0) {
        return dropped(length);
    } else {
        report.action = pressed ? MouseReport::Action::Press : MouseReport::Action::Release;
    }
    return {length, report};
}

bool isParameterByte(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(char c) {
    return c >= 0x40 && c <= 0x7E;
}
bool isPrivateMarker(char c) {
    return c >= 0x3C && c <= 0x3F;
}

constexpr int kSixelAttribute = 4;

// Whether one of the ;-separated numbers is the attribute.
bool hasAttribute(std::string_view numbers, int attribute) {
    while (!numbers.empty()) {
        const std::size_t end = std::min(numbers.find(';'), numbers.size());
        const std::string_view number = numbers.substr(0, end);
        if (number == std::to_string(attribute)) {
            return true;
        }
        numbers.remove_prefix(std::min(end + 1, numbers.size()));
    }
    return false;
}

// A complete control sequence: ESC [ parameters intermediates final.
Step csiSequenceStep(std::size_t length, std::string_view parameters,
                     std::string_view intermediates, char final) {
    if (!intermediates.empty()) {
        return dropped(length);
    }
    if (!parameters.empty() && isPrivateMarker(parameters.front())) {
        if (parameters.front() == '<' && (final == 'M' || final == 'm')) {
            return mouseStep(length, parameters.substr(1), final == 'M');
        }
        if (parameters.front() == '?' && final == 'u') {
            return {length, KeyboardProtocolReply{}};
        }
        if (parameters.front() == '?' && final == 'c') {
            return {length,
                    DeviceAttributesReply{hasAttribute(parameters.substr(1), kSixelAttribute)}};
        }
        return dropped(length);
    }
    const Parameters p = parseParameters(parameters);
    if (!p.valid) {
        return dropped(length);
    }
    if (final == '~') {
        constexpr int kModifiedCharacter = 27;
        if (p[0] == kModifiedCharacter) {
            return characterKeyStep(length, p[2], modifiersOf(p[1]));
        }
        const ExtendedKey* keyOf = tildeKey(p[0]);
        return keyOf ? extendedKeyStep(length, *keyOf, modifiersOf(p[1])) : dropped(length);
    }
    if (final == 'u') {
        return characterKeyStep(length, p[0], modifiersOf(p[1]));
    }
    if (final == 'Z') {
        return extendedStep(length, key::scan::kShiftTab);
    }
    // A first parameter above 1 makes a report (a cursor position ends in R),
    // not a key.
    const ExtendedKey* keyOf = p[0] <= 1 ? letterKey(final) : nullptr;
    return keyOf ? extendedKeyStep(length, *keyOf, modifiersOf(p[1])) : dropped(length);
}

Step linuxFunctionKeyStep(std::string_view s) {
    constexpr std::size_t kLength = 4;
    if (s.size() < kLength) {
        return needMore();
    }
    const std::size_t index = kLinuxFunctionFinals.find(s[3]);
    return index == std::string_view::npos
               ? dropped(kLength)
               : extendedStep(kLength, key::scan::kF1 + static_cast<int>(index));
}

// s begins with ESC [.
Step csiStep(std::string_view s) {
    constexpr std::size_t kBody = 2;
    // A legacy mouse report: CSI M and three raw bytes.
    constexpr std::size_t kLegacyMouseLength = 6;
    if (s.size() <= kBody) {
        return needMore();
    }
    if (s[kBody] == '[') {
        return linuxFunctionKeyStep(s);
    }
    if (s[kBody] == 'M') {
        return s.size() < kLegacyMouseLength ? needMore() : dropped(kLegacyMouseLength);
    }
    std::size_t i = kBody;
    while (i < s.size() && isParameterByte(s[i])) {
        ++i;
    }
    const std::size_t parametersEnd = i;
    while (i < s.size() && isIntermediateByte(s[i])) {
        ++i;
    }
    if (i == s.size()) {
        return s.size() > kLongestSequence ? dropped(s.size()) : needMore();
    }
    if (!isFinalByte(s[i])) {
        // Broken off: the interrupting byte begins the next input.
        return dropped(i);
    }
    return csiSequenceStep(i + 1, s.substr(kBody, parametersEnd - kBody),
                           s.substr(parametersEnd, i - parametersEnd), s[i]);
}

// s begins with ESC O: SS3 keys, optionally with a modifier digit (ESC O 5 P).
Step ss3Step(std::string_view s) {
    constexpr std::size_t kBody = 2;
    std::size_t i = kBody;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    if (i == s.size()) {
        return s.size() > kLongestSequence ? dropped(s.size()) : needMore();
    }
    if (!isFinalByte(s[i])) {
        return dropped(i);
    }
    const Parameters p = parseParameters(s.substr(kBody, i - kBody));
    const ExtendedKey* keyOf = p.valid ? letterKey(s[i]) : nullptr;
    return keyOf ? extendedKeyStep(i + 1, *keyOf, modifiersOf(p[0])) : dropped(i + 1);
}

// s begins with ESC _: an application program command, which ends with
// ESC \. The only one a terminal sends here is the kitty graphics answer
// (G, its keys, ;, OK or an error); the rest are dropped whole.
Step apcStep(std::string_view s) {
    constexpr std::size_t kBody = 2;
    constexpr std::size_t kLongestCommand = 256;
    const std::size_t end = s.find("\x1b\\", kBody);
    if (end == std::string_view::npos) {
        return s.size() > kLongestCommand ? dropped(s.size()) : needMore();
    }
    const std::string_view body = s.substr(kBody, end - kBody);
    const std::size_t semicolon = body.find(';');
    const bool graphicsOk = body.starts_with('G') && semicolon != std::string_view::npos &&
                            body.substr(semicolon + 1) == "OK";
    const std::size_t length = end + 2;
    return graphicsOk ? Step{length, GraphicsProtocolReply{}} : dropped(length);
}

Step escapeStep(std::string_view s) {
    if (s.size() < 2) {
        return needMore();
    }
    switch (s[1]) {
        case '[':
            return csiStep(s);
        case '_':
            return apcStep(s);
        case 'O':
            return s.size() < 3 ? needMore() : ss3Step(s);
        case kEscByte:
            // Esc pressed twice, or Esc before a sequence: the first is Esc.
            return charStep(1, key::kEsc);
        default:
            return altStep(2, static_cast<unsigned char>(s[1]));
    }
}

// UTF-8 of a character the code page has: its code page byte. Characters
// that map into the control range (the glyphs of codes 1..31 and 127) would
// read as Ctrl keys, so only codes 128..255 are taken.
Step utf8Step(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return dropped(1);
    }
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) {
            return needMore();
        }
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80) {
            return dropped(i);
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || surrogate || codePoint > 0x10FFFF) {
        return dropped(length);
    }
    const std::optional<std::uint8_t> cp437 = unicodeToCp437(codePoint);
    return cp437 && *cp437 >= 0x80 ? charStep(length, static_cast<char>(*cp437)) : dropped(length);
}

Step decodeStep(std::string_view s) {
    const char first = s[0];
    if (first == kEscByte) {
        return escapeStep(s);
    }
    if (first == kDelByte || first == kBackspaceByte) {
        return charStep(1, key::kBackspace);
    }
    if (first == '\0') {
        // Ctrl+Space: a NUL alone would read as half an extended key.
        return dropped(1);
    }
    if (static_cast<unsigned char>(first) < 0x80) {
        // Printable ASCII, CR = Enter, LF = Ctrl+Enter, Tab, Ctrl+letter.
        return charStep(1, first);
    }
    return utf8Step(s);
}

// An unfinished sequence once no more input follows.
Step idleStep(std::string_view s) {
    if (s.size() == 1 && s[0] == kEscByte) {
        return charStep(1, key::kEsc);
    }
    if (s.size() == 2 && s[0] == kEscByte && (s[1] == 'O' || s[1] == '_')) {
        return altStep(2, static_cast<unsigned char>(s[1]));
    }
    return dropped(s.size());
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    bytes_.erase(0, start_);
    start_ = 0;
    bytes_.append(bytes);
}

std::optional<TerminalInput> KeyDecoder::next(bool inputIdle) {
    while (waiting()) {
        const std::string_view rest = std::string_view(bytes_).substr(start_);
        Step step = decodeStep(rest);
        if (step.length == 0) {
            if (!inputIdle) {
                return std::nullopt;
            }
            step = idleStep(rest);
        }
        start_ += step.length;
        if (step.input) {
            return step.input;
        }
    }
    return std::nullopt;
}

void KeyDecoder::clear() {
    bytes_.clear();
    start_ = 0;
}

}  // namespace vtx

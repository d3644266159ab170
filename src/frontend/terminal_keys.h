#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vtx {

// A key as the program reads it: one character, or NUL + scan code.
struct KeyPress {
    std::string text;
    bool alt = false;  // the terminal reported the key with Alt held
    // Ctrl+Enter told apart from Ctrl+J, which sends the same byte: the
    // terminal reported the key with its modifiers.
    bool ctrlEnter = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// A mouse report in 1-based terminal cells. Button is Mouse::kLeft or
// Mouse::kRight; a move carries the button held during it, or 0.
struct MouseReport {
    enum class Action { Press, Release, Move };
    Action action = Action::Move;
    int button = 0;
    int row = 1;
    int col = 1;
    friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// The terminal answered the query for the progressive keyboard protocol, so
// it may be asked to disambiguate Esc and modified keys.
struct KeyboardProtocolReply {
    friend bool operator==(const KeyboardProtocolReply&, const KeyboardProtocolReply&) = default;
};

// The terminal's primary device attributes (CSI ? ... c); attribute 4 is
// sixel graphics.
struct DeviceAttributesReply {
    bool sixel = false;
    friend bool operator==(const DeviceAttributesReply&, const DeviceAttributesReply&) = default;
};

// The terminal answered the image query of the kitty graphics protocol with OK.
struct GraphicsProtocolReply {
    friend bool operator==(const GraphicsProtocolReply&, const GraphicsProtocolReply&) = default;
};

using TerminalInput = std::variant<KeyPress, MouseReport, KeyboardProtocolReply,
                                   DeviceAttributesReply, GraphicsProtocolReply>;

// Turns the bytes a terminal sends into keys and mouse reports. Bytes may
// arrive split anywhere; a sequence is decoded once it is complete. Sequences
// that mean no key of the PC keyboard are dropped whole, so their bytes never
// reach the program as typed characters.
class KeyDecoder {
  public:
    void feed(std::string_view bytes);

    // The next complete input. Bytes that could still begin a longer sequence
    // wait for more input; once the input has gone idle they are taken as they
    // stand: a lone ESC is the Esc key, ESC O and ESC _ are Alt+O and Alt+_,
    // anything else is dropped.
    std::optional<TerminalInput> next(bool inputIdle = false);

    // Bytes of an unfinished sequence are waiting for more input.
    bool waiting() const { return start_ < bytes_.size(); }

    // Forgets every pending byte, as when the terminal was handed to another program.
    void clear();

  private:
    std::string bytes_;
    std::size_t start_ = 0;
};

}  // namespace vtx

#pragma once

#include <string_view>

namespace vtx {

class System;

// The kinds of message: they choose the prompt, the beep, the wait and how the
// answer is reported.
namespace message_kind {
inline constexpr int kLastCardError = 49;  // 1..49: error position of a driver routine
inline constexpr int kHaltable = 50;
inline constexpr int kEndable = 51;
inline constexpr int kNotice = 101;  // also 55, 201 and 0 or below
inline constexpr int kQuestion = 100;
inline constexpr int kFatal = 198;
inline constexpr int kFlash = 374;
}  // namespace message_kind

// Shows a message in a box, appends the prompt of its kind, beeps, waits for a
// key or mouse button while monitoring goes on, and reports the answer in
// ReplyFlag: the key for a question, "Y" after Esc or the right button for
// kinds 1..74 (abandon the present operation). With "/HO" most messages go to
// "Error.Mes" in the data directory instead.
void ShowMessage(System& system, std::string_view text, int kind);

// The text the box shows for a message of this kind.
std::string MessageWithPrompt(std::string_view text, int kind);
// Box width for a text: its length + 10, within 40..60.
int MessageWidth(std::string_view text);

}  // namespace vtx

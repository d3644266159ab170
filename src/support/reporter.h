#pragma once

#include <string>
#include <string_view>

namespace vtx {

// The kinds of message: they choose the prompt, the beep, the wait and how the
// answer is reported. The number itself is shown ("Error flag is set at N")
// and logged ("Flag = N"), so kinds stay numbers.
namespace message_kind {
inline constexpr int kLastCardError = 49;  // 1..49: error position of a driver routine
inline constexpr int kHaltable = 50;
inline constexpr int kEndable = 51;
inline constexpr int kNotice = 101;  // also 55, 201 and 0 or below
// A notice from the monitoring cycle (an equation that cannot be computed):
// Esc on it stops the failing work.
inline constexpr int kCycleNotice = 201;
inline constexpr int kQuestion = 100;
inline constexpr int kFatal = 198;
inline constexpr int kFlash = 374;
}  // namespace message_kind

// How the operator answered a message.
struct MessageAnswer {
    // The key that answered a question (kind 100), empty otherwise.
    std::string key;
    // A question answered "Y" or "y".
    bool yes() const { return key == "Y" || key == "y"; }
    // Esc or the right button on a message of kinds 1..74 or 201: abandon
    // the present operation.
    bool abandon = false;
};

// Where drivers, storage, calculations and the configuration report: they
// return results and never open a box themselves. The program's message box
// implements it.
class Reporter {
  public:
    virtual ~Reporter() = default;
    virtual MessageAnswer ShowMessage(std::string_view text, int kind) = 0;
    // A message of kind 198, then the orderly end of the program.
    [[noreturn]] virtual void EndWithMessage(std::string_view text) = 0;
    // The orderly end, when the operator's answer to a message asks for it.
    [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace vtx

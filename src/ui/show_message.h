#pragma once

#include <string>
#include <string_view>

#include "support/reporter.h"

namespace vtx {

struct UiParts;

// The program's message box: shows a message, appends the prompt of its kind,
// beeps, waits for a key or mouse button while monitoring goes on, and gives
// the answer: the key for a question, abandon after Esc or the right button
// for kinds 1..74. The same answer lands in ReplyFlag (the key, or "Y"). With
// "/HO" most messages go to "Error.Mes" in the data directory instead. Every
// layer reaches it through the reporter (ShowMessage).
MessageAnswer ShowMessageBox(UiParts& ui, std::string_view text, int kind);

// The text the box shows for a message of this kind.
std::string MessageWithPrompt(std::string_view text, int kind);
// Box width for a text: its length + 10, within 40..60.
int MessageWidth(std::string_view text);

}  // namespace vtx

/*
 * Finds a message by number in one module's table and returns its own copy of the text. A gap in
 * the numbering, such as DRIV 25, gives the fallback text, and so does a module value without a
 * table.
 */
#include "support/messages/message_table.h"

#include <algorithm>

namespace vtx {

namespace {
constexpr std::string_view kUndefinedError = "Undefined error";
}  // namespace

std::string MessageText(MessageModule table, int number) {
    const auto entries = MessageEntries(table);
    const auto found = std::ranges::find(entries, number, &MessageEntry::number);
    return std::string(found == entries.end() ? kUndefinedError : found->text);
}

}  // namespace vtx

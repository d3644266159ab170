/*
 * Hands out key texts, stuffed ones before host input.
 */
#include "platform/keyboard.h"

namespace vtx {

std::string Keyboard::poll(std::chrono::milliseconds timeout) {
    if (!buffer_.empty()) {
        std::string key = std::move(buffer_.front());
        buffer_.pop_front();
        return key;
    }
    std::string key = readKey(timeout);
    // Tested after the wait, so an end requested during readKey takes effect in this poll.
    if (endRequested_) {
        return std::string(1, '\x03');
    }
    return key;
}

void Keyboard::stuff(std::string_view codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A NUL at the very end has no scan code and is queued alone.
        if (codes[i] == '\0' && i + 1 < codes.size()) {
            buffer_.push_back(std::string(codes.substr(i, 2)));
            ++i;
        } else {
            buffer_.push_back(std::string(1, codes[i]));
        }
    }
}

}  // namespace vtx

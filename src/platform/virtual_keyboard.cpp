/*
 * Serves queued keys first, then asks the poll hook, and advances the virtual clock itself only
 * when there is neither key nor hook.
 */
#include "platform/virtual_keyboard.h"

namespace vtx {

std::string VirtualKeyboard::readKey(std::chrono::milliseconds timeout) {
    ++polls_;
    if (!queue_.empty()) {
        std::string key = std::move(queue_.front());
        queue_.pop_front();
        return key;
    }
    if (hook_) {
        if (std::optional<std::string> key = hook_(timeout)) {
            return *key;
        }
        return {};
    }
    clock_.advance(timeout);
    return {};
}

}  // namespace vtx

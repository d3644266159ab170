/*
 * Pushes bytes to standard output with raw write calls, resuming after each partial write until
 * none are left.
 */
#include "frontend/terminal/terminal_modes.h"

#include <unistd.h>

#include <cerrno>

namespace vtx::terminal_modes {

void writeTerminal(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Any other failure silently drops the rest.
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace vtx::terminal_modes

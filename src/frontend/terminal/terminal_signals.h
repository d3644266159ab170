#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace vtx {

// The signals a terminal program must answer. End signals (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT) ask for the orderly end; a stop (SIGTSTP) gives the
// terminal back to the shell first and a continue takes it again; a fatal
// signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) or exit() puts the terminal back
// before the process goes. Handlers can reach static storage only, so the
// state they share lives there: one TerminalSignals may be installed at a time.
class TerminalSignals {
  public:
    TerminalSignals() = default;
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;
    // Puts back the handlers found at install().
    ~TerminalSignals();

    bool install(std::string& error);

    // What the handlers write when the terminal must go back to the shell,
    // and when it comes back. The texts are cut to a fixed room.
    void setSequences(std::string_view leave, std::string_view enter);
    // From now on the handlers restore the `host` modes (and write the leave
    // sequence) when the terminal must go back to the shell, and apply the
    // `program` modes (and write the enter sequence) when it comes back.
    void arm(const termios& host, const termios& program);
    void disarm();

    // While the terminal belongs to a child program, Ctrl+C and Ctrl+\ are
    // the child's, and stops and fatal signals leave the terminal alone.
    void setReleased(bool released);

    struct Events {
        bool end = false;        // an end signal came (stays set)
        bool resized = false;    // the window size changed
        bool continued = false;  // the process was stopped and continued
    };
    // The events since the last call.
    Events take();

  private:
    bool installed_ = false;
};

}  // namespace vtx

#pragma once

namespace vtx {

// The end signals of a window program (SIGTERM, SIGHUP, SIGINT, SIGQUIT)
// ask for the orderly end, as they do in the terminal. Handlers can reach
// static storage only, so one WindowSignals may be installed at a time.
class WindowSignals {
  public:
    WindowSignals();
    WindowSignals(const WindowSignals&) = delete;
    WindowSignals& operator=(const WindowSignals&) = delete;
    // Puts back the handlers found when this was made.
    ~WindowSignals();

    // An end signal came since this was made.
    bool endRequested() const;
};

}  // namespace vtx

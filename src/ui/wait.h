#pragma once

#include <functional>
#include <string>

namespace vtx {

struct UiParts;

// What the loop that waits for a key is doing; the idle hook answers each in
// its own way.
enum class TickMode {
    On,         // an ordinary wait: cycles run when due, the clock is kept
    Monitor,    // the status line is drawn again; no cycle runs
    Graph,      // a graph is shown: cycles run, the clock is not drawn
    Immediate,  // one cycle at once, on the next whole second, and nothing else
    RealCtm,    // the counter cards re-armed on the next whole second, nothing else
    SetTime,    // the clock was set: it is drawn even within the same second
};

// Runs beside every wait for a key: the application's background tick. It may
// change the key it is given (a menu hot key becomes Esc) and it may end the
// program (Ctrl+C).
class IdleHook {
  public:
    virtual ~IdleHook() = default;
    virtual void Idle(TickMode mode, std::string& key) = 0;
};

// The one wait primitive: reads a key, waiting at most one keyboard poll
// interval, and hands it to the idle hook. Returns the key as the hook left
// it, empty when none came. A loop whose own step must see the key before
// the hook does (the menu bar) passes that step.
using KeyStep = std::function<void(std::string& key)>;
std::string WaitKey(UiParts& ui, TickMode mode = TickMode::On, const KeyStep& beforeIdle = {});

}  // namespace vtx

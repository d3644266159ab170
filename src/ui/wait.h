#pragma once

#include <functional>
#include <string>

namespace vtx {

struct UiParts;

// What the loop that waits for a key is doing; the idle hook answers each in
// its own way.
enum class TickMode {
    On,         // an ordinary wait: cycles run, the clock is kept
    Monitor,    // as On, with the status line drawn again first
    Graph,      // a graph is shown: cycles run, the clock is not drawn
    Immediate,  // run one cycle at once, on the next whole second
    RealCtm,    // re-arm the counter cards on the next whole second
    SetTime,    // the clock was set: draw it even within the same second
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

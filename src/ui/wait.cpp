#include "ui/wait.h"

#include "platform/keyboard.h"
#include "ui/ui_parts.h"

namespace vtx {

std::string WaitKey(UiParts& ui, TickMode mode, const KeyStep& beforeIdle) {
    std::string key = ui.machine.keyboard.poll(Keyboard::kPollInterval);
    if (beforeIdle) {
        beforeIdle(key);
    }
    ui.idle->Idle(mode, key);
    return key;
}

}  // namespace vtx

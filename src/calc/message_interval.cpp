/*
 * Keeps the count of failures between messages in a counter that the caller owns.
 */
#include "calc/message_interval.h"

namespace vtx {

bool MessageDue(int& counter, int interval) {
    if (counter >= interval && counter > 0) {
        counter = 0;
        return true;
    }
    counter = interval > 0 ? counter + 1 : 0;
    return false;
}

}  // namespace vtx

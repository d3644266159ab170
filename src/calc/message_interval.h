#pragma once

namespace vtx {

// Evaluation messages pass through a counter shared by the equations and the
// resultant processing, so that a failure repeated every cycle does not hold
// the operator at a message box. With interval L (-1 for a blank cell) and
// counter c: the message is due when c >= L and c > 0, and c restarts at 0;
// otherwise c counts up when L > 0 and stays 0 when L <= 0. So L = 3 shows
// every fourth failure and L <= 0 none.
bool MessageDue(int& counter, int interval);

}  // namespace vtx

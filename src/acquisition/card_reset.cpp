#include "acquisition/card_reset.h"

namespace vtx {

void PutOutputsInSafeState(System&) {}

}  // namespace vtx

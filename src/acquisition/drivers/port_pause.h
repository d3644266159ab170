#pragma once

namespace vtx {

// The settling pause a card needs between two successive accesses of one
// register operation: at least the length of a procedure call, untimed. It
// is a real call that the optimiser can neither inline nor drop.
void PortPause();

}  // namespace vtx

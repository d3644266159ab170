#pragma once

namespace vtx {

class System;

// Setup, Input, Card Setup: the choice of an installed card type and card
// number, then that card's set-up form. True when a card form was accepted,
// so that the configuration is loaded again.
bool RunCardSetup(System& system);

}  // namespace vtx

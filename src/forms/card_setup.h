#pragma once

namespace vtx {

struct FormsParts;

// The card whose set-up form Card Setup ran: type 1..6 and number; type 0
// when no card form was accepted.
struct CardChoice {
    int cardType = 0;
    int card = 0;
};

// Setup, Input, Card Setup: the choice of an installed card type and card
// number, then that card's set-up form.
CardChoice RunCardSetup(FormsParts& system);

}  // namespace vtx

#pragma once

namespace vtx {

struct AcquisitionParts;

// Reads the setup section of card `card` of type `cardType` (1..6) into its
// row of the card tables: the settings and point names, then the point
// parameter records of the input types. Driver state the row already holds
// (the DAS-8 output nibble, digital states and counter readings) stays. An
// end channel below its start channel is set to the start and reported. A
// section that cannot be read, or a message answered with Esc, leaves
// ReplyFlag "Y". A card the tables have no row for loads nothing.
void LoadCardSetup(AcquisitionParts& system, int cardType, int card);

// Every installed card of every type, in type order (the tables already
// sized for the counts). A type whose card fails to load stops there and the
// next type follows.
void LoadEveryCard(AcquisitionParts& system);

// True when every installed DAS-8, CTM-05, PIO and MetraBus connection card
// has a base address. Otherwise reports the first type found short ("Too
// few Base Addresses specified for ..."), kind 0, and gives false.
bool BaseAddressCountCheck(AcquisitionParts& system);

}  // namespace vtx

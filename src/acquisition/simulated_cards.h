#pragma once

namespace vtx {

struct AcquisitionParts;

// On the simulated bus, the cards the installation's "SimCards" file
// describes, or without that file a simulated DAS-8 at every base address the
// test configures. Called after every load of the General Information table,
// so the simulated cards follow the configured ones. A description with a
// wrong line is reported and no card is simulated; a file too large to be a
// description is reported and the configured cards are simulated. On real
// ports or an empty bus nothing happens.
void InstallSimulatedCards(AcquisitionParts& system);

}  // namespace vtx

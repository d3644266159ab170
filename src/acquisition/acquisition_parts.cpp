#include "acquisition/acquisition_parts.h"

#include "sim/output_log.h"
#include "sim/sim_cards.h"

namespace vtx {

AcquisitionParts::AcquisitionParts(Machine& machine, std::string_view commandLine)
    : Services(machine, commandLine), StorageParts(machine, commandLine) {}

AcquisitionParts::~AcquisitionParts() = default;

}  // namespace vtx

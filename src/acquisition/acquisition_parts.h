#pragma once

#include <memory>
#include <string_view>

#include "acquisition/card_tables.h"
#include "acquisition/tick_state.h"
#include "storage/storage_parts.h"
#include "support/run_state.h"

namespace vtx {

struct SimCards;

// The card and point tables of the loaded test, whether monitoring and
// controls run, and the schedule of the cycles.
struct AcquisitionParts : StorageParts {
    AcquisitionParts(Machine& machine, std::string_view commandLine);
    ~AcquisitionParts();

    // The card and point tables, with the acquisition state kept beside them.
    CardTables cards;
    RunState run;
    // The background tick's schedule and switches.
    TickState tick;
    // The simulated cards on the simulated bus, while the program runs on it.
    std::unique_ptr<SimCards> simulatedCards;
};

}  // namespace vtx

#pragma once

#include <memory>
#include <string_view>

#include "acquisition/card_tables.h"
#include "acquisition/tick_state.h"
#include "storage/storage_parts.h"
#include "support/run_state.h"

namespace vtx {

struct SimCards;
class SimOutputLog;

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
    // What the simulated cards' outputs were given, for as long as the
    // program runs (the cards are installed again after every General
    // Information load; the log stays): the one whoever runs the program
    // hands it (a headless script reads it), or else one of its own, made
    // with the first cards. Before the cards, as they write into it.
    SimOutputLog* simulatedOutputs = nullptr;
    std::unique_ptr<SimOutputLog> ownSimulatedOutputs;
    // The simulated cards on the simulated bus, while the program runs on it.
    std::unique_ptr<SimCards> simulatedCards;
};

}  // namespace vtx

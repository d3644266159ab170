#pragma once

#include <string_view>

#include "printing/printer_setup.h"
#include "support/services.h"

namespace vtx {

// What printing keeps between jobs: the printer setup of the loaded test,
// loaded (`LoadPrinterSetup`) whenever the configuration is.
struct PrinterParts : virtual Services {
    PrinterParts(Machine& machine, std::string_view commandLine) : Services(machine, commandLine) {}

    PrinterSetup printer;
};

}  // namespace vtx

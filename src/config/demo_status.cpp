#include "config/demo_status.h"

#include "formats/section_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

std::string configurationPath(const Services& system) {
    return system.global.ProgramDir + "Data.Dt" + system.global.TestDigit;
}

}  // namespace

std::optional<std::string> ReadDemoStatus(Services& system) {
    const std::optional<BlockRange> place =
        SectionTable("DEMOSTAT", SectionLayout::Configuration, 1);
    FileServices& files = system.files;
    const int handle = files.OpenFile(configurationPath(system));
    if (!place || handle < 0) {
        return std::nullopt;
    }
    std::string record(kDemoStatusLength, ' ');
    // A configuration file cut short before this record reads as real mode.
    if (!files.SeekFile(handle, place->offset()) || !files.ReadText(handle, record)) {
        record.assign(kDemoStatusLength, ' ');
    }
    files.CloseFile(handle);
    return record;
}

bool WriteDemoStatus(Services& system, const std::string& record) {
    const std::optional<BlockRange> place =
        SectionTable("DEMOSTAT", SectionLayout::Configuration, 1);
    FileServices& files = system.files;
    const int handle = files.OpenFile(configurationPath(system));
    if (!place || handle < 0) {
        return false;
    }
    const bool written = files.SeekFile(handle, place->offset()) &&
                         files.WriteText(handle, PadRight(record, kDemoStatusLength));
    files.CloseFile(handle);
    return written;
}

}  // namespace vtx

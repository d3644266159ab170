/*
 * Reads and writes the fixed-length record of the current test's configuration file that tells
 * demo mode from real mode. Both functions take the record's offset from the section table, then
 * open the file, seek and transfer the text, so nothing is cached between calls.
 */
#include "config/demo_status.h"

#include "formats/section_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// ProgramDir is joined without a separator, so it must already end in one: "C:\T\" and digit 2
// give "C:\T\Data.Dt2".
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
    const bool read = files.SeekFile(handle, place->offset()) && files.ReadText(handle, record);
    files.CloseFile(handle);
    // A configuration file cut short before this record says nothing of the
    // mode: the cards are not driven until the operator chooses real mode.
    if (!read) {
        ShowMessage(system,
                    "The configuration file " + configurationPath(system) +
                        " is damaged: it ends before its demo setting. Demo mode stays on. ",
                    message_kind::kNotice);
        // All ten characters are refilled because a failed read may leave partial text. The file
        // itself is not repaired, so the notice returns at the next read.
        record.assign(kDemoStatusLength, ' ');
        record[1] = kDemoMark;
    }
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

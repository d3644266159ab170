#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "storage/record_export.h"

namespace vtx {

// What `vantrix export` takes out of an installation.
enum class ExportSource { Card, Alarms, Points };

struct ExportRequest {
    ExportSource source = ExportSource::Card;
    int test = 0;      // 1..9; 0: the current test of "DtName"
    int cardType = 0;  // 1..5, 7 for the resultants
    int card = 1;
    ExportRange range;  // its `from` and `to` bounds only
    CsvOptions options;
    std::string output;  // the file written; empty: standard output
};

// `vantrix export`: the table of a test of the installation `home` to the
// output (or `out`), the progress of long exports, skipped entries and
// failures on `errors`. Card records and the alarm log are read without a
// write to the installation; the point listing loads the test's cards as a
// start of the program does. The exit status: 0 when written, 1 when the
// test, its data or the output failed.
int RunExport(const ExportRequest& request, const std::filesystem::path& home, std::ostream& out,
              std::ostream& errors);

}  // namespace vtx

/*
 * Runs one export from the command line: it builds a machine over the installation directory,
 * settles which test is meant and streams that test's table as text. RunExport drives the steps:
 * selectTest fills the test number, digit and data directory in the shared System, and exportTable
 * then picks the exporter, whose pieces pass through a sink callback to the output stream.
 * Progress, notes and messages go to the error stream, apart from the table. A fatal message
 * travels up as ExportEnded, which RunExport turns into status 1.
 */
#include "app/export_command.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

#include "acquisition/card_tables.h"
#include "app/system.h"
#include "app/test_loader.h"
#include "config/config_store.h"
#include "config/general_information.h"
#include "display/point_listing.h"
#include "display/point_listing_export.h"
#include "display/points_screen.h"
#include "formats/fields/geninf.h"
#include "platform/virtual_machine.h"
#include "storage/alarm_export.h"
#include "storage/storage_parts.h"
#include "support/reporter.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The installation is the root of drive C:, as for the program itself.
constexpr std::string_view kProgramDir = "C:\\";
constexpr int kTests = 9;
// "DtName": 8-byte records, record 10 the current test number.
constexpr std::size_t kTestIndexRecordLength = 8;
// Records count from 1, so record 10 starts at byte 9 * 8 = 72.
constexpr std::size_t kCurrentTestOffset = 9 * kTestIndexRecordLength;

// A message ends the export with status 1 when it would end the program.
struct ExportEnded : std::exception {};

// Messages go to the error stream, each on its own line.
class ErrorStreamReporter : public Reporter {
  public:
    explicit ErrorStreamReporter(std::ostream& errors) : errors_(errors) {}
    // The message kind is ignored and a default answer returned at once, so an export does not
    // wait for a key.
    MessageAnswer ShowMessage(std::string_view text, int) override {
        errors_ << "vantrix: " << TrimBoth(text) << "\n";
        return {};
    }
    [[noreturn]] void EndWithMessage(std::string_view text) override {
        ShowMessage(text, message_kind::kFatal);
        throw ExportEnded{};
    }
    [[noreturn]] void EndProgram() override { throw ExportEnded{}; }

  private:
    std::ostream& errors_;
};

// The range is tested first, so 0 (no test) is refused without a file lookup; test 3 needs
// "C:\Data.Dt3".
bool configured(StorageParts& parts, int test) {
    return test >= 1 && test <= kTests &&
           parts.files.FileExists(std::string(kProgramDir) + "Data.Dt" + std::to_string(test));
}

// The current test "DtName" names, 0 when it names none with a configuration.
int currentTest(StorageParts& parts) {
    const std::string index = std::string(kProgramDir) + "DtName";
    const std::optional<std::string> text =
        parts.files.FileExists(index) ? parts.files.ReadWholeFile(index) : std::nullopt;
    // One byte of record 10 is enough, as substr clips a record cut short by the end of the file;
    // an index of 72 bytes or fewer names no current test.
    if (!text || text->size() < kCurrentTestOffset + 1) {
        return 0;
    }
    const std::string number = TrimBoth(text->substr(kCurrentTestOffset, kTestIndexRecordLength));
    // Just a single character counts, so "12" gives 0. A character that is no digit needs no check
    // here: 'A' - '0' is 17, which configured() refuses.
    const int test = number.size() == 1 ? number[0] - '0' : 0;
    return configured(parts, test) ? test : 0;
}

// The test's data directory as its General Information names it, without
// its final "\\", read without the corrections a start of the program
// writes back.
std::string dataDirOf(StorageParts& parts) {
    FieldTexts texts;
    LoadSection(parts, "GenInf", texts, "", "Y");
    // Guarantees that the index below exists even when the section gave fewer fields; a missing
    // field then reads as empty text.
    texts.resize(fields::geninf::kDataDir + 1);
    std::string dir = TrimBoth(texts[fields::geninf::kDataDir]);
    // A bare drive letter is accepted: for test 1, "D" becomes "D:", then "D:\", and the result is
    // "D:\1". "C:\DATA\" loses its final backslash and gives "C:\DATA1".
    if (dir.size() == 1) {
        dir += ':';
    }
    while (dir.size() > 2 && dir.back() == '\\') {
        dir.pop_back();
    }
    if (dir.size() == 2 && dir[1] == ':') {
        dir += '\\';
    }
    // An empty directory stays empty instead of becoming a lone digit, so that selectTest can
    // reject it.
    return dir.empty() ? dir : dir + parts.global.TestDigit;
}

bool selectTest(StorageParts& parts, int asked, std::ostream& errors) {
    const int test = asked != 0 ? asked : currentTest(parts);
    if (!configured(parts, test)) {
        errors << "vantrix: "
               << (asked != 0 ? "test " + std::to_string(asked) + " has no configuration file"
                              : std::string("no current test; name one with --test N"))
               << "\n";
        return false;
    }
    // Both are set before dataDirOf, which appends TestDigit to the directory name.
    parts.global.TestNumber = test;
    parts.global.TestDigit = std::to_string(test);
    const std::string dataDir = dataDirOf(parts);
    if (dataDir.empty() || parts.files.CountDirs(dataDir) == 0) {
        errors << "vantrix: test " << test << " has no data directory \"" << dataDir << "\"\n";
        return false;
    }
    parts.global.DataDir = dataDir + "\\";
    return true;
}

// Whether the host path lies inside the data directory.
bool insideDataDir(Disk& disk, const std::string& dataDir, const std::filesystem::path& file) {
    const std::optional<std::filesystem::path> data = disk.resolve(dataDir);
    if (!data) {
        return false;
    }
    std::error_code error;
    // Links and ".." are resolved as far as the path exists, so an output file that is not there
    // yet can still be compared.
    const std::filesystem::path dir = std::filesystem::weakly_canonical(*data, error);
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    const auto [end, unused] = std::mismatch(dir.begin(), dir.end(), target.begin(), target.end());
    return end == dir.end();
}

// Rewrites one progress line on the error stream.
class ProgressLine {
  public:
    explicit ProgressLine(std::ostream& errors) : errors_(errors) {}
    void show(std::int64_t rows, std::int64_t entries) {
        errors_ << "\rvantrix: " << rows << " rows of " << entries << " records" << std::flush;
        shown_ = true;
    }
    void end() {
        // The newline is written just when progress was shown, so the notes that follow start on a
        // line of their own and a quiet export gets no blank line.
        if (shown_) {
            errors_ << "\n";
        }
    }

  private:
    std::ostream& errors_;
    bool shown_ = false;
};

// The point listing of the test's installed cards, their tables loaded as
// the program loads them.
ExportResult exportPoints(System& system, const ExportSink& sink) {
    LoadGeneralInformation(system);
    // Sized from the settings, hence after the general information, and before the cards whose
    // tables it prepares.
    SizePointTables(system.cards, system.settings, table_size::kCurrent);
    LoadAllCards(system);
    ExportResult result;
    // The whole listing goes to the sink as one piece, so the sink's answer alone decides whether
    // the export is done.
    result.done = sink(PointListingCsv(system.global, PointListingSourceOf(system)));
    return result;
}

ExportResult exportTable(System& parts, const ExportRequest& request, const ExportSink& sink,
                         ProgressLine& progress) {
    switch (request.source) {
        case ExportSource::Card:
            return ExportCardRecords(
                parts, request.cardType, request.card, request.range, request.options, sink,
                [&](std::int64_t rows, std::int64_t entries) { progress.show(rows, entries); });
        case ExportSource::Alarms:
            return ExportAlarmLog(parts, request.range, request.options, sink);
        case ExportSource::Points:
            return exportPoints(parts, sink);
    }
    return {};
}

int exportTo(System& parts, const ExportRequest& request, std::ostream& table,
             std::ostream& errors) {
    ProgressLine progress(errors);
    const ExportResult result = exportTable(
        parts, request,
        [&](std::string_view piece) {
            table.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            // Tells the exporter whether the stream still accepts data.
            return table.good();
        },
        progress);
    // Flushed before the stream is tested, because a full disk may show up only when buffered
    // bytes are written out; such a table ends with status 1 even if the exporter reported it
    // done.
    table.flush();
    progress.end();
    for (const std::string& note : result.skipped) {
        errors << "vantrix: " << note << "\n";
    }
    if (result.done && !table.good()) {
        errors << "vantrix: the table could not be written\n";
    }
    return result.done && table.good() ? 0 : 1;
}

}  // namespace

int RunExport(const ExportRequest& request, const std::filesystem::path& home, std::ostream& out,
              std::ostream& errors) {
    VirtualMachine vm(home);
    Machine machine = vm.machine();
    System parts(machine, "");
    ErrorStreamReporter reporter(errors);
    // Set before selectTest reads the configuration, so that messages raised while loading already
    // reach the error stream.
    parts.reporter = &reporter;
    parts.global.ProgramDir = std::string(kProgramDir);
    try {
        if (!selectTest(parts, request.test, errors)) {
            return 1;
        }
        if (request.output.empty()) {
            return exportTo(parts, request, out, errors);
        }
        // Asked before the stream below is opened, since opening it would already create the
        // ".part" file in the data directory. It needs the DataDir that selectTest has set.
        if (insideDataDir(vm.disk, parts.global.DataDir, request.output)) {
            errors << "vantrix: " << request.output
                   << " lies in the data directory; export to a file elsewhere\n";
            return 1;
        }
        // The table is written beside the output and takes its place when
        // whole, so a failed export leaves an earlier file as it was.
        const std::filesystem::path part = request.output + ".part";
        // Binary keeps the line ends as the exporter made them; trunc discards a ".part" left from
        // an earlier run.
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file) {
            errors << "vantrix: " << request.output << " cannot be written\n";
            return 1;
        }
        const int status = exportTo(parts, request, file, errors);
        // Closed before the rename or removal, which some platforms refuse for an open file.
        file.close();
        std::error_code error;
        if (status == 0) {
            std::filesystem::rename(part, request.output, error);
        }
        if (status == 0 && !error) {
            return 0;
        }
        if (error) {
            errors << "vantrix: " << request.output << " cannot be written\n";
        }
        // Reached when the export or the rename failed. The result of the removal is not looked
        // at, as the status is 1 either way.
        std::filesystem::remove(part, error);
        return 1;
    } catch (const ExportEnded&) {
        return 1;
    }
}

}  // namespace vtx

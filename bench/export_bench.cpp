// Exporting stored records as CSV must keep up with the largest files an
// operator takes out: a month of 1-second records is 2.6 million rows, so
// at least 200,000 rows a second. Measured on a month of DAS-8 card 1
// (17 channels) at one record a minute, 44,640 records, read through the
// card's index and the review's record readers into a sink that only counts
// the bytes; the "rows/s" counter is the figure to hold against the target.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "platform/virtual_machine.h"
#include "storage/index_file.h"
#include "storage/record_export.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "temp_directory.h"

namespace {

constexpr int kDas8 = 1;
constexpr int kChannels = 17;
constexpr int kDays = 31;
constexpr int kMinutesPerDay = 24 * 60;

std::string twoDigits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

// December 2025 at one record a minute, as the program's append lays it
// down: the data file with its header records in "ym2512" and the index in
// the data directory, each with its end-of-file byte. On a memory file
// system where the machine has one; removed at the end.
class StoredMonth {
  public:
    StoredMonth()
        : home_(
              vtx::MakeTempDirectory("vantrix-bench-export", vtx::bench::MemoryDirectoryParent())),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.global.DataDir = "C:\\DATA1\\";
        write();
    }
    ~StoredMonth() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    StoredMonth(const StoredMonth&) = delete;
    StoredMonth& operator=(const StoredMonth&) = delete;

    vtx::StorageParts& parts() { return parts_; }
    int messages() const { return reporter_.messages; }

  private:
    void write() {
        const std::filesystem::path month = home_ / "DATA1" / "ym2512";
        std::filesystem::create_directories(month);
        std::ofstream data(month / "DS2512mo.ds1", std::ios::binary);
        std::ofstream index(home_ / "DATA1" / "DSIndex.1", std::ios::binary);
        data << vtx::NamesRecordText(std::vector<std::string>(kChannels, "POINT"))
             << vtx::UnitsRecordText(std::vector<std::string>(kChannels, "UNITS"));
        std::vector<vtx::ChannelEntry> channels(kChannels);
        std::int32_t record = 2;
        for (int minute = 0; minute < kDays * kMinutesPerDay; ++minute) {
            for (int c = 0; c < kChannels; ++c) {
                channels[static_cast<std::size_t>(c)] =
                    c % 8 == 7 ? vtx::ChannelEntry{0.0F, "NA"}
                               : vtx::ChannelEntry{static_cast<float>(minute % 1000) * 1.25F +
                                                       static_cast<float>(c) / 4.0F,
                                                   ""};
            }
            const std::string date = "12/" + twoDigits(minute / kMinutesPerDay + 1) + "/25";
            const std::string time =
                twoDigits(minute / 60 % 24) + ":" + twoDigits(minute % 60) + ":01";
            data << vtx::DataRecordText(date, time, channels);
            index << vtx::IndexEntryText(date, time, "2512mo", ++record);
        }
        data << vtx::kEndOfFile;
        index << vtx::kEndOfFile;
    }

    std::filesystem::path home_;
    vtx::VirtualMachine vm_;
    vtx::Machine machine_;
    vtx::StorageParts parts_;
    vtx::bench::CountingReporter reporter_;
};

StoredMonth& month() {
    static StoredMonth stored;
    return stored;
}

void exportMonth(benchmark::State& state, const vtx::CsvOptions& options) {
    StoredMonth& stored = month();
    std::int64_t rows = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const vtx::ExportResult result = vtx::ExportCardRecords(
            stored.parts(), kDas8, 1, {}, options, [&](std::string_view piece) {
                bytes += static_cast<std::int64_t>(piece.size());
                return true;
            });
        if (!result.done || result.rows != kDays * kMinutesPerDay || stored.messages() != 0) {
            state.SkipWithError("the month did not export whole");
            return;
        }
        rows += result.rows;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ExportMonthOfMinuteRecords(benchmark::State& state) {
    exportMonth(state, {});
}
BENCHMARK(BM_ExportMonthOfMinuteRecords)->Unit(benchmark::kMillisecond);

void BM_ExportMonthWithUnitsAndMarkerTexts(benchmark::State& state) {
    exportMonth(state, {true, vtx::MarkerCells::Text});
}
BENCHMARK(BM_ExportMonthWithUnitsAndMarkerTexts)->Unit(benchmark::kMillisecond);

}  // namespace

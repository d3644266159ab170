// Utility, Data Transfer of a month of 1-minute records of one DAS-8 card
// (about 45,000 records and entries, beside a month before and after it in
// both indexes): copying the data file, splitting the source index and
// merging the destination index should take at most 2 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/system.h"
#include "platform/virtual_machine.h"
#include "storage/index_file.h"
#include "storage/transfer.h"
#include "temp_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 45000;     // a month of 1-minute records, near enough
constexpr int kRecordLength = 211;  // a DAS-8 record

std::string day(int month, int minute) {
    const int dayOfMonth = 1 + minute / 1440 % 28;
    char text[9];
    std::snprintf(text, sizeof text, "%02d/%02d/93", month, dayOfMonth);
    return text;
}

std::string timeOfDay(int minute) {
    char text[9];
    std::snprintf(text, sizeof text, "%02d:%02d:01", minute / 60 % 24, minute % 60);
    return text;
}

// Entries of `count` records of a month, with its file code.
std::string monthEntries(int month, const std::string& code, int count) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * vtx::kIndexEntryLength);
    for (int minute = 0; minute < count; ++minute) {
        bytes += vtx::IndexEntryText(day(month, minute), timeOfDay(minute), code, minute + 3);
    }
    return bytes;
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The source C:\DATA1 with November, December (the month moved) and
// January; the archive D:\ARCH with November and January of another run.
class TransferInstallation {
  public:
    TransferInstallation() : home_(vtx::MakeTempDirectory("vantrix-bench-transfer")) {
        source_ = monthEntries(11, "9311mo", 1000) + monthEntries(12, "9312mo", kRecords) +
                  monthEntries(1, "9401mo", 1000) + "\x1A";
        archive_ = monthEntries(11, "9311ar", 1000) + monthEntries(1, "9401ar", 1000) + "\x1A";
        data_ = std::string(static_cast<std::size_t>(kRecords + 2) * kRecordLength, '0') + "\x1A";
    }
    ~TransferInstallation() {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }
    TransferInstallation(const TransferInstallation&) = delete;
    TransferInstallation& operator=(const TransferInstallation&) = delete;

    void lay() const {
        fs::remove_all(home_ / "DATA1");
        fs::remove_all(home_ / "archive");
        write(home_ / "DATA1" / "DSIndex.1", source_);
        write(home_ / "DATA1" / "ym9312" / "DS9312mo.ds1", data_);
        write(home_ / "archive" / "ARCH" / "DSIndex.1", archive_);
    }
    const fs::path& home() const { return home_; }

  private:
    fs::path home_;
    std::string source_;
    std::string archive_;
    std::string data_;
};

void transferMonth(benchmark::State& state) {
    const TransferInstallation installation;
    vtx::VirtualMachine vm(installation.home());
    vm.disk.mapDrive('D', installation.home() / "archive");
    // Every question (merge the records?) is answered yes.
    vm.keyboard.setPollHook([](std::chrono::milliseconds) { return std::string("y"); });
    vtx::Machine machine = vm.machine();
    vtx::System system(machine, "");
    system.global.ProgramDir = "C:\\";
    const vtx::TransferRequest request{1, 1, "12/93", "C:\\DATA1", "D:\\ARCH"};
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installation.lay();
        state.ResumeTiming();
        moved += vtx::TransferMonth(system, request) == vtx::TransferResult::Moved ? 1 : 0;
    }
    state.counters["records"] = kRecords;
    if (moved != static_cast<int>(state.iterations())) {
        state.SkipWithError("a transfer did not move the month");
    }
}

}  // namespace

BENCHMARK(transferMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

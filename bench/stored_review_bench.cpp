// Reviewing a year of stored records must feel instant. Monitoring at one
// record a minute fills an index of about 15 MB a year for one card; on it:
// opening a review at any date (the search reads only the index bytes
// before the match, then one page of records) at most 50 ms; the date list
// of the settings form at most 100 ms and the time list of one day at most
// 20 ms; one move of a page of 15 records (Up, PgDn, Right, with the page
// read again) at most 5 ms; the 1000 points of a stored graph of 6
// channels sampled over the whole year at most 100 ms; and the memory a review takes does not grow
// with the index, since only one page of records is ever held.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "display/date_time_lists.h"
#include "display/stored_graph_points.h"
#include "forms/forms_parts.h"
#include "platform/virtual_machine.h"
#include "storage/data_files.h"
#include "storage/record_window.h"
#include "support/dates.h"
#include "temp_directory.h"
#include "ui/wait.h"

namespace {

constexpr int kDas8 = 1;
constexpr int kChannels = 17;
constexpr std::int32_t kMinutesPerDay = 24 * 60;
// 2025 has 365 days; the year's records are taken at hh:mm:01.
constexpr int kDays = 365;
const vtx::DateTime kFirstRecord{2025, 1, 1, 0, 0, 1, 0};

std::string twoDigits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

// The program's parts on an installation with nothing but its data
// directory; what is reported is counted, nothing waits.
class Parts {
  public:
    explicit Parts(const std::filesystem::path& home)
        : vm_(home), machine_(vm_.machine()), parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.idle = &idle_;
        parts_.global.DataDir = "C:\\DATA1\\";
    }

    vtx::FormsParts& parts() { return parts_; }
    int messages() const { return reporter_.messages; }

  private:
    class NoTick : public vtx::IdleHook {
      public:
        void Idle(vtx::TickMode, std::string&) override {}
    };

    vtx::VirtualMachine vm_;
    vtx::Machine machine_;
    vtx::FormsParts parts_;
    vtx::bench::CountingReporter reporter_;
    NoTick idle_;
};

// A record of DAS-8 card 1 every minute of `days` days from 1 January 2025,
// written once through the program's own append into a scratch
// installation (in memory where the machine has a memory file system, so
// that the year's syncs cost nothing), removed at the end.
class StoredYear {
  public:
    explicit StoredYear(int days)
        : home_(
              vtx::MakeTempDirectory("vantrix-bench-review", vtx::bench::MemoryDirectoryParent())),
          parts_(home_) {
        std::filesystem::create_directories(home_ / "DATA1");
        ready_ = write(days);
    }
    ~StoredYear() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    StoredYear(const StoredYear&) = delete;
    StoredYear& operator=(const StoredYear&) = delete;

    bool ready() const { return ready_; }
    vtx::FormsParts& parts() { return parts_.parts(); }
    int messages() const { return parts_.messages(); }
    std::uintmax_t indexBytes() const {
        return std::filesystem::file_size(home_ / "DATA1" / "DSIndex.1");
    }

  private:
    bool write(int days) {
        vtx::FormsParts& system = parts();
        vtx::CardContents contents;
        contents.names.assign(kChannels, "POINT  ");
        contents.units.assign(kChannels, "UNITS   ");
        contents.channels.assign(kChannels, vtx::ChannelEntry{});
        const std::int64_t first = vtx::toLocalMillis(kFirstRecord);
        std::string month;
        for (std::int64_t minute = 0; minute < std::int64_t{days} * kMinutesPerDay; ++minute) {
            const vtx::DateTime when = vtx::fromLocalMillis(first + minute * 60'000);
            const std::string yymm = twoDigits(when.year) + twoDigits(when.month);
            if (yymm != month) {
                month = yymm;
                system.global.MonthDir = system.global.DataDir + "ym" + yymm + "\\";
                std::filesystem::create_directories(home_ / "DATA1" / ("ym" + yymm));
            }
            for (int c = 0; c < kChannels; ++c) {
                contents.channels[static_cast<std::size_t>(c)].value =
                    static_cast<float>(minute % 1000) + static_cast<float>(c) / 4.0F;
            }
            const vtx::RecordStamp stamp{vtx::DateTextShort(when), vtx::TimeText(when),
                                         yymm + "mo"};
            if (!vtx::AppendRecord(system, kDas8, 1, stamp, contents)) {
                return false;
            }
        }
        return true;
    }

    std::filesystem::path home_;
    Parts parts_;
    bool ready_ = false;
};

StoredYear& year() {
    static StoredYear stored(kDays);
    return stored;
}

StoredYear& oneDay() {
    static StoredYear stored(1);
    return stored;
}

// "mm/dd/yy" of day `day` of 2025, from 1.
std::string dateOfDay(int day) {
    const vtx::DateTime when =
        vtx::fromLocalMillis(vtx::toLocalMillis(kFirstRecord) + std::int64_t{day - 1} * 86'400'000);
    return vtx::DateTextShort(when);
}

vtx::WindowSettings reviewFrom(int day) {
    vtx::WindowSettings settings;
    settings.cardType = kDas8;
    settings.initialDate = dateOfDay(day);
    settings.initialTime = "12:00:01";
    return settings;
}

// The peak resident memory grown since the peak was last reset, in kB.
class PeakMemory {
  public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = field("VmHWM:");
    }
    long grownKilobytes() const { return field("VmHWM:") - start_; }

  private:
    static long field(std::string_view name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with(name)) {
                return std::stol(line.substr(name.size()));
            }
        }
        return 0;
    }
    long start_ = 0;
};

bool ready(benchmark::State& state, StoredYear& stored) {
    if (!stored.ready()) {
        state.SkipWithError("cannot write the year's records");
        return false;
    }
    return true;
}

// Opening the review at noon of a day and reading its first page.
void openReview(benchmark::State& state) {
    StoredYear& stored = year();
    if (!ready(state, stored)) {
        return;
    }
    const int day = static_cast<int>(state.range(0));
    for (auto _ : state) {
        vtx::RecordWindow window;
        vtx::RecordPage page;
        const bool shown = vtx::OpenRecordWindow(stored.parts(), reviewFrom(day), window) &&
                           vtx::ReadRecordPage(stored.parts(), window, page);
        if (!shown || page.records.size() != 15) {
            state.SkipWithError("the review did not open on a whole page");
            break;
        }
        benchmark::DoNotOptimize(page);
    }
    state.counters["index_MB"] = static_cast<double>(stored.indexBytes()) / 1e6;
}

// The peak memory of opening a review at the end of the year's index and of
// a one-day index: the same, whatever the index holds.
void reviewMemory(benchmark::State& state) {
    StoredYear& stored = state.range(0) == 1 ? oneDay() : year();
    if (!ready(state, stored)) {
        return;
    }
    const int day = static_cast<int>(state.range(0));
    long grown = 0;
    for (auto _ : state) {
        const PeakMemory peak;
        vtx::RecordWindow window;
        vtx::RecordPage page;
        vtx::OpenRecordWindow(stored.parts(), reviewFrom(day), window);
        vtx::ReadRecordPage(stored.parts(), window, page);
        grown = std::max(grown, peak.grownKilobytes());
    }
    state.counters["index_MB"] = static_cast<double>(stored.indexBytes()) / 1e6;
    state.counters["peak_growth_kB"] = static_cast<double>(grown);
}

// The "TabSet" texts of DAS-8 card 1 from day `day`.
std::vector<std::string> tableSettings(int day) {
    std::vector<std::string> texts(11);
    texts[1] = "Das-8";
    texts[2] = "1";
    texts[7] = dateOfDay(day);
    return texts;
}

void dateList(benchmark::State& state) {
    StoredYear& stored = year();
    if (!ready(state, stored)) {
        return;
    }
    const std::vector<std::string> texts = tableSettings(1);
    for (auto _ : state) {
        const std::vector<std::string> dates =
            vtx::DateTimeList(stored.parts(), vtx::kTableDateTimes, 7, texts);
        if (dates.size() != kDays) {
            state.SkipWithError("the date list does not hold every day");
            break;
        }
    }
}

void timeList(benchmark::State& state) {
    StoredYear& stored = year();
    if (!ready(state, stored)) {
        return;
    }
    const std::vector<std::string> texts = tableSettings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<std::string> times =
            vtx::DateTimeList(stored.parts(), vtx::kTableDateTimes, 8, texts);
        if (times.size() != kMinutesPerDay) {
            state.SkipWithError("the time list does not hold every minute of the day");
            break;
        }
    }
}

// One move by a key (the Up arrow is the word Down, towards later records)
// and the page read again, back and forth so that the window
// never reaches the end of its records.
void move(benchmark::State& state, vtx::WindowMove forth, vtx::WindowMove back) {
    StoredYear& stored = year();
    if (!ready(state, stored)) {
        return;
    }
    vtx::RecordWindow window;
    if (!vtx::OpenRecordWindow(stored.parts(), reviewFrom(182), window)) {
        state.SkipWithError("the review did not open");
        return;
    }
    bool forward = true;
    for (auto _ : state) {
        vtx::RecordPage page;
        const vtx::MoveResult moved =
            vtx::MoveRecordWindow(stored.parts(), window, forward ? forth : back);
        if (moved != vtx::MoveResult::Moved || !vtx::ReadRecordPage(stored.parts(), window, page)) {
            state.SkipWithError("the window did not move");
            break;
        }
        forward = !forward;
        benchmark::DoNotOptimize(page);
    }
    state.counters["messages"] = stored.messages();
}

}  // namespace

// A stored graph of the whole year ("I"): 1000 points of 6 channels,
// sampled from the range.
void graphPoints(benchmark::State& state) {
    StoredYear& stored = year();
    if (!ready(state, stored)) {
        return;
    }
    vtx::GraphChoice choice;
    choice.cardType = kDas8;
    choice.card = 1;
    choice.channels = 6;
    choice.points = 1000;
    choice.between = true;
    choice.initialDate = dateOfDay(1);
    choice.initialTime = "00:00:01";
    choice.finalDate = dateOfDay(kDays);
    choice.finalTime = "23:59:01";
    for (auto _ : state) {
        vtx::RecordWindow window;
        vtx::GraphPoints points;
        const bool read =
            vtx::OpenRecordWindow(stored.parts(), vtx::StoredGraphWindow(choice), window) &&
            vtx::ReadStoredGraphPoints(stored.parts(), window, choice, points);
        if (!read || points.count() != choice.points) {
            state.SkipWithError("the graph's points were not read");
            break;
        }
        benchmark::DoNotOptimize(points);
    }
}

BENCHMARK(openReview)->Arg(1)->Arg(182)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(reviewMemory)->Arg(1)->Arg(365)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(dateList)->Unit(benchmark::kMillisecond);
BENCHMARK(graphPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(timeList)->Arg(1)->Arg(182)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(move, Up, vtx::WindowMove::Down, vtx::WindowMove::Up)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(move, PgDn, vtx::WindowMove::PgDn, vtx::WindowMove::PgUp)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(move, Right, vtx::WindowMove::Right, vtx::WindowMove::Left)
    ->Unit(benchmark::kMillisecond);

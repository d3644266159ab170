#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_machine.h"
#include "recording_reporter.h"
#include "storage/data_files.h"
#include "storage/storage_parts.h"
#include "support/reporter.h"
#include "temp_directory.h"

namespace vtx::testing {

// "hh:mm:00" of the n-th record from 0, one a minute from 10:00.
inline std::string MinuteTime(int n) {
    const int hour = 10 + n / 60 % 14;
    const int minute = n % 60;
    return std::string{static_cast<char>('0' + hour / 10),
                       static_cast<char>('0' + hour % 10),
                       ':',
                       static_cast<char>('0' + minute / 10),
                       static_cast<char>('0' + minute % 10),
                       ':',
                       '0',
                       '0'};
}

// Records `from` to `to` (from 1) of card 1 of a type on 12/22/26, written
// through the program's append, one a minute from 10:00 (MinuteTime(n - 1)),
// channel c of record n holding value(n, c) (c from 1), in the month
// directory the parts name.
template <typename Value>
void AppendMinuteRecords(StorageParts& parts, int cardType, int channels, int to, Value value,
                         int from = 1) {
    CardContents contents;
    for (int c = 1; c <= channels; ++c) {
        contents.names.push_back("PT" + std::to_string(c));
        contents.units.push_back("U" + std::to_string(c));
    }
    for (int n = from; n <= to; ++n) {
        contents.channels.assign(static_cast<std::size_t>(channels), ChannelEntry{});
        for (int c = 1; c <= channels; ++c) {
            contents.channels[static_cast<std::size_t>(c - 1)].value = value(n, c);
        }
        ASSERT_TRUE(
            AppendRecord(parts, cardType, 1, {"12/22/26", MinuteTime(n - 1), "2612mo"}, contents));
    }
}

// The storage parts on a virtual machine with the data directory "DATA1" of
// drive C: and the month of December 2026. What is reported is kept; no
// message waits.
class StoredReviewFixture : public ::testing::Test {
  protected:
    StoredReviewFixture()
        : home_(MakeTempDirectory("vtx-review")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.global.DataDir = "C:\\DATA1\\";
        parts_.global.MonthDir = "C:\\DATA1\\ym2612\\";
        std::filesystem::create_directories(home_ / "DATA1" / "ym2612");
    }
    ~StoredReviewFixture() override { std::filesystem::remove_all(home_); }

    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    StorageParts parts_;
    RecordingReporter reporter_;
};

}  // namespace vtx::testing

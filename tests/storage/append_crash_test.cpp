#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_records.h"
#include "app/program_fixture.h"
#include "app/system.h"
#include "calc/resultant_record.h"
#include "storage/index_file.h"
#include "storage/month_dir.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

constexpr int kDas8 = 1;
constexpr int kResultants = 7;
constexpr char kCrashTime[] = "10:30:00";
constexpr char kNextTime[] = "10:31:00";
constexpr float kCrashValue = 7.25F;
constexpr float kNextValue = -3.5F;
constexpr char kNextValueText[] = "-3.5";

const DateTime kDecember{1993, 12, 1, 10, 0, 0, 0};
const DateTime kJanuary{1994, 1, 1, 0, 2, 0, 0};

// One kind of append, the machine losing power at every byte it writes.
struct CrashCase {
    const char* label;  // a test name
    const char* name;
    int cardType;
    int earlierAppends;  // made on 1 December 1993 before the crash
    bool newMonth;       // the crashing append is the first of January 1994
};

constexpr CrashCase kCases[] = {
    {"Das8Record", "DAS-8 record after earlier ones", kDas8, 2, false},
    {"Das8NewMonth", "DAS-8 first record of a new month", kDas8, 1, true},
    {"ResultantRecord", "resultant record after earlier ones", kResultants, 1, false},
    {"ResultantNewFiles", "resultant record into new data and index files", kResultants, 0, false},
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

bool isStampText(const std::string& text, char separator) {
    if (text.size() != 8) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (i % 3 == 2 ? text[i] != separator : !digit) {
            return false;
        }
    }
    return true;
}

bool isChannelText(const std::string& text) {
    if (text == "NA" || text == "EXP") {
        return true;
    }
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// Why a data record read back is not one the program could have written.
std::string dataRecordFault(const StoredRecord& stored, const RecordLayout& layout) {
    if (!isStampText(stored.Date, '/') || !isStampText(stored.Time, ':')) {
        return "date or time \"" + stored.Date + "\" \"" + stored.Time + "\"";
    }
    if (stored.Channels.size() != static_cast<std::size_t>(layout.channels)) {
        return "channel count";
    }
    for (const std::string& channel : stored.Channels) {
        if (!isChannelText(channel)) {
            return "channel text \"" + channel + "\"";
        }
    }
    return "";
}

std::string hostName(const std::string& dosPath) {
    std::string name = dosPath.substr(3);
    for (char& c : name) {
        c = c == '\\' ? '/' : c;
    }
    return name;
}

// The bytes of the card's data and index files, as the crash found them.
struct CardFiles {
    std::string dataName;  // DOS paths
    std::string indexName;
    std::string data;
    std::string index;
};

class AppendCrashTest : public testing::ProgramFixture,
                        public ::testing::WithParamInterface<CrashCase> {
  protected:
    void boot(const DateTime& now) {
        system_.reset();
        machine_.reset();
        freshMachine();
        vm().clock.set(now);
        feedKeys(std::vector<std::string>(8, "\r"));
        machine_.emplace(vm().machine());
        system_ = std::make_unique<System>(*machine_, "");
        system_->global.DataDir = "C:\\DATA\\";
        system_->settings.ResultsKey = "Y";
        system_->cards.Das8.recreate(1);
        ASSERT_TRUE(ResolveMonthDir(*system_));
    }

    bool append(int cardType, const std::string& time, float value) {
        system_->tick.RecordTime = time;
        if (cardType == kResultants) {
            system_->resultants.Results.at(1).Full = value;
            return AppendResultantRecord(*system_, CycleStamp(*system_));
        }
        system_->cards.Das8.at(1).values.at(1).Full = value;
        return AppendCardRecord(*system_, cardType, 1, CycleStamp(*system_));
    }

    CardFiles cardFiles(const RecordLayout& layout) {
        const GlobalState& global = system_->global;
        CardFiles files{DataFileName(layout, global.MonthDir, global.TodayCode, 1),
                        IndexFileName(layout, global.DataDir, 1), "", ""};
        files.data = readFile(hostName(files.dataName));
        files.index = readFile(hostName(files.indexName));
        return files;
    }

    void saveData() {
        fs::remove_all(home() / "DATA.saved");
        fs::copy(home() / "DATA", home() / "DATA.saved", fs::copy_options::recursive);
    }
    void restoreData() {
        fs::remove_all(home() / "DATA");
        fs::copy(home() / "DATA.saved", home() / "DATA", fs::copy_options::recursive);
    }

    int openIfThere(const std::string& name) {
        return system_->files.FileExists(name) ? system_->files.OpenFile(name) : -1;
    }

    // Reads every whole record of the month's data file: each parses, and the
    // one after the last whole record is refused. The count of whole records.
    std::int32_t readEveryRecord(const RecordLayout& layout, const std::string& name) {
        FileServices& files = system_->files;
        const int handle = openIfThere(name);
        if (handle < 0) {
            return 0;
        }
        const std::int32_t count = DataRecordCount(files, layout.cardType, handle);
        for (std::int32_t r = 1; r <= count; ++r) {
            StoredRecord stored;
            EXPECT_TRUE(ReadDataRecord(files, layout.cardType, handle, r, stored))
                << "record " << r;
            if (r == 1) {
                EXPECT_EQ(stored.Date, "Date") << "names record";
            } else if (r > layout.headerRecords) {
                EXPECT_EQ(dataRecordFault(stored, layout), "") << "record " << r;
            }
        }
        StoredRecord past;
        EXPECT_FALSE(ReadDataRecord(files, layout.cardType, handle, count + 1, past))
            << "torn tail taken for record " << count + 1;
        files.CloseFile(handle);
        return count;
    }

    // The record an entry names, read from the data file of its file code.
    std::optional<StoredRecord> indexedRecord(const RecordLayout& layout, const IndexEntry& entry) {
        const std::string monthDir =
            system_->global.DataDir + "ym" + entry.FileCode.substr(0, 4) + "\\";
        const int handle = openIfThere(DataFileName(layout, monthDir, entry.FileCode, 1));
        StoredRecord stored;
        const bool read = handle >= 0 &&
                          ReadIndexedRecord(system_->files, layout.cardType, handle, entry, stored);
        system_->files.CloseFile(handle);
        return read ? std::optional<StoredRecord>(stored) : std::nullopt;
    }

    // Reads every whole index entry and the record it names: each parses, each
    // record is there with the entry's date and time, and within a month the
    // record numbers only grow.
    std::vector<IndexEntry> readEveryEntry(const RecordLayout& layout, const std::string& name) {
        FileServices& files = system_->files;
        std::vector<IndexEntry> entries;
        const int handle = openIfThere(name);
        if (handle < 0) {
            return entries;
        }
        std::map<std::string, std::int32_t> lastRecord;
        const std::int32_t count = IndexEntryCount(files, handle);
        for (std::int32_t e = 1; e <= count; ++e) {
            IndexEntry entry;
            if (!ReadIndexEntry(files, handle, e, entry)) {
                ADD_FAILURE() << "entry " << e << " does not parse";
                continue;
            }
            const std::optional<StoredRecord> stored = indexedRecord(layout, entry);
            EXPECT_TRUE(stored) << "entry " << e << " names record " << entry.Record;
            EXPECT_GT(entry.Record, lastRecord[entry.FileCode]) << "entry " << e;
            lastRecord[entry.FileCode] = entry.Record;
            entries.push_back(entry);
        }
        files.CloseFile(handle);
        return entries;
    }

    // The appended record is whole, named by the last index entry, and both
    // files end in their end marker right after it.
    void expectNextAppendWhole(const RecordLayout& layout, std::int32_t records,
                               const std::vector<IndexEntry>& entries) {
        const CardFiles now = cardFiles(layout);
        ASSERT_FALSE(entries.empty());
        const IndexEntry& last = entries.back();
        EXPECT_EQ(last.Time, kNextTime);
        EXPECT_EQ(last.Record, records);
        EXPECT_EQ(now.data.size(), static_cast<std::size_t>(records * layout.recordLength() + 1));
        EXPECT_EQ(now.data.back(), kEndOfFile);
        EXPECT_EQ(now.index.size(), entries.size() * kIndexEntryLength + 1);
        EXPECT_EQ(now.index.back(), kEndOfFile);
        const std::optional<StoredRecord> stored = indexedRecord(layout, last);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Channels.front(), kNextValueText);
    }

    void expectEarlierBytesKept(const CardFiles& before, const RecordLayout& layout) {
        const CardFiles now = cardFiles(layout);
        const std::size_t data = before.data.size() / layout.recordLength() * layout.recordLength();
        const std::size_t index = before.index.size() / kIndexEntryLength * kIndexEntryLength;
        EXPECT_EQ(now.data.substr(0, data), before.data.substr(0, data)) << "earlier records";
        EXPECT_EQ(now.index.substr(0, index), before.index.substr(0, index)) << "earlier entries";
    }

    // Bytes the append writes: the headers of a new file, the record, its end
    // marker, the index entry and its end marker.
    static std::int64_t appendBytes(const RecordLayout& layout, bool newFile) {
        const int headers = newFile ? layout.headerRecords : 0;
        return (headers + 1) * layout.recordLength() + 1 + kIndexEntryLength + 1;
    }

    void crashAtEveryByte(const CrashCase& c) {
        const RecordLayout& layout = *RecordLayoutOf(c.cardType);
        fs::remove_all(home() / "DATA");
        fs::create_directory(home() / "DATA");
        boot(kDecember);
        for (int i = 1; i <= c.earlierAppends; ++i) {
            ASSERT_TRUE(append(c.cardType, "10:0" + std::to_string(i) + ":00", 1.5F * i));
        }
        const DateTime crashDay = c.newMonth ? kJanuary : kDecember;
        boot(crashDay);
        saveData();
        const CardFiles before = cardFiles(layout);
        const auto earlierRecords =
            static_cast<std::int32_t>(before.data.size() / layout.recordLength());
        const auto earlierEntries = before.index.size() / kIndexEntryLength;
        const std::int64_t total = appendBytes(layout, before.data.empty());
        // Where the append starts writing, and how many of its bytes end with
        // the record and with the index entry: a record or entry counts once
        // its last byte is on the disk, the end markers never matter.
        const std::int64_t start = std::int64_t{earlierRecords} * layout.recordLength();
        const std::int64_t entryEnd = total - 1;
        const std::int64_t recordEnd = entryEnd - kIndexEntryLength - 1;
        for (std::int64_t k = 0; k <= total; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", power lost after byte " + std::to_string(k) +
                         " of " + std::to_string(total));
            restoreData();
            boot(crashDay);
            vm().disk.setPowerLossAfter(k);
            EXPECT_EQ(append(c.cardType, kCrashTime, kCrashValue), k == total);

            boot(crashDay);
            const std::int32_t records = readEveryRecord(layout, before.dataName);
            const std::vector<IndexEntry> entries = readEveryEntry(layout, before.indexName);
            EXPECT_EQ(records, (start + std::min(k, recordEnd)) / layout.recordLength());
            EXPECT_EQ(entries.size(), earlierEntries + (k >= entryEnd ? 1 : 0));
            expectEarlierBytesKept(before, layout);

            ASSERT_TRUE(append(c.cardType, kNextTime, kNextValue));
            const std::int32_t grown = readEveryRecord(layout, before.dataName);
            const std::vector<IndexEntry> grownEntries = readEveryEntry(layout, before.indexName);
            EXPECT_EQ(grown, std::max(records, layout.headerRecords) + 1);
            EXPECT_EQ(grownEntries.size(), entries.size() + 1);
            expectNextAppendWhole(layout, grown, grownEntries);
            expectEarlierBytesKept(before, layout);
            if (HasFailure()) {
                return;
            }
        }
    }

    std::optional<Machine> machine_;
    std::unique_ptr<System> system_;
};

TEST_P(AppendCrashTest, PowerLostAtAnyByteOfAnAppendLosesNoStoredRecord) {
    crashAtEveryByte(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AppendKinds, AppendCrashTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.label);
                         });

// What a crash can leave where a record belongs, after two header records
// and one whole record of a DAS-8 file.
class TornRecordTest : public ::testing::Test {
  protected:
    TornRecordTest()
        : home_(MakeTempDirectory("vantrix-torn")), disk_(home_), files_(disk_, errors_, facts_) {}
    ~TornRecordTest() override { fs::remove_all(home_); }

    int openWith(const std::string& tail) {
        const std::vector<std::string> names(17, "Name");
        std::ofstream(home_ / "DS9312mo.ds1", std::ios::binary)
            << NamesRecordText(names) << UnitsRecordText(names) << record("10:00:00") << tail;
        return files_.OpenFile("C:\\DS9312mo.ds1");
    }
    static std::string record(const std::string& time) {
        return DataRecordText("12/01/93", time, std::vector<ChannelEntry>(17));
    }

    fs::path home_;
    Disk disk_;
    FileErrors errors_;
    HostFacts facts_;
    FileServices files_;
};

TEST_F(TornRecordTest, OnlyWholeRecordsAreReadAsData) {
    const std::string next = record("10:01:00");
    const std::size_t length = next.size();
    struct Case {
        const char* what;
        std::string tail;
        std::int32_t wholeRecords;
        bool fourthReads;
    };
    const std::vector<Case> cases = {
        {"a whole fourth record", next + kEndOfFile, 4, true},
        {"nothing after the third", std::string(1, kEndOfFile), 3, false},
        {"the end marker overwritten by the first byte", next.substr(0, 1), 3, false},
        {"a record cut before its line end", next.substr(0, length - 2), 3, false},
        {"a whole record but its line end", next.substr(0, length - 2) + "  ", 4, false},
        {"zeros where the record belongs", std::string(length, '\0'), 4, false},
    };
    for (const Case& c : cases) {
        const int handle = openWith(c.tail);
        ASSERT_GE(handle, 0) << c.what;
        StoredRecord stored;
        EXPECT_EQ(DataRecordCount(files_, kDas8, handle), c.wholeRecords) << c.what;
        EXPECT_EQ(ReadDataRecord(files_, kDas8, handle, 4, stored), c.fourthReads) << c.what;
        EXPECT_TRUE(ReadDataRecord(files_, kDas8, handle, 3, stored)) << c.what;
        EXPECT_EQ(stored.Time, "10:00:00") << c.what;
        files_.CloseFile(handle);
    }
}

}  // namespace
}  // namespace vtx

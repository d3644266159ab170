#pragma once

#include <string>
#include <string_view>

namespace vtx {

// How one card type's records are stored.
struct RecordLayout {
    int cardType;
    std::string_view prefix;     // of data and index file names: "DS"
    std::string_view shortName;  // "Das"
    std::string_view extension;  // of the data file, before the card digit: ".ds"
    int channels;
    int headerRecords;

    // 11-character date and time fields, one per channel, and the line end.
    int recordLength() const { return kFieldWidth * (2 + channels) + 2; }

    static constexpr int kFieldWidth = 11;
};

// The layout of a card type numbered 1..5 or 7; nullptr for any other.
const RecordLayout* RecordLayoutOf(int cardType);

// The card digit is the last digit of the card number.
std::string CardDigit(int card);
// MonthDir + prefix + file code + extension + card digit ("DS9312mo.ds1").
std::string DataFileName(const RecordLayout& layout, std::string_view monthDir,
                         std::string_view fileCode, int card);
// The month directory a file code names: DataDir + "ym" + yymm + "\\".
std::string MonthDirOfCode(std::string_view dataDir, std::string_view fileCode);
// DataDir + prefix + "Index." + card digit ("DSIndex.1").
std::string IndexFileName(const RecordLayout& layout, std::string_view dataDir, int card);

}  // namespace vtx

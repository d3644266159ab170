/*
 * Maps a card type to the fixed description of its files and builds data file, index and month
 * directory names from it. The parts are joined as given, so a directory must arrive with its
 * trailing separator.
 */
#include "storage/record_layout.h"

#include <array>

#include "config/point_records.h"

namespace vtx {

namespace {

constexpr std::array<RecordLayout, 6> kRecordLayouts = {{
    {card_type::kDas8, "DS", "Das", ".ds", 17, 2},
    {card_type::kExp16, "EX", "Exp", ".ex", 16, 2},
    {card_type::kPio, "PI", "Pio", ".PI", 24, 2},
    {card_type::kCtm05, "CT", "Ctm", ".ct", 5, 2},
    {card_type::kMtherm20, "MT", "MTh", ".mt", 20, 2},
    {card_type::kResultants, "RS", "Res", ".rs", 16, 1},
}};

}  // namespace

// The pointer leads into the static table, so a caller may keep it and must not free it.
const RecordLayout* RecordLayoutOf(int cardType) {
    for (const RecordLayout& layout : kRecordLayouts) {
        if (layout.cardType == cardType) {
            return &layout;
        }
    }
    return nullptr;
}

std::string CardDigit(int card) {
    // The digit needs a non-negative remainder: -12 is negated and gives "2", as 12 does, so both
    // name the same files.
    const int digit = card < 0 ? -card % 10 : card % 10;
    return std::string(1, static_cast<char>('0' + digit));
}

std::string DataFileName(const RecordLayout& layout, std::string_view monthDir,
                         std::string_view fileCode, int card) {
    return std::string(monthDir) + std::string(layout.prefix) + std::string(fileCode) +
           std::string(layout.extension) + CardDigit(card);
}

std::string IndexFileName(const RecordLayout& layout, std::string_view dataDir, int card) {
    return std::string(dataDir) + std::string(layout.prefix) + "Index." + CardDigit(card);
}

std::string MonthDirOfCode(std::string_view dataDir, std::string_view fileCode) {
    // Only the first four characters count: "9312mo" gives "ym9312" and the separator.
    return std::string(dataDir) + "ym" + std::string(fileCode.substr(0, 4)) + "\\";
}

}  // namespace vtx

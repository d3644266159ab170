/*
 * Finds where a named section lies in the forms file or in a test's configuration file, as a range
 * of 10-byte blocks. The fixed table pairs each name with an optional form range and a span over
 * record ranges, which are the constant arrays above it. SectionTable finds the row by name, then
 * takes its form range or lets recordPlace choose a record range by instance. A name or instance
 * without a place gives an empty result, and nothing here opens a file.
 */
#include "formats/section_table.h"

#include <array>
#include <cctype>

namespace vtx {

namespace {

template <std::size_t N>
using Ranges = std::array<BlockRange, N>;

// Record places in the configuration file, first and last block inclusive. Together these arrays
// cover blocks 1 to 3754 without a gap or overlap, so making one range longer moves all that
// follow. Block 9 starts at byte 80.
constexpr Ranges<4> kCtmIn{{{1, 8}, {9, 16}, {17, 24}, {25, 32}}};
constexpr Ranges<1> kCtrEqu{{{33, 670}}};
constexpr Ranges<1> kCtrlIn{{{671, 721}}};
constexpr Ranges<1> kCtrOnOff{{{722, 1183}}};
constexpr Ranges<1> kCtrProp{{{1184, 1493}}};
constexpr Ranges<4> kDasIn{{{1494, 1506}, {1507, 1519}, {1520, 1532}, {1533, 1545}}};
constexpr Ranges<1> kEpTotal{{{1546, 1546}}};
constexpr Ranges<4> kExpIn{{{1547, 1559}, {1560, 1572}, {1573, 1585}, {1586, 1598}}};
constexpr Ranges<1> kGenInf{{{1599, 1617}}};
constexpr Ranges<1> kGphName{{{1618, 1618}}};
constexpr Ranges<1> kGphNmRt{{{1619, 1619}}};
constexpr Ranges<4> kMao8In{{{1620, 1628}, {1629, 1637}, {1638, 1646}, {1647, 1655}}};
constexpr Ranges<1> kMbusTot{{{1656, 1656}}};
constexpr Ranges<4> kMth20In{{{1657, 1674}, {1675, 1692}, {1693, 1710}, {1711, 1728}}};
constexpr Ranges<4> kPioIn{{{1729, 1749}, {1750, 1770}, {1771, 1791}, {1792, 1812}}};
constexpr Ranges<1> kPrnPage{{{1813, 1815}}};
constexpr Ranges<1> kPrtSet{{{1816, 1820}}};
constexpr Ranges<1> kResIn{{{1821, 1930}}};
constexpr Ranges<2> kRltmTab{{{1931, 1932}, {1933, 1934}}};
constexpr Ranges<1> kScrnLis{{{1935, 1948}}};
constexpr Ranges<1> kTabSet{{{1949, 1953}}};
constexpr Ranges<1> kClock{{{1954, 1957}}};
constexpr Ranges<1> kDemoStat{{{1958, 1963}}};
constexpr Ranges<1> kCtrlAdd{{{1964, 1986}}};
constexpr Ranges<1> kPtParam{{{1987, 3693}}};
constexpr Ranges<1> kPtListIn{{{3694, 3697}}};
constexpr Ranges<1> kUsPtDat{{{3698, 3744}}};
constexpr Ranges<1> kTransfer{{{3745, 3754}}};

// For sections that have a form but no records; asking for their configuration place finds
// nothing.
constexpr std::span<const BlockRange> kNone{};

// The form ranges also follow one another without gaps, from 1 to 13567. The record spans point
// into the arrays above, which live as long as the program, so rows can be handed out freely.
constexpr SectionPlace kSections[] = {
    {"CTMIN", BlockRange{1, 445}, kCtmIn},
    {"CTMOUT", BlockRange{446, 516}, kNone},
    {"CTREQU", BlockRange{517, 828}, kCtrEqu},
    {"CTRLIN", BlockRange{829, 2445}, kCtrlIn},
    {"CTRONOFF", BlockRange{2446, 2848}, kCtrOnOff},
    {"CTRPROP", BlockRange{2849, 3112}, kCtrProp},
    {"DASIN", BlockRange{3113, 3461}, kDasIn},
    {"DASOUT", BlockRange{3462, 3686}, kNone},
    {"DISPAS", BlockRange{3687, 4538}, kNone},
    {"EPTOTAL", BlockRange{4539, 4557}, kEpTotal},
    {"EXPIN", BlockRange{4558, 4909}, kExpIn},
    {"EXPOUT", BlockRange{4910, 5121}, kNone},
    {"GENINF", BlockRange{5122, 5714}, kGenInf},
    {"GPHNAME", BlockRange{5715, 5745}, kGphName},
    {"GPHNMRT", BlockRange{5746, 5776}, kGphNmRt},
    {"GPHSET", BlockRange{5777, 6256}, kNone},
    {"GPHSETI", BlockRange{6257, 6569}, kNone},
    {"MAO8IN", BlockRange{6570, 6885}, kMao8In},
    {"MAOOUT", BlockRange{6886, 6994}, kNone},
    {"MBUSTOT", BlockRange{6995, 7025}, kMbusTot},
    {"MTH20IN", BlockRange{7026, 7678}, kMth20In},
    {"MTHOUT", BlockRange{7679, 7941}, kNone},
    {"PIOIN", BlockRange{7942, 8399}, kPioIn},
    {"PIOOUT", BlockRange{8400, 8713}, kNone},
    {"PRNPAGE", BlockRange{8714, 8919}, kPrnPage},
    {"PRTSET", BlockRange{8920, 9072}, kPrtSet},
    {"RESIN", BlockRange{9073, 10211}, kResIn},
    {"RESOUT", BlockRange{10212, 10423}, kNone},
    {"RLTMTAB", BlockRange{10424, 10452}, kRltmTab},
    {"SCRNLIS", BlockRange{10453, 10604}, kScrnLis},
    {"TABSET", BlockRange{10605, 10794}, kTabSet},
    {"PTLST", BlockRange{10795, 11441}, kNone},
    {"CLOCK", BlockRange{11442, 11484}, kClock},
    {"DEMOSTAT", std::nullopt, kDemoStat},
    {"CTRLADD", std::nullopt, kCtrlAdd},
    {"PTPARAM", BlockRange{11485, 11647}, kPtParam},
    {"PTPARAMD", BlockRange{11648, 11747}, kNone},
    {"CTREQUD", BlockRange{11748, 12011}, kNone},
    {"PTLISTIN", BlockRange{12012, 12086}, kPtListIn},
    {"PTLSTFL", BlockRange{12087, 12938}, kNone},
    {"USERPTS", BlockRange{12939, 13483}, kNone},
    {"USPTDAT", std::nullopt, kUsPtDat},
    {"TRANSFER", BlockRange{13484, 13567}, kTransfer},
};

// Folds the case of the given name alone, which is why the names in the table must be in upper
// case.
bool sameName(std::string_view upper, std::string_view given) {
    if (upper.size() != given.size()) {
        return false;
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // toupper is undefined for negative values, hence the cast to an unsigned byte.
        if (upper[i] != std::toupper(static_cast<unsigned char>(given[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<BlockRange> recordPlace(const SectionPlace& section, int instance) {
    if (section.records.empty()) {
        return std::nullopt;
    }
    // A section with one range ignores the instance, so 0 or 7 answers the same as 1.
    if (section.records.size() == 1) {
        return section.records.front();
    }
    // With several ranges the instance counts from 1: "CTMIN" with instance 3 gives blocks 17 to
    // 24, while 0 or 5 gives nothing.
    if (instance < 1 || instance > static_cast<int>(section.records.size())) {
        return std::nullopt;
    }
    return section.records[static_cast<std::size_t>(instance - 1)];
}

}  // namespace

std::span<const SectionPlace> Sections() {
    return kSections;
}

// The pointer refers to the constant table, so it stays valid and is not the caller's to free.
const SectionPlace* FindSection(std::string_view name) {
    for (const SectionPlace& section : kSections) {
        if (sameName(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

std::optional<BlockRange> SectionTable(std::string_view name, SectionLayout layout, int instance) {
    const SectionPlace* section = FindSection(name);
    if (!section) {
        return std::nullopt;
    }
    // The instance plays no part for a form. A section without one falls through to its records,
    // where the instance counts again if there are several ranges.
    if (layout == SectionLayout::FormsFile && section->form) {
        return section->form;
    }
    return recordPlace(*section, instance);
}

}  // namespace vtx

/*
 * Keeps numbered 16-bit graph values behind range-checked access and refills them for a new graph.
 * The refill goes in layers, each written over the one before: zeros, the table of defaults, then
 * the adapter code and the one value carried over.
 */
#include "graphs/graph_settings.h"

#include <algorithm>
#include <limits>

namespace vtx {

namespace {

struct DefaultEntry {
    int number;
    int value;
};

// Entries not named here start at 0: among them the plot area (37 to 40),
// which the graph sets by screen mode while entry 37 is 0.
constexpr DefaultEntry kDefaults[] = {
    {1, -1},  {2, 3},   {3, -1},     {4, -1},  {5, -1},  {7, 5},   {9, 9},   {10, 80}, {11, 60},
    {12, -1}, {13, -1}, {16, -1},    {17, -1}, {21, -1}, {22, 1},  {23, -1}, {24, 90}, {25, 1},
    {26, 25}, {28, 1},  {29, 30000}, {47, 2},  {48, 2},  {54, -1}, {55, 14}, {57, 7},  {63, -1},
};

constexpr int kKeptEntry = 32;

}  // namespace

int GraphSettings::entry(int number) const {
    if (number < 1 || number > kEntries) {
        return 0;
    }
    // Numbers count from 1, so entry 63 is the last place, index 62.
    return entries_[static_cast<std::size_t>(number - 1)];
}

void GraphSettings::set(int number, int value) {
    if (number < 1 || number > kEntries) {
        return;
    }
    using Limits = std::numeric_limits<std::int16_t>;
    // Held at the limits before narrowing: 40000 is stored as 32767 instead of wrapping to a
    // negative number.
    entries_[static_cast<std::size_t>(number - 1)] =
        static_cast<std::int16_t>(std::clamp<int>(value, Limits::min(), Limits::max()));
}

// Resets the numbered entries alone; Y limits, titles, channel colours and label digits stay as
// they were.
void SetDefaultGraphSettings(GraphSettings& settings, int adapterCode) {
    // Must be read before the loop below clears it.
    const int kept = settings.entry(kKeptEntry);
    for (int number = 1; number <= GraphSettings::kEntries; ++number) {
        settings.set(number, 0);
    }
    for (const DefaultEntry& entry : kDefaults) {
        settings.set(entry.number, entry.value);
    }
    settings.set(graph_entry::kScreenMode, adapterCode);
    settings.set(kKeptEntry, kept);
}

}  // namespace vtx

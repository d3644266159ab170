/*
 * Keeps a sliding window of graph points and estimates whether the tables for them fit in memory.
 */
#include "graphs/graph_points.h"

#include <cstddef>

namespace vtx {

GraphPoints::GraphPoints(int channels)
    : names(static_cast<std::size_t>(channels)), values(static_cast<std::size_t>(channels)) {}

void GraphPoints::add(const std::vector<double>& point, const std::string& date,
                      const std::string& time, int most) {
    // Taken before dates changes, since count() reads it. The second test keeps erase off empty
    // vectors when most is 0.
    const bool full = count() >= most && count() > 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::vector<double>& line = values[k];
        if (full) {
            line.erase(line.begin());
        }
        // A missing value becomes 0.0, so each channel stays as long as dates.
        line.push_back(k < point.size() ? point[k] : 0.0);
    }
    if (full) {
        dates.erase(dates.begin());
        times.erase(times.begin());
    }
    dates.push_back(date);
    times.push_back(time);
}

bool GraphPointsFit(int points, int channels, std::int64_t freeMemory) {
    constexpr std::int64_t kReserve = 12000;
    constexpr int kFewLabelsAbove = 50;
    const std::int64_t values = static_cast<std::int64_t>(points) * channels;
    const std::int64_t labels = points > kFewLabelsAbove ? 5 : points;
    const std::int64_t tables = values * 4 + labels * 16;
    const std::int64_t descriptors = (values + labels + 1) * 7 + 90;
    // For 100 points and 2 channels, tables are 880 bytes and descriptors 1532, so more than 13532
    // bytes must be free.
    return freeMemory > tables && freeMemory - kReserve > descriptors;
}

}  // namespace vtx

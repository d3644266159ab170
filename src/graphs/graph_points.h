#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtx {

// The points of a graph: a value per point and channel, and the date
// ("mm/dd/yy") and time ("hh:mm:ss") of each point for the X labels.
struct GraphPoints {
    std::vector<std::string> names;           // per channel
    std::vector<std::vector<double>> values;  // [channel][point]
    std::vector<std::string> dates;
    std::vector<std::string> times;

    explicit GraphPoints(int channels = 0);
    int channels() const { return static_cast<int>(values.size()); }
    int count() const { return static_cast<int>(dates.size()); }
    // Appends one point while fewer than `most` are held; when full the
    // points move one place left and the new one goes last.
    void add(const std::vector<double>& point, const std::string& date, const std::string& time,
             int most);
};

// Whether the point and label tables of a graph fit in the free memory
// beside the program's 12000-byte reserve: 4 bytes a value and 16 a label
// (one per point, or 5 beyond 50 points), and (values + labels + 1) x 7 +
// 90 bytes of their descriptors.
bool GraphPointsFit(int points, int channels, std::int64_t freeMemory);

}  // namespace vtx

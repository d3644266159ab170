#include "graphs/graph_points.h"

#include <cstddef>

namespace vtx {

GraphPoints::GraphPoints(int channels)
    : names(static_cast<std::size_t>(channels)), values(static_cast<std::size_t>(channels)) {}

void GraphPoints::add(const std::vector<double>& point, const std::string& date,
                      const std::string& time, int most) {
    const bool full = count() >= most && count() > 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::vector<double>& line = values[k];
        if (full) {
            line.erase(line.begin());
        }
        line.push_back(k < point.size() ? point[k] : 0.0);
    }
    if (full) {
        dates.erase(dates.begin());
        times.erase(times.begin());
    }
    dates.push_back(date);
    times.push_back(time);
}

}  // namespace vtx

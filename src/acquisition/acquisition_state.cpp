#include "acquisition/acquisition_state.h"

#include <algorithm>
#include <numeric>

namespace vtx {

void CycleGapHistory::Push(std::int32_t seconds) {
    std::shift_right(gaps_.begin(), gaps_.end(), 1);
    gaps_.front() = seconds;
}

double CycleGapHistory::SecondsOverNewest(int count) const {
    if (count <= 0) {
        return 0.0;
    }
    const int kept = std::min(count, kEntries);
    const double seconds = std::accumulate(gaps_.begin(), gaps_.begin() + kept, 0.0,
                                           [](double sum, std::int32_t gap) { return sum + gap; });
    // Beyond the history the older gaps are taken as long as the known ones
    // on average: the best estimate without keeping a longer history.
    return count > kEntries ? seconds * count / kEntries : seconds;
}

}  // namespace vtx

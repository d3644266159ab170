#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "acquisition/drivers/card_settings.h"
#include "acquisition/point_processor.h"

namespace vtx::testing {

// What a driver's pass hands its caller, recorded for the driver tests: every
// reading given to the point processor and every message, with the sampling
// divisors, the demo number and the operator's answer the test sets.
template <int Slots>
struct DriverRecorder {
    struct Processed {
        int slot;
        float reading;
        bool delta;
    };
    struct Reported {
        std::string text;
        int kind;
    };

    // Services of the process / interval / uniform / report kind. A processed
    // reading is added to the slot's full value.
    template <typename Services>
    Services recordingServices() {
        return {
            [this](int slot, float reading, bool delta, PointValues& values) {
                processed.push_back({slot, reading, delta});
                values.Full += reading;
            },
            [this](int slot) { return intervals.at(slot); },
            [this] { return uniform; },
            [this](std::string_view text, int kind) {
                reports.push_back({std::string(text), kind});
                return escape;
            },
        };
    }

    Numbered<int, Slots> intervals{1};
    double uniform = 0.0;
    bool escape = false;  // the operator leaves every message with Esc
    std::vector<Processed> processed;
    std::vector<Reported> reports;
};

}  // namespace vtx::testing

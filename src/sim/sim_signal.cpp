#include "sim/sim_signal.h"

#include <cmath>
#include <numbers>

#include "sim/sim_plant.h"

namespace vtx {

// The phase is taken within one period first: seconds over a very short
// period would overflow to infinity, whose sine is no number at all.
double SimSignalValue(const SimSignal& signal, double seconds) {
    if (signal.shape == SimSignal::Shape::Plant) {
        return signal.plant ? signal.plant->valueAt(seconds) : signal.centre;
    }
    if (signal.shape == SimSignal::Shape::Constant || signal.period <= 0.0) {
        return signal.centre;
    }
    const double phase = std::fmod(seconds, signal.period) / signal.period;
    return signal.centre + signal.amplitude * std::sin(2.0 * std::numbers::pi * phase);
}

}  // namespace vtx

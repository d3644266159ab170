#include "sim/sim_signal.h"

#include <cmath>
#include <numbers>

namespace vtx {

double SimSignalValue(const SimSignal& signal, double seconds) {
    if (signal.shape == SimSignal::Shape::Constant || signal.period <= 0.0) {
        return signal.centre;
    }
    return signal.centre +
           signal.amplitude * std::sin(2.0 * std::numbers::pi * seconds / signal.period);
}

}  // namespace vtx

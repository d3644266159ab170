#pragma once

#include <memory>
#include <string>

namespace vtx {

class SimPlant;

// A simulated quantity as a function of time: volts on an input, degrees at
// a thermocouple, and so on in the units of whoever reads it.
struct SimSignal {
    enum class Shape { Constant, Sine, Plant };

    SimSignal() = default;
    SimSignal(Shape shape, double centre, double amplitude = 0.0, double period = 60.0)
        : shape(shape), centre(centre), amplitude(amplitude), period(period) {}

    Shape shape = Shape::Constant;
    double centre = 0.0;     // the constant level, or the sine's mid level
    double amplitude = 0.0;  // sine only
    double period = 60.0;    // s, sine only; 0 or below holds the centre
    // Plant only: the process of that name gives the value; until the cards
    // are installed it has none, and the signal holds the centre.
    std::string plantName;
    std::shared_ptr<SimPlant> plant;
};

// The signal's value `seconds` after local midnight of the clock's day 0.
double SimSignalValue(const SimSignal& signal, double seconds);

}  // namespace vtx

#include "graphs/y_scale.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "formats/field_codec.h"
#include "support/number_text.h"

namespace vtx {

namespace {

struct NiceRow {
    double bound;
    bool inclusive;  // "up to" the bound, else "below" it
    double increment;
    int digitPosition;
};

constexpr NiceRow kNiceRows[] = {
    {0.0009, true, 0.00001, 5},
    {0.009, true, 0.0001, 4},
    {0.09, true, 0.001, 3},
    {0.9, true, 0.01, 2},
    {9, true, 0.1, 1},
    {99, true, 1, -1},
    {999, true, 10, -2},
    {9999, true, 100, -3},
    {99999, true, 1000, -4},
    {999999, false, 10000, -5},
    {9999999, false, 100000, -6},
    {99999999, false, 1000000, -7},
    {999999999, false, 10000000, -8},
};

// A digit position of 5 marks the row whose ranges are too fine to round.
constexpr int kNoRoundingPosition = 5;
// A limit is moved at most this many increments: the digit looked for comes
// within twenty, so more means the text can never show it.
constexpr int kMostSteps = 1000;

enum class Direction { Up, Down };

// The limit's text as the program writes values, with the decimal point the
// rounding counts from.
std::string limitText(double value, Direction direction) {
    std::string text = Str(static_cast<float>(value));
    const bool positive = value > 0;
    if (text.find('.') == std::string::npos && (direction == Direction::Down || positive)) {
        text += '.';
    }
    return text;
}

// The value of the text cut after its rounding digit when that digit is 0
// or 5; none otherwise.
std::optional<double> cutAtDigit(const std::string& text, int digitPosition) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return std::nullopt;
    }
    long place = static_cast<long>(point) + 1 + digitPosition;  // from 1
    if (place < 1) {
        place = (text[0] >= '1' && text[0] <= '9') ? 1 : 2;
    }
    if (place > static_cast<long>(text.size())) {
        return std::nullopt;
    }
    const char digit = text[static_cast<std::size_t>(place - 1)];
    // The sign's place stands left of every digit, where the value has a 0:
    // so 0 keeps its limit instead of moving a whole increment away.
    if ((digit == ' ' || digit == '-') && place < static_cast<long>(point) + 1) {
        return 0.0;
    }
    if (digit != '0' && digit != '5') {
        return std::nullopt;
    }
    std::string cut = text.substr(0, static_cast<std::size_t>(place));
    if (digitPosition < -1) {
        const long zeros = static_cast<long>(point) - place;
        cut.append(static_cast<std::size_t>(std::max(0L, zeros)), '0');
    }
    return ParseNumber(cut);
}

double roundLimit(double limit, const NiceStep& step, Direction direction) {
    const double move = direction == Direction::Up ? step.increment : -step.increment;
    double value = limit;
    for (int steps = 0; steps < kMostSteps; ++steps) {
        const std::string text = limitText(value, direction);
        if (text.find('E') != std::string::npos) {
            return limit + move;
        }
        const std::optional<double> cut = cutAtDigit(text, step.digitPosition);
        if (cut && (direction == Direction::Up ? *cut >= limit : *cut <= limit)) {
            return *cut;
        }
        value += move;
    }
    return limit;
}

}  // namespace

YLimits OpenYLimits(YLimits limits) {
    if (limits.minimum > limits.maximum) {
        std::swap(limits.minimum, limits.maximum);
    }
    if (limits.minimum == limits.maximum) {
        const double size = std::fabs(limits.minimum);
        if (size == 0) {
            return {-1, 1};
        }
        return {limits.minimum - size * 0.1, limits.maximum + size * 0.1};
    }
    return limits;
}

YLimits AutoscaleY(std::span<const double> values, YLimits limits, bool first) {
    if (values.empty()) {
        return OpenYLimits(limits);
    }
    if (first) {
        limits = {values.front(), values.front()};
    }
    double smallest = values.front();
    double largest = values.front();
    for (const double v : values) {
        const double d = std::fabs(v - limits.minimum);
        if (v + 0.1 * d > limits.maximum) {
            limits.maximum = v + 0.1 * d;
        }
        if (v - 0.1 * d < limits.minimum) {
            limits.minimum = v - 0.1 * d;
        }
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    const double span = largest - smallest;
    limits.minimum = std::max(limits.minimum, smallest - span);
    limits.maximum = std::min(limits.maximum, largest + span);
    return OpenYLimits(limits);
}

NiceStep NiceStepOf(double range) {
    for (const NiceRow& row : kNiceRows) {
        if (row.inclusive ? range <= row.bound : range < row.bound) {
            return {row.increment, row.digitPosition, row.digitPosition != kNoRoundingPosition};
        }
    }
    return {};
}

int RoundYLimits(YLimits& limits) {
    const NiceStep step = NiceStepOf(limits.maximum - limits.minimum);
    if (step.rounds) {
        limits.maximum = roundLimit(limits.maximum, step, Direction::Up);
        limits.minimum = roundLimit(limits.minimum, step, Direction::Down);
    }
    return step.digitPosition;
}

}  // namespace vtx

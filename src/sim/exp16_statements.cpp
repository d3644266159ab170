#include "sim/exp16_statements.h"

#include <algorithm>
#include <array>

namespace vtx {

namespace {

constexpr std::array<std::string_view, 6> kTypes = {"E", "J", "K", "R", "S", "T"};

bool typeStatement(const SimWords& words, SimExp16Settings& card) {
    if (words.size() != 2 || std::find(kTypes.begin(), kTypes.end(), words[1]) == kTypes.end()) {
        return false;
    }
    card.type = words[1];
    return true;
}

bool gainStatement(const SimWords& words, SimExp16Settings& card) {
    const std::optional<double> gain = words.size() == 2 ? SimReal(words[1]) : std::nullopt;
    if (!gain || *gain < 0.0) {
        return false;
    }
    card.gain = *gain;
    return true;
}

bool coldJunctionStatement(const SimWords& words, SimExp16Settings& card) {
    const std::optional<SimSignal> signal = SimSignalOf(words, 1);
    if (!signal) {
        return false;
    }
    card.coldJunction = *signal;
    return true;
}

std::optional<SimExp16Settings::Channel::Kind> kindOf(const std::string& word) {
    if (word == "temperature") {
        return SimExp16Settings::Channel::Kind::Temperature;
    }
    if (word == "volts") {
        return SimExp16Settings::Channel::Kind::Volts;
    }
    return std::nullopt;
}

bool channelStatement(const SimWords& words, SimExp16Settings& card) {
    const std::optional<std::size_t> channel =
        words.size() >= 3 ? SimNumbered(words[1], SimExp16Settings::kChannels) : std::nullopt;
    const std::optional<SimExp16Settings::Channel::Kind> kind =
        channel ? kindOf(words[2]) : std::nullopt;
    const std::optional<SimSignal> signal = kind ? SimSignalOf(words, 3) : std::nullopt;
    if (!signal) {
        return false;
    }
    card.channels.at(*channel) = {*kind, *signal};
    return true;
}

bool faultStatement(const SimWords& words, SimExp16Settings& card) {
    if (words.size() != 2 || words[1] != "absent") {
        return false;
    }
    card.absent = true;
    return true;
}

constexpr SimStatement<SimExp16Settings> kStatements[] = {
    {"type", typeStatement},
    {"gain", gainStatement},
    {"cold-junction", coldJunctionStatement},
    {"channel", channelStatement},
    {"fault", faultStatement},
};

}  // namespace

std::string OpenSimExp16(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    const std::optional<int> base = words.size() == 3 ? SimInteger(words[1]) : std::nullopt;
    const std::optional<int> input = base ? SimInteger(words[2]) : std::nullopt;
    if (!input || *base < 1 || *base > 0xFFF8 || *input < 1 ||
        *input > SimDas8Settings::kChannels) {
        return "an EXP-16 needs the DAS-8 base address (1 to 0xFFF8) and the input (1 to 8)";
    }
    config.exp16.push_back({*base, *input, {}});
    lines = SimCardStatements(config.exp16, config.exp16.size() - 1, kStatements);
    return {};
}

}  // namespace vtx

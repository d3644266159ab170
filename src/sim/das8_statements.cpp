#include "sim/das8_statements.h"

namespace vtx {

namespace {

// The ports the card takes from its base address.
constexpr int kPorts = 8;

bool channelStatement(const SimWords& words, SimDas8Settings& card) {
    const std::optional<std::size_t> channel =
        words.size() >= 2 ? SimNumbered(words[1], SimDas8Settings::kChannels) : std::nullopt;
    const std::optional<SimSignal> signal = channel ? SimSignalOf(words, 2) : std::nullopt;
    if (!signal) {
        return false;
    }
    card.signals.at(*channel) = *signal;
    return true;
}

bool counterStatement(const SimWords& words, SimDas8Settings& card) {
    const std::optional<std::size_t> counter =
        words.size() == 4 && words[2] == "rate" ? SimNumbered(words[1], SimDas8Settings::kCounters)
                                                : std::nullopt;
    const std::optional<double> rate = counter ? SimReal(words[3]) : std::nullopt;
    if (!rate || *rate < 0.0) {
        return false;
    }
    card.eventRates.at(*counter) = *rate;
    return true;
}

bool inputStatement(const SimWords& words, SimDas8Settings& card) {
    constexpr int kInputs = 3;
    const std::optional<std::size_t> input =
        words.size() == 3 ? SimNumbered(words[1], kInputs) : std::nullopt;
    if (!input || (words[2] != "on" && words[2] != "off")) {
        return false;
    }
    const int bit = 1 << *input;
    card.inputs = words[2] == "on" ? card.inputs | bit : card.inputs & ~bit;
    return true;
}

bool busyReadsStatement(const SimWords& words, SimDas8Settings& card) {
    const std::optional<int> reads = words.size() == 2 ? SimInteger(words[1]) : std::nullopt;
    if (!reads || *reads < 0) {
        return false;
    }
    card.busyReads = *reads;
    return true;
}

bool faultStatement(const SimWords& words, SimDas8Settings& card) {
    if (words.size() == 2 && words[1] == "busy") {
        card.busyNeverClears = true;
        return true;
    }
    if (words.size() == 2 && words[1] == "absent") {
        card.absent = true;
        return true;
    }
    const std::optional<int> bits = words.size() == 3 ? SimInteger(words[2]) : std::nullopt;
    if (!bits || *bits < 0 || *bits > 0x0FFF) {
        return false;
    }
    if (words[1] == "stuck-high") {
        card.stuckHigh = static_cast<std::uint16_t>(*bits);
        return true;
    }
    if (words[1] == "stuck-low") {
        card.stuckLow = static_cast<std::uint16_t>(*bits);
        return true;
    }
    return false;
}

constexpr SimStatement<SimDas8Settings> kStatements[] = {
    {"channel", channelStatement},      {"counter", counterStatement}, {"input", inputStatement},
    {"busy-reads", busyReadsStatement}, {"fault", faultStatement},
};

}  // namespace

std::string OpenSimDas8(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    std::string error;
    const std::optional<int> base = SimBaseAddress(words, "a DAS-8", kPorts, error);
    if (!base) {
        return error;
    }
    config.das8.push_back({*base, {}});
    lines = SimCardStatements(config.das8, config.das8.size() - 1, kStatements);
    return {};
}

}  // namespace vtx

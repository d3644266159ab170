#include "sim/ctm05_statements.h"

namespace vtx {

namespace {

// The ports the card takes from its base address.
constexpr int kPorts = 2;

bool counterStatement(const SimWords& words, SimCtm05Settings& card) {
    const std::optional<std::size_t> counter =
        words.size() == 4 && words[2] == "rate" ? SimNumbered(words[1], SimCtm05Settings::kCounters)
                                                : std::nullopt;
    const std::optional<double> rate = counter ? SimReal(words[3]) : std::nullopt;
    if (!rate || *rate < 0.0) {
        return false;
    }
    card.eventRates.at(*counter) = *rate;
    return true;
}

bool faultStatement(const SimWords& words, SimCtm05Settings& card) {
    if (words.size() == 2 && words[1] == "absent") {
        card.absent = true;
        return true;
    }
    const std::optional<std::size_t> counter =
        words.size() == 3 && words[1] == "stuck"
            ? SimNumbered(words[2], SimCtm05Settings::kCounters)
            : std::nullopt;
    if (!counter) {
        return false;
    }
    card.stuck.at(*counter) = true;
    return true;
}

constexpr SimStatement<SimCtm05Settings> kStatements[] = {
    {"counter", counterStatement},
    {"fault", faultStatement},
};

}  // namespace

std::string OpenSimCtm05(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    std::string error;
    const std::optional<int> base = SimBaseAddress(words, "a CTM-05", kPorts, error);
    if (!base) {
        return error;
    }
    config.ctm05.push_back({*base, {}});
    lines = SimCardStatements(config.ctm05, config.ctm05.size() - 1, kStatements);
    return {};
}

}  // namespace vtx

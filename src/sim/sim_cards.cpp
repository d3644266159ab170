#include "sim/sim_cards.h"

#include <fstream>
#include <sstream>

#include "sim/das8_statements.h"
#include "sim/sim_statements.h"

namespace vtx {

namespace {

// A card line: the word that opens a card of the kind, and the opener that
// adds the card to the description and takes the lines after it.
struct SimCardKind {
    std::string_view word;
    std::string (*open)(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);
};

constexpr SimCardKind kSimCardKinds[] = {
    {"das8", OpenSimDas8},
};

// An empty text when the line was taken.
std::string applyLine(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    for (const SimCardKind& kind : kSimCardKinds) {
        if (words[0] == kind.word) {
            return kind.open(words, config, lines);
        }
    }
    if (!lines) {
        return "\"" + words[0] + "\" before any card";
    }
    return lines(words);
}

}  // namespace

std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error) {
    SimCardsConfig config;
    SimCardLines lines;
    int lineNumber = 0;
    std::istringstream input{std::string(text)};
    for (std::string line; std::getline(input, line);) {
        ++lineNumber;
        const SimWords words = SimWordsOf(line);
        if (words.empty()) {
            continue;
        }
        const std::string fault = applyLine(words, config, lines);
        if (!fault.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + fault;
            return std::nullopt;
        }
    }
    return config;
}

SimCardsConfig DefaultSimCards(const SimCardPlaces& places) {
    constexpr double kAmplitude = 2.0;    // V
    constexpr double kPeriodStep = 60.0;  // s: input n swings once in n minutes
    constexpr double kEventsPerSecond = 1.0;
    SimCardsConfig config;
    for (const int base : places.das8Bases) {
        if (base < 1) {
            continue;
        }
        SimDas8Settings card;
        for (std::size_t channel = 0; channel < card.signals.size(); ++channel) {
            card.signals[channel] = {SimSignal::Shape::Sine, 0.0, kAmplitude,
                                     kPeriodStep * static_cast<double>(channel + 1)};
        }
        card.eventRates.fill(kEventsPerSecond);
        config.das8.push_back({base, card});
    }
    return config;
}

std::optional<SimCardsConfig> LoadSimCards(const std::filesystem::path& installDir,
                                           const SimCardPlaces& places, std::string& error) {
    const std::filesystem::path path = installDir / kSimCardsFile;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return DefaultSimCards(places);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::optional<SimCardsConfig> config = ParseSimCards(text.str(), error);
    if (!config) {
        error = path.string() + ": " + error;
    }
    return config;
}

SimCards InstallSimCards(SimBus& bus, const Clock& clock, const SimCardsConfig& config) {
    SimCards cards;
    for (const SimCardsConfig::Das8& card : config.das8) {
        cards.das8.push_back(std::make_unique<SimDas8>(bus, clock, card.base, card.settings));
    }
    return cards;
}

}  // namespace vtx

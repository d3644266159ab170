#include "sim/sim_cards.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vtx {

namespace {

using Words = std::vector<std::string>;

Words wordsOf(std::string_view line) {
    line = line.substr(0, line.find('#'));
    Words words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::optional<int> integerOf(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> realOf(std::string_view text) {
    double value = 0.0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A number 1..last, as the operator counts inputs and counters.
std::optional<std::size_t> numberedOf(std::string_view text, int last) {
    const std::optional<int> number = integerOf(text);
    if (!number || *number < 1 || *number > last) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*number - 1);
}

// Each statement sets one thing of the open card; false when it does not fit.
bool channelStatement(const Words& words, SimDas8Settings& card) {
    const std::optional<std::size_t> channel =
        words.size() >= 3 ? numberedOf(words[1], SimDas8Settings::kChannels) : std::nullopt;
    if (!channel) {
        return false;
    }
    SimSignal& signal = card.signals.at(*channel);
    if (words[2] == "constant" && words.size() == 4) {
        const std::optional<double> volts = realOf(words[3]);
        signal = {SimSignal::Shape::Constant, volts.value_or(0.0), 0.0, 0.0};
        return volts.has_value();
    }
    if (words[2] == "sine" && (words.size() == 5 || words.size() == 6)) {
        const std::optional<double> amplitude = realOf(words[3]);
        const std::optional<double> period = realOf(words[4]);
        const std::optional<double> centre = words.size() == 6 ? realOf(words[5]) : 0.0;
        if (!amplitude || !period || !centre) {
            return false;
        }
        signal = {SimSignal::Shape::Sine, *centre, *amplitude, *period};
        return true;
    }
    return false;
}

bool counterStatement(const Words& words, SimDas8Settings& card) {
    const std::optional<std::size_t> counter =
        words.size() == 4 && words[2] == "rate" ? numberedOf(words[1], SimDas8Settings::kCounters)
                                                : std::nullopt;
    const std::optional<double> rate = counter ? realOf(words[3]) : std::nullopt;
    if (!rate || *rate < 0.0) {
        return false;
    }
    card.eventRates.at(*counter) = *rate;
    return true;
}

bool inputStatement(const Words& words, SimDas8Settings& card) {
    constexpr int kInputs = 3;
    const std::optional<std::size_t> input =
        words.size() == 3 ? numberedOf(words[1], kInputs) : std::nullopt;
    if (!input || (words[2] != "on" && words[2] != "off")) {
        return false;
    }
    const int bit = 1 << *input;
    card.inputs = words[2] == "on" ? card.inputs | bit : card.inputs & ~bit;
    return true;
}

bool busyReadsStatement(const Words& words, SimDas8Settings& card) {
    const std::optional<int> reads = words.size() == 2 ? integerOf(words[1]) : std::nullopt;
    if (!reads || *reads < 0) {
        return false;
    }
    card.busyReads = *reads;
    return true;
}

bool faultStatement(const Words& words, SimDas8Settings& card) {
    if (words.size() == 2 && words[1] == "busy") {
        card.busyNeverClears = true;
        return true;
    }
    if (words.size() == 2 && words[1] == "absent") {
        card.absent = true;
        return true;
    }
    const std::optional<int> bits = words.size() == 3 ? integerOf(words[2]) : std::nullopt;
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

struct CardStatement {
    std::string_view word;
    bool (*apply)(const Words&, SimDas8Settings&);
};

constexpr CardStatement kCardStatements[] = {
    {"channel", channelStatement},      {"counter", counterStatement}, {"input", inputStatement},
    {"busy-reads", busyReadsStatement}, {"fault", faultStatement},
};

// An empty text when the line was taken.
std::string applyLine(const Words& words, SimCardsConfig& config) {
    if (words[0] == "das8") {
        const std::optional<int> base = words.size() == 2 ? integerOf(words[1]) : std::nullopt;
        if (!base || *base < 1 || *base > 0xFFF8) {
            return "a DAS-8 needs one base address from 1 to 0xFFF8";
        }
        config.das8.push_back({*base, {}});
        return {};
    }
    for (const CardStatement& statement : kCardStatements) {
        if (words[0] != statement.word) {
            continue;
        }
        if (config.das8.empty()) {
            return "\"" + words[0] + "\" before any card";
        }
        return statement.apply(words, config.das8.back().settings)
                   ? std::string{}
                   : "\"" + words[0] + "\" is not written as it should be";
    }
    return "unknown statement \"" + words[0] + "\"";
}

}  // namespace

std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error) {
    SimCardsConfig config;
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const Words words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        const std::string fault = applyLine(words, config);
        if (!fault.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + fault;
            return std::nullopt;
        }
    }
    return config;
}

SimCardsConfig DefaultSimCards(std::span<const int> das8Bases) {
    constexpr double kAmplitude = 2.0;    // V
    constexpr double kPeriodStep = 60.0;  // s: input n swings once in n minutes
    constexpr double kEventsPerSecond = 1.0;
    SimCardsConfig config;
    for (const int base : das8Bases) {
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
                                           std::span<const int> das8Bases, std::string& error) {
    const std::filesystem::path path = installDir / kSimCardsFile;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return DefaultSimCards(das8Bases);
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

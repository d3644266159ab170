#include "sim/pio_statements.h"

#include <string_view>

namespace vtx {

namespace {

// The ports the card takes from its base address.
constexpr int kPorts = 4;

inline constexpr int kBitsPerPort = 8;
inline constexpr int kAllLines = 0xFFFFFF;

// "constant LEVEL" or "square PERIOD" from word 2 on; the constant's
// level is checked by the caller.
std::optional<SimPioLine> lineOf(const SimWords& words) {
    if (words.size() != 4) {
        return std::nullopt;
    }
    if (words[2] == "constant") {
        const std::optional<int> level = SimInteger(words[3]);
        return level ? std::optional<SimPioLine>({SimPioLine::Shape::Constant, *level, 0.0})
                     : std::nullopt;
    }
    if (words[2] == "square") {
        const std::optional<double> period = SimReal(words[3]);
        return period && *period > 0.0
                   ? std::optional<SimPioLine>({SimPioLine::Shape::Square, 0, *period})
                   : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> portOf(std::string_view word) {
    constexpr std::string_view kPorts = "ABC";
    const std::size_t port = kPorts.find(word);
    return word.size() == 1 && port != std::string_view::npos ? std::optional(port) : std::nullopt;
}

bool portStatement(const SimWords& words, SimPioSettings& card) {
    const std::optional<std::size_t> port = words.size() >= 2 ? portOf(words[1]) : std::nullopt;
    const std::optional<SimPioLine> line = port ? lineOf(words) : std::nullopt;
    const bool byte = line && line->shape == SimPioLine::Shape::Constant;
    if (!line || (byte && (line->level < 0 || line->level > 0xFF))) {
        return false;
    }
    for (std::size_t position = 0; position < kBitsPerPort; ++position) {
        SimPioLine& target = card.lines.at(kBitsPerPort * *port + position);
        target = *line;
        if (byte) {
            target.level = (line->level >> position) & 1;
        }
    }
    return true;
}

bool bitStatement(const SimWords& words, SimPioSettings& card) {
    const std::optional<std::size_t> bit =
        words.size() >= 2 ? SimNumbered(words[1], SimPioSettings::kBits) : std::nullopt;
    const std::optional<SimPioLine> line = bit ? lineOf(words) : std::nullopt;
    if (!line || line->level < 0 || line->level > 1) {
        return false;
    }
    card.lines.at(*bit) = *line;
    return true;
}

bool faultStatement(const SimWords& words, SimPioSettings& card) {
    if (words.size() == 2 && words[1] == "absent") {
        card.absent = true;
        return true;
    }
    const std::optional<int> lines = words.size() == 3 ? SimInteger(words[2]) : std::nullopt;
    if (!lines || *lines < 0 || *lines > kAllLines) {
        return false;
    }
    if (words[1] == "stuck-high") {
        card.stuckHigh = static_cast<std::uint32_t>(*lines);
        return true;
    }
    if (words[1] == "stuck-low") {
        card.stuckLow = static_cast<std::uint32_t>(*lines);
        return true;
    }
    return false;
}

constexpr SimStatement<SimPioSettings> kStatements[] = {
    {"port", portStatement},
    {"bit", bitStatement},
    {"fault", faultStatement},
};

}  // namespace

std::string OpenSimPio(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    std::string error;
    const std::optional<int> base = SimBaseAddress(words, "a PIO", kPorts, error);
    if (!base) {
        return error;
    }
    config.pio.push_back({*base, {}});
    lines = SimCardStatements(config.pio, config.pio.size() - 1, kStatements);
    return {};
}

}  // namespace vtx

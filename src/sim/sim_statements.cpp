#include "sim/sim_statements.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace vtx {

SimWords SimWordsOf(std::string_view line) {
    line = line.substr(0, line.find('#'));
    SimWords words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::optional<int> SimInteger(std::string_view text) {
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

std::optional<double> SimReal(std::string_view text) {
    double value = 0.0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() ||
        std::isnan(value) || std::fabs(value) > kSimLargestNumber) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::size_t> SimNumbered(std::string_view text, int last) {
    const std::optional<int> number = SimInteger(text);
    if (!number || *number < 1 || *number > last) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*number - 1);
}

std::optional<int> SimBaseAddress(const SimWords& words, std::string_view card, int ports,
                                  std::string& error) {
    const int highest = 0x10000 - ports;
    const std::optional<int> base = words.size() == 2 ? SimInteger(words[1]) : std::nullopt;
    if (base && *base >= 1 && *base <= highest) {
        return base;
    }
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, highest, 16).ptr;
    std::string hex(digits, end);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    error = std::string(card) + " needs one base address from 1 to 0x" + hex;
    return std::nullopt;
}

std::optional<SimSignal> SimSignalOf(const SimWords& words, std::size_t first) {
    const std::size_t count = words.size() > first ? words.size() - first : 0;
    if (count == 2 && words[first] == "constant") {
        const std::optional<double> level = SimReal(words[first + 1]);
        if (!level) {
            return std::nullopt;
        }
        return SimSignal{SimSignal::Shape::Constant, *level, 0.0, 0.0};
    }
    if ((count == 3 || count == 4) && words[first] == "sine") {
        const std::optional<double> amplitude = SimReal(words[first + 1]);
        const std::optional<double> period = SimReal(words[first + 2]);
        const std::optional<double> centre = count == 4 ? SimReal(words[first + 3]) : 0.0;
        if (!amplitude || !period || !centre) {
            return std::nullopt;
        }
        return SimSignal{SimSignal::Shape::Sine, *centre, *amplitude, *period};
    }
    if (count == 2 && words[first] == "plant") {
        SimSignal signal{SimSignal::Shape::Plant, 0.0, 0.0, 0.0};
        signal.plantName = words[first + 1];
        return signal;
    }
    return std::nullopt;
}

}  // namespace vtx

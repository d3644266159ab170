#include "sim/metrabus_statements.h"

namespace vtx {

namespace {

// Highest bus addresses: a board's registers stay within the 8-bit address.
inline constexpr int kLastMtherm20Address = 253;
inline constexpr int kLastMao8Address = 248;

enum class OpenBoard { None, Mtherm20, Mao8 };

std::optional<int> busAddressOf(const SimWords& words, int last) {
    const std::optional<int> address = words.size() == 2 ? SimInteger(words[1]) : std::nullopt;
    if (!address || *address < 0 || *address > last) {
        return std::nullopt;
    }
    return address;
}

// "fault wrong-echo" and "fault absent", for every board.
bool boardFault(const SimWords& words, SimMetraBusFaults& faults) {
    if (words.size() != 2) {
        return false;
    }
    if (words[1] == "wrong-echo") {
        faults.wrongEcho = true;
        return true;
    }
    if (words[1] == "absent") {
        faults.absent = true;
        return true;
    }
    return false;
}

bool interfaceFault(const SimWords& words, SimMetraBusSettings& card) {
    if (words.size() != 2 || words[1] != "absent") {
        return false;
    }
    card.absent = true;
    return true;
}

bool channelStatement(const SimWords& words, SimMtherm20Settings& board) {
    const std::optional<std::size_t> channel =
        words.size() >= 3 ? SimNumbered(words[1], SimMtherm20Settings::kChannels) : std::nullopt;
    const std::optional<SimSignal> signal = channel ? SimSignalOf(words, 3) : std::nullopt;
    if (!signal) {
        return false;
    }
    if (words[2] == "temperature") {
        board.temperatures.at(*channel) = *signal;
        return true;
    }
    if (words[2] == "volts") {
        board.volts.at(*channel) = *signal;
        return true;
    }
    return false;
}

bool busyReadsStatement(const SimWords& words, SimMtherm20Settings& board) {
    const std::optional<int> reads = words.size() == 2 ? SimInteger(words[1]) : std::nullopt;
    if (!reads || *reads < 0) {
        return false;
    }
    board.busyReads = *reads;
    return true;
}

bool mtherm20Fault(const SimWords& words, SimMtherm20Settings& board) {
    if (words.size() == 2 && words[1] == "busy") {
        board.faults.busyNeverClears = true;
        return true;
    }
    return boardFault(words, board.faults);
}

bool mao8Fault(const SimWords& words, SimMao8Settings& board) {
    return boardFault(words, board.faults);
}

constexpr SimStatement<SimMetraBusSettings> kInterfaceStatements[] = {
    {"fault", interfaceFault},
};

constexpr SimStatement<SimMtherm20Settings> kMtherm20Statements[] = {
    {"channel", channelStatement},
    {"busy-reads", busyReadsStatement},
    {"fault", mtherm20Fault},
};

constexpr SimStatement<SimMao8Settings> kMao8Statements[] = {
    {"fault", mao8Fault},
};

// A board line, or a statement for the board opened last.
std::string applyLine(const SimWords& words, SimMetraBusSettings& card, OpenBoard& open) {
    if (words[0] == "mtherm20") {
        const std::optional<int> address = busAddressOf(words, kLastMtherm20Address);
        if (!address) {
            return "an MTHERM-20 needs one bus address from 0 to 253";
        }
        card.mtherm20.push_back({});
        card.mtherm20.back().busAddress = *address;
        open = OpenBoard::Mtherm20;
        return {};
    }
    if (words[0] == "mao8") {
        const std::optional<int> address = busAddressOf(words, kLastMao8Address);
        if (!address) {
            return "an MAO-8 needs one bus address from 0 to 248";
        }
        card.mao8.push_back({});
        card.mao8.back().busAddress = *address;
        open = OpenBoard::Mao8;
        return {};
    }
    switch (open) {
        case OpenBoard::Mtherm20:
            return ApplySimStatement(kMtherm20Statements, words, card.mtherm20.back());
        case OpenBoard::Mao8:
            return ApplySimStatement(kMao8Statements, words, card.mao8.back());
        default:
            return ApplySimStatement(kInterfaceStatements, words, card);
    }
}

}  // namespace

std::string OpenSimMetraBus(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    constexpr int kInterfacePorts = 2;
    std::string error;
    const std::optional<int> base =
        SimBaseAddress(words, "a MetraBus interface", kInterfacePorts, error);
    if (!base) {
        return error;
    }
    config.metraBus.push_back({*base, {}});
    const std::size_t index = config.metraBus.size() - 1;
    lines = [&config, index, open = OpenBoard::None](const SimWords& statement) mutable {
        return applyLine(statement, config.metraBus[index].settings, open);
    };
    return {};
}

}  // namespace vtx

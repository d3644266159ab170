#include "sim/sim_cards.h"

#include <fstream>
#include <utility>
#include <vector>

#include "sim/ctm05_statements.h"
#include "sim/das8_statements.h"
#include "sim/exp16_statements.h"
#include "sim/metrabus_statements.h"
#include "sim/pio_statements.h"
#include "sim/plant_statements.h"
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
    {"ctm05", OpenSimCtm05},       {"das8", OpenSimDas8}, {"exp16", OpenSimExp16},
    {"metrabus", OpenSimMetraBus}, {"pio", OpenSimPio},   {"plant", OpenSimPlant},
};

// Every signal of the description's inputs.
template <typename Config, typename Visit>
void forEachSignal(Config& config, Visit visit) {
    for (auto& card : config.das8) {
        for (auto& signal : card.settings.signals) {
            visit(signal);
        }
    }
    for (auto& card : config.exp16) {
        visit(card.settings.coldJunction);
        for (auto& channel : card.settings.channels) {
            visit(channel.signal);
        }
    }
    for (auto& card : config.metraBus) {
        for (auto& board : card.settings.mtherm20) {
            for (auto& signal : board.temperatures) {
                visit(signal);
            }
            for (auto& signal : board.volts) {
                visit(signal);
            }
        }
    }
}

const SimCardsConfig::Plant* plantNamed(const SimCardsConfig& config, std::string_view name) {
    for (const SimCardsConfig::Plant& plant : config.plants) {
        if (plant.name == name) {
            return &plant;
        }
    }
    return nullptr;
}

// An empty text when every input measures a plant the description names.
std::string unknownPlant(const SimCardsConfig& config) {
    std::string fault;
    forEachSignal(config, [&config, &fault](const SimSignal& signal) {
        if (fault.empty() && signal.shape == SimSignal::Shape::Plant &&
            plantNamed(config, signal.plantName) == nullptr) {
            fault = "no plant \"" + signal.plantName + "\" is described";
        }
    });
    return fault;
}

// The drive of a plant: the level of its output as the cards hold it now.
// The cards stand in the order of the description.
std::function<double()> plantDrive(const SimPlantDrive& drive, const SimCardsConfig& config,
                                   const SimCards& cards) {
    using Kind = SimPlantDrive::Kind;
    constexpr double kFullScale = 255.0;
    constexpr int kBitsPerPort = 8;
    if (drive.kind == Kind::Pio) {
        for (std::size_t k = 0; k < config.pio.size(); ++k) {
            if (config.pio[k].base == drive.base) {
                const SimPio* pio = cards.pio[k].get();
                const int port = (drive.line - 1) / kBitsPerPort + 1;
                const int bit = (drive.line - 1) % kBitsPerPort;
                return [pio, port, bit] { return (pio->latch(port) >> bit) & 1; };
            }
        }
    } else if (drive.kind == Kind::Das8) {
        for (std::size_t k = 0; k < config.das8.size(); ++k) {
            if (config.das8[k].base == drive.base) {
                const SimDas8* das8 = cards.das8[k].get();
                const int bit = drive.line - 1;
                return [das8, bit] { return (das8->outputs() >> bit) & 1; };
            }
        }
    } else if (drive.kind == Kind::Mao8) {
        for (std::size_t k = 0; k < config.metraBus.size(); ++k) {
            const std::vector<SimMao8Settings>& boards = config.metraBus[k].settings.mao8;
            for (std::size_t board = 0; board < boards.size(); ++board) {
                if (config.metraBus[k].base == drive.base &&
                    boards[board].busAddress == drive.busAddress) {
                    const SimMetraBus* bus = cards.metraBus[k].get();
                    const int output = drive.line;
                    return
                        [bus, board, output] { return bus->mao8Code(board, output) / kFullScale; };
                }
            }
        }
    }
    return {};
}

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

// A description taken a piece at a time, each line once its end has come.
// The takers of a card's lines refer into `config`, so a description stays
// where it was made.
class Description {
  public:
    Description() = default;
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    // The lines the piece ends, and the start of the next; an empty text
    // when they were taken, else "line N: what is wrong".
    std::string take(std::string_view piece) {
        for (std::size_t end = piece.find('\n'); end != std::string_view::npos;
             end = piece.find('\n')) {
            partial_.append(piece.substr(0, end));
            piece.remove_prefix(end + 1);
            if (std::string fault = takeLine(); !fault.empty()) {
                return fault;
            }
        }
        partial_.append(piece);
        return {};
    }

    // The last line, which needs no line end; then the plants the inputs
    // measure must all be there.
    std::string finish() {
        std::string fault = takeLine();
        return fault.empty() ? unknownPlant(config) : fault;
    }

    SimCardsConfig config;

  private:
    std::string takeLine() {
        ++lineNumber_;
        const SimWords words = SimWordsOf(partial_);
        partial_.clear();
        if (words.empty()) {
            return {};
        }
        const std::string fault = applyLine(words, config, lines_);
        return fault.empty() ? fault : "line " + std::to_string(lineNumber_) + ": " + fault;
    }

    SimCardLines lines_;
    std::string partial_;
    int lineNumber_ = 0;
};

// The bytes of a description file read at a time.
constexpr std::size_t kPiece = 0x8000;

std::string tooLargeError() {
    constexpr int kMiBShift = 20;
    return "is larger than " + std::to_string(kSimCardsLargest >> kMiBShift) + " MiB";
}

}  // namespace

std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error) {
    Description description;
    std::string fault = description.take(text);
    if (fault.empty()) {
        fault = description.finish();
    }
    if (!fault.empty()) {
        error = std::move(fault);
        return std::nullopt;
    }
    return std::move(description.config);
}

SimCardsReading ReadSimCards(const SimCardsBytes& bytes) {
    using Outcome = SimCardsReading::Outcome;
    Description description;
    std::vector<char> piece(kPiece);
    std::int64_t total = 0;
    for (std::int64_t count = bytes(piece); count != 0; count = bytes(piece)) {
        if (count < 0) {
            return {Outcome::Unreadable, {}, "cannot be read"};
        }
        total += count;
        if (total > kSimCardsLargest) {
            return {Outcome::TooLarge, {}, tooLargeError()};
        }
        std::string fault = description.take({piece.data(), static_cast<std::size_t>(count)});
        if (!fault.empty()) {
            return {Outcome::Invalid, {}, std::move(fault)};
        }
    }
    std::string fault = description.finish();
    if (!fault.empty()) {
        return {Outcome::Invalid, {}, std::move(fault)};
    }
    return {Outcome::Read, std::move(description.config), {}};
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
    for (const SimExp16Place& place : places.exp16) {
        if (place.das8Base >= 1 && place.dasChannel >= 1 &&
            place.dasChannel <= SimDas8Settings::kChannels) {
            config.exp16.push_back({place.das8Base, place.dasChannel, DefaultSimExp16(place)});
        }
    }
    for (std::size_t card = 1; card <= places.metraBusBases.size(); ++card) {
        if (const int base = places.metraBusBases[card - 1]; base >= 1) {
            config.metraBus.push_back(
                {base, DefaultSimMetraBus(static_cast<int>(card), places.mtherm20Boards,
                                          places.mao8Boards)});
        }
    }
    for (const int base : places.pioBases) {
        if (base >= 1) {
            config.pio.push_back({base, DefaultSimPioSettings()});
        }
    }
    for (const int base : places.ctm05Bases) {
        if (base >= 1) {
            config.ctm05.push_back({base, DefaultSimCtm05Settings()});
        }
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
    SimCardsReading reading = ReadSimCards([&file](std::span<char> into) -> std::int64_t {
        file.read(into.data(), static_cast<std::streamsize>(into.size()));
        return file.bad() ? -1 : file.gcount();
    });
    if (reading.outcome != SimCardsReading::Outcome::Read) {
        error = path.string() + ": " + reading.error;
        return std::nullopt;
    }
    return std::move(reading.config);
}

SimCards InstallSimCards(SimBus& bus, const Clock& clock, const SimCardsConfig& described,
                         SimOutputLog* log) {
    SimCards cards;
    // Every input that measures a plant shares its one process.
    SimCardsConfig config = described;
    for (const SimCardsConfig::Plant& plant : config.plants) {
        cards.plants.push_back(std::make_shared<SimPlant>(plant.settings));
    }
    forEachSignal(config, [&config, &cards](SimSignal& signal) {
        if (signal.shape != SimSignal::Shape::Plant) {
            return;
        }
        for (std::size_t k = 0; k < config.plants.size(); ++k) {
            if (config.plants[k].name == signal.plantName) {
                signal.plant = cards.plants[k];
            }
        }
    });
    for (const SimCardsConfig::Das8& card : config.das8) {
        cards.das8.push_back(std::make_unique<SimDas8>(bus, clock, card.base, card.settings));
        cards.das8.back()->setOutputLog(log);
    }
    // An EXP-16 behind no simulated DAS-8 has nothing to drive.
    for (const SimCardsConfig::Exp16& card : config.exp16) {
        for (std::size_t das8 = 0; das8 < config.das8.size(); ++das8) {
            if (config.das8[das8].base == card.das8Base) {
                cards.exp16.push_back(
                    std::make_unique<SimExp16>(*cards.das8[das8], card.dasChannel, card.settings));
                break;
            }
        }
    }
    for (const SimCardsConfig::MetraBus& card : config.metraBus) {
        cards.metraBus.push_back(
            std::make_unique<SimMetraBus>(bus, clock, card.base, card.settings));
        cards.metraBus.back()->setOutputLog(log);
    }
    for (const SimCardsConfig::Pio& card : config.pio) {
        cards.pio.push_back(std::make_unique<SimPio>(bus, clock, card.base, card.settings));
        cards.pio.back()->setOutputLog(log);
    }
    for (const SimCardsConfig::Ctm05& card : config.ctm05) {
        cards.ctm05.push_back(std::make_unique<SimCtm05>(bus, clock, card.base, card.settings));
    }
    for (std::size_t k = 0; k < config.plants.size(); ++k) {
        cards.plants[k]->setDrive(plantDrive(config.plants[k].drive, config, cards));
    }
    return cards;
}

}  // namespace vtx

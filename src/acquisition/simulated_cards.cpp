#include "acquisition/simulated_cards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/acquisition_parts.h"
#include "acquisition/drivers/thermocouple.h"
#include "config/config_store.h"
#include "formats/field_codec.h"
#include "sim/output_log.h"
#include "sim/sim_cards.h"
#include "support/services.h"

namespace vtx {

namespace {

// One card's setup section, read before the cards are loaded: the simulated
// cards go onto the bus first, so their places come from the sections.
class SetupFields {
  public:
    SetupFields(AcquisitionParts& system, std::string_view section, int card) {
        constexpr std::string_view kReadTrimmed = "Y";
        LoadSection(system, section, texts_, std::to_string(card), kReadTrimmed);
    }

    std::string text(int field) const {
        const auto index = static_cast<std::size_t>(field);
        return index < texts_.size() ? texts_[index] : std::string();
    }
    double number(int field) const { return ParseNumber(text(field)).value_or(0.0); }
    int whole(int field) const { return static_cast<int>(std::nearbyint(number(field))); }

  private:
    FieldTexts texts_;
};

// Fields of the MetraBus board sections that place a board.
struct BoardPlaceFields {
    std::string_view section;
    int count;
    int interfaceCard;
    int busAddress;
};

std::vector<SimMetraBusBoardPlace> boardPlaces(AcquisitionParts& system,
                                               const BoardPlaceFields& fields) {
    std::vector<SimMetraBusBoardPlace> places;
    for (int board = 1; board <= fields.count; ++board) {
        const SetupFields setup(system, fields.section, board);
        places.push_back({setup.whole(fields.interfaceCard), setup.whole(fields.busAddress)});
    }
    return places;
}

// "ExpIn": 3 gain, 4 DAS-8 input, 5-6 thermocouple channels, 7 type letter.
std::vector<SimExp16Place> exp16Places(AcquisitionParts& system) {
    std::vector<SimExp16Place> places;
    const GeneralSettings& settings = system.settings;
    if (settings.Das8.count < 1) {
        return places;
    }
    for (int card = 1; card <= settings.Exp16Count; ++card) {
        const SetupFields setup(system, "ExpIn", card);
        const double gain = setup.text(3) == "1,000" ? 1000.0 : setup.number(3);
        places.push_back({settings.Das8.baseAddress(1), setup.whole(4), setup.text(7), gain,
                          setup.whole(5), setup.whole(6)});
    }
    return places;
}

SimCardPlaces cardPlaces(AcquisitionParts& system) {
    const GeneralSettings& settings = system.settings;
    SimCardPlaces places;
    for (int card = 1; card <= std::min(settings.MetraBus.count, CardBank::kMaxCards); ++card) {
        places.metraBusBases.push_back(settings.MetraBus.baseAddress(card));
    }
    places.mtherm20Boards = boardPlaces(system, {"MTh20In", settings.Mtherm20Count, 4, 5});
    places.mao8Boards = boardPlaces(system, {"Mao8In", settings.Mao8Count, 5, 3});
    for (int card = 1; card <= settings.Das8.count; ++card) {
        places.das8Bases.push_back(settings.Das8.baseAddress(card));
    }
    places.exp16 = exp16Places(system);
    for (int card = 1; card <= settings.Pio.count; ++card) {
        places.pioBases.push_back(settings.Pio.baseAddress(card));
    }
    for (int card = 1; card <= std::min(settings.Ctm05.count, CardBank::kMaxCards); ++card) {
        places.ctm05Bases.push_back(settings.Ctm05.baseAddress(card));
    }
    return places;
}

// The simulated thermocouples follow the physics the cards' own conversion
// assumes, so that they read back the temperatures they were given.
void giveThermocoupleModels(SimCardsConfig& config) {
    for (SimCardsConfig::Exp16& card : config.exp16) {
        card.settings.thermocouple = ThermocoupleVoltsModel(card.settings.type);
    }
}

// The installation's description file, read through the file services;
// nullopt when there is none or it cannot be opened.
std::optional<SimCardsReading> readDescription(AcquisitionParts& system) {
    FileServices& files = system.files;
    const std::string path = system.global.ProgramDir + std::string(kSimCardsFile);
    if (files.FileSize(path) < 0) {
        return std::nullopt;
    }
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    SimCardsReading reading = ReadSimCards([&files, handle](std::span<char> into) {
        return files.ReadBlock(handle, {reinterpret_cast<std::uint8_t*>(into.data()), into.size()});
    });
    files.CloseFile(handle);
    return reading;
}

// The cards the description file gives; nullopt when a line of it is wrong.
// A file that cannot be read, or is too large to be a description, is none:
// the cards sit where the configuration puts them. What is wrong with the
// file is reported.
std::optional<SimCardsConfig> describedCards(AcquisitionParts& system) {
    std::optional<SimCardsReading> reading = readDescription(system);
    if (!reading) {
        return DefaultSimCards(cardPlaces(system));
    }
    if (reading->outcome == SimCardsReading::Outcome::Read) {
        return std::move(reading->config);
    }
    ShowMessage(system, std::string(kSimCardsFile) + " " + reading->error, message_kind::kNotice);
    if (reading->outcome == SimCardsReading::Outcome::Invalid) {
        return std::nullopt;
    }
    return DefaultSimCards(cardPlaces(system));
}

}  // namespace

void InstallSimulatedCards(AcquisitionParts& system) {
    auto* bus = dynamic_cast<SimBus*>(&system.machine.bus);
    if (bus == nullptr) {
        return;
    }
    // The old cards leave the bus before the new ones map their ports.
    system.simulatedCards.reset();
    std::optional<SimCardsConfig> config = describedCards(system);
    if (!config) {
        return;
    }
    giveThermocoupleModels(*config);
    if (system.simulatedOutputs == nullptr) {
        system.ownSimulatedOutputs = std::make_unique<SimOutputLog>(system.machine.clock);
        system.simulatedOutputs = system.ownSimulatedOutputs.get();
    }
    system.simulatedCards = std::make_unique<SimCards>(
        InstallSimCards(*bus, system.machine.clock, *config, system.simulatedOutputs));
}

}  // namespace vtx

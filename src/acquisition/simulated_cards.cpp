#include "acquisition/simulated_cards.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acquisition/thermocouple.h"
#include "forms/config_store.h"
#include "forms/field_codec.h"
#include "shell/show_message.h"
#include "shell/system.h"
#include "sim/sim_cards.h"

namespace vtx {

namespace {

// Fields of the MetraBus board sections that place a board.
struct BoardPlaceFields {
    std::string_view section;
    int count;
    int interfaceCard;
    int busAddress;
};

// The boards' places come from their setup sections: the simulated cards go
// onto the bus before the boards are loaded.
std::vector<SimMetraBusBoardPlace> boardPlaces(System& system, const BoardPlaceFields& fields) {
    constexpr std::string_view kReadTrimmed = "Y";
    std::vector<SimMetraBusBoardPlace> places;
    for (int board = 1; board <= fields.count; ++board) {
        FieldTexts texts;
        LoadSection(system, fields.section, texts, std::to_string(board), kReadTrimmed);
        const auto number = [&texts](int field) {
            const std::size_t index = static_cast<std::size_t>(field);
            return index < texts.size()
                       ? static_cast<int>(std::nearbyint(ParseNumber(texts[index]).value_or(0.0)))
                       : 0;
        };
        places.push_back({number(fields.interfaceCard), number(fields.busAddress)});
    }
    return places;
}

// The EXP-16s' places come from their "ExpIn" sections in the same way:
// 3 gain, 4 DAS-8 input, 5-6 thermocouple channels, 7 type letter.
std::vector<SimExp16Place> exp16Places(System& system) {
    constexpr std::string_view kReadTrimmed = "Y";
    std::vector<SimExp16Place> places;
    const GeneralSettings& settings = system.settings;
    if (settings.Das8.count < 1) {
        return places;
    }
    for (int card = 1; card <= settings.Exp16Count; ++card) {
        FieldTexts texts;
        LoadSection(system, "ExpIn", texts, std::to_string(card), kReadTrimmed);
        const auto text = [&texts](int field) {
            const std::size_t index = static_cast<std::size_t>(field);
            return index < texts.size() ? texts[index] : std::string();
        };
        const auto number = [&text](int field) { return ParseNumber(text(field)).value_or(0.0); };
        const double gain = text(3) == "1,000" ? 1000.0 : number(3);
        places.push_back({settings.Das8.baseAddress(1), static_cast<int>(std::nearbyint(number(4))),
                          text(7), gain, static_cast<int>(std::nearbyint(number(5))),
                          static_cast<int>(std::nearbyint(number(6)))});
    }
    return places;
}

SimCardPlaces cardPlaces(System& system) {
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

// The description file's text; nullopt when there is none.
std::optional<std::string> descriptionText(System& system) {
    FileServices& files = system.files;
    const std::string path = system.global.ProgramDir + std::string(kSimCardsFile);
    const std::int64_t size = files.FileSize(path);
    if (size < 0) {
        return std::nullopt;
    }
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), ' ');
    files.ReadText(handle, text);
    files.CloseFile(handle);
    return text;
}

}  // namespace

void InstallSimulatedCards(System& system) {
    auto* bus = dynamic_cast<SimBus*>(&system.machine.bus);
    if (bus == nullptr) {
        return;
    }
    // The old cards leave the bus before the new ones map their ports.
    system.simulatedCards.reset();
    std::optional<SimCardsConfig> config;
    if (const std::optional<std::string> text = descriptionText(system)) {
        std::string error;
        config = ParseSimCards(*text, error);
        if (!config) {
            ShowMessage(system, std::string(kSimCardsFile) + " " + error, message_kind::kNotice);
            return;
        }
    } else {
        config = DefaultSimCards(cardPlaces(system));
    }
    giveThermocoupleModels(*config);
    system.simulatedCards =
        std::make_unique<SimCards>(InstallSimCards(*bus, system.machine.clock, *config));
}

}  // namespace vtx

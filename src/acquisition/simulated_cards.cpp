#include "acquisition/simulated_cards.h"

#include <string>
#include <vector>

#include "shell/show_message.h"
#include "shell/system.h"
#include "sim/sim_cards.h"

namespace vtx {

namespace {

SimCardPlaces cardPlaces(const GeneralSettings& settings) {
    SimCardPlaces places;
    for (int card = 1; card <= settings.Das8.count; ++card) {
        places.das8Bases.push_back(settings.Das8.baseAddress(card));
    }
    return places;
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
        config = DefaultSimCards(cardPlaces(system.settings));
    }
    system.simulatedCards =
        std::make_unique<SimCards>(InstallSimCards(*bus, system.machine.clock, *config));
}

}  // namespace vtx

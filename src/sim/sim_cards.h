#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/das8_card.h"

namespace vtx {

// The simulated cards of an installation, as the file "SimCards" in its
// directory describes them. One statement a line; "#" starts a comment.
// A card line ("das8 0x300") opens a card, and the lines after it set that
// card; each card kind's statements are listed beside its opener.
struct SimCardsConfig {
    struct Das8 {
        int base = 0;
        SimDas8Settings settings;
    };
    std::vector<Das8> das8;
};

// Takes the statement lines after a card line for the card it opened: an
// empty text when the line was taken, else what is wrong with it.
using SimCardLines = std::function<std::string(const std::vector<std::string>& words)>;

inline constexpr std::string_view kSimCardsFile = "SimCards";

// nullopt with `error` naming the line ("line 3: ...") when the text is not
// a valid description.
std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error);

// Where the loaded test puts its cards. Without a description the simulated
// cards sit there; an address of 0 or below places no card.
struct SimCardPlaces {
    std::vector<int> das8Bases;
};

// A card of every kind at each of its places: each DAS-8 input a slow sine of
// its own period and each counter a steady event rate.
SimCardsConfig DefaultSimCards(const SimCardPlaces& places);

// The description in installDir's "SimCards"; without that file, the
// default cards at the given places. nullopt with `error` when the file is
// there but unreadable or invalid.
std::optional<SimCardsConfig> LoadSimCards(const std::filesystem::path& installDir,
                                           const SimCardPlaces& places, std::string& error);

// The cards, installed on the bus; they leave it when this is destroyed.
// The bus and the clock must outlive it.
struct SimCards {
    std::vector<std::unique_ptr<SimDas8>> das8;
};

SimCards InstallSimCards(SimBus& bus, const Clock& clock, const SimCardsConfig& config);

}  // namespace vtx

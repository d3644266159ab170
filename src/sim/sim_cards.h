#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/das8_card.h"

namespace vtx {

// The simulated cards of an installation, as the file "SimCards" in its
// directory describes them. One statement a line; "#" starts a comment.
// A card line opens a card, and the lines after it set that card:
//
//   das8 0x300                    base address, decimal or 0x hex
//   channel 1 constant 2.5        input 1..8: volts
//   channel 2 sine 1.0 60 0.5     amplitude V, period s, mid level V
//   counter 1 rate 5              counter 1..2: events per second
//   input 2 on                    IP1..IP3: on or off
//   busy-reads 3                  status reads before a conversion ends
//   fault busy                    the busy bit never clears
//   fault stuck-high 0x001        result bits that always read 1
//   fault stuck-low 0x800         result bits that always read 0
//   fault absent                  nothing answers at the address
struct SimCardsConfig {
    struct Das8 {
        int base = 0;
        SimDas8Settings settings;
    };
    std::vector<Das8> das8;
};

inline constexpr std::string_view kSimCardsFile = "SimCards";

// nullopt with `error` naming the line ("line 3: ...") when the text is not
// a valid description.
std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error);

// A DAS-8 at each base address above 0, each input a slow sine of its own
// period and each counter a steady event rate.
SimCardsConfig DefaultSimCards(std::span<const int> das8Bases);

// The description in installDir's "SimCards"; without that file, the
// default cards at the given base addresses. nullopt with `error` when the
// file is there but unreadable or invalid.
std::optional<SimCardsConfig> LoadSimCards(const std::filesystem::path& installDir,
                                           std::span<const int> das8Bases, std::string& error);

// The cards, installed on the bus; they leave it when this is destroyed.
// The bus and the clock must outlive it.
struct SimCards {
    std::vector<std::unique_ptr<SimDas8>> das8;
};

SimCards InstallSimCards(SimBus& bus, const Clock& clock, const SimCardsConfig& config);

}  // namespace vtx

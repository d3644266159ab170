#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/ctm05_card.h"
#include "sim/das8_card.h"
#include "sim/exp16_card.h"
#include "sim/metrabus_card.h"
#include "sim/pio_card.h"
#include "sim/sim_plant.h"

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
    struct Exp16 {
        int das8Base = 0;    // the DAS-8 it hangs on
        int dasChannel = 0;  // its input, 1..8
        SimExp16Settings settings;
    };
    std::vector<Exp16> exp16;
    struct MetraBus {
        int base = 0;
        SimMetraBusSettings settings;
    };
    std::vector<MetraBus> metraBus;
    struct Pio {
        int base = 0;
        SimPioSettings settings;
    };
    std::vector<Pio> pio;
    struct Ctm05 {
        int base = 0;
        SimCtm05Settings settings;
    };
    std::vector<Ctm05> ctm05;
    // The processes inputs can measure ("plant NAME"), each driven by an
    // output of the cards.
    struct Plant {
        std::string name;
        SimPlantSettings settings;
        SimPlantDrive drive;
    };
    std::vector<Plant> plants;
};

// Takes the statement lines after a card line for the card it opened: an
// empty text when the line was taken, else what is wrong with it.
using SimCardLines = std::function<std::string(const std::vector<std::string>& words)>;

inline constexpr std::string_view kSimCardsFile = "SimCards";

// The largest description file read, in bytes. Every card an installation
// can hold, described in full, takes a few KiB; a far larger file is no
// description, and holding it would only fill the memory.
inline constexpr std::int64_t kSimCardsLargest = std::int64_t{1} << 20;

// nullopt with `error` naming the line ("line 3: ...") when the text is not
// a valid description.
std::optional<SimCardsConfig> ParseSimCards(std::string_view text, std::string& error);

// The next bytes of a description file into `into`: how many, 0 at the end of
// the file, -1 when it cannot be read.
using SimCardsBytes = std::function<std::int64_t(std::span<char> into)>;

// What reading a description file gave.
struct SimCardsReading {
    enum class Outcome { Read, Unreadable, TooLarge, Invalid };
    Outcome outcome = Outcome::Read;
    SimCardsConfig config;  // when read
    std::string error;      // otherwise what is wrong: "line 3: ...", "is larger than 1 MiB"
};

// The description a file gives through `bytes`, taken a line at a time as the
// pieces arrive, so that no more than a piece and a line are held. Reading
// stops once the file is larger than kSimCardsLargest.
SimCardsReading ReadSimCards(const SimCardsBytes& bytes);

// Where the loaded test puts its cards. Without a description the simulated
// cards sit there; an address of 0 or below places no card.
struct SimCardPlaces {
    std::vector<int> das8Bases;
    std::vector<SimExp16Place> exp16;  // on DAS-8 card 1
    // MetraBus interface cards 1..n, and the boards on them; bus address 0
    // is a place like any other.
    std::vector<int> metraBusBases;
    std::vector<SimMetraBusBoardPlace> mtherm20Boards;
    std::vector<SimMetraBusBoardPlace> mao8Boards;
    std::vector<int> pioBases;
    std::vector<int> ctm05Bases;
};

// A card of every kind at each of its places: each DAS-8 input a slow sine of
// its own period and each counter a steady event rate; each PIO line a slow
// square wave.
SimCardsConfig DefaultSimCards(const SimCardPlaces& places);

// The description in installDir's "SimCards"; without that file, the
// default cards at the given places. nullopt with `error` naming the file
// when it is there but unreadable, too large or invalid.
std::optional<SimCardsConfig> LoadSimCards(const std::filesystem::path& installDir,
                                           const SimCardPlaces& places, std::string& error);

// The cards, installed on the bus; they leave it when this is destroyed.
// The bus and the clock must outlive it.
struct SimCards {
    std::vector<std::unique_ptr<SimDas8>> das8;
    // After das8: an EXP-16 drives inputs of its DAS-8, so it leaves first.
    std::vector<std::unique_ptr<SimExp16>> exp16;
    std::vector<std::unique_ptr<SimMetraBus>> metraBus;
    std::vector<std::unique_ptr<SimPio>> pio;
    std::vector<std::unique_ptr<SimCtm05>> ctm05;
    // The processes the inputs measure, each reading its output on the cards.
    std::vector<std::shared_ptr<SimPlant>> plants;
};

// The cards record what is written to their outputs in `log` when one is
// given; it must outlive them.
SimCards InstallSimCards(SimBus& bus, const Clock& clock, const SimCardsConfig& config,
                         SimOutputLog* log = nullptr);

}  // namespace vtx

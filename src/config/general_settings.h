#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

// The cards of one connection-card type: how many are installed and the I/O
// base address (decimal port number) of cards 1..4.
class CardBank {
  public:
    static constexpr int kMaxCards = 4;

    int count = 0;

    int& baseAddress(int card) { return addresses_.at(static_cast<std::size_t>(card - 1)); }
    int baseAddress(int card) const { return addresses_.at(static_cast<std::size_t>(card - 1)); }

  private:
    std::array<int, kMaxCards> addresses_{};
};

// What the General Information table of the current test sets for the whole
// program, as its load leaves it after the corrections. Fixed between loads.
struct GeneralSettings {
    CardBank Das8;
    CardBank Ctm05;
    CardBank Pio;
    CardBank MetraBus;  // the MetraBus connection cards
    // The cards counted in sections of their own: EXP-16 in EPTOTAL (all on
    // DAS-8 card 1), MTHERM-20 and MAO-8 in MBUSTOT (on the MetraBus).
    int Exp16Count = 0;
    int Mtherm20Count = 0;
    int Mao8Count = 0;

    // Seconds; a load never leaves an acquisition interval below 1 nor a
    // disk-write interval below twice it, nor a graph-print interval below
    // the disk-write interval.
    std::int16_t AcquisitionInterval = 20;
    std::int32_t DiskWriteInterval = 3600;
    std::int32_t GraphPrintInterval = 3600;

    // "P" print, "S" save as a picture, "B" both, "N" nothing: what a graph
    // does at each graph-print interval.
    std::string GraphPrintAction;
    // "Y": the resultant values are computed, stored and shown.
    std::string ResultsKey;
    // "Y" lets controls be switched on.
    std::string ControlKey;

    // Each ends in "\".
    std::string ScreenDir;
    std::string GraphicsDir;
    // The test's description, centred on the status line.
    std::string StatusText;
    // Readings are generated and no card is touched.
    bool DemoMode = false;
};

// The card types as the card choices name them, in their order.
inline constexpr std::array<std::string_view, 6> kCardChoices = {"Das-8",  "Exp-16",   "Pio",
                                                                 "Ctm-05", "Therm-20", "Mao-8"};

// How many cards of a card choice the test has installed.
inline int InstalledCards(const GeneralSettings& settings, std::string_view choice) {
    if (choice == "Das-8") {
        return settings.Das8.count;
    }
    if (choice == "Exp-16") {
        return settings.Exp16Count;
    }
    if (choice == "Pio") {
        return settings.Pio.count;
    }
    if (choice == "Ctm-05") {
        return settings.Ctm05.count;
    }
    if (choice == "Therm-20") {
        return settings.Mtherm20Count;
    }
    if (choice == "Mao-8") {
        return settings.Mao8Count;
    }
    return 0;
}

}  // namespace vtx

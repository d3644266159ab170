/*
 * Checks which ports simulated cards answer at on the virtual bus, and what is reported when their
 * description file is refused. Two tests run the whole program and look at the bus from inside a
 * keyboard poll, since the cards are gone once the run ends; the last installs the cards directly.
 * Port 768 (0x300) comes from the configuration and 0x310 from SimCards, so the mapped port tells
 * which source was used.
 */
#include "acquisition/simulated_cards.h"

#include <string>
#include <vector>

#include "acquisition/acquisition_parts.h"
#include "app/program_fixture.h"
#include "config/config_store.h"
#include "recording_reporter.h"
#include "sim/sim_cards.h"

namespace vtx {
namespace {

class SimulatedCardsTest : public testing::ProgramFixture {
  protected:
    // The sample's first General Information row: one DAS-8 at 768.
    void installDas8At768() {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        FieldTexts texts;
        LoadSection(system, "GenInf", texts, "", "Y");
        texts[1] = "Das-8";
        texts[2] = "1";
        texts[3] = "768";
        WriteSection(system, "GenInf", 1, texts);
    }

    // Whether the bus answers at a port while the program runs.
    bool mappedWhileRunning(std::uint16_t port) {
        bool mapped = false;
        // The empty key makes one poll find nothing and the next one request the end, so the run
        // finishes by itself.
        feedKeys({""}, [&](std::size_t, const TextScreen&) { mapped = vm().bus.mapped(port); });
        Machine machine = vm().machine();
        runProgram(machine, "");
        return mapped;
    }
};

TEST_F(SimulatedCardsTest, ASimulatedDas8AnswersAtTheConfiguredAddress) {
    EXPECT_FALSE(mappedWhileRunning(768));
    installDas8At768();
    // The run above ended its machine; the configuration is on disk and carries over.
    freshMachine();
    EXPECT_TRUE(mappedWhileRunning(768));
    EXPECT_FALSE(vm().bus.mapped(768)) << "the cards leave the bus with the program";
}

TEST_F(SimulatedCardsTest, ADescriptionFilePlacesTheCardsInstead) {
    installDas8At768();
    writeFile("SimCards", "das8 0x310\nchannel 1 constant 2.5\n");
    freshMachine();
    EXPECT_FALSE(mappedWhileRunning(768));
    freshMachine();
    EXPECT_TRUE(mappedWhileRunning(0x310));
}

// The acquisition layer on its own, with the test's one DAS-8 at 768: what the
// description file gives, and what is reported about it.
TEST_F(SimulatedCardsTest, AFileThatGivesNoCardsIsReported) {
    // Twelve bytes over the limit, with a valid first line: a refused file falls back to 768,
    // whereas a bad statement leaves no card at either port.
    const std::string tooLarge = "das8 0x310\n#" + std::string(kSimCardsLargest, '-');
    const struct {
        std::string text;
        const char* message;  // nullptr: none
        bool at768;
        bool at0x310;
    } cases[] = {
        {"das8 0x310\n", nullptr, false, true},
        {"das8 0x310\nbogus\n", "SimCards line 2: unknown statement \"bogus\"", false, false},
        {tooLarge, "SimCards is larger than 1 MiB", true, false},
    };
    for (const auto& c : cases) {
        writeFile("SimCards", c.text);
        // The cases share one bus, so the second passes only if the first one's card at 0x310 has
        // left it.
        Machine machine = vm().machine();
        AcquisitionParts parts(machine, "");
        testing::RecordingReporter reporter;
        parts.reporter = &reporter;
        parts.global.ProgramDir = "C:\\";
        parts.settings.Das8.count = 1;
        parts.settings.Das8.baseAddress(1) = 768;
        InstallSimulatedCards(parts);
        const std::vector<std::string> expected =
            c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(reporter.shown, expected) << c.text.substr(0, 20);
        EXPECT_EQ(vm().bus.mapped(768), c.at768) << c.text.substr(0, 20);
        EXPECT_EQ(vm().bus.mapped(0x310), c.at0x310) << c.text.substr(0, 20);
    }
}

}  // namespace
}  // namespace vtx

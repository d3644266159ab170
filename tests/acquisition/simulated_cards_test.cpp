#include "acquisition/simulated_cards.h"

#include "app/program_fixture.h"
#include "config/config_store.h"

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
        feedKeys({""}, [&](std::size_t, const TextScreen&) { mapped = vm().bus.mapped(port); });
        Machine machine = vm().machine();
        runProgram(machine, "");
        return mapped;
    }
};

TEST_F(SimulatedCardsTest, ASimulatedDas8AnswersAtTheConfiguredAddress) {
    EXPECT_FALSE(mappedWhileRunning(768));
    installDas8At768();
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

}  // namespace
}  // namespace vtx

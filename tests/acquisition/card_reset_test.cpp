#include "acquisition/card_reset.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

class CardResetTest : public testing::ProgramFixture {};

// Start-up makes the outputs safe before the cards are read: a DAS-8 row that
// has no base address yet is passed over, and no output error takes the
// card out of the run.
TEST_F(CardResetTest, ACardNotLoadedYetIsPassedOver) {
    Machine machine = vm().machine();
    System system(machine, "");
    system.settings.DemoMode = false;
    system.settings.Das8.count = 1;
    system.cards.Das8.recreate(1);
    feedKeys({std::string(1, key::kEsc)});
    PutOutputsInSafeState(system);
    EXPECT_EQ(system.settings.Das8.count, 1);
    EXPECT_EQ(vm().keyboard.polls(), 0) << "no message waited for a key";
}

}  // namespace
}  // namespace vtx

#include "app/monitor_cycle.h"

#include <filesystem>

#include "app/background_tick.h"

#include "acquisition/one_das8_fixture.h"
#include "app/monitor_switch.h"

namespace vtx {
namespace {

// One step of the 12-bit converter over its 10 V span.
constexpr float kVoltsPerStep = 10.0F / 4096.0F;

// One DAS-8 on the simulated bus, real mode, analog slots 1 to 3.
class MonitorCycleTest : public testing::OneDas8Fixture {
  protected:
    MonitorCycleTest() : OneDas8Fixture(3) {}
};

TEST_F(MonitorCycleTest, ACycleReadsTheSimulatedCardIntoThePointValues) {
    const float volts[] = {2.5F, -1.25F, 4.0F};
    for (int channel = 0; channel < 3; ++channel) {
        card_.settings().signals.at(static_cast<std::size_t>(channel)).centre = volts[channel];
    }
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_NEAR(system_.cards.Das8.at(1).values.at(slot).Full, volts[slot - 1], kVoltsPerStep)
            << "slot " << slot;
    }
}

TEST_F(MonitorCycleTest, TheCardsRecordIsWrittenAtTheWriteInterval) {
    const std::filesystem::path month = home() / "DATA1" / "ym9312";
    const auto files = [&] {
        return std::filesystem::exists(month) && !std::filesystem::is_empty(month);
    };
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    EXPECT_FALSE(files()) << "the first cycle writes nothing";
    for (int second = 0; second < 61; ++second) {
        vm().clock.advance(std::chrono::seconds(1));
        std::string key;
        BackgroundTick(system_, TickMode::On, key);
    }
    EXPECT_TRUE(files());
}

// With the shortest write interval, twice the acquisition interval, every
// other cycle writes: those cycles show what they stored, the ones after
// them are not shown.
TEST_F(MonitorCycleTest, WithTheShortestWriteIntervalTheWritingCyclesAreShown) {
    system_.settings.DiskWriteInterval = 40;
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    const AcquisitionState& state = system_.cards.Acquisition;
    EXPECT_FALSE(state.ValuesReady()) << "the first cycle";
    int shown = 0;
    int wrote = 0;
    for (int second = 0; second < 200; ++second) {
        vm().clock.advance(std::chrono::seconds(1));
        system_.tick.NewValues = false;
        std::string key;
        BackgroundTick(system_, TickMode::On, key);
        if (system_.tick.NewValues) {
            shown += state.ValuesReady() ? 1 : 0;
            wrote += state.LastCycleWrote ? 1 : 0;
            EXPECT_EQ(state.ValuesReady(), state.LastCycleWrote) << "at second " << second;
        }
    }
    EXPECT_GE(wrote, 4);
    EXPECT_EQ(shown, wrote);
}

}  // namespace
}  // namespace vtx

/*
 * Checks how typed dates and times become a new clock value, first as calculations from a fixed
 * moment, then against the fixture's clock and the System's schedule. NewDate and NewTime answer
 * with a value or a refusal, and a blank date gives neither. SetClockFromField returns true for a
 * refused text; when it sets the clock back during monitoring, it also moves the tick times to the
 * new time of day.
 */
#include "forms/clock_setter.h"

#include "app/program_fixture.h"
#include "formats/fields/clock.h"
#include "support/dates.h"

namespace vtx {
namespace {

const DateTime kNow{1993, 12, 1, 10, 0, 0, 0};

TEST(ClockSetterTest, ANewDateIsCheckedAgainstTheMonthAndCarriesItsCentury) {
    // Two-digit years fall in either century, 94 as 1994 and 04 as 2004. 2-3-94 fails on its
    // format, while 02-29-94 has the right shape but 1994 is no leap year. The time of day stays
    // at the 10:00 of kNow.
    const struct {
        const char* text;
        const char* refusal;  // "" when taken
        DateTime setTo;
    } cases[] = {
        {"02-28-94", "", {1994, 2, 28, 10, 0, 0, 0}},
        {"02-29-96", "", {1996, 2, 29, 10, 0, 0, 0}},
        {"01-05-04", "", {2004, 1, 5, 10, 0, 0, 0}},
        {"01-05-2070", "Invalid date.", {}},
        {"07-04-1999", "", {1999, 7, 4, 10, 0, 0, 0}},
        {"02-31-94", "Invalid date.", {}},
        {"04-31-94", "Invalid date.", {}},
        {"02-29-94", "Invalid date.", {}},
        {"13-01-94", "Invalid date.", {}},
        {"00-10-94", "Invalid date.", {}},
        {"2-3-94", "Invalid date format.", {}},
        {"02/03/94", "Invalid date format.", {}},
        {"02-03-945", "Invalid date format.", {}},
        {"02-03-9x", "Invalid date format.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockChange change = NewDate(c.text, kNow);
        if (*c.refusal == '\0') {
            EXPECT_FALSE(change.refusal);
            ASSERT_TRUE(change.setTo);
            EXPECT_EQ(*change.setTo, c.setTo);
        } else {
            ASSERT_TRUE(change.refusal);
            // rfind with position 0 tests for a prefix, so the message may go on after the
            // expected words. The full stop keeps "Invalid date." from matching "Invalid date
            // format."
            EXPECT_EQ(change.refusal->rfind(c.refusal, 0), 0U) << *change.refusal;
            EXPECT_FALSE(change.setTo);
        }
    }
    EXPECT_FALSE(NewDate("        ", kNow).setTo) << "blank keeps the date";
    EXPECT_FALSE(NewDate("        ", kNow).refusal);
}

TEST(ClockSetterTest, ANewTimeIsExactlyEightCharactersWithinTheDay) {
    // Midnight is 00:00:00, as 24:00:00 is already out of range. 9:30:00 is a possible time but
    // has only 7 characters, so it fails on format.
    const struct {
        const char* text;
        const char* refusal;
        DateTime setTo;
    } cases[] = {
        {"23:59:59", "", {1993, 12, 1, 23, 59, 59, 0}},
        {"00:00:00", "", {1993, 12, 1, 0, 0, 0, 0}},
        {"24:00:00", "Time is not within the 24 hour system.", {}},
        {"12:60:00", "Time is not within the 24 hour system.", {}},
        {"12:00:60", "Time is not within the 24 hour system.", {}},
        {"9:30:00", "Invalid time format.", {}},
        {"12:30:4505", "Invalid time format.", {}},
        {"12-30-45", "Invalid time format.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockChange change = NewTime(c.text, kNow);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(change.setTo);
            EXPECT_EQ(*change.setTo, c.setTo);
        } else {
            ASSERT_TRUE(change.refusal);
            EXPECT_EQ(change.refusal->rfind(c.refusal, 0), 0U) << *change.refusal;
        }
    }
}

class ClockFieldTest : public testing::ProgramFixture {
  protected:
    ClockFieldTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.settings.DiskWriteInterval = 60;
    }
    // Must stay declared before system_, which is built from it: members are initialised in
    // declaration order.
    Machine machine_;
    System system_;
};

TEST_F(ClockFieldTest, SettingTheClockBackWhileMonitoringStartsTheScheduleAgain) {
    system_.run.monitor = MonitorState::On;
    // The schedule stands at 14:00. A next write left at 14:01 would lie eleven hours ahead of the
    // new 03:00, so it has to become 3 * 3600 + 60 = 10860, the new time plus DiskWriteInterval.
    system_.tick.LastCycleTime = 14 * 3600;
    system_.tick.NextWriteTime = 14 * 3600 + 60;
    EXPECT_FALSE(SetClockFromField(system_, fields::clock::kNewTime, "03:00:00"));
    EXPECT_EQ(SecondsOfDay(vm().clock.now()), 3 * 3600);
    EXPECT_EQ(vm().clock.now().day, 1) << "the date stays";
    EXPECT_TRUE(system_.tick.Restart);
    EXPECT_EQ(system_.tick.NextWriteTime, 3 * 3600 + 60);
    EXPECT_EQ(system_.tick.LastCycleTime, 3 * 3600);
    EXPECT_EQ(system_.tick.WriteWrapGuard, 0);
}

TEST_F(ClockFieldTest, ARefusedTextLeavesTheClockAndTheScheduleAlone) {
    const DateTime before = vm().clock.now();
    system_.tick.NextWriteTime = 123;
    // The Enter has to be queued before the call, so that it is there if the refusal waits for a
    // key.
    feedKeys({std::string(1, '\r')});
    EXPECT_TRUE(SetClockFromField(system_, fields::clock::kNewDate, "02-30-94"));
    EXPECT_EQ(vm().clock.now().day, before.day);
    EXPECT_EQ(system_.tick.NextWriteTime, 123);
    EXPECT_FALSE(SetClockFromField(system_, fields::clock::kToday, "garbage")) << "not a new value";
}

}  // namespace
}  // namespace vtx

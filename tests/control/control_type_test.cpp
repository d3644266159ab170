/*
 * Checks which control types an output may take, when the setup may open, and which settings form
 * belongs to a type. A digital PIO entry and an analog MAO entry stand for the two kinds of
 * output. A refusal shows in two ways, the returned false and the reply flag set to Y.
 */
#include "control/control_type.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_fixture.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

class ControlTypeTest : public testing::ControlFixture {};

TEST_F(ControlTypeTest, ATypeTheOutputCannotTakeIsRefusedWithItsMessage) {
    name(1, "PUMP1", control::kPio, 1, 9, "D");
    name(2, "VALVE", control::kMao, 1, 1, "A");
    struct Case {
        int entry;
        std::string type;
        bool allowed;
    };
    // A digital output refuses P in either letter case and an analog one refuses O. Both accept E,
    // and an empty type is let through.
    const Case cases[] = {
        {1, "P", false}, {1, "p", false}, {1, "O", true}, {1, "E", true},
        {1, "", true},   {2, "O", false}, {2, "P", true}, {2, "E", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, as a Y left by an earlier refusal would be taken for a new one.
        system_.global.ReplyFlag.clear();
        EXPECT_EQ(ControlTypeAllowed(system_, c.entry, c.type), c.allowed)
            << c.entry << " " << c.type;
        EXPECT_EQ(system_.global.ReplyFlag, c.allowed ? "" : "Y");
    }
    EXPECT_NE(MessageText(MessageModule::Control, 5), MessageText(MessageModule::Control, 6));
}

TEST_F(ControlTypeTest, TheSetupOpensOnlyWithAnEntry) {
    EXPECT_FALSE(ControlSetupOpens(system_));
    EXPECT_EQ(system_.global.ReplyFlag, "Y");
    // Entry 3 is enough: entry 1 need not be in use, and the stored count is still 0.
    name(3, "PUMP1", control::kPio, 1, 9);
    EXPECT_TRUE(ControlSetupOpens(system_));
}

TEST_F(ControlTypeTest, EachTypeHasItsSettingsForm) {
    name(1, "PUMP1", control::kPio, 1, 9);
    name(2, "VALVE", control::kMao, 1, 1, "A");
    // For type E the kind of output picks the form, CtrEquD for digital and CtrEqu for analog. A
    // blank type has no form.
    const std::tuple<int, std::string, std::string> cases[] = {
        {1, "E", "CtrEquD"}, {2, "E", "CtrEqu"}, {1, "O", "CtrOnOff"},
        {2, "P", "CtrProp"}, {1, " ", ""},
    };
    for (const auto& [k, type, form] : cases) {
        entry(k).ControlType = type;
        EXPECT_EQ(SettingsFormOf(entry(k)), form) << k << " " << type;
    }
}

}  // namespace
}  // namespace vtx

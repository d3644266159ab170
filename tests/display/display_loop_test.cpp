#include "display/display_loop.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

TEST(DisplayKeyWords, TablesMoveToLaterRecordsUpwardsAndGraphsByChannelOnPages) {
    struct Case {
        int scanCode;
        std::string_view table;
        std::string_view graph;
    };
    const Case cases[] = {
        {key::scan::kUp, "Down", "Right"},   {key::scan::kDown, "Up", "Left"},
        {key::scan::kPgUp, "PgDn", "ChDn"},  {key::scan::kPgDn, "PgUp", "ChUp"},
        {key::scan::kRight, "Right", "Up"},  {key::scan::kLeft, "Left", "Down"},
        {key::scan::kCtrlRight, "", "PgDn"}, {key::scan::kCtrlLeft, "", "PgUp"},
        {key::scan::kF10, "", ""},
    };
    for (const Case& c : cases) {
        const std::string key = key::extended(static_cast<unsigned char>(c.scanCode));
        EXPECT_EQ(TableKeyWord(key), c.table) << c.scanCode;
        EXPECT_EQ(GraphKeyWord(key), c.graph) << c.scanCode;
    }
    // An ordinary key with the code of an arrow moves nothing.
    EXPECT_EQ(TableKeyWord("H"), "");
}

class DisplayWaitTest : public testing::DisplayFixture {};

TEST_F(DisplayWaitTest, TheRightButtonLeavesLikeEsc) {
    EXPECT_EQ(WaitDisplayKey(parts_), "");
    vm_.mouse.press(Mouse::kRight, 5, 5);
    EXPECT_EQ(WaitDisplayKey(parts_), std::string(1, key::kEsc));
    vm_.mouse.press(Mouse::kLeft, 5, 5);
    EXPECT_EQ(WaitDisplayKey(parts_), "");
}

}  // namespace
}  // namespace vtx

/*
 * Checks how keys become window moves in the table and graph displays, and what the wait for a key
 * returns. The same key can mean different moves in the two displays, so each has its own
 * translation. No value means that the key moves nothing there.
 */
#include "display/display_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

TEST(DisplayKeyWords, TablesMoveToLaterRecordsUpwardsAndGraphsByChannelOnPages) {
    using Move = std::optional<WindowMove>;
    struct Case {
        int scanCode;
        Move table;
        Move graph;
    };
    // PgUp and PgDn change the channel in a graph, so its paging is on Ctrl with the left and
    // right arrows, which a table ignores.
    const Case cases[] = {
        {key::scan::kUp, WindowMove::Down, WindowMove::Right},
        {key::scan::kDown, WindowMove::Up, WindowMove::Left},
        {key::scan::kPgUp, WindowMove::PgDn, WindowMove::ChDn},
        {key::scan::kPgDn, WindowMove::PgUp, WindowMove::ChUp},
        {key::scan::kRight, WindowMove::Right, WindowMove::Up},
        {key::scan::kLeft, WindowMove::Left, WindowMove::Down},
        {key::scan::kCtrlRight, std::nullopt, WindowMove::PgDn},
        {key::scan::kCtrlLeft, std::nullopt, WindowMove::PgUp},
        {key::scan::kF10, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string key = key::extended(static_cast<unsigned char>(c.scanCode));
        EXPECT_EQ(TableKeyWord(key), c.table) << c.scanCode;
        EXPECT_EQ(GraphKeyWord(key), c.graph) << c.scanCode;
    }
    // An ordinary key with the code of an arrow moves nothing.
    EXPECT_EQ(TableKeyWord("H"), std::nullopt);
}

class DisplayWaitTest : public testing::DisplayFixture {};

TEST_F(DisplayWaitTest, TheRightButtonLeavesLikeEsc) {
    // With no key waiting the call returns an empty string; the left button gives the same.
    EXPECT_EQ(WaitDisplayKey(parts_), "");
    vm_.mouse.press(Mouse::kRight, 5, 5);
    EXPECT_EQ(WaitDisplayKey(parts_), std::string(1, key::kEsc));
    vm_.mouse.press(Mouse::kLeft, 5, 5);
    EXPECT_EQ(WaitDisplayKey(parts_), "");
}

}  // namespace
}  // namespace vtx

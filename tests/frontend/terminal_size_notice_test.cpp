#include "frontend/terminal_size_notice.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

// The notice breaks between its phrases first and never inside a size, so a
// narrow terminal still reads "60 x 25" in one piece.
TEST(SizeNotice, BreaksBetweenPhrasesAndNeverInsideASize) {
    struct Case {
        int columns, rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {100, 20, {"Vantrix needs a terminal of at least 80 x 25; this one is 100 x 20."}},
        {60, 25, {"Vantrix needs a terminal of at least 80 x 25;", "this one is 60 x 25."}},
        {30, 25, {"Vantrix needs a terminal of at", "least 80 x 25;", "this one is 30 x 25."}},
        {10,
         5,
         {"Vantrix", "needs a", "terminal", "of at", "least", "80 x 25;", "this one",
          "is 10 x 5."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeNoticeLines(80, 25, c.columns, c.rows), c.lines) << c.columns;
    }
}

}  // namespace
}  // namespace vtx

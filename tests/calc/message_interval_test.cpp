#include "calc/message_interval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

// Which of six failures in a row show their message, as "x" (shown) and ".".
std::string ShownPattern(int interval) {
    int counter = 0;
    std::string pattern;
    for (int failure = 0; failure < 6; ++failure) {
        pattern += MessageDue(counter, interval) ? 'x' : '.';
    }
    return pattern;
}

TEST(MessageDue, ShowsOneFailureInEachInterval) {
    const std::vector<std::pair<int, std::string>> cases{
        {-1, "......"}, {0, "......"}, {1, ".x.x.x"}, {3, "...x.."}};
    for (const auto& [interval, pattern] : cases) {
        EXPECT_EQ(ShownPattern(interval), pattern) << "interval " << interval;
    }
}

}  // namespace
}  // namespace vtx

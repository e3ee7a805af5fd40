/*
 * Checks ui::AskEachOnce against windows that close while they are being asked. The callback
 * records each window it is asked about, and for the chosen window it erases windows from the very
 * list being walked; each case gives the asks expected, in order.
 */
#include "ui/AskEachOnce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Windows 1 to 4; asking window `asked` closes the windows that `closes` names.
struct Case {
  std::string name;
  int asked;
  std::vector<int> closes;
  std::vector<int> expectedAsked;
};

class AskEachOnce : public testing::TestWithParam<Case> {};

TEST_P(AskEachOnce, AsksEveryWindowStillOpenOnceInOrder) {
  const Case& c = GetParam();
  std::vector<int> open{1, 2, 3, 4}, asked;
  ui::AskEachOnce(open, [&](int window) {
    asked.push_back(window);
    // In itself_and_the_next, asking 2 erases 2 and 3, so 3 is never asked and 4 comes next; in
    // itself_and_an_earlier_one, erasing 1 and 3 still leaves 4 to be asked.
    if (window == c.asked)
      for (const int closed : c.closes) std::erase(open, closed);
  });
  EXPECT_EQ(asked, c.expectedAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, AskEachOnce,
    testing::Values(Case{"none", 2, {}, {1, 2, 3, 4}},
                    Case{"itself_and_the_next", 2, {2, 3}, {1, 2, 4}},
                    Case{"all_later_ones", 1, {2, 3, 4}, {1}},
                    Case{"itself_and_an_earlier_one", 3, {1, 3}, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace

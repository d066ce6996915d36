/*
 * Pins the order in which signs are drawn and the table they index. The quiz tests lean on both,
 * as their expected sounds come from the first draws and the table's recordings.
 */
#include "core/sign_draw.h"
#include "core/sign_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

TEST(SignDraw, FirstFortyDrawsFollowTheFixedOrder) {
    const std::vector<int> expected{1, 1, 9, 3, 3, 7, 4, 2, 4, 5, 1, 5, 1, 9, 1, 3,  10, 4, 8, 4,
                                    7, 9, 8, 4, 2, 4, 5, 3, 9, 3, 5, 2, 9, 3, 8, 10, 5,  9, 9, 1};
    quiz::SignDraw draw;
    std::vector<int> drawn;
    for (std::size_t i = 0; i < expected.size(); ++i)
        drawn.push_back(draw.next());
    EXPECT_EQ(drawn, expected);
}

TEST(SignDraw, StaysInRangeOverAFullPeriodSample) {
    quiz::SignDraw draw;
    // One slot more than there are signs, so that indexes from 1 can be used directly; slot 0
    // stays unused.
    std::vector<int> seen(quiz::kSignCount + 1, 0);
    for (int i = 0; i < 100000; ++i) {
        const int index = draw.next();
        // These bounds must hold before the count below, which would otherwise write outside the
        // vector.
        ASSERT_GE(index, 1);
        ASSERT_LE(index, quiz::kSignCount);
        ++seen[index];
    }
    // An even spread would give each of the ten signs about 10000 of the 100000 draws, so 9000
    // leaves a tenth for unevenness.
    for (int index = 1; index <= quiz::kSignCount; ++index)
        EXPECT_GT(seen[index], 9000) << "sign " << index << " is drawn far too rarely";
}

TEST(SignTable, RowsAreOneToTenWithTheirRecordings) {
    EXPECT_EQ(quiz::signAt(0), nullptr);
    EXPECT_EQ(quiz::signAt(11), nullptr);
    EXPECT_EQ(quiz::signAt(-1), nullptr);
    EXPECT_EQ(quiz::signAt(1)->code, "q3xe");
    EXPECT_EQ(quiz::signAt(10)->code, "q4xj");
    for (int i = 1; i <= quiz::kSignCount; ++i) {
        const auto *sign = quiz::signAt(i);
        EXPECT_EQ(std::string(sign->soundFile), std::string(sign->code) + ".wav");
    }
}

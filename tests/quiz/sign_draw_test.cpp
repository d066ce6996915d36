/*
 * Checks the fixed order in which SignDraw hands out row numbers, their range and spread, and the
 * table that signAt looks them up in. Rows count from 1, and signAt answers null for a number
 * outside the table.
 */
#include "quiz/sign_draw.h"
#include "quiz/sign_table.h"
#include "quiz_draws.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// The table the end-to-end tests hear the quiz by: each row as drawn, and the code it plays.
TEST(SignDraw, FirstFortyDrawsFollowTheFixedOrder) {
    const std::vector<QuizDraw> expected = quizDraws();
    ASSERT_EQ(expected.size(), 40u);
    quiz::SignDraw draw;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int row = draw.next();
        EXPECT_EQ(row, expected[i].row) << "draw " << i + 1;
        const quiz::Sign *sign = quiz::signAt(row);
        ASSERT_NE(sign, nullptr) << "draw " << i + 1;
        EXPECT_EQ(sign->code, expected[i].code) << "draw " << i + 1;
    }
}

TEST(SignDraw, StaysInRangeOverAFullPeriodSample) {
    quiz::SignDraw draw;
    // One slot more than there are signs, so a row number indexes it directly and slot 0 stays
    // unused.
    std::vector<int> seen(quiz::kSignCount + 1, 0);
    for (int i = 0; i < 100000; ++i) {
        const int index = draw.next();
        // These stop the test before a bad number could index outside seen.
        ASSERT_GE(index, 1);
        ASSERT_LE(index, quiz::kSignCount);
        ++seen[index];
    }
    // An even share is 100000 / 10 = 10000 draws per sign, so up to almost a tenth fewer is
    // accepted.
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

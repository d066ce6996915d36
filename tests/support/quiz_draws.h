#pragma once

#include <string>
#include <vector>

// One draw of the quiz after launch (tests/support/quiz-draws.txt): the sign table's row
// and the code it plays.
struct QuizDraw {
    int row = 0;
    std::string code;
};

// The draws, in order, read from their file; throws if the file is missing or malformed.
std::vector<QuizDraw> quizDraws();

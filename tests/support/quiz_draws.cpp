/*
 * Reads the quiz draws from a text file, one row number and code per line, parted by whitespace.
 */
#include "quiz_draws.h"

#include "table_lines.h"

#include <sstream>
#include <stdexcept>

std::vector<QuizDraw> quizDraws() {
    std::vector<QuizDraw> draws;
    for (const std::string &line : tableLines(MORSEQUIZ_QUIZ_DRAWS)) {
        std::istringstream fields(line);
        QuizDraw draw;
        std::string rest;
        // A third field is refused as well as a missing one.
        if (!(fields >> draw.row >> draw.code) || fields >> rest)
            throw std::runtime_error("malformed draw line: " + line);
        draws.push_back(draw);
    }
    return draws;
}

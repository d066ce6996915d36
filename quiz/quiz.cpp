/*
 * Carries a quiz run from answer to answer, with text passing through fields_ and sound through
 * player_.
 */
#include "quiz/quiz.h"

#include "quiz/sign_table.h"

#include <cstdint>

namespace quiz {

void Quiz::start() {
    playSign(1);
    AnswerCount = 0;
    CurrentSign = 1;
    ErrorCount = 0;
}

void Quiz::answer() {
    // A lone space means "the same answer again", so a learner can resubmit quickly.
    const std::string entry = fields_.entryText();
    if (entry != " ")
        LastAnswer = entry;

    // Judged before the draw below replaces CurrentSign.
    const bool right = isRight();
    fields_.setResultText(right ? kVerdictRight : kVerdictWrong);
    if (!right)
        ++ErrorCount;

    CurrentSign = draw_.next();
    ++AnswerCount;
    // Three answers with one wrong show as "3 -1".
    fields_.setScoreText(std::to_string(AnswerCount) + " -" + std::to_string(ErrorCount));
    playSign(CurrentSign);
    fields_.setEntryText(std::string());
}

bool Quiz::isRight() const {
    // Before start() the index is 0, so signAt gives null and any answer counts as wrong.
    const Sign *sign = signAt(CurrentSign);
    return sign != nullptr && LastAnswer == sign->code;
}

void Quiz::playSign(std::int32_t index) {
    if (const Sign *sign = signAt(index))
        player_.play(sign->soundFile);
}

} // namespace quiz

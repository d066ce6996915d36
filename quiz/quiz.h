#pragma once

#include "quiz/quiz_fields.h"
#include "quiz/sign_draw.h"
#include "quiz/sound_port.h"

#include <cstdint>
#include <string>

namespace quiz {

inline constexpr const char *kVerdictRight = "ok";
inline constexpr const char *kVerdictWrong = "Неверно";

// The listening quiz: Start begins a run with sign 1, OK judges the entry
// against the sign last played, shows verdict and score and plays the next sign.
class Quiz {
public:
    Quiz(QuizFields &fields, SoundPort &player) : fields_(fields), player_(player) {}

    void start();
    void answer();

    std::int32_t currentSign() const { return CurrentSign; }
    std::int32_t answerCount() const { return AnswerCount; }
    std::int32_t errorCount() const { return ErrorCount; }
    const std::string &lastAnswer() const { return LastAnswer; }

private:
    bool isRight() const;
    void playSign(std::int32_t index);

    QuizFields &fields_;
    SoundPort &player_;
    SignDraw draw_;

    // The quiz state is named as the window's fields and handlers speak of it (Edit4 shows
    // AnswerCount and ErrorCount), hence PascalCase beside the trailing-underscore members.
    std::int32_t CurrentSign = 0; // 0: no sign played yet
    std::int32_t AnswerCount = 0;
    std::int32_t ErrorCount = 0;
    std::string LastAnswer;
};

} // namespace quiz

#pragma once

#include "quiz/quiz_fields.h"

#include <string>

class QLineEdit;

namespace gui {

// Lets the quiz read and write the window's entry, result and score fields.
class LineEditQuizFields : public quiz::QuizFields {
public:
    LineEditQuizFields(QLineEdit *entry, QLineEdit *result, QLineEdit *score)
        : entry_(entry), result_(result), score_(score) {}

    std::string entryText() const override;
    void setEntryText(const std::string &text) override;
    void setResultText(const std::string &text) override;
    void setScoreText(const std::string &text) override;

private:
    QLineEdit *entry_;
    QLineEdit *result_;
    QLineEdit *score_;
};

} // namespace gui

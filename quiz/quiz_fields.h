#pragma once

#include <string>

namespace quiz {

// The three text fields the quiz works with. Texts are UTF-8.
class QuizFields {
public:
    virtual ~QuizFields() = default;
    virtual std::string entryText() const = 0;
    virtual void setEntryText(const std::string &text) = 0;
    virtual void setResultText(const std::string &text) = 0;
    virtual void setScoreText(const std::string &text) = 0;
};

} // namespace quiz

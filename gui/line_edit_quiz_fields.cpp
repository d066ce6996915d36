/*
 * Carries text between the quiz's UTF-8 strings and three line edits, which it does not own and
 * which must outlive its use.
 */
#include "gui/line_edit_quiz_fields.h"

#include <QLineEdit>

#include <string>

namespace gui {

namespace {
QString fromUtf8(const std::string &text) {
    // Passing the length keeps text after an embedded null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

std::string LineEditQuizFields::entryText() const {
    return entry_->text().toStdString();
}

void LineEditQuizFields::setEntryText(const std::string &text) {
    entry_->setText(fromUtf8(text));
}

void LineEditQuizFields::setResultText(const std::string &text) {
    result_->setText(fromUtf8(text));
}

void LineEditQuizFields::setScoreText(const std::string &text) {
    score_->setText(fromUtf8(text));
}

} // namespace gui

#pragma once

#include "core/quiz.h"
#include "line_edit_quiz_fields.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class SDIAppForm;
}
namespace sound {
class Player;
}

// The main window: the call-sign quiz in a standard window shell.
class TSDIAppForm : public QMainWindow {
    Q_OBJECT

public:
    // The window is laid out for this density and this line height of its font.
    static constexpr int kDesignDpi = 96;
    static constexpr int kDesignLineHeight = 16;
    static constexpr QSize kDesignClientSize{818, 510};

    explicit TSDIAppForm(sound::Player &player, QWidget *parent = nullptr);
    ~TSDIAppForm() override;

    const morse::Quiz &quiz() const { return quiz_; }

public slots:
    void Button1Click();
    void Button3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scaleToDisplay();

    std::unique_ptr<Ui::SDIAppForm> ui;
    ui::LineEditQuizFields fields_;
    morse::Quiz quiz_;
};

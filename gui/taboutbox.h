#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <memory>

namespace Ui {
class AboutBox;
}

// The About box: a fixed-size modal dialog whose only control is its OK button.
// Created once and shown again and again; it keeps its place between showings.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // What exec() returns, by the way the box was closed.
    static constexpr int kClosedByOk = 1;
    static constexpr int kClosedByWindow = 2;

    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    void setVisible(bool visible) override;
    void reject() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreOnScreen();

    std::unique_ptr<Ui::AboutBox> ui;
    bool placed_ = false;
    QPointer<QWidget> openedFrom_;
};

#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QWidget;

namespace gui::frame {

// The built-in behaviour of a standard edit command: it acts through the
// clipboard on the text field that has the focus in the active window, and is
// enabled only while that can do something.
class StandardEditAction : public QObject {
    Q_OBJECT

public:
    enum class Kind { Cut, Copy, Paste };

    // Gives the action this behaviour for as long as the action lives.
    static StandardEditAction *attach(QAction *action, Kind kind);
    // Brings the action's enabled state up to date; plain actions are left alone.
    static void refresh(QAction *action);

    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StandardEditAction(QAction *action, Kind kind);
    // The focused text field the command acts on, if there is one.
    QLineEdit *target() const;
    void follow(QWidget *focus);
    void watch(QLineEdit *field);
    void perform();
    bool canPerformOn(const QLineEdit *target) const;

    QAction *action_;
    Kind kind_;
    // The field whose selection and read-only state decide the enabled state.
    QPointer<QLineEdit> watched_;
};

} // namespace gui::frame

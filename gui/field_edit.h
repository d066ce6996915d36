#pragma once

#include <QLineEdit>

#include <optional>

namespace gui {

// A one-line field without Qt's length limit that selects its whole text on
// keyboard entry only when autoSelect is on (a mouse click never selects). It
// keeps its selection while it lacks the focus but hides it, and shows it
// again when the focus returns.
class FieldEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool autoSelect READ autoSelect WRITE setAutoSelect)

public:
    explicit FieldEdit(QWidget *parent = nullptr);

    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Selection {
        int anchor;
        int cursor;
    };
    void hideSelection();
    void showSelection();

    bool autoSelect_ = true;
    // The selection put away while the field lacks the focus.
    std::optional<Selection> hidden_;
};

} // namespace gui

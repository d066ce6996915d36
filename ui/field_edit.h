#pragma once

#include <QLineEdit>

namespace ui {

// A one-line field without Qt's length limit that selects its whole text on
// keyboard entry only when autoSelect is on (a mouse click never selects).
class FieldEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool autoSelect READ autoSelect WRITE setAutoSelect)

public:
    explicit FieldEdit(QWidget *parent = nullptr);

    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool autoSelect_ = true;
};

} // namespace ui

#pragma once

#include <QWidget>

namespace gui {

// Tells a screen reader something without moving the focus or changing what the
// window shows: an empty, zero-sized notification whose appearance is reported
// anew, under the text as its name, for every announcement. Orca speaks a
// notification as it appears; it says nothing of text put into fields that
// lack the focus.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget *parent);

    void announce(const QString &text);
};

} // namespace gui

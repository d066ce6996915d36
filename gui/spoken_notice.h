#pragma once

class QString;
class QWidget;

namespace gui {

// Tells a screen reader something without moving the focus or changing what the
// window shows: Orca speaks it and flashes it on a braille display, which then
// comes back to the focused control. Orca says nothing of text put into fields
// that lack the focus, so the verdict and score are told to it directly.
//
// Qt 6.8 and later send an announcement, which the AT-SPI bridge passes on and
// Orca presents as a message. Earlier Qt has no such event: there the window
// carries a zero-sized notification with the text in a label inside it, whose
// appearance is reported anew for every announcement, since Orca speaks a
// notification as it appears and brailles the labels in it.
class SpokenNotice {
public:
    explicit SpokenNotice(QWidget *window);
    SpokenNotice(const SpokenNotice &) = delete;
    SpokenNotice &operator=(const SpokenNotice &) = delete;

    void announce(const QString &text);

private:
    // The window itself, or the notification in it.
    QWidget *speaker_;
};

} // namespace gui

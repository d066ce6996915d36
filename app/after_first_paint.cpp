/*
 * An event filter on the window waits for its first paint event, takes itself off and queues the
 * work for the event loop, where it runs once before the filter deletes itself.
 */
#include "app/after_first_paint.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace app {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> work)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            // Taken off at once, so that a second paint cannot queue the work again.
            watched->removeEventFilter(this);
            // Queued, so it runs once this frame's painting has been sent to the screen.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    work_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // False lets the window go on to handle the paint; true would swallow it.
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void afterFirstPaint(QWidget *window, std::function<void()> work) {
    new FirstPaintWatch(window, std::move(work));
}

} // namespace app

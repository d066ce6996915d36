#include "gui/frame/modal_launcher.h"

#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace gui::frame {

ModalLauncher::ModalLauncher(QObject *parent) : QObject(parent) {}

void ModalLauncher::open(std::function<void()> show) {
    if (busy_)
        return;
    busy_ = true;
    QTimer::singleShot(0, this, [this, show = std::move(show)] {
        // Free again however the dialog ends, by an error too.
        const auto done = qScopeGuard([this] { busy_ = false; });
        show();
    });
}

} // namespace gui::frame

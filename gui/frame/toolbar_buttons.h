#pragma once

#include <QStringList>

class QToolBar;

namespace gui::frame {

// Lays the toolbar's items out in one row from a 5-pixel indent: flat 23 x 22
// buttons and 8-pixel separators, named in order.
void arrangeToolBar(QToolBar *bar, const QStringList &itemNames);

// The toolbar's width for a client area of the given width. A bar narrower than
// its buttons would fold them into an extension menu; it is kept wide enough
// instead, and the client area cuts off what does not fit.
int toolBarWidth(const QToolBar &bar, int clientWidth);

} // namespace gui::frame

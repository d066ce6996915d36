#pragma once

#include <QIcon>

namespace ui {

// The commands' 16 x 16 pictures by their index in the image strip; a null
// icon for an index that has no picture.
QIcon imageListPicture(int index);

} // namespace ui

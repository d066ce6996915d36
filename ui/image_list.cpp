/*
 * Loads numbered pictures from the Qt resources, so index 7 reads :/icons/images/7.png.
 */
#include "image_list.h"

#include <QFile>

namespace ui {

QIcon imageListPicture(int index) {
    const QString path = QStringLiteral(":/icons/images/%1.png").arg(index);
    // QIcon would not be null for a missing file.
    if (index < 0 || !QFile::exists(path))
        return {};
    return QIcon(path);
}

} // namespace ui

#include "file_dialog.h"

namespace ui {

namespace {
// Shown as "All Files (*.*)" but matching every name, also one without a dot,
// as "*.*" does on the desktops this filter comes from.
const QString kAllFiles = QStringLiteral("All Files (*.*) (*)");
} // namespace

FileDialog::FileDialog(QWidget *parent, AcceptMode mode, const QString &objectName)
    : QFileDialog(parent) {
    setObjectName(objectName);
    setAcceptMode(mode);
    setFileMode(AnyFile);
    // Qt's own dialog, since a platform dialog would show only names with a dot.
    setOptions(DontConfirmOverwrite | HideNameFilterDetails | DontUseNativeDialog);
    setNameFilter(kAllFiles);
    setSizeGripEnabled(true);
    filter_ = selectedNameFilter();
}

bool FileDialog::execute() {
    selectNameFilter(filter_);
    selectFile(fileName_);
    if (exec() != Accepted)
        return false;
    fileName_ = selectedFiles().value(0);
    filter_ = selectedNameFilter();
    return true;
}

} // namespace ui

#include "gui/frame/file_dialog.h"

#include <QSettings>
#include <QStandardPaths>

namespace gui::frame {

namespace {
// Shown as "All Files (*.*)", the label users know, but matching every name, also
// one without a dot, which a literal "*.*" would hide.
const QString kAllFiles = QStringLiteral("All Files (*.*) (*)");
} // namespace

namespace {

void setUserSettingsPath(const QString &path) {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, path);
}

} // namespace

void SettingsNowhere::redirect() {
    // Below a device file no folder can be made, so nothing is read or written.
    setUserSettingsPath(QStringLiteral("/dev/null/settings"));
}

void SettingsNowhere::restore() {
    setUserSettingsPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// Qt's dialog reads its settings while it is built and writes them while it is
// torn down: the base sends both nowhere, and the body gives them back between.
FileDialog::FileDialog(QWidget *parent, AcceptMode mode, const QString &objectName)
    : QFileDialog(parent) {
    restore();
    setObjectName(objectName);
    setAcceptMode(mode);
    setFileMode(AnyFile);
    // Qt's own dialog, since a platform dialog would show only names with a dot.
    setOptions(DontConfirmOverwrite | HideNameFilterDetails | DontUseNativeDialog);
    setNameFilter(kAllFiles);
    setSizeGripEnabled(true);
    filter_ = selectedNameFilter();
}

FileDialog::~FileDialog() {
    redirect();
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

bool LazyFileDialog::execute() {
    if (!dialog_)
        dialog_ = new FileDialog(parent_, mode_, objectName_);
    return dialog_->execute();
}

} // namespace gui::frame

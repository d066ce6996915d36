#pragma once

#include <QFileDialog>

namespace ui {

// An Open or Save dialog that only asks for a name: it opens and writes
// nothing, asks nothing about existing files, and shows the name and filter
// last confirmed in it the next time.
class FileDialog : public QFileDialog {
    Q_OBJECT

public:
    FileDialog(QWidget *parent, AcceptMode mode, const QString &objectName);

    // Shows the dialog modally; true when a name was confirmed.
    bool execute();
    // The name last confirmed, empty until then.
    QString fileName() const { return fileName_; }

private:
    QString fileName_;
    QString filter_;
};

} // namespace ui

#pragma once

#include <QFileDialog>

#include <utility>

namespace gui::frame {

// Sends Qt's settings nowhere while it lives. Qt's file dialog reads and writes
// its folder history there, and this program keeps nothing between runs.
class SettingsNowhere {
protected:
    SettingsNowhere() { redirect(); }
    ~SettingsNowhere() { restore(); }
    static void redirect();
    static void restore();
};

// An Open or Save dialog that only asks for a name: it opens and writes
// nothing, asks nothing about existing files, and shows the name and filter
// last confirmed in it the next time.
class FileDialog : private SettingsNowhere, public QFileDialog {
public:
    FileDialog(QWidget *parent, AcceptMode mode, const QString &objectName);
    ~FileDialog() override;

    // Shows the dialog modally; true when a name was confirmed.
    bool execute();
    // The name last confirmed, empty until then.
    QString fileName() const { return fileName_; }

private:
    QString fileName_;
    QString filter_;
};

// A FileDialog built on its first use and kept from then on: building Qt's
// file dialog costs about a third of the window's start-up.
class LazyFileDialog {
public:
    LazyFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, QString objectName)
        : parent_(parent), mode_(mode), objectName_(std::move(objectName)) {}

    // Shows the dialog modally; true when a name was confirmed.
    bool execute();

private:
    QWidget *parent_;
    QFileDialog::AcceptMode mode_;
    QString objectName_;
    FileDialog *dialog_ = nullptr; // owned by the parent once built
};

} // namespace gui::frame

// A platform plugin whose library cannot load: it refers to a variable that no library
// defines, which the dynamic loader must find when it opens the library. Qt finds the plugin
// by its metadata and then fails to load it, as it does one whose libraries are missing.
#include <QObject>
#include <QtPlugin>

extern "C" int morsequiz_test_missing_variable;
[[gnu::used]] int *reachMissingVariable = &morsequiz_test_missing_variable;

class BrokenPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "broken_platform.json")
};

#include "broken_platform.moc"

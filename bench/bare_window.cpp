// The baseline for start-up and memory: the least a Qt 6 widgets program does to show a window
// of the same size, with nothing in it.
//
//   bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    int size[2] = {0, 0};
    for (int i = 0; i < 2 && argc == 3; ++i) {
        try {
            size[i] = std::stoi(argv[i + 1]);
        } catch (const std::exception &) {
        }
    }
    if (size[0] < 1 || size[1] < 1 || size[0] > 10000 || size[1] > 10000) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT (1 to 10000 pixels)\n");
        return 2;
    }
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(size[0], size[1]);
    window.show();
    return application.exec();
}

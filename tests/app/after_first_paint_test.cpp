#include "app/after_first_paint.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceAfterTheFirstFrameAndNeverBefore) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "after_first_paint_test";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);

    CountingWindow window;
    std::vector<int> paintsSeenByWork;
    app::afterFirstPaint(&window, [&] { paintsSeenByWork.push_back(window.paints); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(paintsSeenByWork.empty()) << "a hidden window has drawn nothing yet";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paintsSeenByWork.empty(); }, 2000));
    window.repaint();
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(paintsSeenByWork, std::vector<int>{1}) << "once, after the first frame";
}

} // namespace

/*
 * Checks that work handed to app::afterFirstPaint waits for a shown window's first frame and runs
 * a single time. The work records the window's paint count at the moment it runs, so one list
 * shows both when and how often.
 */
#include "app/after_first_paint.h"

#include <QTest>
#include <QWidget>

namespace {

class CountingWindow : public QWidget {
    Q_OBJECT

public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class AfterFirstPaintTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstFrameAndNeverBefore() {
        CountingWindow window;
        std::vector<int> paintsSeenByWork;
        app::afterFirstPaint(&window, [&] { paintsSeenByWork.push_back(window.paints); });
        QCoreApplication::processEvents();
        QVERIFY2(paintsSeenByWork.empty(), "a hidden window has drawn nothing yet");

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([&] { return !paintsSeenByWork.empty(); }, 2000));
        // One immediate and one queued repaint give the work further frames on which it could
        // wrongly run again.
        window.repaint();
        window.update();
        QTest::qWait(50);
        // Once, after the first frame.
        QCOMPARE(paintsSeenByWork, std::vector<int>{1});
    }
};

QTEST_MAIN(AfterFirstPaintTest)
#include "after_first_paint_test.moc"

#include <vector>

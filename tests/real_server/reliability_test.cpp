// The quiz under long use and bad recordings, with the real sound layer
// talking to a real audio server (run inside tests/support/pulse-rig.sh).
#include "app/application.h"
#include "gui/tsdiappform.h"
#include "named_child.h"
#include "odd_entries.h"
#include "quiz/sign_draw.h"
#include "quiz/sign_table.h"
#include "sound/pulse_player.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Far longer than any click or wait may take, however loaded the machine or slow the
// sanitizers: what it catches is a hang. How quick a click is, bench/click-to-sound.sh measures.
constexpr qint64 kHangMs = 10000;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Measures the longest stretch the event loop went without turning: a timer
// that should fire every few milliseconds notes the largest gap between its ticks.
class StallWatch : public QObject {
public:
    StallWatch() {
        connect(&timer_, &QTimer::timeout, this,
                [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start(2);
        clock_.start();
    }
    qint64 longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// A WAV header claiming this many bytes of 16-bit samples, and none of them.
std::vector<std::byte> wavHeader(std::uint32_t dataBytes) {
    return wavBytes({.dataBytes = 0, .declaredDataBytes = dataBytes});
}

std::filesystem::path inFolder(const QTemporaryDir &dir, const char *name) {
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

// The main window with the real player, shown, and the quiz's controls.
struct QuizWindow {
    std::unique_ptr<sound::LatestOnlyPlayer> player = sound::makePulsePlayer();
    TSDIAppForm form{*player};
    QPushButton *ok = namedChild<QPushButton>(&form, "Button1");
    QPushButton *start = namedChild<QPushButton>(&form, "Button3");
    QLineEdit *entry = namedChild<QLineEdit>(&form, "Edit2");
    QLineEdit *verdict = namedChild<QLineEdit>(&form, "Edit3");
    QLineEdit *score = namedChild<QLineEdit>(&form, "Edit4");
    QuizWindow() { form.show(); }
};

} // namespace

class ReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    void tenThousandAnswersKeepScoreAndMemory() {
        QuizWindow window;
        auto [ok, start, entry, score] =
            std::tuple(window.ok, window.start, window.entry, window.score);

        QTest::mouseClick(start, Qt::LeftButton);
        quiz::SignDraw draw; // the same unseeded order the quiz follows
        int current = 1, errors = 0;
        long afterHundred = 0;
        const int answers = 10000;
        for (int i = 1; i <= answers; ++i) {
            // Every third answer is wrong, the rest right.
            const bool right = i % 3 != 0;
            entry->setText(right ? QString::fromLatin1(quiz::signAt(current)->code.data(), 4)
                                 : QStringLiteral("wrong"));
            errors += right ? 0 : 1;
            QTest::mouseClick(ok, Qt::LeftButton);
            current = draw.next();
            if (i % 50 == 0)
                QCoreApplication::processEvents();
            if (i == 100)
                afterHundred = residentKiB();
        }
        QCOMPARE(score->text(), QString("%1 -%2").arg(answers).arg(errors));
        const long growth = residentKiB() - afterHundred;
        qInfo("resident memory grew by %ld KiB after the first hundred answers", growth);
        QVERIFY2(growth < 2048, qPrintable(QString("grew by %1 KiB").arg(growth)));
    }

    void badRecordingsNeverStallTheWindow() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::mt19937 random(7);
        std::vector<std::byte> noise(64 * 1024);
        for (std::byte &b : noise)
            b = static_cast<std::byte>(random());
        // One kind of damage per recording; the rest are missing altogether.
        writeBytes(inFolder(dir, "q3xe.wav"), {});
        writeBytes(inFolder(dir, "q3xu.wav"), cut(wavBytes({.dataBytes = 1000}), 30));
        writeBytes(inFolder(dir, "q3xi.wav"), noise);
        QVERIFY(QDir(dir.path()).mkdir("q3xy.wav"));
        const std::uint32_t huge = 100u * 1024 * 1024;
        writeBytes(inFolder(dir, "q3xb.wav"), wavHeader(huge));
        std::filesystem::resize_file(inFolder(dir, "q3xb.wav"), 44 + std::uintmax_t{huge});
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath("q3xd.wav")).constData(), 0600) == 0);
        // A data chunk claiming far more than the file holds.
        writeBytes(inFolder(dir, "q3xg.wav"),
                   wavBytes({.dataBytes = 100, .declaredDataBytes = 4000000}));
        QVERIFY(QDir::setCurrent(dir.path()));

        QuizWindow window;
        auto [ok, start, entry, score] =
            std::tuple(window.ok, window.start, window.entry, window.score);

        StallWatch watch;
        QElapsedTimer click;
        qint64 longestClick = 0;
        QTest::mouseClick(start, Qt::LeftButton);
        const int answers = 60; // enough draws to reach every sign several times
        for (int i = 0; i < answers; ++i) {
            entry->setText(QStringLiteral("q3x"));
            click.start();
            QTest::mouseClick(ok, Qt::LeftButton);
            longestClick = std::max(longestClick, click.elapsed());
            QTest::qWait(15);
        }
        QTest::qWait(200);
        QCOMPARE(score->text(), QString("%1 -%1").arg(answers));
        qInfo("longest click %lld ms, longest event-loop stall %lld ms", longestClick,
              watch.longestMs());
        QVERIFY(longestClick < kHangMs);
        QVERIFY(watch.longestMs() < kHangMs);
    }

    // With the real player and audio server: judged within a click's time, the field
    // emptied, however big or odd the entry.
    void oddEntriesAreJudgedAtOnceWithTheRealPlayer() {
        QuizWindow window;
        auto [ok, entry, verdict] = std::tuple(window.ok, window.entry, window.verdict);
        QTest::mouseClick(window.start, Qt::LeftButton);
        for (const std::string &bytes : oddEntries()) {
            const QString text = QString::fromStdString(bytes);
            entry->setText(text);
            QTest::qWait(50); // the field lays out what was pasted before the click
            verdict->clear();
            QElapsedTimer click;
            click.start();
            QTest::mouseClick(ok, Qt::LeftButton);
            const qint64 took = click.elapsed();
            QCOMPARE(verdict->text(), QString::fromUtf8("Неверно"));
            QVERIFY2(took < kHangMs,
                     qPrintable(QString("%1 ms for %2 characters").arg(took).arg(text.size())));
            QVERIFY(entry->text().isEmpty());
        }
    }
};

int main(int argc, char **argv) {
    app::Application application(argc, argv);
    ReliabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reliability_test.moc"

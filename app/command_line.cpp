/*
 * The words are parsed without an application object, and the outcome is an exit status or
 * nothing. An error is written to standard error, while an answer goes through print(), whose
 * result becomes the status. typedOption() serves the error message only: it finds the user's own
 * spelling of the name that the parser reports without its dashes.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

const char kHelp[] =
    "Usage: morsequiz [OPTIONS]\n"
    "A trainer for receiving Morse code call signs by ear: press \"старт\" (start), type the\n"
    "call sign you heard, in lower case, beside \"ЗНАК ?\" (sign?) and press \"ОК\" (OK).\n"
    "\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n"
    "\n"
    "The recordings are looked for in the current folder first; morse-wav(1) makes them at a\n"
    "speed of your own. See morsequiz(1).\n";

constexpr int kUsageError = 2;

// The answer asked for on standard output; one that cannot be written fails the run.
int print(const char *text) {
    // Short text may stay in the buffer, so a full disk can show up only at the flush.
    if (std::fputs(text, stdout) == EOF || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "morsequiz: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

// The word that brought an unknown option, as it was typed (up to any '='), before "--".
QString typedOption(const QStringList &words, const QString &name) {
    for (const QString &word : words.mid(1)) {
        if (word == QLatin1String("--")) {
            break;
        }
        // For "--platform=xcb" this gives "--platform"; without its two dashes it equals the name
        // "platform", so the message shows "--platform".
        const QString typed = word.section(QLatin1Char('='), 0, 0);
        if (typed.startsWith(QLatin1Char('-')) &&
            typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1) == name) {
            return typed;
        }
    }
    return name;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char **argv) {
    QStringList words;
    for (int i = 0; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // "-platform" is one option, as Qt's own options are written, rather than eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // parse() only reports a failure, where process() would print and exit by itself.
    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        // A failure need not come from an unknown name: "--help=x" gives a value to an option that
        // takes none, and then the parser's own text is used.
        const QString problem =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option '%1'").arg(typedOption(words, unknown.first()));
        std::fprintf(stderr, "morsequiz: %s (see morsequiz --help)\n", qPrintable(problem));
        return kUsageError;
    }
    // Tested first, so help wins when both options are given.
    if (parser.isSet(help)) {
        return print(kHelp);
    }
    if (parser.isSet(version)) {
        return print("morsequiz " MORSEQUIZ_VERSION "\n");
    }
    return std::nullopt;
}

} // namespace app

/*
 * Turns the words after the program's name into one command's work, and its outcome into an exit
 * status. run() finds the command in the list that commands() builds, answers a call for help
 * before any parsing, and gives the remaining words to Arguments together with the options that
 * command knows. The command's function reads them back and reports trouble by throwing, which
 * run() turns into a message on standard error and a status. The write functions send a result to
 * the -o file or, with an empty path, to standard output. The smoothing functions take their
 * options and help from the one table in core, so that parsing and help agree.
 */
#include "batch/Batch.h"

#include "core/curvefile.h"
#include "core/error.h"
#include "core/textfile.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace kb {

namespace {

const QString kProgram = QStringLiteral("korvane_batch");

// For help and messages, as UTF-8 under any locale. Results go through writeStandardOutput
// instead, which throws when the bytes cannot be written.
void printTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The list is built anew at each call, and its order is the order of the program's help. A command
// missing here can be neither run nor listed; one that needs widgets must be named in
// needsWidgets() too.
QList<Command> commands()
{
    return {convertCommand(), withTimeBase(smoothCommand()), evalCommand(), curveCommand(),
            digitizeCommand(), renderCommand(), exportCommand(), spectrumCommand()};
}

QString programHelp()
{
    QString text = QStringLiteral(
        "Usage: korvane_batch COMMAND [ARGUMENTS]\n"
        "\n"
        "Does the work of the KORVANE windows from a shell or a script, with the\n"
        "code the windows run, so both give the same files.\n"
        "\n"
        "Commands:\n");
    // The negative width pads on the right to ten characters: "eval" gets six blanks and
    // "spectrum" two, which lines up the summaries.
    for (const Command& c : commands()) text += QStringLiteral("  %1%2\n").arg(c.name, -10).arg(c.summary);
    text += QStringLiteral(
        "\n"
        "korvane_batch COMMAND --help tells more about a command.\n"
        "\n"
        "Numbers are read with the decimal comma under any locale and with the\n"
        "separator of the locale (LC_ALL, LC_NUMERIC or LANG) too, and printed\n"
        "with the locale's, as in the workbench; files are written with the comma.\n"
        "The curve tool's commands (eval, curve) use the decimal comma, as its\n"
        "window does, and refuse a formula holding a point.\n"
        "Without -o, a curve goes to standard output. Messages go to standard\n"
        "error. Exit status: 0 done, 1 the work failed (the message the window\n"
        "would show), 2 a wrong call.\n");
    return text;
}

QString commandHelp(const Command& c) { return c.help; }

bool isHelp(const QString& a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); }

// Both texts go in with one arg() call, so a "%1" that the user typed and the message quotes is
// not filled in again. With the command "smooth" the hint reads "Try 'korvane_batch smooth
// --help'."; with an empty one it names the program alone.
int wrongCall(const QString& command, const QString& message)
{
    const QString where = command.isEmpty() ? kProgram : kProgram + QLatin1Char(' ') + command;
    printTo(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(where, message));
    return kWrongCall;
}

}  // namespace

// ------------------------------------------------------------------ Arguments

Arguments::Arguments(const QString& command, const QList<OptionSpec>& specs, const QStringList& args)
    : m_command(command)
{
    auto findLong = [&](const QString& name) -> const OptionSpec* {
        for (const OptionSpec& s : specs)
            if (s.name == name) return &s;
        return nullptr;
    };
    // A null short name means the option has none and must not match.
    auto findShort = [&](QChar c) -> const OptionSpec* {
        for (const OptionSpec& s : specs)
            if (!s.shortName.isNull() && s.shortName == c) return &s;
        return nullptr;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Past "--" even a word like "--x" is taken as it stands.
        if (optionsEnded) {
            m_positional.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* option = nullptr;
        QString inlineValue;
        bool hasInline = false;
        QString shown = a;
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2);
            // Split at the first '=' only, since a value may hold more of them: "--x=40=0,440=100"
            // gives the name "x" and the value "40=0,440=100". shown is cut back to "--x" for the
            // messages.
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                inlineValue = name.mid(eq + 1);
                hasInline = true;
                name.truncate(eq);
                shown = QStringLiteral("--") + name;
            }
            option = findLong(name);
            if (!option) throw WrongCall{QStringLiteral("unknown option '%1'").arg(shown)};
        } else if (a.size() == 2 && a[0] == QLatin1Char('-')) {
            // Exactly two characters, so "-o" is found but "-oOUT" is not taken apart. A letter no
            // option has, as in the formula "-x", leaves option null and the word becomes
            // positional.
            option = findShort(a[1]);
        }
        if (!option) {
            m_positional.append(a);  // a formula or a number may begin with a minus
            continue;
        }
        // m_values also holds the flags given, so this one test catches a repeated flag as well as
        // a repeated value.
        if (m_values.contains(option->name) && !option->repeatable)
            throw WrongCall{QStringLiteral("option '--%1' is given twice").arg(option->name)};
        if (!option->takesValue) {
            if (hasInline) throw WrongCall{QStringLiteral("option '%1' takes no value").arg(shown)};
            // A flag is entered with a null string: has() finds it and value() gives an empty
            // text.
            m_values.insert(option->name, QString());
            continue;
        }
        if (!hasInline && i + 1 >= args.size()) throw WrongCall{QStringLiteral("option '%1' needs a value").arg(shown)};
        // The next word is the value whatever it begins with, so "--from -10" works. The ++i steps
        // over it, or the loop would read it again as an argument; the test above makes sure that
        // it exists.
        const QString value = hasInline ? inlineValue : args[++i];
        // For a repeatable option m_values keeps the last value, while m_lists keeps them all in
        // order.
        m_values.insert(option->name, value);
        m_lists[option->name].append(value);
    }
}

void Arguments::requirePositional(int count, const QString& what) const
{
    if (m_positional.size() == count) return;
    if (m_positional.size() < count) throw WrongCall{QStringLiteral("missing %1").arg(what)};
    // Only the surplus is quoted: eval called with the three words 2 + 3 wants one and reports '+
    // 3'.
    throw WrongCall{QStringLiteral("too many arguments: '%1' (a formula with blanks is given in quotes)")
                        .arg(m_positional.mid(count).join(QLatin1Char(' ')))};
}

QString Arguments::required(const QString& name) const
{
    if (!has(name)) throw WrongCall{QStringLiteral("option '--%1' is required").arg(name)};
    return value(name);
}

// ------------------------------------------------------------------ output

void writeStandardOutput(const QByteArray& bytes)
{
    // The flush counts as well as the write, because a full disk may show only when the buffer is
    // emptied.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        throw kor::Error(QStringLiteral("Cannot write to the standard output. %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void writeStreamed(const Output& out, const std::function<void(const kor::ByteSink&)>& produce)
{
    if (!out.path.isEmpty()) {
        kor::writeFileSafely(out.path, produce);
        return;
    }
    // fromRawData wraps the piece without copying it, which holds because the bytes are written
    // before the sink returns. Pieces already sent stay sent if produce throws later on.
    produce([](const char* p, qsizetype n) { writeStandardOutput(QByteArray::fromRawData(p, n)); });
}

void writeCurve(const Output& out, const QString& title, const QStringList& values)
{
    if (out.path.isEmpty()) writeStandardOutput(kor::encodeLines(kor::curveFileLines(title, values)));
    else kor::writeCurveFile(out.path, title, values);
}

void writeCurveBytes(const Output& out, const QByteArray& bytes)
{
    if (out.path.isEmpty()) writeStandardOutput(bytes);
    else kor::writeFileSafely(out.path, bytes);
}

// ------------------------------------------------------------------ the program

bool needsWidgets(int argc, char** argv)
{
    // Looks at the raw words because main() must choose the kind of application before run() is
    // called. Only the first word counts, so "spectrum" asks for widgets even when it will write
    // CSV.
    return argc > 1 && (std::strcmp(argv[1], "render") == 0 || std::strcmp(argv[1], "export") == 0 ||
                         std::strcmp(argv[1], "spectrum") == 0);
}

int run(const QStringList& args)
{
    if (args.isEmpty()) return wrongCall(QString(), QStringLiteral("no command given"));
    const QString& name = args.first();
    if (isHelp(name) || name == QLatin1String("help")) {
        // "help smooth" prints the same text as "smooth --help".
        if (name == QLatin1String("help") && args.size() > 1) {
            for (const Command& c : commands())
                if (c.name == args[1]) {
                    printTo(stdout, commandHelp(c));
                    return kDone;
                }
            return wrongCall(QString(), QStringLiteral("unknown command '%1'").arg(args[1]));
        }
        printTo(stdout, programHelp());
        return kDone;
    }
    for (const Command& c : commands()) {
        if (c.name != name) continue;
        const QStringList rest = args.mid(1);
        // Help is looked for before parsing, so it is given even beside unknown or missing
        // options. The search ends at "--", after which "-h" is an ordinary argument.
        for (const QString& a : rest) {
            if (a == QLatin1String("--")) break;
            if (isHelp(a)) {
                printTo(stdout, commandHelp(c));
                return kDone;
            }
        }
        // Parsing stands inside the try too, as Arguments throws WrongCall from its constructor.
        // bad_alloc must be caught ahead of std::exception, its base class, to get its own
        // message.
        try {
            const Arguments parsed(c.name, c.options, rest);
            return c.run(parsed);
        } catch (const WrongCall& w) {
            return wrongCall(c.name, w.message);
        } catch (const kor::Error& e) {
            printTo(stderr, e.message() + QLatin1Char('\n'));
            return kFailed;
        } catch (const std::bad_alloc&) {
            printTo(stderr, QStringLiteral("Out of memory\n"));
            return kFailed;
        } catch (const std::exception& e) {
            printTo(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
            return kFailed;
        }
    }
    // Reached only when no name matched: a match returns from inside the loop on each path.
    return wrongCall(QString(), QStringLiteral("unknown command '%1'").arg(name));
}

// ------------------------------------------------------------------ smoothing

QList<OptionSpec> smoothingOptionSpecs()
{
    QList<OptionSpec> specs;
    // An option takes a value exactly when the table names one for it; otherwise it is a flag.
    for (const kor::SmoothingOption& o : kor::smoothingOptions())
        specs.append({o.name, QChar(), !o.valueName.isEmpty()});
    return specs;
}

QString smoothingHelp(bool tabs)
{
    // The option in a column of 18, its help beside it, further lines under
    // the help.
    const QString indent(18, QLatin1Char(' '));
    QString help;
    for (const kor::SmoothingOption& o : kor::smoothingOptions()) {
        QString text = o.help;
        if (tabs && !kor::offeredOnPortraits(o.kind)) text += QStringLiteral("\n(schedule and five only)");
        const QString option = kor::optionSpelling(o);
        // An option too long for the column has its help on the next line.
        const QString head = option.size() < 17 ? option.leftJustified(17) + QLatin1Char(' ') : option + QLatin1Char('\n') + indent;
        // Each line break inside the help is followed by the indent of 18 blanks, so further lines
        // begin under the first. The head is 18 wide as well: an option of 16 characters or fewer
        // is padded to 17 and given one blank.
        help += head + text.replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) + QLatin1Char('\n');
    }
    return help;
}

QString smoothingWithDerivative()
{
    // The kinds are chosen by smooths(), the same test by which runSmooth refuses --derivative, so
    // the message names the options that would be accepted.
    return kor::optionList([](kor::SmoothingKind k) { return kor::Smoothing{k}.smooths(); }, false);
}

QString derivativeRefusal()
{
    return QStringLiteral("--derivative needs %1: a column without smoothing has no derivative")
        .arg(smoothingWithDerivative());
}

kor::Smoothing smoothingOf(const Arguments& a)
{
    QString error;
    // The two lambdas let the core code ask for options by name without knowing Arguments. An
    // empty result means a refusal, with the reason in error.
    const std::optional<kor::Smoothing> s = kor::smoothingFromOptions(
        [&](const QString& name) { return a.has(name); }, [&](const QString& name) { return a.value(name); },
        kor::Smoothing::leastSquares(7), &error);
    if (!s) throw WrongCall{error};
    return *s;
}

}  // namespace kb

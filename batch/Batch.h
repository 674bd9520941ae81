#pragma once
// korvane_batch: the work of the three windows from a shell or a script, with
// the very code the windows run, so both always agree.
//
//   korvane_batch convert IN OUT
//   korvane_batch smooth IN --column NAME|INDEX [--none | --lsm DEGREE | --spline]
//                        [--derivative] [--normalised] [-o OUT]
//   korvane_batch eval FORMULA
//   korvane_batch curve FORMULA --from A --to B --step S [-o OUT]
//   korvane_batch digitize PICTURE --color RRGGBB [--tolerance N] [--x P=V,P=V [--log-x]]
//                          [--y P=V,P=V [--log-y]] [-o OUT]
//   korvane_batch render IN --tab schedule|phase|pseudo-phase|five [what to draw] [--size WxH] -o OUT
//   korvane_batch export IN --tab schedule|phase|pseudo-phase|five [what to draw] [-o OUT.csv]
//   korvane_batch spectrum IN --column C [smoothing or filter] [--window W] [--welch SEGMENT]
//                          [--interval S | --time-column C] [--db] [-o OUT.csv|picture]
//
// Exit status: 0 done, 1 the work failed (the message the window would show
// goes to standard error), 2 a wrong call (what is wrong, and where help is).
#include "core/smoothing.h"
#include "core/textfile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QSize;

namespace kor {
class DataTable;
}

namespace kb {

enum Exit { kDone = 0, kFailed = 1, kWrongCall = 2 };

// A call that cannot be run as given: exit status 2.
struct WrongCall {
    QString message;
};

// The arguments of one command after its name: options by their long name
// (without dashes) and the positional arguments in order.
//
// An argument is an option only when it is one the command knows (or starts
// with "--"), so a formula or a number that begins with a minus ("-x^2",
// "-10") is taken as it stands; "--" ends the options.
struct OptionSpec {
    QString name;        // long name without dashes, "column"
    QChar shortName;     // 'o', or a null QChar
    bool takesValue = false;
    bool repeatable = false;  // may be given more than once (values() has them all)
};

// --long, of every command that does the workbench's work: long records,
// every number of a column up to 100 million, as the window's option.
inline OptionSpec longOption() { return {QStringLiteral("long"), QChar(), false}; }

class Arguments {
public:
    Arguments(const QString& command, const QList<OptionSpec>& specs, const QStringList& args);

    bool has(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name) const { return m_values.value(name); }
    // Every value of a repeatable option, in the order given.
    QStringList values(const QString& name) const { return m_lists.value(name); }
    const QStringList& positional() const { return m_positional; }

    // Throws WrongCall unless there are exactly `count` positional arguments,
    // named in `what` for the message.
    void requirePositional(int count, const QString& what) const;
    // The value of a required option; throws WrongCall when it is missing.
    QString required(const QString& name) const;

private:
    QString m_command;
    QHash<QString, QString> m_values;
    QHash<QString, QStringList> m_lists;
    QStringList m_positional;
};

// Where the output of a command goes: the file named by -o, or standard output.
struct Output {
    QString path;  // empty: standard output
};

// Writes bytes to standard output; throws kor::Error when they cannot be written.
void writeStandardOutput(const QByteArray& bytes);
// Bytes made as they are written (`produce` hands each piece to its sink),
// to the output: the file through the safe save, or standard output.
void writeStreamed(const Output& out, const std::function<void(const kor::ByteSink&)>& produce);
// Writes a curve text file (title line, then values) to the output.
void writeCurve(const Output& out, const QString& title, const QStringList& values);
// A curve text file already encoded (encodeLines), written the same way.
void writeCurveBytes(const Output& out, const QByteArray& bytes);

// A column chosen by its index from 0 (digits only) or by its name in row 0,
// among the columns of the table; kor::Error when there is none.
int columnOf(const kor::DataTable& table, const QString& wanted);
// The smoothing options (--none, --lsm DEGREE, --spline and the filters), their help lines
// (those the portraits do not offer marked so where `tabs`), and the
// smoothing a call chooses with them: the Schedule tab's first choice, least
// squares of degree 7, without any; WrongCall for two or a bad value.
QList<OptionSpec> smoothingOptionSpecs();
QString smoothingHelp(bool tabs);
// "--lsm, --spline, ... or --lowpass": the options of the kinds with a derivative.
QString smoothingWithDerivative();
// Why --derivative is refused without a smoothing.
QString derivativeRefusal();
kor::Smoothing smoothingOf(const Arguments& a);

// Where a value in a message came from: "IN, column 'NAME'" (the columns
// joined when there are more), or "--OPTION".
QString fromColumns(const QString& file, const QStringList& names);
// The message of the window's error, after where its value came from.
QString fromWhere(const QString& where, const QString& message);

// One command: its name, a one-line summary, its help text and its work.
struct Command {
    QString name;
    QString summary;
    QString help;
    QList<OptionSpec> options;
    std::function<int(const Arguments&)> run;
};

// The commands (Commands.cpp, Render.cpp).
Command convertCommand();
Command smoothCommand();
Command evalCommand();
Command curveCommand();
Command digitizeCommand();
Command renderCommand();
Command exportCommand();
Command spectrumCommand();  // Analysis.cpp
// smooth with the time base besides (Analysis.cpp).
Command withTimeBase(Command smooth);

// The workbench's table of IN (data base, text file, spreadsheet, delimited
// text or a project's table), with --delimiter and --decimal for delimited text.
kor::DataTable readWorkbenchTable(const QString& path, const Arguments& a);
// --delimiter and --decimal.
QList<OptionSpec> delimitedOptions();
// The file named by -o, or standard output; WrongCall for an empty name.
Output commandOutput(const Arguments& a);
// --size WIDTHxHEIGHT of a picture (Render.cpp); WrongCall outside 50 .. 10000.
QSize pictureSizeOf(const QString& text);

// The whole program: the call after the program's name. Creates no
// application; main() does that first.
int run(const QStringList& args);

// Whether the call needs a QApplication (render, export, spectrum) rather than a QCoreApplication.
bool needsWidgets(int argc, char** argv);

}  // namespace kb

/*
 * Answers file, question, import and modal dialogs from what a test has set up, recording the
 * request first, and falls back on a default or on the real Desktop where nothing was set.
 */
#include "tests/common/fake_desktop.h"

#include <QDialog>
#include <QPrinter>

namespace kor {

FileAnswer FakeDesktop::openFile(QWidget*, const FileRequest& r)
{
    fileRequests.append(r);
    return fileAnswers.isEmpty() ? FileAnswer{} : fileAnswers.takeFirst();
}

FileAnswer FakeDesktop::saveFile(QWidget* parent, const FileRequest& r) { return openFile(parent, r); }

Answer FakeDesktop::question(QWidget*, const QString& text, bool)
{
    questions.append(text);
    return questionAnswers.isEmpty() ? Answer::No : questionAnswers.takeFirst();
}

bool FakeDesktop::chooseDelimited(QWidget*, const DelimitedRequest& request, DelimitedFormat* format)
{
    delimitedRequests.append(request);
    *format = request.guess;
    // The guess already stands in *format when a queued function runs, so the function edits the
    // layout in place and its result is the dialog's.
    return delimitedAnswers.isEmpty() ? true : delimitedAnswers.takeFirst()(*format);
}

int FakeDesktop::runModal(QDialog* dialog)
{
    if (!dialog) return 0;
    modal.append(dialog);
    if (execModal) return Desktop::runModal(dialog);
    dialog->show();
    return modalResult;
}

QString FakeDesktop::programFolder() { return folder.isEmpty() ? Desktop::programFolder() : folder; }

std::unique_ptr<QPrinter> FakeDesktop::defaultPrinter() { return printer ? printer() : Desktop::defaultPrinter(); }

}  // namespace kor

/*
 * Answers file dialogs and questions from queues a test fills beforehand, recording the request
 * first; openFile and saveFile share one queue, and an unanswered question gets No.
 */
#include "fake_dialogs.h"

namespace kor {

FileAnswer FakeDialogs::openFile(QWidget*, const FileRequest& r)
{
    fileRequests.append(r);
    return fileAnswers.isEmpty() ? FileAnswer{} : fileAnswers.takeFirst();
}

FileAnswer FakeDialogs::saveFile(QWidget*, const FileRequest& r)
{
    fileRequests.append(r);
    return fileAnswers.isEmpty() ? FileAnswer{} : fileAnswers.takeFirst();
}

Answer FakeDialogs::question(QWidget*, const QString& text, bool)
{
    questions.append(text);
    return questionAnswers.isEmpty() ? Answer::No : questionAnswers.takeFirst();
}

}  // namespace kor

/*
 * Runs a dialog through the installed runner, or exec() when there is none; a null dialog gives 0,
 * QDialog's Rejected.
 */
#include "Modal.h"

#include <QDialog>

namespace wb {

namespace {
std::function<int(QDialog*)>& runner()
{
    static std::function<int(QDialog*)> f;
    return f;
}
}  // namespace

int runModal(QDialog* dialog)
{
    if (!dialog) return 0;
    if (runner()) return runner()(dialog);
    return dialog->exec();
}

void setModalRunner(std::function<int(QDialog*)> f) { runner() = std::move(f); }

}  // namespace wb

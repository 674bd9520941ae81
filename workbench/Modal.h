#pragma once
// How the workbench shows its own modal windows (about box, options,
// management window). The real runner is QDialog::exec(); tests install one
// that shows the window without blocking.
#include <functional>

class QDialog;

namespace wb {

int runModal(QDialog* dialog);
// f replaces exec(); an empty function returns to exec().
void setModalRunner(std::function<int(QDialog*)> f);

}  // namespace wb

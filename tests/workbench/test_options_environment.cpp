// Every test of this folder runs with the workbench's own modal windows shown
// without blocking: the main window's first show may open the management
// window, and a real exec() would wait for a user who is not there.
#include "Modal.h"

#include <gtest/gtest.h>

#include <QDialog>

namespace {

void nonBlocking()
{
    wb::setModalRunner([](QDialog* d) {
        d->show();
        return int(QDialog::Rejected);
    });
}

class NonBlockingModalWindows : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { nonBlocking(); }
    void OnTestEnd(const ::testing::TestInfo&) override { nonBlocking(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new NonBlockingModalWindows);
    return true;
}();

}  // namespace

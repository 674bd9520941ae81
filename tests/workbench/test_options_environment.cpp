// Every test of this folder runs with the workbench's own modal windows shown
// without blocking: the main window's first show may open the management
// window, and a real exec() would wait for a user who is not there. A test
// that installs a desktop of its own (kor::FakeDesktop) shows them so too.
#include "ui/desktop.h"

#include <gtest/gtest.h>

#include <QDialog>

namespace {

class NonBlockingDesktop : public kor::Desktop {
public:
    int runModal(QDialog* d) override
    {
        if (d) d->show();
        return int(QDialog::Rejected);
    }
};

NonBlockingDesktop g_nonBlocking;

class NonBlockingModalWindows : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kor::setDesktop(&g_nonBlocking); }
    void OnTestEnd(const ::testing::TestInfo&) override { kor::setDesktop(&g_nonBlocking); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new NonBlockingModalWindows);
    return true;
}();

}  // namespace

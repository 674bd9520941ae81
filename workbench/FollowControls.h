#pragma once
// "Follow" and its seconds on the Schedule and 5 Schedules tabs: the controls
// alone; what they do is the live view's (workbench/LiveFollow.*).
class QCheckBox;
class QSpinBox;
class QWidget;

namespace wb {

// "Follow" and its seconds, on a page with schedules.
struct FollowControls {
    QCheckBox* on = nullptr;
    QSpinBox* seconds = nullptr;
    bool following() const;
    void moveTo(int x, int y);
};
// The pair at (x, y) of parent, named `name` and `name`Seconds; off, 10 s.
FollowControls makeFollowControls(QWidget* parent, const char* name, int x, int y);

}  // namespace wb

#pragma once
// The filters a smoothing page offers after its designed radio buttons: a
// check box group of our own ("Filter") with the kind (moving average,
// running median, Savitzky-Golay, low-pass) and its parameters. Checked, it
// stands in for the designed choice; unchecked, the designed buttons say.
// Its texts in both languages are this file's own table (retranslate).
#include "core/smoothing.h"

#include <QGroupBox>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace wb {

class FilterBox : public QGroupBox {
    Q_OBJECT
public:
    // Placed at x, y in `parent`, named `name` (its parts name + "Kind",
    // "Window", "Order", "Cutoff"), unchecked.
    FilterBox(QWidget* parent, const char* name, int x, int y, int width);

    // The filter the controls show (with `degree`), or nothing when the box
    // is unchecked.
    std::optional<kor::Smoothing> chosen(int degree) const;
    // Checks the box and shows the filter's kind and parameters (a designed
    // kind unchecks it).
    void show(const kor::Smoothing& s);

    void retranslate();

signals:
    void changed();

private:
    void enableParameters();

    QComboBox* m_kind = nullptr;
    QLabel* m_windowLabel = nullptr;
    QSpinBox* m_window = nullptr;
    QLabel* m_orderLabel = nullptr;
    QSpinBox* m_order = nullptr;
    QDoubleSpinBox* m_cutoff = nullptr;
    double m_exactCutoff = 0.0;  // the cut-off last shown, before the spin's rounding
};

}  // namespace wb

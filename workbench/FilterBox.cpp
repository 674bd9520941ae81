/*
 * Shows a checkable group of filter settings and turns them into a kor::Smoothing and back. The
 * list index ties the code together: kKinds, the list's items and the translated captions share
 * one order, and the kind chosen decides which parameters are enabled and what range the order
 * has. chosen() reads the controls and show() fills them; m_exactCutoff links the two, to keep a
 * cut-off finer than the spin box can hold.
 */
#include "workbench/FilterBox.h"

#include <QCoreApplication>

#include "core/filters.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace wb {

namespace {

// The kinds in the list's order.
const kor::SmoothingKind kKinds[] = {kor::SmoothingKind::MovingAverage, kor::SmoothingKind::Median,
                                     kor::SmoothingKind::SavitzkyGolay, kor::SmoothingKind::LowPass};

template <class W>
W* part(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    W* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace

FilterBox::FilterBox(QWidget* parent, const char* name, int x, int y, int width) : QGroupBox(parent)
{
    const QString base = QLatin1String(name);
    setObjectName(base);
    setGeometry(x, y, width, 100);
    setCheckable(true);
    setChecked(false);
    const int inner = width - 12;
    m_kind = part<QComboBox>(this, base + QStringLiteral("Kind"), 6, 20, inner, 22);
    // Empty items only fix the count; retranslate() fills in the texts. They are added before the
    // signal is connected, so the first item becoming current does not emit changed().
    for (int i = 0; i < 4; ++i) m_kind->addItem(QString());
    m_windowLabel = part<QLabel>(this, base + QStringLiteral("WindowLabel"), 6, 46, 14, 22);
    m_windowLabel->setText(QStringLiteral("N"));
    // At a width of 172, `inner` is 160: this spin box runs from 20 to 84, the order's label
    // starts at 88 and its spin box runs from 102 to 166, level with the right edge of the list.
    m_window = part<QSpinBox>(this, base + QStringLiteral("Window"), 20, 46, inner / 2 - 16, 22);
    m_window->setRange(1, kor::kMaxFilterWindow);
    m_window->setSingleStep(2);
    m_window->setValue(5);
    m_orderLabel = part<QLabel>(this, base + QStringLiteral("OrderLabel"), 6 + inner / 2 + 2, 46, 14, 22);
    m_orderLabel->setText(QStringLiteral("P"));
    m_order = part<QSpinBox>(this, base + QStringLiteral("Order"), 6 + inner / 2 + 16, 46, inner / 2 - 16, 22);
    m_order->setRange(0, kor::kMaxSavgolOrder);
    m_order->setValue(2);
    m_cutoff = part<QDoubleSpinBox>(this, base + QStringLiteral("Cutoff"), 6, 72, inner, 22);
    m_cutoff->setDecimals(6);
    m_cutoff->setRange(0.0001, 1e6);
    m_cutoff->setValue(0.1);
    m_cutoff->setSuffix(QStringLiteral(" Hz"));
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        enableParameters();
        emit changed();
    });
    connect(this, &QGroupBox::toggled, this, [this] { emit changed(); });
    // An even window goes to the next odd one.
    connect(m_window, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        // Arrow steps of 2 keep an odd value odd, but a typed 6 arrives here and becomes 7; the
        // nested valueChanged(7) then changes nothing.
        if (v % 2 == 0) m_window->setValue(v + 1);
    });
    enableParameters();
    retranslate();
}

void FilterBox::enableParameters()
{
    const kor::SmoothingKind kind = kKinds[std::max(0, m_kind->currentIndex())];
    const bool lowPass = kind == kor::SmoothingKind::LowPass;
    const bool ordered = lowPass || kind == kor::SmoothingKind::SavitzkyGolay;
    m_window->setEnabled(!lowPass);
    m_windowLabel->setEnabled(!lowPass);
    m_order->setEnabled(ordered);
    m_orderLabel->setEnabled(ordered);
    m_cutoff->setEnabled(lowPass);
    // setRange also moves the value into the new range: a Savitzky-Golay order of 0 becomes 1 on
    // the change to low-pass, and going back does not restore it.
    m_order->setRange(lowPass ? 1 : 0, lowPass ? kor::kMaxButterworthOrder : kor::kMaxSavgolOrder);
}

std::optional<kor::Smoothing> FilterBox::chosen(int degree) const
{
    if (!isChecked()) return std::nullopt;
    switch (kKinds[std::max(0, m_kind->currentIndex())]) {
    case kor::SmoothingKind::Median: return kor::Smoothing::median(m_window->value(), degree);
    case kor::SmoothingKind::SavitzkyGolay:
        return kor::Smoothing::savitzkyGolay(m_window->value(), m_order->value(), degree);
    case kor::SmoothingKind::LowPass: {
        const double shown = m_cutoff->value();
        // If the stored cut-off, rounded as the spin box rounds, equals the number shown, the
        // stored one still stands: 0.12345678 shows as 0.123457 and comes back in full. After an
        // edit to 0.2 the two differ and 0.2 is used.
        const bool exact = m_cutoff->valueFromText(m_cutoff->textFromValue(m_exactCutoff)) == shown;
        return kor::Smoothing::lowPass(m_order->value(), exact ? m_exactCutoff : shown, degree);
    }
    default: return kor::Smoothing::movingAverage(m_window->value(), degree);
    }
}

void FilterBox::show(const kor::Smoothing& s)
{
    if (!s.isFilter()) {
        setChecked(false);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (kKinds[i] == s.kind) m_kind->setCurrentIndex(i);
    // Needed even when the kind was already current, since setCurrentIndex then emits nothing. The
    // order's range has to fit the kind before setValue, which would otherwise clamp to the old
    // range.
    enableParameters();
    if (s.kind == kor::SmoothingKind::LowPass) {
        m_order->setValue(s.order);
        // The spin shows six decimals; a finer cut-off is kept as it was
        // while the spin shows it.
        m_cutoff->setValue(s.cutoff);
        m_exactCutoff = s.cutoff;
    } else {
        m_window->setValue(s.window);
        if (s.kind == kor::SmoothingKind::SavitzkyGolay) m_order->setValue(s.order);
    }
    // Comes last, so that a box which was unchecked emits changed() with the kind and parameters
    // in place.
    setChecked(true);
}

void FilterBox::retranslate()
{
    // The texts of the box, through the translations of the language shown.
    static const char* const kinds[] = {
        QT_TRANSLATE_NOOP("wb::FilterBox", "Moving average"),
        QT_TRANSLATE_NOOP("wb::FilterBox", "Running median"),
        QT_TRANSLATE_NOOP("wb::FilterBox", "Savitzky-Golay"),
        QT_TRANSLATE_NOOP("wb::FilterBox", "Low-pass"),
    };
    const auto text = [](const char* english) { return QCoreApplication::translate("wb::FilterBox", english); };
    setTitle(text(QT_TRANSLATE_NOOP("wb::FilterBox", "Filter")));
    // The texts are replaced in place, so the selected index stays and no change of kind is
    // signalled.
    for (int i = 0; i < 4; ++i) m_kind->setItemText(i, text(kinds[i]));
    m_window->setToolTip(text(QT_TRANSLATE_NOOP("wb::FilterBox", "Window: samples (odd)")));
    m_order->setToolTip(text(QT_TRANSLATE_NOOP("wb::FilterBox", "Order: of the polynomial, or of the low-pass")));
    m_cutoff->setToolTip(text(QT_TRANSLATE_NOOP("wb::FilterBox", "Cut-off frequency")));
    m_cutoff->setSuffix(text(QT_TRANSLATE_NOOP("wb::FilterBox", " Hz")));
}

}  // namespace wb

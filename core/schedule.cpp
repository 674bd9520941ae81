/*
 * Turns a smoothing choice and a derivative flag into a series title and a pointer into the
 * caller's AnalysisState, which must outlive the curve since nothing is copied.
 */
#include "core/schedule.h"

namespace kor {

QString scheduleTitle(const QString& name, int smoothing, const QString& degreeText, bool derivative)
{
    QString title = name;
    if (smoothing == kSmoothLsm) title += QStringLiteral("-L") + degreeText;
    else if (smoothing == kSmoothSpline) title += QStringLiteral("-S");
    // Wrapping comes last so the suffix lands inside: Pulse with degree text 7 gives d(Pulse-L7).
    if (derivative) title = QStringLiteral("d(") + title + QStringLiteral(")");
    return title;
}

ScheduleCurve scheduleCurve(const AnalysisState& st, int smoothing, bool derivative)
{
    switch (smoothing) {
    case kSmoothLsm:
        return derivative ? ScheduleCurve{&st.lsmDerivative, st.lsmDerivativeNorm}
                          : ScheduleCurve{&st.lsmValues, st.lsmNorm};
    case kSmoothSpline:
        return derivative ? ScheduleCurve{&st.splineDerivative, st.splineDerivativeNorm}
                          : ScheduleCurve{&st.splineValues, st.splineNorm};
    // Any other value also gets the raw samples, whatever derivative says.
    default:
        return ScheduleCurve{&st.samples, st.sampleNorm};
    }
}

}  // namespace kor

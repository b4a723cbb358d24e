#pragma once

// The criteria that filter the selection list, and their evaluation. Plain C++.

#include <functional>

namespace tarvik::orbit {
struct SatelliteState;
}

namespace tarvik::orbit::ui {

/// The criteria dialog's result; everything off in the plain selections.
struct SelectionCriteria {
    bool heightBelowOn = false;
    bool heightAboveOn = false;
    bool rangeBelowOn = false;
    bool rangeAboveOn = false;
    bool visibleOnly = false;
    bool invisibleOnly = false;
    bool minutesOn = false;
    bool useOr = false;          ///< combine with OR; AND otherwise
    double heightBelow = 0;      ///< km
    double heightAbove = 0;      ///< km
    double rangeBelow = 0;       ///< km
    double rangeAbove = 0;       ///< km
    double minutes = 0;          ///< at most 59

    /// Stores the minutes as the dialog does: values above 59 become 59.
    void SetMinutes(double value) { minutes = value > 59 ? 59 : value; }
};

/// Whether a satellite in this state passes the criteria. With OR any enabled
/// test suffices and no enabled test lets everything pass; with AND every
/// enabled test must hold. The comparisons are strict, so a satellite at
/// exactly 0° elevation is neither visible nor invisible; a decayed one is
/// invisible (PassElevation). risesWithin answers
/// the minutes test (MinutesToAcquisition with the limit) and is asked only
/// when that test decides something.
bool EvaluateCriteria(const SelectionCriteria& criteria, const SatelliteState& state,
                      const std::function<bool()>& risesWithin);

} // namespace tarvik::orbit::ui

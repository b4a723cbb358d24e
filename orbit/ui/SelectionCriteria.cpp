/*
 * Decides whether one satellite passes the criteria: six tests on its present state come first,
 * and the minutes test, answered by a callback, is left for last.
 */
#include "orbit/ui/SelectionCriteria.h"

#include "orbit/SatelliteState.h"

namespace tarvik::orbit::ui {

bool EvaluateCriteria(const SelectionCriteria& c, const SatelliteState& state,
                      const std::function<bool()>& risesWithin)
{
    struct Test {
        bool on;
        bool holds;
    };
    const Test tests[] = {
        {c.heightBelowOn, state.heightKm < c.heightBelow},
        {c.heightAboveOn, state.heightKm > c.heightAbove},
        {c.rangeBelowOn, state.rangeKm < c.rangeBelow},
        {c.rangeAboveOn, state.rangeKm > c.rangeAbove},
        {c.visibleOnly, PassElevation(state) > 0},
        {c.invisibleOnly, PassElevation(state) < 0},
    };
    bool anyOn = false;
    for (const Test& test : tests) {
        if (!test.on)
            continue;
        anyOn = true;
        // One result can settle the matter: with OR, a height of 400 km under a limit of 500
        // passes at once and risesWithin is not called.
        if (c.useOr && test.holds)
            return true;
        if (!c.useOr && !test.holds)
            return false;
    }
    // Reached only while undecided: with OR nothing has held, with AND everything has. The minutes
    // test alone therefore gives the result; an empty callback counts as not rising.
    if (c.minutesOn) {
        const bool rises = risesWithin && risesWithin();
        return rises;
    }
    // OR: nothing held (or nothing was enabled, which lets everything pass).
    // AND: every enabled test held.
    return c.useOr ? !anyOn : true;
}

} // namespace tarvik::orbit::ui

/*
 * Makes the hook set on the first request and hands later callers the same object from the shell
 * state.
 */
#include "orbit/ui/SelectionWindowHooks.h"

#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui {

SelectionWindowHooks& SelectionHooks(shell::ShellState& state)
{
    if (!state.selectionWindowHooks)
        state.selectionWindowHooks = std::make_shared<SelectionWindowHooks>();
    return *state.selectionWindowHooks;
}

} // namespace tarvik::orbit::ui

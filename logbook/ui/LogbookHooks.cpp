#include "logbook/ui/LogbookHooks.h"

#include <memory>

#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::logbook::ui {

void SetTunedRadioSource(shell::FrameServices& frame, TunedRadioSource source)
{
    auto& hooks = frame.State().logbookHooks;
    if (!hooks)
        hooks = std::make_shared<LogbookHooks>();
    hooks->tunedRadio = std::move(source);
}

std::optional<TunedRadio> TunedRadioOf(shell::FrameServices& frame)
{
    const auto& hooks = frame.State().logbookHooks;
    if (!hooks || !hooks->tunedRadio)
        return std::nullopt;
    return hooks->tunedRadio();
}

} // namespace tarvik::logbook::ui

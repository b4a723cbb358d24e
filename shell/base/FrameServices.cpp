#include "shell/base/FrameServices.h"

#include "shell/base/ShellState.h"

namespace tarvik::shell {

const orbit::SatelliteRecord* FrameServices::ActiveSatellite()
{
    return State().activeSatellite.get();
}

void FrameServices::SetActiveSatellite(const orbit::SatelliteRecord& record)
{
    State().activeSatellite.Set(record);
}

DialogScope::DialogScope(FrameServices& frame, int helpContext)
    : m_frame(frame), m_pause(frame), m_savedContext(frame.HelpContext())
{
    m_frame.SetHelpContext(helpContext);
}

DialogScope::~DialogScope()
{
    m_frame.SetHelpContext(m_savedContext);
}

} // namespace tarvik::shell

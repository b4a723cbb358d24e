#include "shell/base/DesktopRegistry.h"

#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::shell {

DesktopRegistry::DesktopRegistry()
{
    RegisterStandardDesktopRecords(m_records);
}

void DesktopRegistry::Register(std::uint16_t type, DesktopRecordTypes::Reader reader, Builder builder)
{
    m_records.Register(type, std::move(reader));
    m_builders[type] = std::move(builder);
}

const DesktopRegistry::Builder* DesktopRegistry::FindBuilder(std::uint16_t type) const
{
    const auto it = m_builders.find(type);
    return it == m_builders.end() ? nullptr : &it->second;
}

DesktopRegistry& DesktopRegistryOf(FrameServices& frame)
{
    auto& slot = frame.State().desktop;
    if (!slot)
        slot = std::make_shared<DesktopRegistry>();
    return *slot;
}

} // namespace tarvik::shell

#include "shell/base/CommandRegistry.h"

namespace tarvik::shell {

void CommandRegistry::Install(int id, CommandHandler handler)
{
    m_handlers[id] = std::move(handler);
}

void CommandRegistry::Remove(int id)
{
    m_handlers.erase(id);
}

const CommandHandler* CommandRegistry::Find(int id) const
{
    const auto it = m_handlers.find(id);
    return it == m_handlers.end() ? nullptr : &it->second;
}

} // namespace tarvik::shell

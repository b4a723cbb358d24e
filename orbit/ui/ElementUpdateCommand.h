#pragma once

// "Update elements from the Internet...": fetches the element sets of the
// URLs of TARVIK.INI (or the defaults) with a progress dialog that can be
// cancelled, and imports them as the NASA file update does once every URL
// came whole.

namespace tarvik::orbit::ui::detail {

class CommandContext;

void RunInternetUpdate(CommandContext& ctx);

} // namespace tarvik::orbit::ui::detail

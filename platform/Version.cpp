#include "platform/Version.h"

#include "TarvikBuildInfo.h"

namespace tarvik::platform {

std::string_view ProgramVersion() { return TARVIK_VERSION; }

std::string_view BuildCommit() { return TARVIK_COMMIT; }

std::string VersionLine(std::string_view program)
{
    std::string line(program);
    line += ' ';
    line += ProgramVersion();
    if (!BuildCommit().empty()) {
        line += " (commit ";
        line += BuildCommit();
        line += ')';
    }
    return line;
}

} // namespace tarvik::platform

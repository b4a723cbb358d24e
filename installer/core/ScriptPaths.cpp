/*
 * Builds DOS paths purely as text, without looking at the file system. ComposePath takes the
 * directory from BaseDirectory, normalises its end and joins the parts; ComposePathWithin adds the
 * length check.
 */
#include "installer/core/ScriptPaths.h"

namespace tarvik::installer {

std::string BaseDirectory(int kind, const PathBases& bases)
{
    switch (kind) {
    case kBaseTarget: return bases.target;
    case kBaseWindows: return bases.windows;
    case kBaseSystem: return bases.system;
    // "C:\APPS\TOOL" gives "C:\"; a target shorter than three characters comes back whole.
    case kBaseTargetRoot: return bases.target.substr(0, 3);
    case kBaseSource: return bases.source;
    default: return {};
    }
}

std::string StripTrailingBackslashes(std::string_view text)
{
    while (!text.empty() && text.back() == '\\')
        text.remove_suffix(1);
    return std::string(text);
}

std::string ComposePath(int kind, const PathBases& bases, std::string_view subdirectory, std::string_view name)
{
    std::string path;
    // "C:" and "C:\" both become "C:\", so a root gets no doubled backslash. An empty base of
    // another kind still puts a backslash in front.
    if (kind != kBaseNone)
        path = StripTrailingBackslashes(BaseDirectory(kind, bases)) + "\\";
    if (!subdirectory.empty())
        path += std::string(subdirectory) + "\\";
    path += name;
    return path;
}

std::optional<std::string> ComposePathWithin(std::size_t limit, int kind, const PathBases& bases,
                                             std::string_view subdirectory, std::string_view name)
{
    auto path = ComposePath(kind, bases, subdirectory, name);
    // A path of exactly `limit` characters passes.
    if (path.size() > limit)
        return std::nullopt;
    return path;
}

std::string DirectoryOfScriptPath(std::string_view path)
{
    const auto slash = path.find_last_of('\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

} // namespace tarvik::installer

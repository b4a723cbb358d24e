// The installation script reader (INSTALL.INF) on arbitrary bytes: it gives a
// whole script or a ScriptError inside the data, never a crash. A script that
// reads keeps the limits the reader promises, and the paths of its files,
// groups and INI entries compose and expand without a crash; an expanded path
// has its drive letter and never a ".." left in it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "installer/core/InstallScript.h"
#include "installer/core/ScriptPaths.h"
#include "platform/DosPaths.h"

namespace {

using namespace tarvik;

void CheckPath(int code, int base, const installer::PathBases& bases, const std::string& subdir,
               const std::string& name)
{
    const int kind = code - base;
    if (!installer::IsKnownBaseKind(kind))
        __builtin_trap();
    const auto path = installer::ComposePathWithin(installer::kFilePathLimit, kind, bases, subdir, name);
    if (!path)
        return;
    if (path->size() > installer::kFilePathLimit)
        __builtin_trap();
    const auto expanded = platform::dos::ExpandDosPath(*path);
    if (!expanded)
        return;
    if (expanded->size() < 3 || (*expanded)[1] != ':' || (*expanded)[2] != '\\' ||
        expanded->find("\\..\\") != std::string::npos || expanded->ends_with("\\.."))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto result = installer::ReadInstallScript(std::span<const std::uint8_t>(data, size));
    if (const auto* error = std::get_if<installer::ScriptError>(&result)) {
        if (error->offset > size || error->code > 0)
            __builtin_trap();
        return 0;
    }
    const auto& script = std::get<installer::InstallScript>(result);
    if (script.version < 1 || script.version > 4 || script.optionalGroupCount > 3)
        __builtin_trap();
    installer::PathBases bases;
    bases.target = script.defaultTarget.empty() ? std::string("C:\\APP") : script.defaultTarget;
    bases.windows = "C:\\WINDOWS";
    bases.system = "C:\\WINDOWS\\SYSTEM";
    bases.source = "A:\\";
    for (const auto& file : script.files)
        CheckPath(file.destinationBaseCode, installer::kDestinationBase, bases, file.destinationSubdirectory,
                  file.name);
    for (const auto& group : script.groups) {
        for (const auto& item : group.items) {
            CheckPath(item.programBaseCode, installer::kProgramBase, bases, "", item.programPath);
            CheckPath(item.argumentBaseCode, installer::kArgumentBase, bases, "", item.argumentPath);
            CheckPath(item.workingDirectoryBaseCode, installer::kDestinationBase, bases, "", item.workingDirectory);
            CheckPath(item.iconBaseCode, installer::kIconBase, bases, "", item.iconPath);
        }
    }
    for (const auto& ini : script.iniEntries) {
        CheckPath(ini.iniBaseCode, installer::kIniFileBase, bases, "", ini.iniFile);
        CheckPath(ini.valueBaseCode, installer::kIconBase, bases, "", ini.valuePath);
    }
    CheckPath(script.targetBaseCode, installer::kTargetBase, bases, "", script.defaultTarget);
    (void)installer::DirectoryOfScriptPath(script.readme);
    return 0;
}

#include "cli/CliProgram.h"

#include <chrono>
#include <set>
#include <system_error>

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "cli/StudyCli.h"
#include "orbit/SystemClock.h"
#include "platform/ShippedData.h"
#include "platform/Version.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;

/// The commands that read or write the files of a data folder.
const std::set<std::string> kDataCommands{"import",  "update",  "list",    "state",    "schedule", "passes", "mutual",
                                          "track",   "skyplot", "logbook", "callbook", "prefix",   "where",
                                          "transmitters"};

/// The --dir value, when the command line has one.
std::optional<std::string> DirOption(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--dir")
            return args[i + 1];
    return std::nullopt;
}

/// The first word that is no option (nor the value of --dir).
std::string Verb(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dir") {
            ++i;
            continue;
        }
        if (!args[i].empty() && args[i][0] != '-')
            return args[i];
    }
    return {};
}

bool Has(const std::vector<std::string>& args, const char* word)
{
    for (const auto& a : args)
        if (a == word)
            return true;
    return false;
}

} // namespace

CliProgramContext CliProgramContext::FromSystem(const fs::path& programFolder)
{
    CliProgramContext c;
    c.utcNow = orbit::SystemUtcNow();
    c.currentYear = c.utcNow.year;
    c.folder = platform::DataFolderInputs::FromEnvironment(std::nullopt);
    c.shippedFolders = platform::ShippedDataFolders(programFolder);
    return c;
}

int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CliProgramContext& context)
{
    platform::DataFolderInputs inputs = context.folder;
    if (const auto dir = DirOption(args))
        inputs.option = fs::path(*dir);
    const std::string verb = Verb(args);
    const auto shipped = platform::FindShippedData(context.shippedFolders);

    if (verb.empty() && Has(args, "--version")) {
        out << platform::VersionLine("tarvik-cli") << '\n'
            << platform::DataFolderLines(platform::ChooseDataFolder(inputs), shipped);
        return kExitOk;
    }
    if ((Has(args, "--help") || Has(args, "-h")) && !IsStudyCommand(args)) {
        const int code = RunCli({"--help"}, out, err, context.currentYear, context.utcNow);
        out << '\n' << platform::DataFolderLines(platform::ChooseDataFolder(inputs), shipped);
        return code;
    }
    if (kDataCommands.count(verb) == 0 || (inputs.option && verb != "where"))
        return RunCli(args, out, err, context.currentYear, context.utcNow);

    const platform::DataFolderChoice choice = platform::ChooseDataFolder(inputs);
    if (!choice.error.empty()) {
        err << "tarvik-cli: " << choice.error << '\n';
        return kExitError;
    }
    if (choice.source == platform::DataFolderSource::UserFolder) {
        const platform::SeedOutcome seed = platform::PrepareUserDataFolder(choice.folder, shipped);
        if (!seed.ok) {
            err << "tarvik-cli: " << EscapeControls(seed.error) << '\n';
            return kExitError;
        }
        if (seed.seeded) {
            err << "tarvik-cli: made the data folder " << EscapeControls(choice.folder.string())
                << " from the shipped data; it has no station (TARVIK.INI) yet: start tarvik for the station setup\n";
        }
    }
    if (verb == "where") {
        if (args.size() != (inputs.option ? 3u : 1u)) {
            err << "tarvik-cli: usage: tarvik-cli [--dir DIR] where\n";
            return kExitError;
        }
        out << EscapeControls(choice.folder.string()) << '\n';
        return kExitOk;
    }
    std::vector<std::string> inFolder = {"--dir", choice.folder.string()};
    inFolder.insert(inFolder.end(), args.begin(), args.end());
    return RunCli(inFolder, out, err, context.currentYear, context.utcNow);
}

} // namespace tarvik::cli

/*
 * Runs the antenna and propagation studies from the command line and prints their results as plain
 * text. IsStudyCommand tells whether the arguments belong here; RunStudyCli then splits them into
 * a verb and option texts and hands them to the function for that verb. Each of these moves its
 * options through an OptionReader into a StudySettings, calls Done to refuse leftovers, and only
 * then computes and prints. BadArguments carries a usage error from any depth back to RunStudyCli.
 */
#include "cli/StudyCli.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "studies/DipoleModel.h"
#include "studies/GainStudy.h"
#include "studies/GroundWave.h"
#include "studies/RadiationDiagram.h"
#include "studies/StudyFields.h"

namespace tarvik::cli {

namespace {

using namespace tarvik::studies;

// Consulted by IsStudyCommand only. RunStudyCli has its own chain of comparisons, so a new verb
// has to be added in both places.
const std::set<std::string> kVerbs{"dipole", "diagram", "gain", "groundwave"};

struct StudyArgs {
    std::string verb;
    std::map<std::string, std::string> values; // option without "--" -> text
};

// Not derived from std::exception, so only a handler that names this type, or a catch-all, takes
// it. RunStudyCli has such a handler; other exceptions pass through it to the caller.
class BadArguments {
public:
    explicit BadArguments(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

// Ten significant digits with trailing zeros dropped: 14.20 prints as 14.2.
std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Pairs each "--option" with the word after it, whatever that looks like, so negative numbers
// work: "--tilt -5" stores "-5" under "tilt". A repeated option keeps its last value. The first
// word outside such a pair is the verb and a second one is an error.
StudyArgs Split(const std::vector<std::string>& args)
{
    StudyArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            if (i + 1 >= args.size())
                throw BadArguments(a + " needs a value");
            parsed.values[a.substr(2)] = args[++i];
        } else if (parsed.verb.empty()) {
            parsed.verb = a;
        } else {
            throw BadArguments("unexpected word " + a);
        }
    }
    return parsed;
}

// Takes the options a command knows: each numeric one goes through the rule of
// its dialog field. Anything left over is an unknown option.
class OptionReader {
public:
    // Works on its own copy of the arguments, because an option is erased once it has been taken;
    // what remains when Done is called was not known to the command.
    OptionReader(StudyArgs args, StudyDialogKind kind) : m_args(std::move(args)), m_kind(kind) {}

    void Field(const std::string& option, double StudySettings::*member, StudySettings& s)
    {
        Field(option, member, s, m_kind);
    }

    // An absent option leaves the member at its present value, which is how the defaults survive.
    // The rule is found by comparing member pointers within the given dialog's fields, so the same
    // member can follow another rule under another `kind`. If the dialog has no field for the
    // member, the option is refused.
    void Field(const std::string& option, double StudySettings::*member, StudySettings& s,
               StudyDialogKind kind)
    {
        const auto it = m_args.values.find(option);
        if (it == m_args.values.end())
            return;
        // Checked before the rule is applied, so that text which is not a number is reported
        // rather than passed on to the rule.
        if (!ParseStudyNumber(it->second))
            throw BadArguments("--" + option + " wants a number, not \"" + it->second + "\"");
        for (const StudyField& f : StudyDialogFields(kind)) {
            if (f.member == member) {
                s.*member = ApplyFieldRule(f.rule, it->second, s.*member);
                m_args.values.erase(it);
                return;
            }
        }
        throw BadArguments("--" + option + " does not belong to " + m_args.verb);
    }

    std::optional<std::string> Word(const std::string& option)
    {
        const auto it = m_args.values.find(option);
        if (it == m_args.values.end())
            return std::nullopt;
        // Copied first, since erase destroys the stored string.
        std::string value = it->second;
        m_args.values.erase(it);
        return value;
    }

    // Call this after the last Field or Word; earlier, it would refuse valid options not yet
    // taken. With several leftovers, the one that sorts first is named.
    void Done() const
    {
        if (!m_args.values.empty())
            throw BadArguments("unknown option --" + m_args.values.begin()->first + " for " + m_args.verb);
    }

private:
    StudyArgs m_args;
    StudyDialogKind m_kind;
};

int Dipole(const StudyArgs& args, std::ostream& out)
{
    StudySettings s;
    // Frequency and diameter as the variable-length dialog takes them, the
    // arm length as the fixed-length dialog does.
    OptionReader r(args, StudyDialogKind::VariableLength);
    r.Field("freq", &StudySettings::frequency, s);
    r.Field("diam", &StudySettings::diameter, s);
    r.Field("arm", &StudySettings::armLength, s, StudyDialogKind::FixedLength);
    r.Done();
    // Frequency goes from MHz to Hz and diameter from cm to m: 14 becomes 14000000 and 2 becomes
    // 0.02. The arm length is already in metres.
    const GainPoint point = ComputeGainPoint(s.frequency * 1000000, s.armLength, s.diameter / 100);
    const DipoleModel model = MakeStudyModel(s.frequency * 1000000, s.armLength);
    // Gain at the fixed angle pi/2, that is, broadside; the point's own gainDb is the maximum, at
    // maxTheta.
    const double broadside = GainDb(Directivity(model, RadiationIntegral(model), kPi / 2));
    // The angle is turned into an elevation: a maxTheta of pi/3 gives 90 - 60 = 30, and pi/2 gives
    // 0.
    out << "GAIN_BROADSIDE_DBI " << Number(broadside) << '\n'
        << "MAX_GAIN_DBI " << Number(point.gainDb) << '\n'
        << "MAX_GAIN_ANGLE_DEG " << Number(90 - point.maxTheta * 180 / kPi) << '\n'
        << "R_OHM " << Number(point.resistance) << '\n'
        << "X_OHM " << Number(point.reactance) << '\n';
    return kExitOk;
}

// Of the computed picture only the panel texts are printed. They are in the Windows character set
// and are converted for output.
int Diagram(const StudyArgs& args, std::ostream& out)
{
    StudySettings s;
    OptionReader r(args, StudyDialogKind::RadiationDiagram);
    r.Field("freq", &StudySettings::frequency, s);
    r.Field("arm", &StudySettings::armLength, s);
    r.Field("diam", &StudySettings::diameter, s);
    r.Field("tilt", &StudySettings::tilt, s);
    r.Done();
    const DiagramPicture picture = ComputeDiagram(s, 640, 480);
    for (const DiagramText& text : picture.panel)
        out << Cp1252ToUtf8(text.text) << '\n';
    return kExitOk;
}

// The mode has to be taken first, because it decides which options are known and which dialog's
// rules they follow.
int Gain(const StudyArgs& args, std::ostream& out)
{
    // The kind given here is only a placeholder: the mode is not known yet, and each Field call
    // below passes its own.
    OptionReader r(args, StudyDialogKind::FixedLength);
    const auto modeText = r.Word("mode");
    if (!modeText || (*modeText != "1" && *modeText != "2"))
        throw BadArguments("gain needs --mode 1 (fixed length) or --mode 2 (variable length)");
    const GainMode mode = *modeText == "1" ? GainMode::FixedLength : GainMode::VariableLength;
    StudySettings s;
    const StudyDialogKind kind =
        mode == GainMode::FixedLength ? StudyDialogKind::FixedLength : StudyDialogKind::VariableLength;
    OptionReader& fields = r;
    // Each mode reads only the end value of the quantity it sweeps. --end-arm in mode 1 or
    // --end-freq in mode 2 is therefore left over, and Done refuses it as unknown.
    if (mode == GainMode::FixedLength) {
        fields.Field("freq", &StudySettings::frequency, s, kind);
        fields.Field("end-freq", &StudySettings::endFrequency, s, kind);
        fields.Field("arm", &StudySettings::armLength, s, kind);
    } else {
        fields.Field("arm", &StudySettings::armLength, s, kind);
        fields.Field("end-arm", &StudySettings::endArmLength, s, kind);
        fields.Field("freq", &StudySettings::frequency, s, kind);
    }
    fields.Field("diam", &StudySettings::diameter, s, kind);
    fields.Done();
    const GainSweep sweep = ComputeGainSweep(s, mode);
    for (int n = 0; n < sweep.points; ++n) {
        const auto i = std::size_t(n);
        out << Number(GainSweepX(sweep, n)) << ' ' << Number(sweep.gain[i]) << ' '
            << Number(sweep.resistance[i]) << ' ' << Number(sweep.reactance[i]) << '\n';
    }
    return kExitOk;
}

// Reads the mode, the numeric fields and two word options, then prints distance, attenuation and
// field strength for each point. Word options that are absent leave their settings at the
// defaults.
int GroundWave(const StudyArgs& args, std::ostream& out, std::ostream& err)
{
    OptionReader r(args, StudyDialogKind::GroundWave);
    const auto modeText = r.Word("mode");
    if (!modeText || (*modeText != "1" && *modeText != "2" && *modeText != "3"))
        throw BadArguments("groundwave needs --mode 1 (flat earth), 2 (round earth) or 3 (diffraction)");
    StudySettings s;
    r.Field("freq", &StudySettings::frequency, s);
    // The distance limits in km travel in the arm length members, which this study uses for its
    // range.
    r.Field("start", &StudySettings::armLength, s);
    r.Field("stop", &StudySettings::endArmLength, s);
    r.Field("ht", &StudySettings::txHeight, s);
    r.Field("hr", &StudySettings::rxHeight, s);
    r.Field("gain", &StudySettings::txGain, s);
    r.Field("power", &StudySettings::txPower, s);
    r.Field("eps", &StudySettings::permittivity, s);
    r.Field("sigma", &StudySettings::conductivity, s);
    r.Field("dndh", &StudySettings::refractionGradient, s);
    if (const auto refraction = r.Word("refraction")) {
        if (*refraction != "on" && *refraction != "off")
            throw BadArguments("--refraction wants on or off, not " + *refraction);
        s.refraction = *refraction == "on" ? 1 : 0;
    }
    if (const auto pol = r.Word("pol")) {
        if (*pol != "v" && *pol != "h")
            throw BadArguments("--pol wants v or h, not " + *pol);
        s.vertical = *pol == "v" ? 1 : 0;
    }
    r.Done();
    // No option sets these two, so they are the same for every run from the command line.
    s.tick1 = 0.2;
    s.tick2 = 20;
    // stoi cannot fail here, as the text was checked to be 1, 2 or 3. The number is cast directly,
    // so the enumerators' values have to match the modes named in the message above.
    const GroundWaveRun run = ComputeGroundWave(s, GroundWaveMode(std::stoi(*modeText)));
    // Tested before the loop, so that an overflowing run leaves nothing on `out`.
    if (run.overflow) {
        err << "tarvik-cli: Ooppsss! Overflow error.\n";
        return kExitError;
    }
    for (int n = 0; n < run.points; ++n) {
        const auto i = std::size_t(n);
        out << Number(GroundWaveDistanceKm(run, n)) << ' ' << Number(run.attenuation[i]) << ' '
            << Number(run.fieldStrength[i]) << '\n';
    }
    return kExitOk;
}

} // namespace

// Skips options together with their values and lets the first other word decide: "--freq 14
// dipole" is a study, "--dir X list" is not. The pairing has to match that of Split, or the two
// could pick different verbs. A --help in option position before the verb gives false; after the
// verb it is not looked at.
bool IsStudyCommand(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
            if (args[i] == "--help")
                return false;
            ++i; // its value
            continue;
        }
        return kVerbs.count(args[i]) > 0;
    }
    return false;
}

// Expects arguments that IsStudyCommand has accepted.
int RunStudyCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const StudyArgs parsed = Split(args);
        if (parsed.verb == "dipole")
            return Dipole(parsed, out);
        if (parsed.verb == "diagram")
            return Diagram(parsed, out);
        if (parsed.verb == "gain")
            return Gain(parsed, out);
        // Reached by any verb not matched above, not just groundwave, which is why the check
        // beforehand matters.
        return GroundWave(parsed, out, err);
    } catch (const BadArguments& bad) {
        err << "tarvik-cli: " << bad.message() << '\n';
    }
    return kExitError;
}

std::string StudyHelpText()
{
    // The literal opens with a line break, which sets this block apart from text printed before
    // it.
    return R"(
Antenna and propagation studies (inputs in the units of the study dialogs,
defaults from the initial study settings, each value stored by its dialog's
rule; numbers printed with %.10g, fields separated by one blank):
  dipole [--freq MHZ --arm M --diam CM]
      GAIN_BROADSIDE_DBI, MAX_GAIN_DBI, MAX_GAIN_ANGLE_DEG (elevation of the
      maximum above the broadside plane), R_OHM and X_OHM of one gain-study
      point.
  diagram [--freq MHZ --arm M --diam CM --tilt DEG]
      The 3D radiation diagram's text panel, one line per text.
  gain --mode 1|2 [--freq MHZ --end-freq MHZ --arm M --end-arm M --diam CM]
      The gain sweep, one line per point: X GAIN_DBI R_OHM X_OHM, X in MHz
      (mode 1, fixed length) or m (mode 2, variable length).
  groundwave --mode 1|2|3 [--freq MHZ --start KM --stop KM --ht M --hr M
             --gain DBI --power KW --eps E --sigma S --dndh V
             --refraction on|off --pol v|h]
      Flat earth (1), round earth (2) or diffraction (3): D_KM F E_DBUV_PER_M
      per distance. Mode 3 refuses a range whose field would overflow
      ("Ooppsss! Overflow error.", exit 2).
)";
}

} // namespace tarvik::cli

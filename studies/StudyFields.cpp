/*
 * Describes the input fields of the study dialogs as tables and moves values between those fields
 * and StudySettings. StudyDialogTexts formats the settings for display, and ApplyStudyDialogTexts
 * parses the texts and stores them under each field's rule. Both walk the same table, so texts
 * must stay in table order. Input that does not parse leaves the stored value as it was, and no
 * error is reported.
 */
#include "studies/StudyFields.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "studies/StudyCanvas.h"

namespace tarvik::studies {

namespace {

using S = StudySettings;
using R = FieldRule;

constexpr StudyField kDiagramFields[] = {
    {101, "&Frequency:", &S::frequency, 2, R::NonZeroOrKeep},
    {102, "&Length:", &S::armLength, 2, R::NonZeroOrKeep},
    {103, "&Diameter:", &S::diameter, 1, R::NonZeroOrKeep},
    {104, "&Z-Axis tilt:", &S::tilt, 0, R::AsTyped},
};

// The tables reuse settings members under different labels: tick1 to tick3 are scales here, and
// armLength is an arm length here but the start value in the ground-wave table.
constexpr StudyField kFixedLengthFields[] = {
    {101, "&Start frequency:", &S::frequency, 2, R::Abs},
    {102, "&End frequency:", &S::endFrequency, 2, R::Abs},
    {103, "&Arm length:", &S::armLength, 2, R::PositiveOrKeep},
    {104, "&Diameter:", &S::diameter, 1, R::PositiveOrKeep},
    {105, "&Gain scale:", &S::tick1, 0, R::PositiveOrKeep},
    {106, "&Resistance scale:", &S::tick2, 0, R::PositiveOrKeep},
    {107, "Rea&ctance scale:", &S::tick3, 0, R::PositiveOrKeep},
};

constexpr StudyField kVariableLengthFields[] = {
    {101, "&Starting length:", &S::armLength, 2, R::Abs},
    {102, "&Ending length:", &S::endArmLength, 2, R::Abs},
    {103, "&Frequency:", &S::frequency, 2, R::PositiveOrKeep},
    {104, "&Diameter:", &S::diameter, 1, R::PositiveOrKeep},
    {105, "&Gain scale:", &S::tick1, 0, R::PositiveOrKeep},
    {106, "&Resistance scale:", &S::tick2, 0, R::PositiveOrKeep},
    {107, "Rea&ctance scale:", &S::tick3, 0, R::PositiveOrKeep},
};

// Start and stop must stay next to each other in that order, and moving them means changing the
// index in RangePairStart, which counts rows from 0 and not by the field's number.
constexpr StudyField kGroundWaveFields[] = {
    {101, "&Freq:", &S::frequency, 2, R::PositiveOrKeep},
    {102, "&Start:", &S::armLength, 0, R::Abs},
    {103, "S&top:", &S::endArmLength, 0, R::Abs},
    {104, "T&X:", &S::txHeight, 0, R::Abs},
    {105, "&RX:", &S::rxHeight, 0, R::Abs},
    {106, "&Gain:", &S::txGain, 1, R::PositiveOrKeep},
    {107, "&Kw:", &S::txPower, 1, R::Abs},
    {108, "&dN/dH:", &S::refractionGradient, 3, R::Abs},
    {109, "&permittivity:", &S::permittivity, 1, R::PositiveOrKeep},
    {110, "c&onductivity:", &S::conductivity, 1, R::PositiveOrKeep},
};

// Index of the field that starts a start-and-end pair; none for the diagram.
int RangePairStart(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram: return -1;
    case StudyDialogKind::GroundWave: return 1;
    default: break;
    }
    // Both length studies have their pair in the first two rows.
    return 0;
}

} // namespace

std::span<const StudyField> StudyDialogFields(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram: return kDiagramFields;
    case StudyDialogKind::FixedLength: return kFixedLengthFields;
    case StudyDialogKind::VariableLength: return kVariableLengthFields;
    case StudyDialogKind::GroundWave: break;
    }
    return kGroundWaveFields;
}

// Checks the whole text against a plain decimal grammar before converting, because strtod alone
// would also take "inf", "0x10" or the leading part of "12abc". Accepted are " 12.5 ", ".5", "5."
// and "1e3"; "", ".", "1e" and "1,5" give nullopt.
std::optional<double> ParseStudyNumber(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    const std::string_view t = text.substr(b, e - b);
    // sign? digits [. digits] [(e|E) sign? digits], at least one mantissa digit
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    // The cast matters for characters above 127, which may be negative as char and are then
    // undefined input for isdigit.
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(t);
    const double value = std::strtod(copy.c_str(), nullptr);
    // The grammar lets "1e999" through, but it overflows to infinity and is refused here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double ApplyFieldRule(FieldRule rule, std::string_view text, double current)
{
    const std::optional<double> parsed = ParseStudyNumber(text);
    if (!parsed)
        return current;
    double v = *parsed;
    // Typing "-5" over a current 30 gives 5 under Abs and NonZeroOrKeep, 30 under PositiveOrKeep
    // and -5 under AsTyped. Typing "0" gives 0 under Abs and AsTyped but keeps 30 under the other
    // two.
    switch (rule) {
    case FieldRule::Abs: return std::fabs(v);
    case FieldRule::PositiveOrKeep:
        if (v <= 0)
            v = current;
        return std::fabs(v);
    case FieldRule::NonZeroOrKeep:
        if (v == 0)
            v = current;
        return std::fabs(v);
    case FieldRule::AsTyped: break;
    }
    return v;
}

std::vector<std::string> StudyDialogTexts(StudyDialogKind kind, const StudySettings& s)
{
    const auto fields = StudyDialogFields(kind);
    std::vector<std::string> texts;
    for (const StudyField& f : fields)
        texts.push_back(FormatFixed(s.*(f.member), f.decimals));
    const int pair = RangePairStart(kind);
    if (pair >= 0) {
        const StudyField& start = fields[std::size_t(pair)];
        const StudyField& end = fields[std::size_t(pair + 1)];
        // A reversed range is swapped in the texts only: a start of 500 and an end of 100 show as
        // 100 and 500 while the settings stay as they are. Each value takes the decimals of the
        // field it is shown in.
        if (s.*(start.member) > s.*(end.member)) {
            texts[std::size_t(pair)] = FormatFixed(s.*(end.member), start.decimals);
            texts[std::size_t(pair + 1)] = FormatFixed(s.*(start.member), end.decimals);
        }
    }
    return texts;
}

void ApplyStudyDialogTexts(StudyDialogKind kind, std::span<const std::string> texts, StudySettings& s)
{
    const auto fields = StudyDialogFields(kind);
    // Stops at the shorter list, so fields without a text keep their values. The range is stored
    // as typed, even when reversed. A stored value also takes on the precision of its text: a tilt
    // of 12.4 shown as "12" comes back as 12.
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i) {
        double& value = s.*(fields[i].member);
        value = ApplyFieldRule(fields[i].rule, texts[i], value);
    }
    // The ground-wave table has no rows for the scales, so they are set here, replacing whatever
    // the settings held in these two members.
    if (kind == StudyDialogKind::GroundWave) {
        s.tick1 = 0.2;
        s.tick2 = 20;
    }
}

} // namespace tarvik::studies

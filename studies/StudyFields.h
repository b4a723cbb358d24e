#pragma once

// The numeric fields of the four study dialogs and the rules by which a typed
// text becomes a setting. The dialogs and tarvik-cli both go through here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "studies/StudySettings.h"

namespace tarvik::studies {

enum class FieldRule {
    Abs,           ///< the absolute value is stored
    PositiveOrKeep, ///< ≤ 0 keeps the current value; then the absolute value
    NonZeroOrKeep, ///< = 0 keeps the current value; then the absolute value
    AsTyped,       ///< stored unchanged
};

struct StudyField {
    int control;               ///< control number of the edit
    const char* label;         ///< the label's text, with its "&"
    double StudySettings::*member;
    int decimals;              ///< shown when the dialog opens
    FieldRule rule;
};

enum class StudyDialogKind { RadiationDiagram, FixedLength, VariableLength, GroundWave };

/// The numeric fields of a dialog, in control order.
std::span<const StudyField> StudyDialogFields(StudyDialogKind kind);

/// The study number syntax: optional blanks, a sign, digits with an optional
/// decimal point and exponent, optional blanks. Nothing for any other text,
/// and for values that are not finite.
std::optional<double> ParseStudyNumber(std::string_view text);

/// The value stored for a typed text under a rule; `current` when the text
/// does not parse or the rule keeps it.
double ApplyFieldRule(FieldRule rule, std::string_view text, double current);

/// The texts a dialog opens with, one per field of StudyDialogFields. Range
/// pairs whose stored start exceeds the stored end are shown the other way
/// round (the smaller value as start).
std::vector<std::string> StudyDialogTexts(StudyDialogKind kind, const StudySettings& settings);

/// Stores the typed texts (one per field, control order) into settings by
/// their rules. The ground-wave dialog also sets the two tick spacings to
/// 0.2 and 20.
void ApplyStudyDialogTexts(StudyDialogKind kind, std::span<const std::string> texts, StudySettings& settings);

} // namespace tarvik::studies

// The study dialogs' field rules and the texts the dialogs open with.

#include <gtest/gtest.h>

#include "studies/StudyFields.h"

namespace tarvik::studies {
namespace {

TEST(StudyFields, RulesOnTypedText)
{
    struct Case {
        FieldRule rule;
        const char* text;
        double current;
        double stored;
    };
    const Case cases[] = {
        {FieldRule::Abs, "-30", 7, 30},
        {FieldRule::Abs, "0", 7, 0},
        {FieldRule::PositiveOrKeep, "0", 7, 7},
        {FieldRule::PositiveOrKeep, "-2", 7, 7},
        {FieldRule::PositiveOrKeep, "2.5", 7, 2.5},
        {FieldRule::PositiveOrKeep, "0", 0.2, 0.2},   // the 0 shown for a 0.2 scale keeps 0.2
        {FieldRule::PositiveOrKeep, "1", -3, 1},
        {FieldRule::PositiveOrKeep, "0", -3, 3},      // kept, then its size
        {FieldRule::NonZeroOrKeep, "-30", 20, 30},
        {FieldRule::NonZeroOrKeep, "0", 20, 20},
        {FieldRule::NonZeroOrKeep, "0.000", 20, 20},
        {FieldRule::AsTyped, "-30", 20, -30},
        {FieldRule::AsTyped, "0", 20, 0},
        {FieldRule::Abs, "-0.004", -0.004, 0.004},    // dN/dh
        // Text that does not parse keeps the current value under every rule.
        {FieldRule::AsTyped, "abc", 20, 20},
        {FieldRule::Abs, "3,5", 20, 20},
        {FieldRule::Abs, "", 20, 20},
        {FieldRule::Abs, "12MHz", 20, 20},
        {FieldRule::Abs, "nan", 20, 20},
        {FieldRule::Abs, "inf", 20, 20},
        {FieldRule::Abs, "1e999", 20, 20},
        {FieldRule::Abs, "0x10", 20, 20},
        {FieldRule::Abs, "  1.5e3 ", 20, 1500},
        {FieldRule::Abs, "+.5", 20, 0.5},
        {FieldRule::Abs, ".", 20, 20},
        {FieldRule::Abs, "1e", 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyFieldRule(c.rule, c.text, c.current), c.stored) << c.text << " on " << c.current;
}

TEST(StudyFields, DialogsOpenWithTheirDecimalsAndOrderedRanges)
{
    const StudySettings s;
    EXPECT_EQ(StudyDialogTexts(StudyDialogKind::RadiationDiagram, s),
              (std::vector<std::string>{"30.00", "7.00", "2.0", "20"}));
    // Stored as 30 and 3: shown as 3.00 and 30.00.
    EXPECT_EQ(StudyDialogTexts(StudyDialogKind::FixedLength, s),
              (std::vector<std::string>{"3.00", "30.00", "7.00", "2.0", "2", "50", "400"}));
    EXPECT_EQ(StudyDialogTexts(StudyDialogKind::VariableLength, s),
              (std::vector<std::string>{"7.00", "40.00", "30.00", "2.0", "2", "50", "400"}));
    EXPECT_EQ(StudyDialogTexts(StudyDialogKind::GroundWave, s),
              (std::vector<std::string>{"30.00", "7", "40", "3", "30", "5.0", "0.3", "-0.004", "80.0", "4.0"}));
}

TEST(StudyFields, OkStoresEachFieldByItsRule)
{
    // A field with letters keeps its value while the others are stored.
    StudySettings s;
    ApplyStudyDialogTexts(StudyDialogKind::RadiationDiagram,
                          std::vector<std::string>{"-30", "abc", "0", "-30"}, s);
    EXPECT_EQ(s.frequency, 30);
    EXPECT_EQ(s.armLength, 7);
    EXPECT_EQ(s.diameter, 2);
    EXPECT_EQ(s.tilt, -30);

    // OK on the fixed-length dialog as it opens stores the shown order.
    StudySettings g;
    ApplyStudyDialogTexts(StudyDialogKind::FixedLength, StudyDialogTexts(StudyDialogKind::FixedLength, g), g);
    EXPECT_EQ(g.frequency, 3);
    EXPECT_EQ(g.endFrequency, 30);

    // The propagation dialog sets the two shared tick spacings.
    StudySettings p;
    auto texts = StudyDialogTexts(StudyDialogKind::GroundWave, p);
    texts[7] = "-0.004";
    ApplyStudyDialogTexts(StudyDialogKind::GroundWave, texts, p);
    EXPECT_EQ(p.tick1, 0.2);
    EXPECT_EQ(p.tick2, 20);
    EXPECT_EQ(p.refractionGradient, 0.004);
    // ... which a gain dialog opened afterwards shows as 0 and 20, and OK keeps 0.2.
    const auto gainTexts = StudyDialogTexts(StudyDialogKind::FixedLength, p);
    EXPECT_EQ(gainTexts[4], "0");
    EXPECT_EQ(gainTexts[5], "20");
    ApplyStudyDialogTexts(StudyDialogKind::FixedLength, gainTexts, p);
    EXPECT_EQ(p.tick1, 0.2);
    EXPECT_EQ(p.tick2, 20);
}

} // namespace
} // namespace tarvik::studies

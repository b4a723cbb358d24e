#include "map/DateStepper.h"

#include <charconv>
#include <cmath>

#include "orbit/TimeUtil.h"
#include "stream/Text.h"

namespace tarvik::map {

std::optional<int> ParseDateField(std::string_view text)
{
    text = stream::Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int DateFieldMinimum(DateField field)
{
    return field == DateField::Month || field == DateField::Day ? 1 : 0;
}

int DateFieldMaximum(DateField field, const DateFieldTexts& texts)
{
    switch (field) {
    case DateField::Year: return 99;
    case DateField::Month: return 12;
    case DateField::Hour: return 23;
    case DateField::Minute:
    case DateField::Second: return 59;
    case DateField::Day: break;
    }
    const auto month = ParseDateField(texts[int(DateField::Month)]);
    if (!month || *month < 1 || *month > 12)
        return 31;
    // Without a readable year February keeps 28 days (1 is not a leap year).
    return orbit::MonthLength(ParseDateField(texts[int(DateField::Year)]).value_or(1), *month);
}

std::string StepDateField(DateField field, int delta, const DateFieldTexts& texts)
{
    const int low = DateFieldMinimum(field);
    const int high = DateFieldMaximum(field, texts);
    const auto value = ParseDateField(texts[int(field)]);
    int next;
    if (!value || *value < low || *value > high)
        next = delta > 0 ? low : high;
    else if (*value + delta > high)
        next = low;
    else if (*value + delta < low)
        next = high;
    else
        next = *value + delta;
    return std::to_string(next);
}

int TwoDigitYear(int year)
{
    const double hundreds = year / 100.0;
    return int(std::lround((hundreds - std::trunc(hundreds)) * 100.0));
}

DateFieldTexts DateFieldsFromClock(int year, int month, int day, int hour, int minute, int second)
{
    return {std::to_string(TwoDigitYear(year)), std::to_string(month), std::to_string(day),
            std::to_string(hour), std::to_string(minute), std::to_string(second)};
}

std::array<std::optional<int>, kDateFieldCount> DateFieldValues(const DateFieldTexts& texts)
{
    std::array<std::optional<int>, kDateFieldCount> values;
    const int highs[kDateFieldCount] = {99, 12, 31, 23, 59, 59};
    for (int i = 0; i < kDateFieldCount; ++i) {
        const auto value = ParseDateField(texts[i]);
        if (value && *value >= DateFieldMinimum(DateField(i)) && *value <= highs[i])
            values[i] = value;
    }
    return values;
}

std::optional<DateField> FirstInvalidDateField(const DateFieldTexts& texts)
{
    for (int i = 0; i < kDateFieldCount; ++i) {
        const DateField field = DateField(i);
        const auto value = ParseDateField(texts[std::size_t(i)]);
        if (!value || *value < DateFieldMinimum(field) || *value > DateFieldMaximum(field, texts))
            return field;
    }
    return std::nullopt;
}

std::string DateFieldProblem(DateField field, const DateFieldTexts& texts)
{
    static const char* const kNames[kDateFieldCount] = {"year", "month", "day", "hour", "minute", "second"};
    const std::string& text = texts[std::size_t(field)];
    std::string shown = text.size() > 12 ? text.substr(0, 12) + "..." : text;
    std::string message = "The " + std::string(kNames[int(field)]) + " \"" + shown + "\" is not valid: enter a whole number from "
        + std::to_string(DateFieldMinimum(field)) + " to " + std::to_string(DateFieldMaximum(field, texts));
    if (field == DateField::Year)
        message += " (the last two digits of the year)";
    return message + ".";
}

} // namespace tarvik::map

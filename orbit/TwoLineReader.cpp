#include "orbit/TwoLineReader.h"

#include "stream/TextLines.h"

#include <cmath>

#include "orbit/Sgp4Terms.h"

namespace tarvik::orbit {

namespace {

// Columns, counted from 1 as the format describes them.
constexpr std::size_t kLine1EpochColumn = 19;
constexpr std::size_t kLine2FirstTokenColumn = 9;
constexpr std::size_t kLine2MeanMotionColumn = 53;
constexpr std::size_t kLine2MeanMotionLength = 11; // columns 53 to 63
constexpr std::size_t kLine2RevolutionColumn = 64;
constexpr double kImpliedEccentricityScale = 10000000.0;
// The shortest lines that hold every field read from them: line 1 up to the
// end of the mean motion's first derivative, line 2 up to the check digit
// behind the revolution number. A line cut shorter would give a wrong value.
constexpr std::size_t kLine1MinLength = 43;
constexpr std::size_t kLine2MinLength = 69;

bool StartsSetLine(std::string_view line, char number)
{
    return line.size() >= 3 && line[0] == number && line[1] == ' ' && line[2] >= '0' && line[2] <= '9';
}

/// Reads blank-delimited tokens of one line from a column on.
class TokenCursor {
public:
    TokenCursor(std::string_view line, std::size_t column)
        : m_line(line), m_pos(column - 1 < line.size() ? column - 1 : line.size())
    {
    }

    std::string_view Next()
    {
        while (m_pos < m_line.size() && m_line[m_pos] == ' ')
            ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ')
            ++m_pos;
        return m_line.substr(start, m_pos - start);
    }

private:
    std::string_view m_line;
    std::size_t m_pos;
};

std::string_view Columns(std::string_view line, std::size_t column, std::size_t length)
{
    if (column - 1 >= line.size())
        return {};
    return line.substr(column - 1, length);
}

/// The 0-based line where reading starts: the line before the first "1" line
/// of a set, or three lines before the end when there is no set.
std::size_t FirstSetStart(const std::vector<std::string_view>& lines)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ++count;
        if (i > 0 && StartsSetLine(lines[i - 1], '1') && StartsSetLine(lines[i], '2'))
            break;
    }
    return count >= 3 ? count - 3 : 0;
}

ElementSetReading ReadOneSet(std::string_view name, std::string_view line1, std::string_view line2)
{
    ElementSetReading set;
    set.name = NormaliseSatelliteName(name);
    if (line1.empty() || line1[0] != '1') {
        set.reportIfInvalid = false;
        return set;
    }
    bool valid = line1.size() >= kLine1MinLength && line2.size() >= kLine2MinLength && line2[0] == '2';
    KeplerElements& e = set.elements;
    const auto take = [&valid](std::string_view text, double& target) {
        const auto value = ParseElementNumber(text);
        if (value)
            target = *value;
        else
            valid = false;
    };

    TokenCursor tokens1(line1, kLine1EpochColumn);
    take(tokens1.Next(), e.epoch);
    take(tokens1.Next(), e.decayRate);

    TokenCursor tokens2(line2, kLine2FirstTokenColumn);
    take(tokens2.Next(), e.inclination);
    take(tokens2.Next(), e.raan);
    take(tokens2.Next(), e.eccentricity);
    e.eccentricity /= kImpliedEccentricityScale;
    take(tokens2.Next(), e.argPerigee);
    take(tokens2.Next(), e.meanAnomaly);
    take(Columns(line2, kLine2MeanMotionColumn, kLine2MeanMotionLength), e.meanMotion);
    double revolutionAndCheck = 0;
    take(TokenCursor(line2, kLine2RevolutionColumn).Next(), revolutionAndCheck);
    e.epochRev = std::trunc(revolutionAndCheck / 10.0);

    set.valid = valid && ElementsInRange(e);
    if (set.valid)
        set.sgp4 = ReadTwoLineSgp4Terms(line1);
    return set;
}

} // namespace

std::vector<ElementSetReading> ReadTwoLineSets(std::string_view text, bool* endsInsideASet)
{
    const auto lines = stream::SplitTextLines(stream::SkipUtf8Bom(text));
    std::vector<ElementSetReading> sets;
    std::size_t next = FirstSetStart(lines);
    bool ranOut = false;
    const auto readLine = [&]() -> std::string_view {
        if (next < lines.size())
            return lines[next++];
        ranOut = true;
        return {};
    };
    std::string_view lastLine2;
    while (next < lines.size()) {
        std::string_view name;
        while (next < lines.size() && (name = lines[next++]).empty()) {
        }
        if (name.empty())
            break;
        const std::string_view line1 = readLine();
        lastLine2 = readLine();
        sets.push_back(ReadOneSet(name, line1, lastLine2));
    }
    if (endsInsideASet) {
        // The last line 2 is the text's last line; cut short, it lacks columns.
        const bool lastLineCut = !sets.empty() && !lines.empty() && lastLine2.data() == lines.back().data()
            && lastLine2.size() < kLine2MinLength;
        *endsInsideASet = ranOut || lastLineCut;
    }
    return sets;
}

} // namespace tarvik::orbit

#pragma once

// The study windows' own parts of the desktop file (after the common
// child-window data): type 159 diagram window, 160 gain-study window, 161
// propagation window. Each starts with the 110-byte settings copy.

#include <array>
#include <cstdint>

#include "studies/GainStudy.h"
#include "studies/GroundWave.h"
#include "studies/StudySettings.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::studies {

inline constexpr std::uint16_t kDiagramWindowType = 159;
inline constexpr std::uint16_t kGainStudyWindowType = 160;
inline constexpr std::uint16_t kPropagationWindowType = 161;

/// Bytes of each payload.
inline constexpr std::size_t kDiagramPayloadSize = 110;
inline constexpr std::size_t kGainStudyPayloadSize = 110 + 3 * 161 * 6 + 2 * 6 + 2;
inline constexpr std::size_t kPropagationPayloadSize = 2 * 6401 * 6 + 8 + 110 + 6 + 6 + 2 + 110 + 25 * 6 + 5 * 2 + 2;

void WriteDiagramPayload(stream::ByteWriter& writer, const StudySettings& settings);
StudySettings ReadDiagramPayload(stream::ByteReader& reader);

/// Values beyond the Real48 range (and values that are not numbers) are
/// written at the range's limit (0 for not-a-number).
void WriteGainStudyPayload(stream::ByteWriter& writer, const GainSweep& sweep);
/// A mode other than 1 or 2 is an error. The arrays come back as stored.
GainSweep ReadGainStudyPayload(stream::ByteReader& reader);

/// The propagation window's payload: the run with the items the window only
/// carries (drawn rectangle, reserved items).
struct PropagationRecord {
    GroundWaveRun run;
    std::array<std::int16_t, 4> drawnRect{}; ///< left, top, right, bottom
    double reserved1 = 0;
    std::array<std::uint8_t, 110> reservedBlock{};
    double reservedReal1 = 0, reservedReal2 = 0;
    std::int16_t reservedWord = 0;
    std::uint8_t secondFlag = 0;
};

void WritePropagationPayload(stream::ByteWriter& writer, const PropagationRecord& record);
/// A mode other than 1 to 3 is an error.
PropagationRecord ReadPropagationPayload(stream::ByteReader& reader);

} // namespace tarvik::studies

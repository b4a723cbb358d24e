/*
 * Builds the what() text "offset N: field: message" and also keeps the three parts separately for
 * callers.
 */
#include "stream/StreamError.h"

namespace tarvik::stream {

StreamError::StreamError(std::size_t offset, std::string field, const std::string& message)
    : std::runtime_error("offset " + std::to_string(offset) + ": " + field + ": " + message)
    , m_offset(offset)
    , m_field(std::move(field))
    , m_message(message)
{
}

} // namespace tarvik::stream

#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tarvik::stream {

/// A binary record that could not be read or written: where and what.
class StreamError : public std::runtime_error {
public:
    StreamError(std::size_t offset, std::string field, const std::string& message);

    std::size_t offset() const { return m_offset; }
    const std::string& field() const { return m_field; }
    const std::string& message() const { return m_message; }

private:
    std::size_t m_offset;
    std::string m_field;
    std::string m_message;
};

} // namespace tarvik::stream

#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "stream/StreamError.h"

namespace tarvik::stream {

/// The outcome of reading untrusted bytes: a value or the error that says where
/// reading stopped and why.
template <class T>
class Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(StreamError error) : m_data(std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    const StreamError& error() const { return std::get<1>(m_data); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, StreamError> m_data;
};

} // namespace tarvik::stream

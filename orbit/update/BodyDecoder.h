#pragma once

// The body of an HTTP answer as it came (Content-Encoding identity, gzip or
// deflate) to the bytes it stands for, piece by piece, with a bound on what
// it may unpack to. A compressed body that is damaged, or ends before its
// compressed stream does, is an error that says so. No Qt.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::orbit::update {

class BodyDecoder {
public:
    enum class Coding { Identity, Gzip, Deflate };

    /// The coding of a Content-Encoding value ("" and "identity", "gzip" or
    /// "x-gzip", "deflate"; case and blanks ignored); nothing for any other.
    static std::optional<Coding> CodingOf(std::string_view contentEncoding);

    BodyDecoder(Coding coding, std::size_t maxBytes);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    /// The next bytes as they came. False once the body is damaged or would
    /// unpack to more than `maxBytes` (see tooLarge() and error()).
    bool Feed(std::string_view piece);
    /// At the end of the answer: false when a compressed body ended before its
    /// compressed stream did.
    bool Finish();

    const std::string& body() const { return m_body; }
    std::string TakeBody() { return std::move(m_body); }
    bool tooLarge() const { return m_tooLarge; }
    /// What is wrong ("the compressed (gzip) answer is damaged: invalid block
    /// type"), empty while nothing is.
    const std::string& error() const { return m_error; }

private:
    bool Append(const char* data, std::size_t size);
    std::string CodingName() const;

    struct Stream;
    Coding m_coding;
    std::size_t m_maxBytes;
    std::unique_ptr<Stream> m_stream;
    bool m_streamEnded = false;
    bool m_tooLarge = false;
    std::string m_body;
    std::string m_error;
};

} // namespace tarvik::orbit::update

#include "orbit/update/BodyDecoder.h"

#include <algorithm>
#include <cctype>
#include <zlib.h>

namespace tarvik::orbit::update {

struct BodyDecoder::Stream {
    z_stream z{};
    bool open = false;
    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

std::optional<BodyDecoder::Coding> BodyDecoder::CodingOf(std::string_view contentEncoding)
{
    std::string value;
    for (char c : contentEncoding)
        if (c != ' ' && c != '\t')
            value += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value.empty() || value == "identity")
        return Coding::Identity;
    if (value == "gzip" || value == "x-gzip")
        return Coding::Gzip;
    if (value == "deflate")
        return Coding::Deflate;
    return std::nullopt;
}

BodyDecoder::BodyDecoder(Coding coding, std::size_t maxBytes) : m_coding(coding), m_maxBytes(maxBytes)
{
    if (coding == Coding::Identity)
        return;
    m_stream = std::make_unique<Stream>();
    // 15 + 32: a zlib or a gzip header, whichever the stream has.
    if (inflateInit2(&m_stream->z, 15 + 32) == Z_OK)
        m_stream->open = true;
    else
        m_error = "the " + CodingName() + " answer cannot be unpacked: out of memory";
}

BodyDecoder::~BodyDecoder() = default;

std::string BodyDecoder::CodingName() const
{
    return m_coding == Coding::Gzip ? "compressed (gzip)" : "compressed (deflate)";
}

bool BodyDecoder::Append(const char* data, std::size_t size)
{
    if (size > m_maxBytes - m_body.size()) {
        m_tooLarge = true;
        return false;
    }
    // Grown by doubling, but never past the bound.
    if (size > m_body.capacity() - m_body.size())
        m_body.reserve(std::min(m_maxBytes, std::max(2 * m_body.capacity(), m_body.size() + size)));
    m_body.append(data, size);
    return true;
}

bool BodyDecoder::Feed(std::string_view piece)
{
    if (!m_error.empty() || m_tooLarge)
        return false;
    if (m_coding == Coding::Identity)
        return Append(piece.data(), piece.size());
    if (piece.empty())
        return true;
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    char out[65536];
    for (;;) {
        if (m_streamEnded) {
            if (z.avail_in == 0)
                break;
            // A gzip body may hold several members one after another.
            inflateReset(&z);
            m_streamEnded = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (!Append(out, sizeof out - z.avail_out))
            return false;
        if (result == Z_STREAM_END) {
            m_streamEnded = true;
            continue;
        }
        if (result == Z_BUF_ERROR)
            break; // nothing more to do until more input comes
        if (result != Z_OK) {
            m_error = "the " + CodingName() + " answer is damaged: " + (z.msg ? z.msg : "no valid compressed data");
            return false;
        }
        if (z.avail_in == 0 && z.avail_out != 0)
            break; // every byte taken, nothing held back
    }
    return true;
}

bool BodyDecoder::Finish()
{
    if (!m_error.empty() || m_tooLarge)
        return false;
    if (m_coding == Coding::Identity || m_streamEnded || m_stream->z.total_in == 0)
        return true;
    m_error = "the " + CodingName() + " answer ends before its compressed data does: it was cut";
    return false;
}

} // namespace tarvik::orbit::update

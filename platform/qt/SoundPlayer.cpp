#include "platform/qt/SoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <system_error>

namespace tarvik::platform {

namespace {

constexpr int kWaitMarginMs = 4000;
constexpr std::size_t kMaxKeptEffects = 64;
constexpr int kBeepGapMs = 150;
constexpr int kWavFormatPcm = 1;

std::uint32_t U32(const std::array<char, 4>& b)
{
    return std::uint32_t(std::uint8_t(b[0])) | std::uint32_t(std::uint8_t(b[1])) << 8 |
           std::uint32_t(std::uint8_t(b[2])) << 16 | std::uint32_t(std::uint8_t(b[3])) << 24;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/// Holds back the timer events of windows while a sound is waited for: a
/// window's periodic work (the frame's tick above all) must not run again
/// from inside the wait that one of its own ticks started.
class WindowTimerHold : public QObject {
public:
    WindowTimerHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowTimerHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    WindowTimerHold(const WindowTimerHold&) = delete;
    WindowTimerHold& operator=(const WindowTimerHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer && watched->isWidgetType();
    }
};

/// Runs the window system's events (repaints), not user input and not the
/// windows' timers, for at most ms or until done() says so.
template <class Done>
void WaitQuietly(int ms, Done done)
{
    if (!QCoreApplication::instance())
        return;
    WindowTimerHold hold;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(ms);
    poll.start(10);
    if (!done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

double WavInfo::DurationSeconds() const
{
    const double bytesPerSecond = double(sampleRate) * channels * (bitsPerSample / 8);
    return bytesPerSecond > 0 ? dataBytes / bytesPerSecond : 0;
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::array<char, 4> id{}, size{}, wave{};
    if (!in.read(id.data(), 4) || !in.read(size.data(), 4) || !in.read(wave.data(), 4))
        return std::nullopt;
    if (std::string(id.data(), 4) != "RIFF" || std::string(wave.data(), 4) != "WAVE")
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    // Walk the chunks: "fmt " first, then "data".
    for (int chunks = 0; chunks < 64; ++chunks) {
        if (!in.read(id.data(), 4) || !in.read(size.data(), 4))
            return std::nullopt;
        const std::uint32_t length = U32(size);
        const std::string name(id.data(), 4);
        if (name == "fmt ") {
            std::array<char, 16> fmt{};
            if (length < 16 || !in.read(fmt.data(), 16))
                return std::nullopt;
            const int format = std::uint8_t(fmt[0]) | std::uint8_t(fmt[1]) << 8;
            info.channels = std::uint8_t(fmt[2]) | std::uint8_t(fmt[3]) << 8;
            info.sampleRate = int(U32({fmt[4], fmt[5], fmt[6], fmt[7]}));
            info.bitsPerSample = std::uint8_t(fmt[14]) | std::uint8_t(fmt[15]) << 8;
            if (format != kWavFormatPcm || info.channels < 1 || info.sampleRate <= 0 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16))
                return std::nullopt;
            haveFormat = true;
            in.seekg(std::streamoff(length - 16 + (length & 1)), std::ios::cur);
        } else if (name == "data") {
            if (!haveFormat)
                return std::nullopt;
            info.dataBytes = length;
            info.dataOffset = std::uint64_t(in.tellg());
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(file, ec);
            info.fileBytes = ec ? 0 : std::uint64_t(bytes);
            return info;
        } else {
            in.seekg(std::streamoff(length + (length & 1)), std::ios::cur);
        }
        if (!in)
            return std::nullopt;
    }
    return std::nullopt;
}

bool PlayableWav(const WavInfo& info)
{
    constexpr int kLowestRate = 8000;
    constexpr int kHighestRate = 48000;
    return info.channels >= 1 && info.channels <= 2 && (info.bitsPerSample == 8 || info.bitsPerSample == 16)
        && info.sampleRate >= kLowestRate && info.sampleRate <= kHighestRate && info.dataBytes > 0
        && info.dataOffset + info.dataBytes <= info.fileBytes;
}

std::optional<std::filesystem::path> FindSoundFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        return file;
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        return std::nullopt;
    const std::string wanted = Lower(file.filename().string());
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (Lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path();
    return std::nullopt;
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::DeviceAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::Stop()
{
    if (m_current)
        m_current->stop();
    m_current = nullptr;
}

QSoundEffect& SoundPlayer::Effect(const QString& file)
{
    auto it = m_effects.find(file);
    if (it == m_effects.end()) {
        if (m_effects.size() >= kMaxKeptEffects) {
            for (auto drop = m_effects.begin(); drop != m_effects.end(); ++drop)
                if (drop->second.get() != m_current) {
                    m_effects.erase(drop);
                    break;
                }
        }
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file));
        it = m_effects.emplace(file, std::move(effect)).first;
    }
    return *it->second;
}

bool SoundPlayer::Play(const std::filesystem::path& file, bool wait)
{
    const auto found = FindSoundFile(file);
    if (!found)
        return false;
    const auto info = ReadWavInfo(*found);
    if (!info || !PlayableWav(*info) || !DeviceAvailable())
        return false;
    Stop(); // a new sound replaces the one playing
    QSoundEffect& effect = Effect(QString::fromStdString(found->string()));
    if (effect.status() == QSoundEffect::Error)
        return false;
    effect.play();
    m_current = &effect;
    if (!wait)
        return true;

    bool started = false;
    const int limitMs = int(info->DurationSeconds() * 1000) + kWaitMarginMs;
    WaitQuietly(limitMs, [&] {
        if (effect.status() == QSoundEffect::Error)
            return true;
        if (effect.isPlaying())
            started = true;
        return started && !effect.isPlaying();
    });
    if (m_current == &effect && effect.isPlaying())
        effect.stop(); // the limit: never wait longer
    m_current = nullptr;
    return started && effect.status() != QSoundEffect::Error;
}

void SoundPlayer::Beep()
{
    QApplication::beep();
    WaitQuietly(kBeepGapMs, [] { return false; });
}

} // namespace tarvik::platform

#include "platform/radio/HamlibLink.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/socket.h>

#include <hamlib/rig.h>
#include <hamlib/rotator.h>

namespace tarvik::platform {

namespace {

void Quiet()
{
    static std::once_flag once;
    std::call_once(once, [] { rig_set_debug(RIG_DEBUG_NONE); });
}

std::string Why(int code, const char* what)
{
    // rigerror2: the message alone, without Hamlib's trace of the calls.
    return std::string(what) + ": " + OneLine(rigerror2(code));
}

/// The model's own wait and repeats, bounded.
std::string BoundedTimeout(int own)
{
    return std::to_string(own > 0 ? std::min(own, kDeviceTimeoutMs) : kDeviceTimeoutMs);
}

std::string BoundedRetries(int own)
{
    return std::to_string(std::clamp(own, 0, kDeviceRetries));
}

/// Shuts a port's socket so that the call blocked on it returns; the
/// descriptor stays open for Hamlib to close. The port's descriptor is read
/// while the calling thread may set it (at the end of an open): a word-sized
/// read, at worst of the value before.
bool ShutSocket(const int& fdField)
{
    const int fd = __atomic_load_n(&fdField, __ATOMIC_RELAXED);
    if (fd < 0)
        return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return false; // not a socket: a serial device or a file
    return ::shutdown(fd, SHUT_RDWR) == 0;
}

std::string Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

int CollectRotator(const rot_caps* caps, void* data)
{
    static_cast<std::vector<DeviceModel>*>(data)->push_back(
        {int(caps->rot_model), std::string(caps->mfg_name) + " " + caps->model_name});
    return 1;
}

int CollectRadio(const rig_caps* caps, void* data)
{
    static_cast<std::vector<DeviceModel>*>(data)->push_back(
        {int(caps->rig_model), std::string(caps->mfg_name) + " " + caps->model_name});
    return 1;
}

void SortByName(std::vector<DeviceModel>& models)
{
    std::sort(models.begin(), models.end(), [](const DeviceModel& a, const DeviceModel& b) {
        return a.name < b.name || (a.name == b.name && a.number < b.number);
    });
}

} // namespace

std::string OneLine(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        if (control || c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::vector<DeviceModel> RotatorModels()
{
    Quiet();
    static std::once_flag loaded;
    std::call_once(loaded, [] { rot_load_all_backends(); });
    std::vector<DeviceModel> models;
    rot_list_foreach(CollectRotator, &models);
    SortByName(models);
    return models;
}

std::vector<DeviceModel> RadioModels()
{
    Quiet();
    static std::once_flag loaded;
    std::call_once(loaded, [] { rig_load_all_backends(); });
    std::vector<DeviceModel> models;
    rig_list_foreach(CollectRadio, &models);
    SortByName(models);
    return models;
}

int DummyRotatorModel() { return ROT_MODEL_DUMMY; }
int NetworkRotatorModel() { return ROT_MODEL_NETROTCTL; }
int DummyRadioModel() { return RIG_MODEL_DUMMY; }
int NetworkRadioModel() { return RIG_MODEL_NETRIGCTL; }

RotatorLink::~RotatorLink()
{
    Close();
}

std::string RotatorLink::Open(int model, const std::string& port, double azMin, double azMax, double elMin,
                              double elMax)
{
    Quiet();
    Close();
    ROT* rot = rot_init(model);
    if (!rot)
        return "Hamlib has no rotator model " + std::to_string(model);
    if (!port.empty()) {
        const int code = rot_set_conf(rot, rot_token_lookup(rot, "rot_pathname"), port.c_str());
        if (code != RIG_OK) {
            rot_cleanup(rot);
            return Why(code, "rotator port");
        }
    }
    // The range of this rotator, as the settings give it.
    const std::pair<const char*, double> range[] = {{"min_az", azMin}, {"max_az", azMax},
                                                    {"min_el", elMin}, {"max_el", elMax}};
    for (const auto& [key, value] : range)
        rot_set_conf(rot, rot_token_lookup(rot, key), Number(value).c_str());
    rot_set_conf(rot, rot_token_lookup(rot, "timeout"), BoundedTimeout(rot->caps->timeout).c_str());
    rot_set_conf(rot, rot_token_lookup(rot, "retry"), BoundedRetries(rot->caps->retry).c_str());
    {
        std::lock_guard lock(m_mutex);
        m_active = rot;
    }
    const int code = rot_open(rot);
    if (code != RIG_OK) {
        {
            std::lock_guard lock(m_mutex);
            m_active = nullptr;
        }
        rot_cleanup(rot);
        return Why(code, "rotator");
    }
    m_rot = rot;
    return {};
}

void RotatorLink::Close()
{
    if (!m_rot)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_active = nullptr;
    }
    rot_close(m_rot);
    rot_cleanup(m_rot);
    m_rot = nullptr;
}

bool RotatorLink::Interrupt()
{
    std::lock_guard lock(m_mutex);
    return m_active != nullptr && ShutSocket(m_active->state.rotport.fd);
}

std::string RotatorLink::SetPosition(double azimuth, double elevation)
{
    if (!m_rot)
        return "no rotator";
    const int code = rot_set_position(m_rot, azimuth_t(azimuth), elevation_t(elevation));
    return code == RIG_OK ? std::string() : Why(code, "rotator");
}

std::optional<std::pair<double, double>> RotatorLink::Position(std::string* error)
{
    if (!m_rot) {
        if (error)
            *error = "no rotator";
        return std::nullopt;
    }
    azimuth_t az = 0;
    elevation_t el = 0;
    const int code = rot_get_position(m_rot, &az, &el);
    if (code != RIG_OK) {
        if (error)
            *error = Why(code, "rotator");
        return std::nullopt;
    }
    return std::pair<double, double>(az, el);
}

std::string RotatorLink::Park()
{
    if (!m_rot)
        return "no rotator";
    const int code = rot_park(m_rot);
    return code == RIG_OK ? std::string() : Why(code, "rotator");
}

RadioLink::~RadioLink()
{
    Close();
}

std::string RadioLink::Open(int model, const std::string& port)
{
    Quiet();
    Close();
    RIG* rig = rig_init(model);
    if (!rig)
        return "Hamlib has no radio model " + std::to_string(model);
    if (!port.empty()) {
        const int code = rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), port.c_str());
        if (code != RIG_OK) {
            rig_cleanup(rig);
            return Why(code, "radio port");
        }
    }
    rig_set_conf(rig, rig_token_lookup(rig, "timeout"), BoundedTimeout(rig->caps->timeout).c_str());
    rig_set_conf(rig, rig_token_lookup(rig, "retry"), BoundedRetries(rig->caps->retry).c_str());
    {
        std::lock_guard lock(m_mutex);
        m_active = rig;
    }
    const int code = rig_open(rig);
    if (code != RIG_OK) {
        {
            std::lock_guard lock(m_mutex);
            m_active = nullptr;
        }
        rig_cleanup(rig);
        return Why(code, "radio");
    }
    m_rig = rig;
    m_split = false;
    return {};
}

void RadioLink::Close()
{
    if (!m_rig)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_active = nullptr;
    }
    rig_close(m_rig);
    rig_cleanup(m_rig);
    m_rig = nullptr;
}

bool RadioLink::Interrupt()
{
    std::lock_guard lock(m_mutex);
    return m_active != nullptr && ShutSocket(m_active->state.rigport.fd);
}

std::string RadioLink::SetFrequencies(double downlinkHz, double uplinkHz)
{
    if (!m_rig)
        return "no radio";
    if (downlinkHz > 0) {
        const int code = rig_set_freq(m_rig, RIG_VFO_CURR, freq_t(downlinkHz));
        if (code != RIG_OK)
            return Why(code, "radio");
    }
    if (uplinkHz > 0) {
        if (!m_split) {
            const int code = rig_set_split_vfo(m_rig, RIG_VFO_CURR, RIG_SPLIT_ON, RIG_VFO_TX);
            if (code != RIG_OK)
                return Why(code, "radio split");
            m_split = true;
        }
        const int code = rig_set_split_freq(m_rig, RIG_VFO_CURR, freq_t(uplinkHz));
        if (code != RIG_OK)
            return Why(code, "radio uplink");
    }
    return {};
}

std::string RadioLink::SetModes(const std::string& downlinkMode, const std::string& uplinkMode)
{
    if (!m_rig)
        return "no radio";
    if (!downlinkMode.empty()) {
        const rmode_t mode = rig_parse_mode(downlinkMode.c_str());
        if (mode == RIG_MODE_NONE)
            return "unknown mode " + downlinkMode;
        const int code = rig_set_mode(m_rig, RIG_VFO_CURR, mode, RIG_PASSBAND_NOCHANGE);
        if (code != RIG_OK)
            return Why(code, "radio mode");
    }
    if (!uplinkMode.empty()) {
        const rmode_t mode = rig_parse_mode(uplinkMode.c_str());
        if (mode == RIG_MODE_NONE)
            return "unknown mode " + uplinkMode;
        const int code = rig_set_split_mode(m_rig, RIG_VFO_CURR, mode, RIG_PASSBAND_NOCHANGE);
        if (code != RIG_OK)
            return Why(code, "radio uplink mode");
    }
    return {};
}

std::optional<double> RadioLink::Frequency(std::string* error)
{
    if (!m_rig) {
        if (error)
            *error = "no radio";
        return std::nullopt;
    }
    freq_t f = 0;
    const int code = rig_get_freq(m_rig, RIG_VFO_CURR, &f);
    if (code != RIG_OK) {
        if (error)
            *error = Why(code, "radio");
        return std::nullopt;
    }
    return double(f);
}

} // namespace tarvik::platform

#include "platform/radio/HamlibLink.h"

#include "platform/radio/DaemonProtocol.h"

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
    // rigerror2: the message alone, without Hamlib's trace of the calls. It
    // writes it into one static buffer, so one caller at a time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return std::string(what) + ": " + OneLine(rigerror2(code));
}

/// A daemon's answer as the link's text: empty when done; a refusal in
/// Hamlib's words for the code the daemon reported.
std::string Said(const DaemonClient::Outcome& outcome, const char* what)
{
    if (outcome.ok)
        return {};
    if (outcome.refused != 0)
        return Why(outcome.refused, what);
    return std::string(what) + ": " + outcome.why;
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
    if (model == ROT_MODEL_NETROTCTL) {
        // rotctld's range is its rotator's; the settings' is checked here, as
        // Hamlib checks it for the other models.
        m_azMin = azMin;
        m_azMax = azMax;
        m_elMin = elMin;
        m_elMax = elMax;
        if (const std::string why = m_daemon.Open(port, daemon::kRotctldPort); !why.empty())
            return "rotator: " + why;
        // Its state, as Hamlib's own client asks first: proof that a daemon answers.
        const std::string why = Said(m_daemon.Transact("\\dump_state", daemon::ReplyKind::RotatorState), "rotator");
        if (!why.empty())
            m_daemon.Close();
        return why;
    }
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
    m_daemon.Close();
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
    if (m_daemon.Interrupt())
        return true;
    std::lock_guard lock(m_mutex);
    return m_active != nullptr && ShutSocket(m_active->state.rotport.fd);
}

std::string RotatorLink::Send(const std::string& command)
{
    return Said(m_daemon.Transact(command, daemon::ReplyKind::Report), "rotator");
}

std::string RotatorLink::SetPosition(double azimuth, double elevation)
{
    if (m_daemon.IsOpen()) {
        const auto az = daemon::FormatNumber(azimuth), el = daemon::FormatNumber(elevation);
        if (!az || !el || !(azimuth >= m_azMin && azimuth <= m_azMax && elevation >= m_elMin && elevation <= m_elMax))
            return Why(-RIG_EINVAL, "rotator");
        return Send("P " + *az + " " + *el);
    }
    if (!m_rot)
        return "no rotator";
    const int code = rot_set_position(m_rot, azimuth_t(azimuth), elevation_t(elevation));
    return code == RIG_OK ? std::string() : Why(code, "rotator");
}

std::optional<std::pair<double, double>> RotatorLink::Position(std::string* error)
{
    if (m_daemon.IsOpen()) {
        const DaemonClient::Outcome o = m_daemon.Transact("p", daemon::ReplyKind::Values, 2);
        std::string why = Said(o, "rotator");
        if (why.empty()) {
            const auto az = daemon::ParseNumber(o.lines[0]), el = daemon::ParseNumber(o.lines[1]);
            if (az && el)
                return std::pair<double, double>(*az, *el);
            m_daemon.Close();
            why = "rotator: Protocol error: no position in the reply";
        }
        if (error)
            *error = why;
        return std::nullopt;
    }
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
    if (m_daemon.IsOpen())
        return Send("K");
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
    m_split = false;
    if (model == RIG_MODEL_NETRIGCTL) {
        if (const std::string why = m_daemon.Open(port, daemon::kRigctldPort); !why.empty())
            return "radio: " + why;
        // Whether rigctld wants a VFO in every command (its --vfo): "1" or
        // "CHKVFO 1" when it does. A daemon that does not know the question
        // has answered all the same, and wants none.
        const DaemonClient::Outcome o = m_daemon.Transact("\\chk_vfo", daemon::ReplyKind::Values);
        if (!o.ok && o.refused == 0)
            return Said(o, "radio");
        std::string answer = o.ok ? o.lines[0] : "0";
        if (answer.rfind("CHKVFO", 0) == 0)
            answer.erase(0, 6);
        const std::optional<double> vfoMode = daemon::ParseNumber(answer);
        if (!vfoMode || (*vfoMode != 0 && *vfoMode != 1)) {
            m_daemon.Close();
            return "radio: Protocol error: no VFO mode in the reply";
        }
        m_vfo = *vfoMode == 1 ? " currVFO" : "";
        return {};
    }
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
    m_daemon.Close();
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
    if (m_daemon.Interrupt())
        return true;
    std::lock_guard lock(m_mutex);
    return m_active != nullptr && ShutSocket(m_active->state.rigport.fd);
}

std::string RadioLink::Send(const std::string& command, const char* what)
{
    return Said(m_daemon.Transact(command, daemon::ReplyKind::Report), what);
}

std::string RadioLink::SetFrequencies(double downlinkHz, double uplinkHz)
{
    if (m_daemon.IsOpen()) {
        const auto down = daemon::FormatNumber(downlinkHz), up = daemon::FormatNumber(uplinkHz);
        if (!down || !up)
            return Why(-RIG_EINVAL, "radio");
        if (downlinkHz > 0)
            if (std::string why = Send("F" + m_vfo + " " + *down, "radio"); !why.empty())
                return why;
        if (uplinkHz > 0) {
            if (!m_split) {
                if (std::string why = Send("S" + m_vfo + " 1 TX", "radio split"); !why.empty())
                    return why;
                m_split = true;
            }
            return Send("I" + m_vfo + " " + *up, "radio uplink");
        }
        return {};
    }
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
    if (m_daemon.IsOpen()) {
        // Hamlib's own names (its table, no device), passband unchanged.
        struct Mode {
            const std::string& name;
            const char* command;
            const char* what;
        };
        const Mode modes[] = {{downlinkMode, "M", "radio mode"}, {uplinkMode, "X", "radio uplink mode"}};
        for (const auto& [name, command, what] : modes) {
            if (name.empty())
                continue;
            const rmode_t mode = rig_parse_mode(name.c_str());
            if (mode == RIG_MODE_NONE)
                return "unknown mode " + name;
            const std::string why = Send(command + m_vfo + " " + rig_strrmode(mode) + " -1", what);
            if (!why.empty())
                return why;
        }
        return {};
    }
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
    if (m_daemon.IsOpen()) {
        const DaemonClient::Outcome o = m_daemon.Transact("f" + m_vfo, daemon::ReplyKind::Values);
        std::string why = Said(o, "radio");
        if (why.empty()) {
            if (const auto f = daemon::ParseNumber(o.lines[0]))
                return *f;
            m_daemon.Close();
            why = "radio: Protocol error: no frequency in the reply";
        }
        if (error)
            *error = why;
        return std::nullopt;
    }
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

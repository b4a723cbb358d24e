#pragma once

// The next step once the station is set up and the satellite database holds
// no satellite yet: current element sets from the Internet, an element file,
// or later.

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::shell::settings {

enum class FirstElementsChoice { Internet, ImportFile, Later };

/// "FIRSTELEMENTSDLG", caption "Tarvik": says that there is no satellite to
/// track yet and offers the three ways on, the first one the default.
class FirstElementsDialog : public QDialog {
    Q_OBJECT
public:
    /// sources: where the Internet sets come from (host names), for the text.
    explicit FirstElementsDialog(const QStringList& sources, QWidget* parent = nullptr);
    FirstElementsChoice Choice() const { return m_choice; }

private:
    FirstElementsChoice m_choice = FirstElementsChoice::Later;
};

/// True when the satellite database in the data folder holds no satellite
/// (nothing, or the sun only).
bool SatelliteDatabaseEmpty(const FrameServices& frame);

/// At start-up, once the event loop runs: when the database holds no
/// satellite, the dialog, and then its choice carried out through the frame's
/// commands ("Update elements from the Internet..." with the addresses of
/// TARVIK.INI or the default ones, or "Update elements with NASA file...",
/// which also reads OMM files); when that brought satellites and the sun
/// was the active one, the first satellite becomes active. True when the
/// offer was scheduled.
bool ScheduleFirstElementsOffer(FrameServices& frame, const QStringList& sources);

/// The same at once (tests).
FirstElementsChoice OfferFirstElements(FrameServices& frame, const QStringList& sources);

} // namespace tarvik::shell::settings

#pragma once

#include <array>

#include "orbit/SatelliteRecord.h"
#include "orbit/ui/DialogFrame.h"

class QLabel;
class QLineEdit;

namespace tarvik::orbit::ui {

/// MODESDLG, "Satellite's frequency, attitude and TRX modes": the beacon,
/// the attitude and the four transponder modes of the active satellite.
class ModesDialog : public DialogFrame {
    Q_OBJECT
public:
    ModesDialog(QWidget* parent, const SatelliteRecord& record);

    /// The record with the values as entered: reals for frequency and attitude,
    /// whole numbers for the phases; text that does not convert gives 0.
    SatelliteRecord Edited() const;

private:
    SatelliteRecord m_record;
    QLabel* m_title = nullptr;
    QLineEdit* m_beacon = nullptr;
    QLineEdit* m_lat = nullptr;
    QLineEdit* m_lon = nullptr;
    std::array<QLineEdit*, 4> m_modeNames{};
    std::array<QLineEdit*, 4> m_from{};
    std::array<QLineEdit*, 4> m_to{};
};

} // namespace tarvik::orbit::ui

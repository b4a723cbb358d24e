// "Import transmitters (SatNOGS list)...": a SatNOGS DB transmitter list
// chosen in the file dialog goes into SATELLIT.TRX; the message says what it
// did, or why nothing changed.

#include <QString>

#include "orbit/transmitters/TransmitterImport.h"
#include "orbit/ui/CommandContext.h"
#include "shell/base/CommandIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"

namespace tarvik::orbit::ui::detail {

void RunTransmitterImport(CommandContext& ctx)
{
    shell::DialogScope scope(ctx.frame, shell::help::kTransmitters);
    const std::optional<std::filesystem::path> file = ctx.ChooseFile(ElementFileKind::Transmitters);
    if (!file)
        return;
    transmitters::TransmitterImportSummary summary;
    {
        WaitCursor wait;
        summary = transmitters::ImportTransmitterFile(*file, ctx.frame.DataDirectory(), ctx.DatabaseWait());
    }
    // The whole message in the Windows character set, the file's name too.
    const std::string name = shell::ToCp1252(QString::fromStdString(file->filename().string()));
    const QString text = shell::FromCp1252(transmitters::TransmitterImportMessage(summary, name));
    const QString caption = QStringLiteral("Transmitter import");
    using Stop = transmitters::TransmitterImportStop;
    switch (summary.stop) {
    case Stop::None:
        ctx.Message(MessageKind::Information, text + '.', caption);
        return;
    case Stop::DatabaseBusy:
    case Stop::DatabaseError:
    case Stop::SaveFailed:
        ctx.Error(text);
        return;
    default:
        ctx.Warn(text, caption);
        return;
    }
}

} // namespace tarvik::orbit::ui::detail

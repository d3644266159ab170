#include "graphs/graph_picture.h"

#include "formats/pcx_writer.h"
#include "graphs/graph_messages.h"
#include "support/services.h"

namespace vtx {

namespace {

// A picture cut short would show later as a damaged one.
void removePartialPicture(Services& services, std::string_view path) {
    const int writeError = services.fileErrors.FileErrorNumber();
    services.files.DeleteFile(path);
    services.fileErrors.SetFileErrorNumber(writeError);
}

}  // namespace

bool SaveGraphPicture(Services& services, std::string_view path) {
    switch (WritePcx(services.files, services.machine.graphics, path)) {
        case PcxWriteResult::Written:
            return true;
        case PcxWriteResult::WrongMode:
            ReportGraphMessage(services, graph_message::kWrongModeForPicture);
            return false;
        case PcxWriteResult::FileFailed:
            removePartialPicture(services, path);
            ReportGraphMessage(services, graph_message::kPictureNotWritten, path);
            return false;
    }
    return false;
}

}  // namespace vtx

/*
 * Saves the graphics screen as a PCX file and reports failures to the operator.
 * SaveGraphPictureFile checks the drive space, then asks about an existing file, and only then
 * calls SaveGraphPicture, which turns the writer's result into a message and a true or false.
 */
#include "graphs/graph_picture.h"

#include <cstdint>
#include <string>

#include "formats/pcx_writer.h"
#include "graphs/graph_messages.h"
#include "support/services.h"

namespace vtx {

namespace {

constexpr std::int64_t kPictureRoom = 30000;
constexpr std::string_view kNoSpace = "There is no space left on the drive.";

// "D:graph.pcx" gives 'D'; a path without a drive takes the first letter of the program directory.
char driveOf(const Services& services, std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path[0];
    }
    return services.global.ProgramDir.empty() ? 'C' : services.global.ProgramDir[0];
}

// A picture cut short would show later as a damaged one.
void removePartialPicture(Services& services, std::string_view path) {
    // Deleting may set an error number of its own, so the one from the failed write is kept and
    // put back.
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

bool SaveGraphPictureFile(Services& services, std::string_view path, bool asking) {
    if (services.files.DiskFree(driveOf(services, path)) < kPictureRoom) {
        ShowMessage(services, kNoSpace, message_kind::kNotice);
        return false;
    }
    // The order of the tests matters: the question appears only when asking is set and the file
    // exists.
    if (asking && services.files.FileExists(path) &&
        !ShowMessage(services, "The picture " + std::string(path) + " exists. Replace it? ",
                     message_kind::kQuestion)
             .yes()) {
        return false;
    }
    return SaveGraphPicture(services, path);
}

}  // namespace vtx

/*
 * Keeps a list of named graph settings for each graph kind and lets the operator pick from it.
 * PickGraphName loads the names and hands them to the pick list together with an owner object,
 * which carries out insertions and deletions on disk. The owner keeps the name file and the
 * settings files in step and writes the whole list again for each change. The paths include the
 * test digit, so names and settings are separate for each digit.
 */
#include "graphs/graph_names.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/keys.h"
#include "support/services.h"
#include "ui/name_list.h"
#include "ui/pick_list.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

constexpr int kGraphNames = 15;
constexpr std::int64_t kRoomForGraph = 2000;
constexpr int kListOffset = 10;
constexpr std::string_view kInitialName = "Initial";
constexpr std::size_t kCopyBuffer = 512;
constexpr std::string_view kCopyFailed = "Did not copy files correctly.";
constexpr std::string_view kNoSource =
    "Graphic file does not exist or there is a lack of buffer space.";

// One settings file per name: an inserted name starts from a copy of the
// settings of the name it was typed below, a deleted name takes its file
// with it.
class GraphNameOwner : public NameListOwner {
  public:
    GraphNameOwner(Services& system, GraphKind kind) : system_(system), kind_(kind) {}

    // The list already holds the new name here; source and inserted are positions in it.
    bool Insert(const std::vector<std::string>& items, int source, int inserted) override {
        const std::string from = path(items, source);
        const std::string to = path(items, inserted);
        if (!system_.files.FileExists(from)) {
            ShowMessage(system_, kNoSource, message_kind::kNotice);
            return false;
        }
        // A failed copy may leave part of a file behind, so the target is deleted.
        if (!system_.files.CopyFile(from, to, kCopyBuffer)) {
            ShowMessage(system_, kCopyFailed, message_kind::kNotice);
            system_.files.DeleteFile(to);
            return false;
        }
        // The names are written after the copy, so a listed name has its settings file; if this
        // fails, the copy is removed again.
        if (!writeNames(items)) {
            system_.files.DeleteFile(to);
            return false;
        }
        return true;
    }

    void DeleteOnly(const std::vector<std::string>&) override {}

    bool Delete(const std::vector<std::string>& items, const std::string& name, int) override {
        // The names go first: when they cannot be written, the settings file stays for the name
        // that is still listed.
        if (!writeNames(items)) {
            return false;
        }
        const std::string file = GraphSettingsPath(system_, kind_, name);
        if (system_.files.FileExists(file)) {
            system_.files.DeleteFile(file);
        }
        return true;
    }

  private:
    std::string path(const std::vector<std::string>& items, int item) const {
        // Items are numbered from 1, so item 1 is items[0]; item must lie between 1 and the size
        // of the list.
        return GraphSettingsPath(system_, kind_, items[static_cast<std::size_t>(item - 1)]);
    }
    bool writeNames(const std::vector<std::string>& items) {
        return WriteNameFile(system_.files, GraphNameFilePath(system_, kind_), items, kGraphNames);
    }

    Services& system_;
    GraphKind kind_;
};

}  // namespace

std::string GraphSettingsPath(const Services& system, GraphKind kind, std::string_view name) {
    // No separator is added, so ProgramDir must end with its own. A stored graph "Initial" with
    // digit 1 gives "Initial.GP1" in that directory.
    return system.global.ProgramDir + std::string(name) +
           (kind == GraphKind::RealTime ? ".GR" : ".GP") + system.global.TestDigit;
}

std::string GraphNameFilePath(const Services& system, GraphKind kind) {
    return system.global.ProgramDir + (kind == GraphKind::RealTime ? "GraphR.Nm" : "GraphP.Nm") +
           system.global.TestDigit;
}

std::vector<std::string> LoadGraphNames(Services& system, GraphKind kind) {
    const std::string file = GraphNameFilePath(system, kind);
    std::vector<std::string> names = ReadNameFile(system.files, file, kGraphNames);
    if (names.empty()) {
        names = {std::string(kInitialName)};
        // The result is not looked at: the caller gets the one name even when the file cannot be
        // written.
        WriteNameFile(system.files, file, names, kGraphNames);
    }
    return names;
}

std::optional<std::string> PickGraphName(UiParts& system, GraphKind kind) {
    GraphNameOwner owner(system, kind);
    NameList list{.mode = kind == GraphKind::RealTime ? "YR" : "YP",
                  .items = LoadGraphNames(system, kind),
                  .mostEntries = kGraphNames,
                  .roomNeeded = kRoomForGraph,
                  .deleteWarning = {},
                  .owner = &owner};
    TextScreen& screen = system.machine.screen;
    const int row = screen.cursorRow();
    const int col = screen.cursorCol();
    // The cursor position places the list, so it is moved for the call and put back afterwards,
    // whatever key ended the list.
    screen.setCursor(row, col + kListOffset);
    int current = 1;
    int bottom = 0;
    std::string key;
    PickState state = PickState::RunToEnd;
    PickNameList(system, list, current, kNameLength + 1, bottom, key, state);
    screen.setCursor(row, col);
    // The range test keeps current - 1 a valid index: with three names, 1 to 3 pass, while 0 and 4
    // give no name.
    if (key != std::string(1, key::kEnter) || current < 1 ||
        current > static_cast<int>(list.items.size())) {
        return std::nullopt;
    }
    return list.items[static_cast<std::size_t>(current - 1)];
}

}  // namespace vtx

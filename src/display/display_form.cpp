/*
 * Brings up a display's screen together with its form definition, and reads and writes the texts
 * of that form's fields. Texts are counted from 1 throughout, so entry 0 of a text vector is
 * passed over.
 */
#include "display/display_form.h"

#include <algorithm>
#include <cstddef>

#include "config/config_store.h"
#include "formats/screen_library.h"
#include "forms/forms_parts.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

std::optional<FormDefinition> ShowDisplayForm(FormsParts& system, std::string_view name) {
    if (ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", name,
                          system.global.BlackAndWhite,
                          LibraryOption::KeepMode) != LibraryResult::Shown) {
        ShowMessage(system, MessageText(MessageModule::Screen2, 1), message_kind::kNotice);
        return std::nullopt;
    }
    std::optional<FormDefinition> form = ReadFormDefinition(system, name);
    if (!form || form->count() == 0) {
        EndWithMessage(system, MessageText(MessageModule::Screen2, 7) + "Forms.Fr.");
    }
    return form;
}

// A vector of 11 entries holds fields 1 to 10; field 0, which settings tables use for a setting
// they lack, gives empty text.
std::string FieldText(const std::vector<std::string>& texts, int field) {
    return field >= 1 && static_cast<std::size_t>(field) < texts.size()
               ? TrimBoth(texts[static_cast<std::size_t>(field)])
               : std::string();
}

void WriteFieldTexts(TextScreen& screen, const FormDefinition& form,
                     const std::vector<std::string>& texts) {
    // Stops at the shorter of form and texts; an empty vector gives -1 and nothing is written.
    const int shown = std::min(form.count(), static_cast<int>(texts.size()) - 1);
    for (int field = 1; field <= shown; ++field) {
        const FieldDescriptor& descriptor = form.fields[static_cast<std::size_t>(field)];
        // Padding to the full width wipes what a longer earlier text left in the field.
        WriteAt(screen, PadRight(texts[static_cast<std::size_t>(field)], descriptor.width()),
                descriptor.row, descriptor.firstColumn, -1);
    }
}

}  // namespace vtx

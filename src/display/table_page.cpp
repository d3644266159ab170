/*
 * Fills the texts of the table form from one page of records: channel names and units at the head,
 * then a date, a time and the channel values for each record. Places are worked out as field
 * numbers, and the small helpers turn an index or field outside its list into empty text, no write
 * or zero width. Nothing is drawn here.
 */
#include "display/table_page.h"

#include <cstddef>

#include "formats/form_definition.h"
#include "storage/record_text.h"
#include "storage/record_window.h"
#include "storage/value_fit.h"
#include "support/strings.h"

namespace vtx {

namespace {

// With six channels the names take fields 1 to 6 and the units 7 to 12; more channels a page would
// run the names into the units.
constexpr int kNameField = 1;
constexpr int kUnitsField = 7;
// Offsets from the first field of a record's row, with the channel values following the time.
constexpr int kDateField = 0;
constexpr int kTimeField = 1;
constexpr int kFirstValue = 2;

// Text `index` (from 0) of a list, empty past its end.
std::string textAt(const std::vector<std::string>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? list[static_cast<std::size_t>(index)]
               : std::string();
}

void set(std::vector<std::string>& texts, int field, std::string text) {
    if (field >= 1 && static_cast<std::size_t>(field) < texts.size()) {
        texts[static_cast<std::size_t>(field)] = std::move(text);
    }
}

int widthOf(const FormDefinition& form, int field) {
    return field <= form.count() ? form.fields[static_cast<std::size_t>(field)].width() : 0;
}

// A number fitted into its field; a marker ("NA", "EXP") or the asterisks of
// a number the file could not hold as they were stored.
std::string shownValue(const std::string& text, int width) {
    double number = 0.0;
    // The number read only decides the case; the fitting works on the stored text.
    return ReadStoredNumber(text, number) ? FitValue(text, width) : Left(text, width);
}

}  // namespace

void FillTablePage(const RecordWindow& window, const RecordPage& page, const FormDefinition& form,
                   std::vector<std::string>& texts) {
    // Fields count from 1, so the list has one more entry than the form and entry 0 stays empty.
    // Clearing it all leaves blank rows below a page with few records.
    texts.assign(static_cast<std::size_t>(form.count()) + 1, std::string());
    const int perPage = window.settings.channelsPerPage;
    for (int column = 0; column < perPage; ++column) {
        // Turns the channel number into a list index: start channel 7 and column 0 give index 6.
        const int channel = window.startChannel + column - 1;
        set(texts, kNameField + column, textAt(page.names, channel));
        set(texts, kUnitsField + column, textAt(page.units, channel));
    }
    for (std::size_t index = 0; index < page.records.size(); ++index) {
        const PageRecord& record = page.records[index];
        const int row = TableRowField(static_cast<int>(index) + 1);
        set(texts, row + kDateField, record.Date);
        set(texts, row + kTimeField, record.Time);
        for (int column = 0; column < perPage; ++column) {
            const std::string value = textAt(record.Channels, window.startChannel + column - 1);
            const int field = row + kFirstValue + column;
            set(texts, field, shownValue(value, widthOf(form, field)));
        }
    }
}

}  // namespace vtx

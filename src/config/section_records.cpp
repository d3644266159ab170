/*
 * Maps a section name and a record number to a byte range of the configuration file and moves
 * fixed-length records between that range and field texts. LoadSectionRecord and
 * WriteSectionRecord both go through placeOf, which settles the form and the offset before the
 * file is opened. The file helpers open and close their own handle, so none stays open between
 * calls. ReplaceConfigurationBytes takes another path: it edits a whole image in memory and writes
 * it out once.
 */
#include "config/section_records.h"

#include <algorithm>
#include <cstdint>

#include "config/config_store.h"
#include "formats/section_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr char kBlank = ' ';

// Offset and form travel together because the record length that decides the offset comes from the
// form.
struct RecordPlace {
    std::int64_t offset = 0;
    FormDefinition form;
};

std::optional<RecordPlace> placeOf(Services& system, std::string_view section, int record) {
    std::optional<FormDefinition> form = ReadFormDefinition(system, section);
    if (!form) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> offset = SectionRecordOffset(section, *form, record);
    if (!offset) {
        return std::nullopt;
    }
    return RecordPlace{*offset, std::move(*form)};
}

// Up to `length` bytes from `offset` of an open file; fewer where it ends.
std::string readAt(FileServices& files, int handle, std::int64_t offset, std::size_t length) {
    // The buffer has its full length before the read because ReadBlock fills it in place. A failed
    // seek leaves the count at 0, and the result is then empty.
    std::string stored(length, kBlank);
    std::int64_t read = 0;
    if (files.SeekFile(handle, offset)) {
        read = files.ReadBlock(handle,
                               {reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()});
    }
    // A negative count becomes 0 before the cast; cast directly, it would turn into an enormous
    // size.
    stored.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    return stored;
}

// The stored bytes over the blank record, so that a file cut short reads as
// blank fields.
std::optional<std::string> readRecord(Services& system, const RecordPlace& place) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(ConfigurationPath(system.global));
    if (handle < 0) {
        return std::nullopt;
    }
    std::string record = BlankRecord(place.form);
    const std::string stored = readAt(files, handle, place.offset, record.size());
    files.CloseFile(handle);
    // With an 80-byte form and 50 stored bytes, the last 30 bytes stay those of the blank record
    // and the length stays 80.
    record.replace(0, stored.size(), stored);
    return record;
}

bool writeRecord(Services& system, const RecordPlace& place, const std::string& record) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(ConfigurationPath(system.global));
    if (handle < 0) {
        return false;
    }
    // A record that starts exactly at the end of the file is accepted: for offset 512 a length of
    // 512 passes and 511 does not.
    const bool written = files.FileLength(handle) >= place.offset &&
                         files.SeekFile(handle, place.offset) && files.WriteText(handle, record);
    // The close stands first so that it runs even after a failed write; with the operands swapped,
    // the handle would stay open. A failed close also counts as a failed write.
    return files.CloseFile(handle) && written;
}

// The whole configuration file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(Services& system, const std::string& path) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    const std::int64_t length = files.FileLength(handle);
    std::optional<std::string> image;
    if (length >= 0) {
        image = readAt(files, handle, 0, static_cast<std::size_t>(length));
        // A short read discards the image, since writing it back later would lose the tail of the
        // file.
        if (static_cast<std::int64_t>(image->size()) != length) {
            image.reset();
        }
    }
    files.CloseFile(handle);
    return image;
}

}  // namespace

std::optional<std::int64_t> SectionRecordOffset(std::string_view section,
                                                const FormDefinition& form, int record) {
    const std::optional<BlockRange> range = SectionTable(section, SectionLayout::Configuration, 1);
    const std::int64_t length = form.recordLength();
    // The record must end within the section. With 512 bytes of blocks and a length of 100, record
    // 5 ends at 500 and passes, while record 6 would need 600 and is refused. The 64-bit length
    // keeps the product from overflowing int.
    if (!range || record < 1 || length <= 0 ||
        record * length > static_cast<std::int64_t>(range->blocks()) * kBlockBytes) {
        return std::nullopt;
    }
    return range->offset() + (record - 1) * length;
}

std::optional<FormDefinition> LoadSectionRecord(Services& system, std::string_view section,
                                                int record, FieldTexts& texts) {
    std::optional<RecordPlace> place = placeOf(system, section, record);
    if (!place) {
        return std::nullopt;
    }
    // Up to here texts is untouched, so a caller keeps its old contents when nullopt comes back.
    std::optional<std::string> bytes = readRecord(system, *place);
    if (!bytes) {
        return std::nullopt;
    }
    texts.assign(static_cast<std::size_t>(place->form.count() + 1), std::string());
    texts[0] = std::move(*bytes);
    // The last argument is the century of the machine clock by integer division: 2024 gives 20.
    UnpackRecord(texts[0], place->form, texts, 1, 0, system.machine.clock.now().year / 100);
    // Trimming starts at 1 because slot 0 must keep its full length; WriteSectionRecord reuses it
    // as a base only when its size equals the record length.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        texts[i] = TrimBoth(texts[i]);
    }
    return std::move(place->form);
}

bool WriteSectionRecord(Services& system, std::string_view section, int record, FieldTexts& texts) {
    const std::optional<RecordPlace> place = placeOf(system, section, record);
    if (!place) {
        return false;
    }
    const FormDefinition& form = place->form;
    // Fields are stored from a copy brought to exactly count + 1 slots, so missing trailing fields
    // count as empty texts and the caller's own fields are not altered.
    FieldTexts stored = texts;
    stored.resize(static_cast<std::size_t>(form.count() + 1));
    std::string bytes = stored[0].size() == static_cast<std::size_t>(form.recordLength())
                            ? stored[0]
                            : BlankRecord(form);
    bool allStored = true;
    for (int i = 1; i <= form.count(); ++i) {
        // StoreField returns true for a refused field. It stands left of the && so that the fields
        // after a refusal are still stored.
        allStored = !StoreField(i, stored, form, bytes) && allStored;
    }
    // An empty texts gets its slot 0 here. That slot takes the new bytes before the write, so it
    // holds them even when the write fails.
    texts.resize(std::max(texts.size(), std::size_t{1}));
    texts[0] = bytes;
    return writeRecord(system, *place, bytes) && allStored;
}

bool EncodeRecord(const FormDefinition& form, FieldTexts& texts) {
    // Only grows the container, so extra slots of the caller survive. The old texts[0] is not used
    // as a base, unlike in WriteSectionRecord.
    texts.resize(std::max(texts.size(), static_cast<std::size_t>(form.count() + 1)));
    std::string record = BlankRecord(form);
    bool allStored = true;
    for (int i = 1; i <= form.count(); ++i) {
        allStored = !StoreField(i, texts, form, record) && allStored;
    }
    texts[0] = std::move(record);
    return allStored;
}

std::optional<std::string> ReadConfigurationBytes(Services& system, std::int64_t offset,
                                                  std::size_t length) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(ConfigurationPath(system.global));
    if (handle < 0) {
        return std::nullopt;
    }
    std::string bytes = readAt(files, handle, offset, length);
    files.CloseFile(handle);
    // A failed seek also ends here and gives a result made up wholly of blanks, not nullopt.
    bytes.resize(length, kBlank);
    return bytes;
}

bool ReplaceConfigurationBytes(Services& system, std::span<const ConfigurationBytes> pieces) {
    const std::string path = ConfigurationPath(system.global);
    std::optional<std::string> image = readWholeFile(system, path);
    if (!image) {
        return false;
    }
    // Without a blank configuration the string is empty, and gaps are then filled with plain
    // blanks.
    const std::string blank = BlankConfiguration(system).value_or(std::string());
    // Pieces are applied in the given order, so a later one wins where two overlap. Offsets must
    // not be negative, because they are cast to an unsigned size.
    for (const ConfigurationBytes& piece : pieces) {
        const auto end = static_cast<std::size_t>(piece.offset) + piece.bytes.size();
        // Take an image of 900 bytes and a piece of 50 bytes at 1000: end is 1050, so bytes 900 to
        // 1049 come from the blank configuration. The resize pads whatever that is too short to
        // supply, and the piece then overwrites the last 50.
        if (image->size() < end) {
            const std::size_t from = image->size();
            image->append(from < blank.size() ? blank.substr(from, end - from) : std::string());
            image->resize(end, kBlank);
        }
        image->replace(static_cast<std::size_t>(piece.offset), piece.bytes.size(), piece.bytes);
    }
    return system.files.WriteFileInPlace(path, *image);
}

}  // namespace vtx

/*
 * Reads, writes, blanks and creates the configuration file of a test, whose sections lie at fixed
 * block ranges. Each operation first fetches the section's form from "Forms.Fr", because the form
 * gives the record length and the place of each field; only then does it look up the blocks and
 * open the configuration file. Loading unpacks a record into texts, and writing packs the texts
 * back into texts[0] before that record goes to disk. Blank records built from the forms stand in
 * wherever the file is too short.
 */
#include "config/config_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/config_parts.h"
#include "formats/section_table.h"
#include "support/messages/message_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kFormsFileName = "Forms.Fr";
constexpr std::string_view kReadMode = "Y";
constexpr std::string_view kDasMode = "Ds";
// DAS-8 set-up: the field that marks the card's record as set up.
constexpr int kDasSetUpField = 18;
constexpr char kBlank = ' ';

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

// Callers rely on this not returning: requireSectionForm dereferences its form and LoadSection
// uses its handle right after the check.
[[noreturn]] void endWith(Services& system, const std::string& text) {
    EndWithMessage(system, text);
}

std::string formsFilePath(const Services& system) {
    return system.global.ProgramDir + std::string(kFormsFileName);
}

// The year's leading digits, so 1997 gives 19.
int centuryNow(const Services& system) {
    return system.machine.clock.now().year / 100;
}

// Up to `length` bytes from `offset`; fewer where the file ends first.
std::string readAt(FileServices& files, int handle, std::int64_t offset, std::size_t length) {
    // The buffer has its full size before the read and is then cut to the count really read. A
    // negative count becomes 0, so a failed read and a failed seek both look like an empty file to
    // the caller.
    std::string bytes(length, kBlank);
    if (!files.SeekFile(handle, offset)) {
        return {};
    }
    const std::int64_t read =
        files.ReadBlock(handle, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    return bytes;
}

std::optional<FormDefinition> formAt(FileServices& files, int formsFile,
                                     const SectionPlace& section) {
    if (!section.form) {
        return std::nullopt;
    }
    const BlockRange range = *section.form;
    return DecodeFormDefinition(readAt(files, formsFile, range.offset(),
                                       static_cast<std::size_t>(range.blocks() * kBlockBytes)));
}

// Keeps a "Forms.Fr" that cannot be opened apart from a section that has no usable form:
// ReadFormDefinition ends the program for the first and returns nullopt for the second.
struct FormsFileRead {
    bool opened = false;
    std::optional<FormDefinition> form;
};

FormsFileRead readSectionForm(Services& system, const SectionPlace& section) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(formsFilePath(system));
    if (handle < 0) {
        return {};
    }
    FormsFileRead result{true, formAt(files, handle, section)};
    files.CloseFile(handle);
    return result;
}

FormsFileRead readSectionForm(Services& system, std::string_view name) {
    const SectionPlace* section = FindSection(name);
    if (!section) {
        // An unknown section counts as opened although no file was tried, so that
        // ReadFormDefinition does not blame "Forms.Fr" for a wrong name.
        return {true, std::nullopt};
    }
    return readSectionForm(system, *section);
}

std::optional<FormDefinition> readSeparateForm(Services& system, std::string_view name) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(system.global.ProgramDir + std::string(name));
    std::optional<FormDefinition> form;
    if (handle >= 0) {
        // One read has to hold the whole form, so the length is capped at the largest chunk. A
        // zero or negative length skips the decoding and ends in the same notice as a missing
        // file.
        const std::int64_t length =
            std::min<std::int64_t>(files.FileLength(handle), FileServices::kLargestChunk);
        if (length > 0) {
            form = DecodeFormDefinition(readAt(files, handle, 0, static_cast<std::size_t>(length)));
        }
        files.CloseFile(handle);
    }
    if (!form) {
        ShowMessage(system, "The file " + std::string(name) + " cannot be found.",
                    message_kind::kNotice);
        system.global.ReplyFlag = "Y";
    }
    return form;
}

// The form of a section that the configuration file holds; its absence ends
// the program, as no setting of the section could be read or kept.
FormDefinition requireSectionForm(Services& system, std::string_view name) {
    std::optional<FormDefinition> form = readSectionForm(system, name).form;
    if (!form) {
        endWith(system, acquire(8) + std::string(name) + acquire(9));
    }
    return std::move(*form);
}

int instanceNumber(std::string_view text) {
    const std::optional<double> value = ParseNumber(text);
    // Text that is no number, or one too large for an int, becomes instance 0; the range check
    // must come before the cast, which is undefined for such values. Under the default rounding
    // mode halves go to the even neighbour, so 2.5 gives 2.
    if (!value || std::fabs(*value) > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(std::nearbyint(*value));
}

// Whole records laid end to end from the start of the range, blanks after.
void fillRange(std::string& image, const BlockRange& range, const std::string& record) {
    const auto start = static_cast<std::size_t>(range.offset());
    const auto size = static_cast<std::size_t>(range.blocks() * kBlockBytes);
    // The empty-record test also keeps the loop below finite, since its step is the record's size.
    if (start + size > image.size() || record.empty()) {
        return;
    }
    if (record.size() > size) {
        image.replace(start, size, record.substr(0, size));
        return;
    }
    // Only whole records are laid down. With a 100-byte record and a 256-byte range, copies start
    // at 0 and 100, and the last 56 bytes keep the blanks the image began with.
    for (std::size_t at = 0; at + record.size() <= size; at += record.size()) {
        image.replace(start + at, record.size(), record);
    }
}

// What a brand-new configuration file holds; nullopt without "Forms.Fr".
std::optional<std::string> blankConfiguration(Services& system) {
    FileServices& files = system.files;
    const int formsFile = files.OpenFile(formsFilePath(system));
    if (formsFile < 0) {
        return std::nullopt;
    }
    std::string image(static_cast<std::size_t>(kConfigurationBlocks * kBlockBytes), kBlank);
    for (const SectionPlace& section : Sections()) {
        // A section without a decodable form is passed over and its blocks stay blank; it does not
        // make the whole image fail.
        if (const std::optional<FormDefinition> form = formAt(files, formsFile, section)) {
            const std::string record = BlankRecord(*form);
            for (const BlockRange& range : section.records) {
                fillRange(image, range, record);
            }
        }
    }
    files.CloseFile(formsFile);
    return image;
}

// Writes at a byte offset of the open configuration file. A file cut short
// before the offset is first extended with what a new configuration holds
// there, so that the sections in between read as blank and not as zeros.
bool writeAt(Services& system, int handle, std::int64_t offset, std::string_view bytes) {
    FileServices& files = system.files;
    const std::int64_t length = files.FileLength(handle);
    if (length < 0) {
        return false;
    }
    // With a file of 1000 bytes and an offset of 1500, bytes 1000 to 1499 of the blank image are
    // appended first. If "Forms.Fr" cannot be opened the image is empty, and the gap is filled
    // with plain blanks instead.
    if (length < offset) {
        const std::string image = blankConfiguration(system).value_or(std::string());
        const auto from = static_cast<std::size_t>(length);
        const auto count = static_cast<std::size_t>(offset - length);
        std::string gap = from < image.size() ? image.substr(from, count) : std::string();
        gap.resize(count, kBlank);
        if (!files.SeekFile(handle, length) || !files.WriteText(handle, gap)) {
            return false;
        }
    }
    return files.SeekFile(handle, offset) && files.WriteText(handle, bytes);
}

// A record goes into its own blocks only, even when a damaged form makes it
// longer than they are.
bool writeRecord(Services& system, int handle, const BlockRange& range, std::string_view record) {
    const auto room = static_cast<std::size_t>(range.blocks() * kBlockBytes);
    return writeAt(system, handle, range.offset(), record.substr(0, room));
}

// The record as long as the form makes it: cut, or completed with blank fields.
std::string fittedRecord(std::string record, const FormDefinition& form) {
    const auto length = static_cast<std::size_t>(std::max(form.recordLength(), 0));
    if (record.size() < length) {
        // Only the tail of the blank record is added, so the bytes already present keep their
        // places: 10 bytes under a 40-byte form gain bytes 10 to 39.
        record += BlankRecord(form).substr(record.size());
    }
    record.resize(length);
    return record;
}

void reportWriteFailure(Services& system, const std::string& path) {
    ShowMessage(system, acquire(33) + path + ".", message_kind::kNotice);
    system.global.ReplyFlag = "Y";
}

void trimFields(FieldTexts& texts) {
    // Starts at 1 because texts[0] is the whole record; trimming its front would shift every field
    // away from its place in the form.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        texts[i] = TrimBoth(texts[i]);
    }
}

// The record at the start of the range, over the blank record: the bytes the
// file lacks stay blank values.
std::string readRecord(Services& system, int handle, const BlockRange& range,
                       const FormDefinition& form) {
    std::string record = BlankRecord(form);
    // At most record.size() bytes are asked for, so the overlay can shorten nothing and never
    // makes the record longer than the form says.
    const std::string stored = readAt(system.files, handle, range.offset(), record.size());
    record.replace(0, stored.size(), stored);
    return record;
}

void markDasSetUp(Services& system, int handle, const BlockRange& range, const FormDefinition& form,
                  FieldTexts& texts) {
    // A form with fewer than 18 fields has no such mark, and texts would have no element 18 to
    // set; nothing is written then.
    if (form.count() < kDasSetUpField) {
        return;
    }
    texts[kDasSetUpField] = "Y";
    // The mark is stored straight into the record just read, so the record is not rebuilt from the
    // other field texts.
    StoreField(kDasSetUpField, texts, form, texts[0]);
    if (!writeRecord(system, handle, range, texts[0])) {
        reportWriteFailure(system, ConfigurationPath(system.global));
    }
}

void zeroCounts(ConfigParts& system, std::string_view name) {
    if (const SectionPlace* section = FindSection(name)) {
        // Compares the section table's own spelling, not the caller's, so a name that FindSection
        // accepts as "EpTotal" still matches here.
        if (section->name == "EPTOTAL") {
            system.settings.Exp16Count = 0;
        } else if (section->name == "MBUSTOT") {
            system.settings.Mtherm20Count = 0;
            system.settings.Mao8Count = 0;
        }
    }
}

}  // namespace

std::string ConfigurationPath(const GlobalState& global) {
    // No separator is added, so ProgramDir must already end with one. A TestDigit of 3 gives a
    // name ending in "Data.Dt3".
    return global.ProgramDir + "Data.Dt" + global.TestDigit;
}

std::optional<FormDefinition> ReadFormDefinition(Services& system, std::string_view name) {
    if (name.find('.') != std::string_view::npos) {
        return readSeparateForm(system, name);
    }
    FormsFileRead read = readSectionForm(system, name);
    if (!read.opened) {
        endWith(system, "The file " + formsFilePath(system) +
                            " cannot be found or there is an access problem. ");
    }
    return std::move(read.form);
}

std::optional<FormDefinition> LoadSection(Services& system, std::string_view name,
                                          FieldTexts& texts, std::string_view instanceText,
                                          std::string_view mode) {
    FormDefinition form = requireSectionForm(system, name);
    // One element more than the form has fields, because fields are numbered from 1 and element 0
    // holds the record.
    texts.assign(static_cast<std::size_t>(form.count() + 1), std::string());
    if (mode != kReadMode && mode != kDasMode) {
        texts[0].assign(static_cast<std::size_t>(form.recordLength()), kBlank);
        return form;
    }
    const std::optional<BlockRange> range =
        SectionTable(name, SectionLayout::Configuration, instanceNumber(instanceText));
    // Stays negative when the instance has no blocks; the configuration file is then never opened,
    // the fields come from a blank record, and the close below is skipped.
    int handle = -1;
    if (range) {
        const std::string path = ConfigurationPath(system.global);
        handle = system.files.OpenFile(path);
        if (handle < 0) {
            endWith(system, acquire(10) + path + acquire(11));
        }
    }
    texts[0] = range ? readRecord(system, handle, *range, form) : BlankRecord(form);
    UnpackRecord(texts[0], form, texts, 1, 0, centuryNow(system));
    // The two modes differ after unpacking: "Y" trims the fields, while "Ds" leaves them as
    // unpacked and writes the marked record back, which needs the handle still open.
    if (mode == kReadMode) {
        trimFields(texts);
    } else if (range) {
        markDasSetUp(system, handle, *range, form, texts);
    }
    if (handle >= 0) {
        system.files.CloseFile(handle);
    }
    return form;
}

bool WriteSection(Services& system, std::string_view name, int instance, FieldTexts& texts) {
    const FormDefinition form = requireSectionForm(system, name);
    const std::optional<BlockRange> range =
        SectionTable(name, SectionLayout::Configuration, instance);
    if (!range) {
        return false;
    }
    // Works on a copy sized to the form, so too few or too many texts from the caller are
    // tolerated and the caller's fields remain untouched.
    FieldTexts stored = texts;
    stored.resize(static_cast<std::size_t>(form.count() + 1));
    std::string record = fittedRecord(stored[0], form);
    bool allStored = true;
    for (int i = 1; i <= form.count(); ++i) {
        // StoreField stands before the && so that it runs for every field; the other way round,
        // the first refusal would keep all later fields out of the record.
        allStored = !StoreField(i, stored, form, record) && allStored;
    }
    // The caller may pass an empty vector, and the packed record needs element 0. It is handed
    // back even if the write below fails.
    texts.resize(std::max(texts.size(), std::size_t{1}));
    texts[0] = record;

    const std::string path = ConfigurationPath(system.global);
    const int handle = system.files.OpenFile(path);
    const bool written = handle >= 0 && writeRecord(system, handle, *range, record);
    if (handle >= 0) {
        system.files.CloseFile(handle);
    }
    if (!written) {
        reportWriteFailure(system, path);
    }
    return allStored && written;
}

void ClearSection(ConfigParts& system, std::string_view name) {
    const FormDefinition form = requireSectionForm(system, name);
    const std::optional<BlockRange> range = SectionTable(name, SectionLayout::Configuration, 1);
    if (!range) {
        return;
    }
    const std::string path = ConfigurationPath(system.global);
    const int handle = system.files.OpenFile(path);
    if (handle < 0) {
        endWith(system, acquire(33) + path + ".");
    }
    std::string bytes = BlankRecord(form);
    // Pads the single blank record, or cuts it, to exactly the section's blocks, so no old bytes
    // survive behind it and the next section is not touched.
    bytes.resize(static_cast<std::size_t>(range->blocks() * kBlockBytes), kBlank);
    const bool written = writeAt(system, handle, range->offset(), bytes);
    // Closed before the result is tested, because endWith does not come back to do it.
    system.files.CloseFile(handle);
    if (!written) {
        endWith(system, acquire(33) + path + ".");
    }
    // Reached only after a successful write, so the counts in memory drop to zero together with
    // the stored section.
    zeroCounts(system, name);
}

std::optional<std::string> BlankConfiguration(Services& system) {
    return blankConfiguration(system);
}

bool CreateConfiguration(Services& system, std::string_view path) {
    const std::optional<std::string> image = blankConfiguration(system);
    // The image is built before the file is created, so a missing "Forms.Fr" leaves whatever is at
    // the path alone.
    if (!image || !system.files.CreateEmptyFile(path)) {
        return false;
    }
    const int handle = system.files.OpenFile(path);
    if (handle < 0) {
        return false;
    }
    const bool written = system.files.WriteText(handle, *image);
    // CloseFile comes first in the expression so that the file is closed even after a failed
    // write; a failed close also counts as failure.
    return system.files.CloseFile(handle) && written;
}

}  // namespace vtx

#include "config/general_information.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "config/config_parts.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "support/messages/message_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kSection = "GenInf";
constexpr std::string_view kReadMode = "Y";

namespace geninf = fields::geninf;

// The card type texts of the rows, compared exactly; "None" and any other
// text install nothing.
struct CardType {
    std::string_view name;
    CardBank GeneralSettings::*bank;
};
constexpr std::array<CardType, 4> kCardTypes = {{
    {"Das-8", &GeneralSettings::Das8},
    {"Ctm-05", &GeneralSettings::Ctm05},
    {"Pio", &GeneralSettings::Pio},
    {"MetraBus", &GeneralSettings::MetraBus},
}};

// What a missing acquisition interval is reset to, in seconds.
constexpr int kDefaultAcquisitionInterval = 20;
constexpr int kDefaultDiskWriteInterval = 3600;
constexpr int kSecondsPerMinute = 60;

// A DOS name has at most 8 characters and the data directory's last name
// takes the test digit, so every name is kept to 7 and has no extension.
constexpr std::size_t kLongestName = 7;
// "X:\": a drive letter, its colon and the root's backslash.
constexpr std::size_t kRootLength = 3;

std::string driv(int number) {
    return MessageText(MessageModule::Driv, number);
}

// An empty or unreadable number counts 0.
double valueOf(const std::string& text) {
    return ParseNumber(text).value_or(0.0);
}

// Rounded half to even and held within what T holds.
template <typename T>
T roundedTo(double value) {
    const double rounded = std::nearbyint(value);
    return static_cast<T>(std::clamp(rounded, static_cast<double>(std::numeric_limits<T>::min()),
                                     static_cast<double>(std::numeric_limits<T>::max())));
}

// Card counts index the per-card tables of cards 1..4.
int cardCount(const std::string& text) {
    return std::clamp(roundedTo<int>(valueOf(text)), 0, CardBank::kMaxCards);
}

// The GENINF record as read, and the way a correction goes back into it.
struct Table {
    ConfigParts& system;
    FieldTexts texts;
    FormDefinition form;

    // Written at once, so that a correction is made and reported only once.
    void correct(int field, std::string text) {
        texts[static_cast<std::size_t>(field)] = std::move(text);
        WriteSection(system, kSection, 1, texts);
    }
    void report(const std::string& message) { ShowMessage(system, message, message_kind::kNotice); }
    const std::string& field(int number) const { return texts[static_cast<std::size_t>(number)]; }
    // A number of the field, no larger than the form lets it be: a file
    // written by other means cannot carry an interval the program's sums
    // would overflow on. Values below the limit are left to the interval
    // rules, which correct them and say so.
    double number(int field, const std::string& text) const {
        const double value = valueOf(text);
        const auto index = static_cast<std::size_t>(field);
        if (index >= form.fields.size() ||
            form.fields[index].minimum >= form.fields[index].maximum) {
            return value;
        }
        return std::min(value, form.fields[index].maximum);
    }
};

void readCardTable(const Table& table, GeneralSettings& settings) {
    for (const CardType& type : kCardTypes) {
        settings.*type.bank = CardBank{};
    }
    for (int row = 1; row <= kCardRows; ++row) {
        const auto type = std::find_if(
            kCardTypes.begin(), kCardTypes.end(),
            [&](const CardType& t) { return t.name == table.field(CardTypeField(row)); });
        if (type == kCardTypes.end()) {
            continue;
        }
        CardBank& bank = settings.*type->bank;
        bank.count = cardCount(table.field(CardCountField(row)));
        for (int card = 1; card <= CardBank::kMaxCards; ++card) {
            bank.baseAddress(card) = roundedTo<int>(valueOf(table.field(CardBaseField(row, card))));
        }
    }
}

std::int32_t graphPrintSeconds(double minutes) {
    return roundedTo<std::int32_t>(minutes * kSecondsPerMinute);
}

void readIntervalsAndOptions(const Table& table, GeneralSettings& settings) {
    settings.AcquisitionInterval = roundedTo<std::int16_t>(
        table.number(geninf::kAcquisitionInterval, table.field(geninf::kAcquisitionInterval)));
    // Whatever else was typed around the digits of a write interval is ignored.
    settings.DiskWriteInterval = roundedTo<std::int32_t>(table.number(
        geninf::kDiskWriteInterval, CleanNumber(table.field(geninf::kDiskWriteInterval))));
    settings.GraphPrintInterval = graphPrintSeconds(
        table.number(geninf::kGraphPrintInterval, table.field(geninf::kGraphPrintInterval)));
    settings.GraphPrintAction = table.field(geninf::kGraphPrintAction);
    settings.ResultsKey = table.field(geninf::kResultsKey);
    settings.ControlKey = table.field(geninf::kControlKey);
    settings.StatusText = table.field(geninf::kStatusText);
}

// Monitoring needs a cycle of at least a second and at least two cycles
// between writes; a graph is not printed more often than data is written.
void applyIntervalRules(Table& table, GeneralSettings& settings) {
    if (settings.AcquisitionInterval < 1) {
        settings.AcquisitionInterval = kDefaultAcquisitionInterval;
        settings.DiskWriteInterval = kDefaultDiskWriteInterval;
        table.texts[geninf::kAcquisitionInterval] = std::to_string(kDefaultAcquisitionInterval);
        table.correct(geninf::kDiskWriteInterval, std::to_string(kDefaultDiskWriteInterval));
        table.report(driv(45) + driv(60));
    }
    const std::int32_t leastWrite = 2 * static_cast<std::int32_t>(settings.AcquisitionInterval);
    if (settings.DiskWriteInterval < leastWrite) {
        settings.DiskWriteInterval = leastWrite;
        table.correct(geninf::kDiskWriteInterval, std::to_string(leastWrite));
        table.report(driv(46) + std::to_string(leastWrite));
    }
    if (settings.GraphPrintInterval < settings.DiskWriteInterval) {
        const auto minutes = roundedTo<std::int32_t>(
            static_cast<double>(settings.DiskWriteInterval) / kSecondsPerMinute + 1);
        settings.GraphPrintInterval = graphPrintSeconds(minutes);
        table.correct(geninf::kGraphPrintInterval, std::to_string(minutes));
        table.report(driv(47));
    }
}

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// How a directory is kept in its field: "X:" for the root.
std::string withoutFinalBackslash(std::string text) {
    if (!text.empty() && text.back() == '\\') {
        text.pop_back();
    }
    return text;
}

std::string withoutDoubledBackslashes(const std::string& text) {
    std::string single;
    for (const char c : text) {
        if (c != '\\' || single.empty() || single.back() != '\\') {
            single += c;
        }
    }
    return single;
}

// The names after "X:\", from the first level down.
std::vector<std::string> namesOf(const std::string& directory) {
    std::vector<std::string> names;
    std::string name;
    for (const char c : directory.substr(kRootLength)) {
        if (c == '\\') {
            names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) {
        names.push_back(name);
    }
    return names;
}

std::string resetNotice(const ConfigParts& system) {
    return driv(49) + system.global.ProgramDir + "." + driv(50);
}

// Why a name of the directory cannot be used, looked for from the last name
// back; nullopt when every name is good.
std::optional<std::string> nameProblem(const std::string& directory) {
    const std::vector<std::string> names = namesOf(directory);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (name->find('.') != std::string::npos) {
            return driv(53);
        }
        if (name->size() > kLongestName) {
            return driv(54) + directory + driv(55);
        }
    }
    return std::nullopt;
}

// Every level of the directory made where it is missing; false (reported)
// when the drive or a level cannot be had.
bool createLevels(Table& table, const std::string& directory) {
    FileServices& files = table.system.files;
    const std::string drive = directory.substr(0, 2);
    if (!files.DriveValid(directory.front())) {
        table.report(driv(56) + drive + driv(58) + resetNotice(table.system));
        return false;
    }
    std::string level = drive;
    for (const std::string& name : namesOf(directory)) {
        level += "\\" + name;
        if (files.CountDirs(level) == 0 && !files.MakeDir(level)) {
            table.report(driv(57) + directory + ". " + resetNotice(table.system));
            return false;
        }
    }
    return true;
}

// The directory text the rules leave ("X:\NAME\NAME", the root "X:\", or a
// lone drive letter), or nullopt when it is to be reset to ProgramDir; each
// correction reported as it is made.
std::optional<std::string> followDirectoryRules(Table& table, std::string text) {
    if (text.empty() || !isDriveLetter(text.front())) {
        table.report(driv(48) + resetNotice(table.system));
        return std::nullopt;
    }
    if (text.size() == 1) {
        return text;
    }
    if (text[1] != ':') {
        text.insert(1, 1, ':');
        table.report(driv(51));
    }
    // The root is kept as "X:" too, so "X:\" loses its backslash as well.
    if (text.back() == '\\') {
        while (text.size() > 2 && text.back() == '\\') {
            text.pop_back();
        }
        table.report(driv(52));
    }
    if (text.size() < kRootLength || text[2] != '\\') {
        text.insert(2, 1, '\\');
    }
    text = withoutDoubledBackslashes(text);
    if (const std::optional<std::string> problem = nameProblem(text)) {
        table.report(*problem + resetNotice(table.system));
        return std::nullopt;
    }
    if (!createLevels(table, text)) {
        return std::nullopt;
    }
    return text;
}

// The field text after the rules, written back when they changed it.
std::string checkDirectoryField(Table& table, int field) {
    const std::string text = withoutFinalBackslash(
        followDirectoryRules(table, table.field(field)).value_or(table.system.global.ProgramDir));
    if (text != table.field(field)) {
        table.correct(field, text);
    }
    return text;
}

// A lone drive letter stands for the drive's root, and so does a drive
// letter with its colon.
std::string rootedDirectory(const std::string& text) {
    if (text.size() == 1) {
        return text + ":\\";
    }
    if (text.size() == 2 && text[1] == ':') {
        return text + "\\";
    }
    return text;
}

std::string asDirectory(const std::string& text) {
    std::string directory = rootedDirectory(text);
    if (directory.back() != '\\') {
        directory += '\\';
    }
    return directory;
}

void makeDataDir(ConfigParts& system) {
    const std::string directory = withoutFinalBackslash(system.global.DataDir);
    if (system.files.CountDirs(directory) == 0) {
        system.files.MakeDir(directory);
    }
}

void readDirectories(Table& table, GeneralSettings& settings) {
    GlobalState& global = table.system.global;
    global.DataDir =
        rootedDirectory(checkDirectoryField(table, geninf::kDataDir)) + global.TestDigit + "\\";
    settings.ScreenDir = asDirectory(checkDirectoryField(table, geninf::kScreenDir));
    settings.GraphicsDir = asDirectory(checkDirectoryField(table, geninf::kGraphicsDir));
    makeDataDir(table.system);
}

void readSectionCounts(ConfigParts& system) {
    GeneralSettings& settings = system.settings;
    FieldTexts texts;
    LoadSection(system, "MbusTot", texts, "", kReadMode);
    texts.resize(3);
    settings.Mtherm20Count = cardCount(texts[1]);
    settings.Mao8Count = cardCount(texts[2]);
    LoadSection(system, "EpTotal", texts, "", kReadMode);
    texts.resize(2);
    settings.Exp16Count = cardCount(texts[1]);
}

void readDemoMode(ConfigParts& system) {
    const std::optional<std::string> record = ReadDemoStatus(system);
    if (!record) {
        EndWithMessage(system, MessageText(MessageModule::Acquire, 10) +
                                   ConfigurationPath(system.global) +
                                   MessageText(MessageModule::Acquire, 11));
    }
    system.settings.DemoMode = IsDemoRecord(*record);
}

}  // namespace

void LoadGeneralInformation(ConfigParts& system) {
    GlobalState& global = system.global;
    // Only a "Y" that reading the table itself leaves stops the load.
    if (global.ReplyFlag == "Y") {
        global.ReplyFlag.clear();
    }
    Table table{system, {}, {}};
    table.form =
        LoadSection(system, kSection, table.texts, "", kReadMode).value_or(FormDefinition{});
    if (global.ReplyFlag == "Y") {
        return;
    }
    table.texts.resize(geninf::kStatusText + 1);  // the last field of the form

    GeneralSettings& settings = system.settings;
    readCardTable(table, settings);
    readIntervalsAndOptions(table, settings);
    applyIntervalRules(table, settings);
    readDirectories(table, settings);
    readSectionCounts(system);
    readDemoMode(system);
}

}  // namespace vtx

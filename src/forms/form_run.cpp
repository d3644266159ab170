#include "forms/form_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "acquisition/run_switch.h"
#include "calc/resultants.h"
#include "config/config_store.h"
#include "config/general_information.h"
#include "config/point_parameters.h"
#include "config/point_records.h"
#include "formats/field_codec.h"
#include "formats/screen_library.h"
#include "forms/field_checks.h"
#include "forms/form_editor.h"
#include "forms/forms_parts.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "support/strings.h"
#include "ui/pick_list.h"
#include "ui/show_message.h"
#include "ui/wait.h"

namespace vtx {

namespace {

// The prompt centred in the status line's band, yellow on cyan.
constexpr int kPromptCentre = 44;
constexpr std::uint8_t kPromptAttribute = 0x3E;
constexpr std::string_view kPrompt = "<Ctrl+Enter=Accept> <ESC=Reject>";

// The forms that cannot be edited while monitoring or controls run.
constexpr std::array<std::string_view, 7> kLockedForms = {"GenInf", "DasIn",   "ExpIn", "CtmIn",
                                                          "PioIn",  "MTh20In", "Mao8In"};

const std::vector<std::string> kCardTypeChoices = {"Das-8", "Ctm-05", "Pio", "MetraBus", "None"};

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

std::string formEdit(int number) {
    return MessageText(MessageModule::Formedit, number);
}

int currentCentury(const FormsParts& system) {
    return system.machine.clock.now().year / 100;
}

bool isLocked(const FormRun& run) {
    return std::find(kLockedForms.begin(), kLockedForms.end(), run.formName) != kLockedForms.end();
}

void showPrompt(FormsParts& system) {
    TextScreen& screen = system.machine.screen;
    DrawStatusLine(system);
    ShowStatusBand(screen, kPrompt, kPromptCentre, kPromptAttribute);
}

// The card types the test has installed, for the card choice of Card Setup.
std::vector<std::string> installedCardTypes(const GeneralSettings& settings) {
    std::vector<std::string> installed;
    for (const std::string_view choice : kCardChoices) {
        if (InstalledCards(settings, choice) > 0) {
            installed.emplace_back(choice);
        }
    }
    return installed;
}

// The choices of a field's pick list; empty when the field has none.
std::vector<std::string> pickChoices(const FormsParts& system, const FormRun& run, int field) {
    if (run.formName == "GenInf" && field <= 25 && (field - 1) % 6 == 0) {
        return kCardTypeChoices;
    }
    if (run.checkSet == "CardInfo" && field == 1) {
        return installedCardTypes(system.settings);
    }
    if (run.formName == "ExpIn" && field == 7) {
        return {"E", "J", "K", "R", "S", "T"};
    }
    if ((run.formName == "MTh20In" && field == 3) || (run.formName == "Mao8In" && field == 4)) {
        return {"Mdb-64", "Mid-64"};
    }
    if (run.formName == "ResIn" && field >= 4 && field <= 49 && (field - 1) % 3 == 0) {
        return {"I", "S", "A", "X", "N", "T", "R"};
    }
    if (run.formName == "Transfer" && field == 1) {
        return {"Das-8", "Exp-16", "Pio", "Ctm-05", "Therm-20", "Results"};
    }
    return {};
}

// Everything one open form works with.
class OpenForm {
  public:
    OpenForm(FormsParts& system, FormRun& run, FormDefinition form)
        : system_(system),
          run_(run),
          form_(std::move(form)),
          editor_(system, form_, texts_, run.checkSet, hooks()) {}

    bool load();
    FormOutcome edit();

  private:
    FormEditHooks hooks();
    bool storeField(int field);
    bool checkField(int field);
    bool checkGeneralInformationRow(int field);
    void openPickList(int field);
    bool lockedKeyAllowed(const std::string& key);
    bool accept();
    void fillIn();
    bool openPointParameters();

    FormsParts& system_;
    FormRun& run_;
    FormDefinition form_;
    FieldTexts texts_;
    FieldTexts loaded_;
    FormEditor editor_;
};

FormEditHooks OpenForm::hooks() {
    FormEditHooks hooks;
    hooks.storeField = [this](int field) { return storeField(field); };
    hooks.checkField = [this](int field) { return checkField(field); };
    hooks.openPickList = [this](int field) { openPickList(field); };
    return hooks;
}

bool OpenForm::storeField(int field) {
    return StoreField(field, texts_, form_, texts_[0]);
}

bool OpenForm::checkField(int field) {
    if (run_.formName == "ResIn" && TakeResultantCell(system_, field, texts_)) {
        return true;
    }
    if (run_.checkSet == "GENCHK" && checkGeneralInformationRow(field)) {
        return true;
    }
    const std::optional<std::string> message =
        CheckField(run_.checkSet, field, texts_, system_.settings.AcquisitionInterval);
    if (!message) {
        editor_.ShowFields(1);
        return false;
    }
    ShowMessage(system_, *message, message_kind::kNotice);
    return true;
}

// A card type may stand in one row only; a row of "None" has no cards.
bool OpenForm::checkGeneralInformationRow(int field) {
    if (field > 25 || (field - 1) % 6 != 0) {
        return false;
    }
    const std::string type = TrimBoth(texts_[static_cast<std::size_t>(field)]);
    for (int row = 1; row <= 25; row += 6) {
        if (row != field && type != "None" &&
            TrimBoth(texts_[static_cast<std::size_t>(row)]) == type) {
            ShowMessage(system_, formEdit(33) + type + formEdit(34), message_kind::kNotice);
            texts_[static_cast<std::size_t>(field)] = loaded_[static_cast<std::size_t>(field)];
            editor_.ShowFields(field, field);
            return true;
        }
    }
    if (type == "None") {
        texts_[static_cast<std::size_t>(field + 1)] = "0";
        StoreField(field + 1, texts_, form_, texts_[0]);
        editor_.ShowFields(field + 1, field + 1);
    }
    return false;
}

void OpenForm::openPickList(int field) {
    std::vector<std::string> choices = pickChoices(system_, run_, field);
    if (choices.empty()) {
        if (run_.checkSet == "CardInfo") {
            ShowMessage(system_, screen2(20), message_kind::kNotice);
        }
        return;
    }
    const FieldDescriptor& descriptor = form_.fields[static_cast<std::size_t>(field)];
    TextScreen& screen = system_.machine.screen;
    screen.setCursor(descriptor.row, descriptor.firstColumn);
    const std::string now = TrimBoth(texts_[static_cast<std::size_t>(field)]);
    int current = 1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == now) {
            current = static_cast<int>(i) + 1;
        }
    }
    int width = 0;
    for (const std::string& choice : choices) {
        width = std::max(width, static_cast<int>(choice.size()));
    }
    int bottom = 0;
    PickState state = PickState::RunToEnd;
    std::string key;
    PickList(system_, true, "", choices, current, width, bottom, key, state);
    if (key == std::string(1, key::kEnter)) {
        texts_[static_cast<std::size_t>(field)] =
            PadRight(choices[static_cast<std::size_t>(current - 1)], descriptor.width());
        editor_.ShowFields(field, field);
        storeField(field);
        editor_.state.changed = true;
        checkField(field);
    }
}

void OpenForm::fillIn() {
    const std::string prefix = Left(run_.formName, 3);
    if (prefix == "PtL" && form_.count() >= 1) {
        texts_[1] = PadRight("All...", form_.fields[1].width());
    }
    if (run_.formName == "PtParam" && form_.count() >= 1) {
        texts_[1] = PadRight(run_.pointName, form_.fields[1].width());
    }
}

bool OpenForm::load() {
    const std::optional<FormDefinition> read = LoadSection(
        system_, run_.formName, texts_, run_.card > 0 ? std::to_string(run_.card) : "", "Y");
    if (!read) {
        return false;
    }
    UnpackRecord(texts_[0], form_, texts_, 1, 0, currentCentury(system_));
    fillIn();
    loaded_ = texts_;
    ShowLibraryScreen(system_, system_.global.ProgramDir + "ScrLib.QSL", run_.formName,
                      system_.global.BlackAndWhite, LibraryOption::KeepMode);
    showPrompt(system_);
    editor_.Begin();
    editor_.ShowFields(1);
    return true;
}

// While monitoring or controls run, the setup forms only let Esc and the
// switching keys through, and ask whether to switch off at any other key.
bool OpenForm::lockedKeyAllowed(const std::string& key) {
    if (!isLocked(run_) || !system_.run.anyRunning() || key.empty() ||
        key == std::string(1, key::kEsc)) {
        return true;
    }
    const int code = key::scanCode(key);
    if (code >= key::scan::kMonitorOn && code <= key::scan::kResumeControls) {
        return true;
    }
    if (ShowMessage(system_, screen2(11), message_kind::kQuestion).yes()) {
        SwitchEverythingOff(system_);
        return true;
    }
    return false;
}

bool OpenForm::accept() {
    if (run_.record > 0) {
        // The conversion corrects a constant or offset out of range (and says
        // so) before the record is stored.
        PointParametersFromFields(system_, texts_);
        editor_.ShowFields(1);
    }
    for (int field = 1; field <= form_.count(); ++field) {
        if (StoreField(field, texts_, form_, texts_[0])) {
            return false;
        }
    }
    if (run_.formName == "EpTotal") {
        system_.settings.Exp16Count = static_cast<int>(DigitsToLong(texts_[1]));
    } else if (run_.formName == "MBusTot") {
        system_.settings.Mtherm20Count = static_cast<int>(DigitsToLong(texts_[1]));
        system_.settings.Mao8Count = static_cast<int>(DigitsToLong(texts_[2]));
    }
    if (run_.record > 0) {
        return WritePointRecord(system_, run_.record, texts_);
    }
    if (run_.formName == "ResIn") {
        const int rejected = AcceptResultantTable(system_, texts_);
        if (rejected > 0) {
            editor_.state.current = rejected;
            editor_.ShowFields(1);
            return false;
        }
    }
    return WriteSection(system_, run_.formName, std::max(run_.card, 1), texts_);
}

// Enter on a point name of a card's set-up form opens that point's
// parameters. The card type is the digit of the card forms' check set.
bool OpenForm::openPointParameters() {
    if (Left(run_.checkSet, 4) != "CdIf" || run_.checkSet.size() < 5) {
        return false;
    }
    const int cardType = run_.checkSet[4] - '0';
    const int field = editor_.state.current;
    for (int slot = 1; slot <= SlotsPerCard(cardType); ++slot) {
        const int record = PointRecordIndex(cardType, run_.card, slot);
        if (PointNameField(cardType, slot) != field || record == 0) {
            continue;
        }
        if (editor_.LeaveField()) {
            return true;
        }
        FormRun parameters{"PtParam", "PtParam", 0};
        parameters.record = record;
        parameters.pointName = TrimBoth(texts_[static_cast<std::size_t>(field)]);
        RunForm(system_, parameters);
        return true;
    }
    return false;
}

FormOutcome OpenForm::edit() {
    while (true) {
        if (run_.formName == "GenInf") {
            system_.run.GenInfEdited = editor_.state.changed;
        }
        std::string key = WaitKey(system_);
        if (!lockedKeyAllowed(key)) {
            continue;
        }
        const int code = key::scanCode(key);
        if (key::isMenuHotKey(code)) {
            system_.PendingMenuKey = code;
            key = std::string(1, key::kEsc);
        }
        if (key == std::string(1, key::kEnter) && openPointParameters()) {
            showPrompt(system_);
            continue;
        }
        if (key == std::string(1, key::kEnter) && run_.formName == "GenInf") {
            const int field = editor_.state.current;
            const std::string type = TrimBoth(texts_[static_cast<std::size_t>(field)]);
            if (field <= 25 && (field - 1) % 6 == 0 && (type == "Das-8" || type == "MetraBus")) {
                const bool das = type == "Das-8";
                RunSubForm(system_, das ? "EpTotal" : "MBusTot", 10, 14, das ? 19 : 22, 37);
                showPrompt(system_);
                continue;
            }
        }
        if (editor_.Step(key)) {
            continue;
        }
        const bool escape = key == std::string(1, key::kEsc);
        const bool enter = key == std::string(1, key::kCtrlEnter);
        if (!escape && !enter) {
            continue;
        }
        if (editor_.LeaveField()) {
            continue;
        }
        // Accepting or leaving is a command: its work (writing the section,
        // reloading cards) runs while cycles pause.
        system_.tick.Suspension = SuspendState::Requested;
        editor_.helpBox().Close(system_);
        if (escape) {
            run_.mode = "ReEject";
            system_.global.ReplyFlag = run_.checkSet == "TRANSFER" ? "N" : "Y";
            return FormOutcome::Rejected;
        }
        if (accept()) {
            run_.accepted = texts_;
            return FormOutcome::Accepted;
        }
    }
}

}  // namespace

FormOutcome RunForm(FormsParts& system, FormRun& run) {
    const std::optional<FormDefinition> form = ReadFormDefinition(system, run.formName);
    if (!form || form->count() == 0) {
        if (system.global.ReplyFlag != "Y") {
            EndWithMessage(system, screen2(12));
        }
        return FormOutcome::Unavailable;
    }
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
    const bool cursorShown = screen.cursorVisible();
    FormOutcome outcome = FormOutcome::Unavailable;
    {
        OpenForm open(system, run, *form);
        if (open.load()) {
            outcome = open.edit();
        }
        if (run.formName == "GenInf") {
            system.run.GenInfEdited = false;
        }
    }
    RestoreRect(screen, saved);
    screen.setCursorVisible(cursorShown);
    return outcome;
}

void RunSubForm(FormsParts& system, std::string_view formName, int top, int left, int bottom,
                int right) {
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, top, left, bottom, right);
    FormRun run{std::string(formName), std::string(formName), 0, "Y"};
    RunForm(system, run);
    RestoreRect(screen, saved);
    if (system.global.ReplyFlag == "Y") {
        system.global.ReplyFlag.clear();
    }
}

}  // namespace vtx

/*
 * Runs a form from its definition to an accepted or rejected outcome. RunForm reads the
 * definition, saves the screen and builds an OpenForm, whose load fills the field texts and draws
 * the form, and whose edit then takes keys until the form is accepted or rejected. The editor, the
 * checks, the pick list and the form's behaviour functions share one vector of texts, in which
 * slot 0 holds the packed record and the slots from 1 the fields. load must succeed before edit
 * may run, since it is load that begins the editor. RunSubForm wraps RunForm for a part of the
 * screen.
 */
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
#include "forms/form_behaviours.h"
#include "forms/form_editor.h"
#include "forms/forms_parts.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "support/strings.h"
#include "ui/pick_list.h"
#include "ui/wait.h"

namespace vtx {

namespace {

// The prompt centred in the status line's band, yellow on cyan.
constexpr int kPromptCentre = 44;
constexpr std::uint8_t kPromptAttribute = 0x3E;
constexpr std::string_view kPrompt = "<Ctrl+Enter=Accept> <ESC=Reject>";
// Until the terminal has shown that Ctrl+Enter arrives as itself, Ctrl+J (the
// same byte) accepts the form as well.
constexpr std::string_view kPromptWithCtrlJ = "<Ctrl+Enter/J=Accept> <ESC=Reject>";

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

// Integer division keeps the leading digits of the year: 1995 gives 19. load hands this to
// UnpackRecord.
int currentCentury(const FormsParts& system) {
    return system.machine.clock.now().year / 100;
}

}  // namespace

void ShowFormPrompt(FormsParts& system) {
    TextScreen& screen = system.machine.screen;
    DrawStatusLine(system);
    const TickState& tick = system.tick;
    // RunForm sets DisplayKind, and only for a form of live values; while controls are on, such a
    // form has the title of its value set in place of the key prompt.
    if (tick.DisplayKind != 0 && system.run.controlsOn()) {
        ShowValueSetTitle(screen, tick.ShowControlPointValues);
        return;
    }
    ShowStatusBand(screen, system.machine.keyboard.reportsCtrlEnter() ? kPrompt : kPromptWithCtrlJ,
                   kPromptCentre, kPromptAttribute);
}

namespace {

// Everything one open form works with.
class OpenForm {
  public:
    // Members are built in the order of their declaration, so form_ and texts_ must stay above
    // editor_, which is handed both. The hooks capture this object's address, so an open form must
    // stay where it was built.
    OpenForm(FormsParts& system, FormRun& run, FormDefinition form)
        : system_(system),
          run_(run),
          behaviour_(FormBehaviourOf(run.checkSet)),
          form_(std::move(form)),
          editor_(system, form_, texts_, run.checkSet, hooks()) {}

    bool load();
    FormOutcome edit();

  private:
    FormEditHooks hooks();
    bool storeField(int field);
    bool checkField(int field);
    bool refusedByChecks(int field);
    std::vector<std::string> choicesOf(int field);
    void openPickList(int field);
    bool lockedKeyAllowed(const std::string& key);
    bool accept();
    FormSession session() { return {system_, run_, form_, texts_, loaded_, editor_}; }

    FormsParts& system_;
    FormRun& run_;
    const FormBehaviour& behaviour_;
    FormDefinition form_;
    FieldTexts texts_;
    FieldTexts loaded_;
    FormEditor editor_;
    // The last check's box was left with Esc, which promises to halt: the
    // next Esc rejects the form without checking the field again.
    bool checkAbandoned_ = false;
};

FormEditHooks OpenForm::hooks() {
    FormEditHooks hooks;
    hooks.storeField = [this](int field) { return storeField(field); };
    hooks.checkField = [this](int field) { return checkField(field); };
    hooks.openPickList = [this](int field) { openPickList(field); };
    return hooks;
}

// Packs the field's text into the record in slot 0. True means refused; accept reads the result of
// StoreField the same way.
bool OpenForm::storeField(int field) {
    return StoreField(field, texts_, form_, texts_[0]);
}

// True means the field is refused. An old "Y" is cleared first, so that a "Y" found after the
// checks can only come from them and marks a message box left with Esc.
bool OpenForm::checkField(int field) {
    GlobalState& global = system_.global;
    if (global.ReplyFlag == "Y") {
        global.ReplyFlag.clear();
    }
    const bool refused = refusedByChecks(field);
    checkAbandoned_ = refused && global.ReplyFlag == "Y";
    return refused;
}

// The cell function comes first and, when it refuses, ends the check with no message from here.
// The check function instead returns its message, which is shown here. With neither function the
// field passes.
bool OpenForm::refusedByChecks(int field) {
    if (behaviour_.cell != nullptr) {
        FormSession open = session();
        if (behaviour_.cell(open, field)) {
            return true;
        }
    }
    const std::optional<std::string> message =
        behaviour_.check == nullptr
            ? std::nullopt
            : behaviour_.check(field, texts_, system_.settings.AcquisitionInterval);
    if (!message) {
        // A passed check redraws from field 1 on, so that other fields whose texts a check has
        // changed show their new values.
        editor_.ShowFields(1);
        return false;
    }
    ShowMessage(system_, *message, message_kind::kNotice);
    return true;
}

std::vector<std::string> OpenForm::choicesOf(int field) {
    if (run_.lists) {
        std::vector<std::string> given = run_.lists(field, texts_);
        if (!given.empty()) {
            return given;
        }
    }
    if (behaviour_.choices == nullptr) {
        return {};
    }
    FormSession open = session();
    return behaviour_.choices(open, field);
}

// Offers the choices of a field and takes the chosen one over as if it had been typed. A field
// without choices ignores the request.
void OpenForm::openPickList(int field) {
    const std::vector<std::string> choices = choicesOf(field);
    if (choices.empty()) {
        return;
    }
    const FieldDescriptor& descriptor = form_.fields[static_cast<std::size_t>(field)];
    TextScreen& screen = system_.machine.screen;
    screen.setCursor(descriptor.row, descriptor.firstColumn);
    const std::string now = TrimBoth(texts_[static_cast<std::size_t>(field)]);
    // The list counts from 1. With the choices "OFF" and "ON" and a field holding "ON  ", the
    // trimmed text matches the second and current becomes 2; a text that matches none starts at
    // the first. Of equal choices the last one wins.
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
    // Any key but Enter leaves the field as it was. After Enter the choice is padded to the
    // field's width, shown, stored in the record and marked as a change before the field is
    // checked.
    if (key == std::string(1, key::kEnter)) {
        texts_[static_cast<std::size_t>(field)] =
            PadRight(choices[static_cast<std::size_t>(current - 1)], descriptor.width());
        editor_.ShowFields(field, field);
        storeField(field);
        editor_.state.changed = true;
        checkField(field);
    }
}

// Fills the texts and puts the form on the screen. False means that the section could not be read;
// nothing has been drawn by then and the editor has not begun.
bool OpenForm::load() {
    // Card 0 passes an empty instance text, card 2 passes "2".
    const std::optional<FormDefinition> read = LoadSection(
        system_, run_.formName, texts_, run_.card > 0 ? std::to_string(run_.card) : "", "Y");
    if (!read) {
        return false;
    }
    // The caller's record is laid over a blank one, so the result always has the form's own
    // length: a shorter record is filled up with the blank record's end, a longer one is cut. This
    // must come before UnpackRecord, or the fields would show the section's values.
    if (run_.ownRecord) {
        std::string record = BlankRecord(form_);
        record.replace(0, std::min(record.size(), run_.ownRecord->size()), *run_.ownRecord, 0,
                       std::min(record.size(), run_.ownRecord->size()));
        texts_.resize(std::max(texts_.size(), std::size_t{1}));
        texts_[0] = std::move(record);
    }
    UnpackRecord(texts_[0], form_, texts_, 1, 0, currentCentury(system_));
    if (behaviour_.fill != nullptr) {
        FormSession open = session();
        behaviour_.fill(open);
    }
    // Taken after the fill function, so the values it puts in count as loaded ones and not as
    // edits.
    loaded_ = texts_;
    // The library screen goes up before the prompt and the fields, which it would otherwise cover.
    ShowLibraryScreen(system_, system_.global.ProgramDir + "ScrLib.QSL", run_.formName,
                      system_.global.BlackAndWhite, LibraryOption::KeepMode);
    ShowFormPrompt(system_);
    editor_.Begin();
    editor_.ShowFields(1);
    return true;
}

// While monitoring or controls run, the setup forms only let Esc and the
// switching keys through, and ask whether to switch off at any other key.
bool OpenForm::lockedKeyAllowed(const std::string& key) {
    if (!behaviour_.locked || !system_.run.anyRunning() || key.empty() ||
        key == std::string(1, key::kEsc)) {
        return true;
    }
    const int code = key::scanCode(key);
    // The test takes in both ends and every code between them, so the switching keys have to
    // remain one unbroken run of scan codes.
    if (code >= key::scan::kMonitorOn && code <= key::scan::kResumeControls) {
        return true;
    }
    // After a yes the key itself goes on to the editor, now that nothing runs; after any other
    // answer it is dropped and edit waits for the next one.
    if (ShowMessage(system_, screen2(11), message_kind::kQuestion).yes()) {
        SwitchEverythingOff(system_);
        return true;
    }
    return false;
}

// False keeps the form open. The prepare function runs before the fields are stored, so that texts
// it changes still reach the record.
bool OpenForm::accept() {
    FormSession open = session();
    if (behaviour_.prepare != nullptr) {
        behaviour_.prepare(open);
    }
    // Every field is packed again, not just the current one; the first refusal stops before
    // anything is written.
    for (int field = 1; field <= form_.count(); ++field) {
        if (StoreField(field, texts_, form_, texts_[0])) {
            return false;
        }
    }
    // A write function of the form takes precedence over the caller's record, and that over the
    // section.
    if (behaviour_.write != nullptr) {
        return behaviour_.write(open);
    }
    if (run_.ownRecord) {
        run_.ownRecord = texts_[0];
        return true;
    }
    // A form without a card number is written as instance 1.
    return WriteSection(system_, run_.formName, std::max(run_.card, 1), texts_);
}

// Each key passes the lock, the menu keys, the form's Enter function and the editor in this order;
// only what the editor does not use can end the form.
FormOutcome OpenForm::edit() {
    while (true) {
        // Brought up to date before each wait, so that whatever runs during WaitKey sees whether
        // the form has unsaved changes.
        if (behaviour_.holdsSwitchingOn) {
            system_.run.GenInfEdited = editor_.state.changed;
        }
        if (behaviour_.refresh != nullptr) {
            FormSession open = session();
            behaviour_.refresh(open);
        }
        std::string key = WaitKey(system_);
        if (!lockedKeyAllowed(key)) {
            continue;
        }
        const int code = key::scanCode(key);
        // A menu hot key is kept in PendingMenuKey and then treated as Esc, so the form closes
        // before the menu can act on it.
        if (key::isMenuHotKey(code)) {
            system_.PendingMenuKey = code;
            key = std::string(1, key::kEsc);
        }
        if (key == std::string(1, key::kEnter) && behaviour_.enter != nullptr) {
            FormSession open = session();
            // True means the function has dealt with Enter; the prompt is redrawn because the
            // function may have drawn over it.
            if (behaviour_.enter(open, editor_.state.current)) {
                ShowFormPrompt(system_);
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
        // Both ways out first leave the current field, and a refusal keeps the form open. The
        // exception is Esc right after a check's box was left with Esc; without it the same check
        // would hold the operator in the form.
        if (!(escape && checkAbandoned_) && editor_.LeaveField()) {
            continue;
        }
        // Accepting or leaving is a command: its work (writing the section,
        // reloading cards) runs while cycles pause.
        system_.tick.Suspension = SuspendState::Requested;
        editor_.helpBox().Close(system_);
        if (escape) {
            run_.mode = "ReEject";
            if (behaviour_.reject != nullptr) {
                FormSession open = session();
                behaviour_.reject(open);
            }
            // Set after the reject function, so that the form's own reply is what the caller
            // finds.
            system_.global.ReplyFlag = std::string(behaviour_.rejectReply);
            return FormOutcome::Rejected;
        }
        // If accept fails, the loop goes on with the texts as they stand.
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
        // A "Y" already in ReplyFlag suppresses the closing message; the caller gets Unavailable
        // either way.
        if (system.global.ReplyFlag != "Y") {
            EndWithMessage(system, screen2(12));
        }
        return FormOutcome::Unavailable;
    }
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
    const bool cursorShown = screen.cursorVisible();
    FormOutcome outcome = FormOutcome::Unavailable;
    // Only a form of live values takes F10 and its title; a settings form
    // opened from it does not.
    const bool liveValues = FormBehaviourOf(run.checkSet).liveValues;
    // Kept in a local because forms nest: a settings form sets 0 for its own run, and the form
    // beneath gets its value back afterwards.
    const int displayKind = system.tick.DisplayKind;
    system.tick.DisplayKind = liveValues ? 1 : 0;
    if (liveValues) {
        system.tick.ShowControlPointValues = false;
    }
    {
        // The block ends the open form's life before the display kind and the screen are put back.
        OpenForm open(system, run, *form);
        if (open.load()) {
            outcome = open.edit();
        }
        // Cleared for either outcome, and also when load failed, so the flag does not outlive the
        // form.
        if (FormBehaviourOf(run.checkSet).holdsSwitchingOn) {
            system.run.GenInfEdited = false;
        }
    }
    system.tick.DisplayKind = displayKind;
    RestoreRect(screen, saved);
    screen.setCursorVisible(cursorShown);
    return outcome;
}

void RunSubForm(FormsParts& system, std::string_view formName, int top, int left, int bottom,
                int right) {
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, top, left, bottom, right);
    // Without its screen the operator could not see what the sub-form asks.
    if (ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", formName,
                          system.global.BlackAndWhite,
                          LibraryOption::KeepMode) != LibraryResult::Shown) {
        ShowMessage(system, "Screen not installed. ", message_kind::kNotice);
        RestoreRect(screen, saved);
        return;
    }
    // The form's name serves as its check set too, and card 0 means no instance.
    FormRun run{std::string(formName), std::string(formName), 0, "Y"};
    RunForm(system, run);
    RestoreRect(screen, saved);
    // An Esc in the sub-form ends only the sub-form; a "Y" left standing would look to the calling
    // form like an answer of its own.
    if (system.global.ReplyFlag == "Y") {
        system.global.ReplyFlag.clear();
    }
}

}  // namespace vtx

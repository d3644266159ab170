#include "forms/form_behaviours.h"

#include <algorithm>
#include <array>
#include <optional>

#include "calc/resultants.h"
#include "config/config_store.h"
#include "config/general_information.h"
#include "config/point_parameters.h"
#include "config/point_records.h"
#include "control/output_registration.h"
#include "formats/fields/clock.h"
#include "formats/fields/expin.h"
#include "formats/fields/mao8in.h"
#include "formats/fields/mth20in.h"
#include "formats/fields/resin.h"
#include "formats/fields/transfer.h"
#include "forms/clock_setter.h"
#include "forms/control_checks.h"
#include "forms/control_forms.h"
#include "forms/form_editor.h"
#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

std::string formEdit(int number) {
    return MessageText(MessageModule::Formedit, number);
}

std::string& textOf(FormSession& session, int field) {
    return session.texts[static_cast<std::size_t>(field)];
}

// A sub-form opens over the form: the field's help goes first.
void closeHelp(FormSession& session) {
    session.editor.helpBox().Close(session.system);
}

// --- General Information (config) ---

// A card type may stand in one row only; a row of "None" has no cards.
bool generalInformationRow(FormSession& session, int field) {
    if (!IsCardTypeField(field)) {
        return false;
    }
    const std::string type = TrimBoth(textOf(session, field));
    for (int row = 1; row <= kCardRows; ++row) {
        const int other = CardTypeField(row);
        if (other != field && type != "None" && TrimBoth(textOf(session, other)) == type) {
            ShowMessage(session.system, formEdit(33) + type + formEdit(34), message_kind::kNotice);
            textOf(session, field) = session.loaded[static_cast<std::size_t>(field)];
            session.editor.ShowFields(field, field);
            return true;
        }
    }
    if (type == "None") {
        const int cards = CardCountField(CardTableRow(field));
        textOf(session, cards) = "0";
        StoreField(cards, session.texts, session.form, session.texts[0]);
        session.editor.ShowFields(cards, cards);
    }
    return false;
}

// A pick list of the choices a form source gives a field.
template <typename Choices>
std::vector<std::string> listFrom(const Choices& choices) {
    return {choices.begin(), choices.end()};
}

std::vector<std::string> generalInformationChoices(FormSession&, int field) {
    return IsCardTypeField(field) ? listFrom(fields::geninf::kRow1TypeChoices)
                                  : std::vector<std::string>{};
}

// Enter on a Das-8 row sets the EXP-16 cards, on a MetraBus row the boards.
bool generalInformationEnter(FormSession& session, int field) {
    if (!IsCardTypeField(field)) {
        return false;
    }
    const std::string type = TrimBoth(textOf(session, field));
    if (type != "Das-8" && type != "MetraBus") {
        return false;
    }
    closeHelp(session);
    const bool das = type == "Das-8";
    RunSubForm(session.system, das ? "EpTotal" : "MBusTot", 10, 14, das ? 19 : 22, 37);
    return true;
}

// Whether a row of the table holds the type with at least one card.
bool installs(FormSession& session, std::string_view type) {
    for (int row = 1; row <= kCardRows; ++row) {
        if (TrimBoth(textOf(session, CardTypeField(row))) == type &&
            DigitsToLong(textOf(session, CardCountField(row))) > 0) {
            return true;
        }
    }
    return false;
}

// The removal of control entries a row's change asks for: its type gone
// ("Das-8", "Pio", "MetraBus") or fewer cards of it ("DasCd", "PioCd").
struct RowRemoval {
    std::string key;
    int cards = 0;
};

std::optional<RowRemoval> rowRemoval(FormSession& session, int row) {
    const std::string was = TrimBoth(session.loaded[static_cast<std::size_t>(CardTypeField(row))]);
    const std::string now = TrimBoth(textOf(session, CardTypeField(row)));
    if (was != "Das-8" && was != "Pio" && was != "MetraBus") {
        return std::nullopt;
    }
    if (now != was) {
        return RowRemoval{was, 0};
    }
    const int before = static_cast<int>(
        DigitsToLong(session.loaded[static_cast<std::size_t>(CardCountField(row))]));
    const int after = static_cast<int>(DigitsToLong(textOf(session, CardCountField(row))));
    if (after >= before || was == "MetraBus") {
        return std::nullopt;
    }
    return RowRemoval{was == "Das-8" ? "DasCd" : "PioCd", after};
}

// Removing cards removes their control entries, after the operator agreed;
// Esc keeps the card: the row gets its type and count back.
bool removeRowEntries(FormSession& session) {
    for (int row = 1; row <= kCardRows; ++row) {
        const std::optional<RowRemoval> removal = rowRemoval(session, row);
        if (!removal || RemoveCardEntries(session.system, removal->key, removal->cards)) {
            continue;
        }
        for (const int field : {CardTypeField(row), CardCountField(row)}) {
            textOf(session, field) = session.loaded[static_cast<std::size_t>(field)];
            session.editor.ShowFields(field, field);
        }
        return false;
    }
    return true;
}

// Without a DAS-8 card no EXP-16 card can be read, and without a MetraBus
// connection card no board: their counts go with the card, so that Card
// Setup no longer offers them.
bool writeGeneralInformation(FormSession& session) {
    if (!removeRowEntries(session) ||
        !WriteSection(session.system, session.run.formName, 1, session.texts)) {
        return false;
    }
    if (!installs(session, "Das-8")) {
        ClearSection(session.system, "EpTotal");
    }
    if (!installs(session, "MetraBus")) {
        ClearSection(session.system, "MBusTot");
    }
    return true;
}

// EXP-16 cards address their multiplexers through OP1..OP4 of DAS-8 card 1:
// the control entries of those outputs go, after the operator agreed; Esc
// keeps the outputs and no EXP-16 card comes.
bool writeExp16Count(FormSession& session) {
    const int cards = static_cast<int>(DigitsToLong(textOf(session, 1)));
    if (cards > 0 && session.system.settings.Exp16Count == 0 &&
        !RemoveCardEntries(session.system, "DasExpOut", 1)) {
        textOf(session, 1) = session.loaded[1];
        session.editor.ShowFields(1, 1);
        return false;
    }
    session.system.settings.Exp16Count = cards;
    return WriteSection(session.system, session.run.formName, 1, session.texts);
}

// Fewer MAO-8 boards take the entries of the others with them, after the
// operator agreed; Esc keeps the boards.
bool writeMetraBusCounts(FormSession& session) {
    GeneralSettings& settings = session.system.settings;
    const int boards = static_cast<int>(DigitsToLong(textOf(session, 2)));
    if (boards < settings.Mao8Count && !RemoveCardEntries(session.system, "MaoCd", boards)) {
        textOf(session, 2) = session.loaded[2];
        session.editor.ShowFields(2, 2);
        return false;
    }
    settings.Mtherm20Count = static_cast<int>(DigitsToLong(textOf(session, 1)));
    settings.Mao8Count = boards;
    return WriteSection(session.system, session.run.formName, 1, session.texts);
}

// --- Card forms and point parameters (acquisition, config) ---

// Enter on a point name of a card's set-up form opens that point's
// parameters. The card type is the digit of the card forms' check set.
bool cardPointParameters(FormSession& session, int field) {
    const std::string& checkSet = session.run.checkSet;
    if (checkSet.size() < 5) {
        return false;
    }
    const int cardType = checkSet[4] - '0';
    for (int slot = 1; slot <= SlotsPerCard(cardType); ++slot) {
        const int record = PointRecordIndex(cardType, session.run.card, slot);
        if (PointNameField(cardType, slot) != field || record == 0) {
            continue;
        }
        if (session.editor.LeaveField()) {
            return true;
        }
        closeHelp(session);
        FormRun parameters{"PtParam", "PtParam", 0};
        parameters.record = record;
        parameters.pointName = TrimBoth(textOf(session, field));
        RunForm(session.system, parameters);
        return true;
    }
    return false;
}

// A field's list: the choices its form source gives it.
template <int Field, const auto& Choices>
std::vector<std::string> listOf(FormSession&, int field) {
    return field == Field ? listFrom(Choices) : std::vector<std::string>{};
}

void fillPointName(FormSession& session) {
    if (session.texts.size() > 1) {
        textOf(session, 1) = PadRight(session.run.pointName, session.form.fields[1].width());
    }
}

// The conversion corrects a constant or offset out of range (and says so)
// before the record is stored.
void preparePointParameters(FormSession& session) {
    if (session.run.record > 0) {
        PointParametersFromFields(session.system, session.texts);
        session.editor.ShowFields(1);
    }
}

bool writePointParameters(FormSession& session) {
    if (session.run.record > 0) {
        return WritePointRecord(session.system, session.run.record, session.texts);
    }
    return WriteSection(session.system, session.run.formName, 1, session.texts);
}

// The card types the test has installed, for the card choice of Card Setup.
std::vector<std::string> installedCardTypes(FormSession& session, int field) {
    std::vector<std::string> installed;
    if (field != 1) {
        return installed;
    }
    for (const std::string_view choice : kCardChoices) {
        if (InstalledCards(session.system.settings, choice) > 0) {
            installed.emplace_back(choice);
        }
    }
    if (installed.empty()) {
        ShowMessage(session.system, MessageText(MessageModule::Screen2, 20), message_kind::kNotice);
    }
    return installed;
}

// --- Resultants (calc) ---

bool resultantCell(FormSession& session, int field) {
    return TakeResultantCell(session.system, field, session.texts);
}

// Every resultant's kind takes the list of the first one's.
std::vector<std::string> resultantKinds(FormSession&, int field) {
    return field >= resultant_field::Kind(1) && field <= resultant_field::Kind(16) &&
                   (field - resultant_field::Kind(1)) % 3 == 0
               ? listFrom(fields::resin::kKind1Choices)
               : std::vector<std::string>{};
}

bool writeResultants(FormSession& session) {
    const int rejected = AcceptResultantTable(session.system, session.texts);
    if (rejected > 0) {
        session.editor.state.current = rejected;
        session.editor.ShowFields(1);
        return false;
    }
    return WriteSection(session.system, session.run.formName, 1, session.texts);
}

// --- Display and transfer ---

void fillAllPoints(FormSession& session) {
    if (session.texts.size() > 1) {
        textOf(session, 1) = PadRight("All...", session.form.fields[1].width());
    }
}

// --- Set Clock ---

bool setClock(FormSession& session, int field) {
    return SetClockFromField(session.system, field, textOf(session, field));
}

void fillClock(FormSession& session) {
    ShowClockFields(session.system, session.texts);
}

void refreshClock(FormSession& session) {
    fillClock(session);
    session.editor.ShowFields(fields::clock::kToday, fields::clock::kTimeNow);
}

// The checks, with the signature every row shares.
template <FieldMessage (*Check)(int, const FieldTextList&)>
FieldMessage plain(int field, FieldTextList& texts, int) {
    return Check(field, texts);
}
template <FieldMessage (*Check)(int, FieldTextList&)>
FieldMessage correcting(int field, FieldTextList& texts, int) {
    return Check(field, texts);
}
template <bool Outputs>
FieldMessage metraBusCard(int field, FieldTextList& texts, int) {
    return CheckMetraBusCardField(field, texts, Outputs);
}
template <bool DisplayForm>
FieldMessage pointParameters(int field, FieldTextList& texts, int) {
    return CheckPointParametersField(field, texts, DisplayForm);
}
FieldMessage proportional(int field, FieldTextList& texts, int acquisitionInterval) {
    return CheckProportionalEntryField(field, texts, acquisitionInterval);
}

// A settings form of a control entry: its cells come from the entry and go
// back into it.
constexpr FormBehaviour settingsForm(std::string_view checkSet,
                                     FieldMessage (*check)(int, FieldTextList&, int)) {
    return FormBehaviour{.checkSet = checkSet,
                         .check = check,
                         .cell = TakeEntrySettingsCell,
                         .fill = FillEntrySettings,
                         .refresh = RefreshEntrySettings,
                         .write = WriteEntrySettings,
                         .reject = DropControlEdits};
}

const std::array kBehaviours = {
    FormBehaviour{.checkSet = "GENCHK",
                  .locked = true,
                  .holdsSwitchingOn = true,
                  .check = plain<CheckGeneralInformationField>,
                  .cell = generalInformationRow,
                  .choices = generalInformationChoices,
                  .enter = generalInformationEnter,
                  .write = writeGeneralInformation},
    FormBehaviour{.checkSet = "EpTotal", .write = writeExp16Count},
    FormBehaviour{.checkSet = "MBusTot", .write = writeMetraBusCounts},
    FormBehaviour{.checkSet = "CdIf1",
                  .perCard = true,
                  .locked = true,
                  .check = plain<CheckDas8CardField>,
                  .enter = cardPointParameters},
    FormBehaviour{
        .checkSet = "CdIf2",
        .perCard = true,
        .locked = true,
        .check = plain<CheckExp16CardField>,
        .choices =
            listOf<fields::expin::kThermocoupleType, fields::expin::kThermocoupleTypeChoices>,
        .enter = cardPointParameters},
    FormBehaviour{.checkSet = "CdIf3",
                  .perCard = true,
                  .locked = true,
                  .check = correcting<CheckPioCardField>,
                  .enter = cardPointParameters},
    FormBehaviour{.checkSet = "CdIf4",
                  .perCard = true,
                  .locked = true,
                  .check = plain<CheckCtm05CardField>,
                  .enter = cardPointParameters},
    FormBehaviour{
        .checkSet = "CdIf5",
        .perCard = true,
        .locked = true,
        .check = metraBusCard<false>,
        .choices = listOf<fields::mth20in::kInterface, fields::mth20in::kInterfaceChoices>,
        .enter = cardPointParameters},
    FormBehaviour{.checkSet = "CdIf6",
                  .perCard = true,
                  .locked = true,
                  .check = metraBusCard<true>,
                  .choices = listOf<fields::mao8in::kInterface, fields::mao8in::kInterfaceChoices>,
                  .enter = cardPointParameters},
    FormBehaviour{.checkSet = "PtParam",
                  .check = pointParameters<false>,
                  .fill = fillPointName,
                  .prepare = preparePointParameters,
                  .write = writePointParameters},
    FormBehaviour{.checkSet = "PtParamD", .check = pointParameters<true>},
    FormBehaviour{.checkSet = "CardInfo", .choices = installedCardTypes},
    FormBehaviour{.checkSet = "RESCHK",
                  .check = plain<CheckResultsField>,
                  .cell = resultantCell,
                  .choices = resultantKinds,
                  .write = writeResultants},
    FormBehaviour{.checkSet = "PrnPage", .check = plain<CheckPrinterPageField>},
    FormBehaviour{.checkSet = "PtListIn", .fill = fillAllPoints},
    FormBehaviour{.checkSet = "PtLst", .fill = fillAllPoints},
    FormBehaviour{.checkSet = "PtLstFl", .fill = fillAllPoints},
    FormBehaviour{.checkSet = "DtTmTab", .check = correcting<CheckTableSettingsField>},
    FormBehaviour{.checkSet = "DtTmPrt", .check = plain<CheckPrintSettingsField>},
    FormBehaviour{.checkSet = "DtTmGph", .check = plain<CheckGraphSettingsField>},
    FormBehaviour{.checkSet = "DtTmGphI", .check = plain<CheckGraphSettingsSecondField>},
    FormBehaviour{
        .checkSet = "TRANSFER",
        .rejectReply = "N",
        .check = plain<CheckTransferField>,
        .choices = listOf<fields::transfer::kCardType, fields::transfer::kCardTypeChoices>},
    FormBehaviour{
        .checkSet = "CLOCK", .cell = setClock, .fill = fillClock, .refresh = refreshClock},
    settingsForm("CtrEqu", plain<CheckEquationEntryField>),
    settingsForm("CtrEquD", plain<CheckEquationEntryField>),
    settingsForm("CtrOnOff", plain<CheckOnOffEntryField>),
    settingsForm("CtrProp", proportional),
    FormBehaviour{.checkSet = "CTRLIN",
                  .liveValues = true,
                  .check = plain<CheckOperationTableField>,
                  .cell = TakeOperationTableCell,
                  .choices = OperationTableChoices,
                  .fill = FillOperationTable,
                  .refresh = RefreshOperationTable,
                  .enter = OpenEntrySettings,
                  .write = WriteOperationTable,
                  .reject = DropControlEdits},
};

const FormBehaviour kNoBehaviour{};

}  // namespace

const FormBehaviour& FormBehaviourOf(std::string_view checkSet) {
    const auto* row = std::find_if(kBehaviours.begin(), kBehaviours.end(), [&](const auto& b) {
        return b.perCard ? checkSet.starts_with(b.checkSet) : checkSet == b.checkSet;
    });
    return row == kBehaviours.end() ? kNoBehaviour : *row;
}

FieldMessage CheckField(std::string_view checkSet, int field, FieldTextList& texts,
                        int acquisitionInterval) {
    const FormBehaviour& behaviour = FormBehaviourOf(checkSet);
    return behaviour.check == nullptr ? FieldMessage{}
                                      : behaviour.check(field, texts, acquisitionInterval);
}

}  // namespace vtx

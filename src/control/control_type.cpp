/*
 * Checks a control type against an entry's port kind, checks that the set-up has an entry to work
 * on, and maps an entry to its settings form. Both checks report through one helper, which shows
 * the message and sets ReplyFlag.
 */
#include "control/control_type.h"

#include "control/control_parts.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kNoEntries = 4;
constexpr int kProportionalOnDigital = 5;
constexpr int kOnOffOnAnalog = 6;

bool refuse(ControlParts& system, int message) {
    ShowMessage(system, MessageText(MessageModule::Control, message), message_kind::kNotice);
    system.global.ReplyFlag.assign(1, 'Y');
    return false;
}

}  // namespace

bool ControlTypeAllowed(ControlParts& system, int entry, std::string_view type) {
    // Case and outer blanks do not matter: " p" is tested as "P".
    const std::string letter = UCase(TrimBoth(type));
    const std::string& portKind = system.control.at(entry).PortKind;
    if (letter == "P" && portKind == "D") {
        return refuse(system, kProportionalOnDigital);
    }
    if (letter == "O" && portKind == "A") {
        return refuse(system, kOnOffOnAnalog);
    }
    return true;
}

bool ControlSetupOpens(ControlParts& system) {
    // The message appears only when the count is 0, because || stops at a true left side.
    return CountEntriesInUse(system.control) > 0 || refuse(system, kNoEntries);
}

std::string_view SettingsFormOf(const ControlEntry& entry) {
    if (entry.ControlType == "P") {
        return "CtrProp";
    }
    if (entry.ControlType == "O") {
        return "CtrOnOff";
    }
    if (entry.ControlType == "E") {
        return entry.isCardType(control::kMao) ? "CtrEqu" : "CtrEquD";
    }
    return {};
}

}  // namespace vtx

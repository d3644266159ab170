#pragma once

#include <string_view>

namespace vtx {

struct ControlParts;
struct ControlEntry;

// The check of control types. Proportional control ("P") drives analog
// outputs only and on/off control ("O") digital ones: a type the entry's
// port kind cannot take is refused with CONTROL 5 or 6 (kind 101) and
// ReplyFlag "Y". Equation control and no type suit every output.
bool ControlTypeAllowed(ControlParts& system, int entry, std::string_view type);

// Opening the control set-up needs an entry in use: otherwise CONTROL 4
// (kind 101), ReplyFlag "Y" and false.
bool ControlSetupOpens(ControlParts& system);

// The settings form of the entry's control type: "CtrProp", "CtrOnOff",
// "CtrEqu" for an analog (MAO-8) equation entry, "CtrEquD" for a digital
// one; empty without a type.
std::string_view SettingsFormOf(const ControlEntry& entry);

}  // namespace vtx

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// The cell checks of the control forms ("CtrEqu", "CtrEquD", "CtrOnOff",
// "CtrProp") and of the Control Operation Table ("CTRLIN"): the message to
// show (kind 101) for a refused text. The proportional control interval may
// not be shorter than the acquisition interval.
std::optional<std::string> CheckControlField(std::string_view checkSet, int field,
                                             const std::vector<std::string>& texts,
                                             int acquisitionInterval);

}  // namespace vtx

#pragma once

#include <string_view>

#include "acquisition/card_tables.h"
#include "config/general_settings.h"

namespace vtx {

// What the channel-use test says about a slot.
namespace channel_use {
inline constexpr int kInUse = -1;
inline constexpr int kNotInUse = 0;
inline constexpr int kTakenByExp16 = 1;  // DAS-8 card 1 only
}  // namespace channel_use

// Whether a point slot is in use, from the per-card settings and the EXP-16
// count alone; the hardware is never asked. `code` is the card type code
// ("DAS", "DSI", "DSC", "EXP", "PIO", "CTM", "MTH", "RES") and `slot` the
// channel as that code numbers it (DSI 1..7, DSC 1..2). A card the tables do
// not hold and an unknown code give kNotInUse.
int ChannelUse(const CardTables& tables, const GeneralSettings& settings, std::string_view code,
               int card, int slot);

// The same for output k of MAO-8 board `board`: in use from its start output
// to its end output.
int Mao8OutputUse(const CardTables& tables, int board, int output);

// The marker written instead of a value: "NA" for a slot not in use, "EXP"
// for a DAS-8 slot an EXP-16 takes; "" for a slot whose value is shown.
std::string_view ChannelMarker(int use);

}  // namespace vtx

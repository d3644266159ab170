#pragma once

namespace vtx {

struct FormsParts;

// Which live table: the present values of Display, Real Time, Table, or the
// newest stored record of Display, Storage ("Present Data Display").
enum class LiveSource { RealTime, NewestRecord };

struct LiveTableChoice {
    int cardType = 0;  // 1..7
    int card = 0;      // 0 with the resultants
    LiveSource source = LiveSource::RealTime;
};

// Shows the card's live table until Esc: its library screen and form, the
// title and card number, the values of every completed cycle that may be
// shown (F10 switches between instant and full values at the next refresh),
// Ctrl+O the offset editor of an analog card. False when the screen is
// missing or the newest record has no index (both reported).
bool RunLiveTable(FormsParts& system, const LiveTableChoice& choice);

}  // namespace vtx

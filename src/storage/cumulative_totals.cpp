#include "storage/cumulative_totals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "storage/record_text.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The characters before the exponent letter of a number text, npos for the
// plain form.
std::size_t exponentAt(const std::string& text) {
    return text.find_first_of("ED");
}

// Characters between the point and the exponent letter; without a point,
// the exponent letter's position from 1, less one.
std::size_t decimalsOf(const std::string& text, std::size_t exponent) {
    const std::size_t point = text.find('.');
    return point == std::string::npos || point > exponent ? exponent : exponent - point - 1;
}

bool sameMagnitude(const std::string& a, const std::string& b) {
    double left = 0.0;
    double right = 0.0;
    return ReadStoredNumber(a, left) && ReadStoredNumber(b, right) &&
           std::fabs(left) == std::fabs(right);
}

// The shorter text with the longer one's digits after its own.
void alignText(std::string& shorter, const std::string& longer, std::size_t kept) {
    if (sameMagnitude(shorter.substr(0, kept), longer.substr(0, kept))) {
        shorter = shorter.substr(0, kept) + longer.substr(kept);
    }
}

float readBack(const std::string& text, float was) {
    double value = 0.0;
    return ReadStoredNumber(text, value) ? static_cast<float>(value) : was;
}

}  // namespace

void CumulativeTotals::reset(int channels) {
    totals.assign(static_cast<std::size_t>(channels), 0.0F);
    frozen.assign(static_cast<std::size_t>(channels), false);
}

void CumulativeTotals::restart() {
    std::fill(totals.begin(), totals.end(), 0.0F);
}

void AlignForAddition(float& total, float& value) {
    std::string totalText = Str(total);
    std::string valueText = Str(value);
    const std::size_t totalExponent = exponentAt(totalText);
    const std::size_t valueExponent = exponentAt(valueText);
    if (totalExponent == std::string::npos || valueExponent == std::string::npos) {
        return;
    }
    const std::size_t totalDecimals = decimalsOf(totalText, totalExponent);
    const std::size_t valueDecimals = decimalsOf(valueText, valueExponent);
    if (totalDecimals == 0 || valueDecimals == 0 || totalDecimals == valueDecimals) {
        return;
    }
    if (valueDecimals < totalDecimals) {
        alignText(valueText, totalText, valueExponent);
    } else {
        alignText(totalText, valueText, totalExponent);
    }
    total = readBack(totalText, total);
    value = readBack(valueText, value);
}

void AddToTotal(Services& services, CumulativeTotals& totals, int channel, float value,
                int factor) {
    const auto index = static_cast<std::size_t>(channel - 1);
    if (index >= totals.totals.size() || totals.frozen[index]) {
        return;
    }
    float total = totals.totals[index];
    AlignForAddition(total, value);
    const double sum = static_cast<double>(total) + factor * static_cast<double>(value);
    if (std::fabs(sum) > kTotalLimit) {
        totals.frozen[index] = true;
        totals.totals[index] = 0.0F;
        ShowMessage(services,
                    MessageText(MessageModule::Display, 10) + TrimBoth(StrInt(channel)) +
                        MessageText(MessageModule::Display, 11) +
                        MessageText(MessageModule::Display, 12),
                    message_kind::kNotice);
        return;
    }
    totals.totals[index] = static_cast<float>(sum);
}

}  // namespace vtx

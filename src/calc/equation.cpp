#include "calc/equation.h"

#include <algorithm>
#include <optional>

#include "calc/equation_number.h"
#include "calc/equation_symbols.h"
#include "calc/functions.h"
#include "calc/value_reference.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {
namespace {

// The equation's text ends with this control character when a form field
// was left by its key; it is no part of the equation.
constexpr char kFieldEndMark = 20;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char CharBefore(std::string_view text, std::size_t at) {
    return at > 0 ? text[at - 1] : '\0';
}
char CharAt(std::string_view text, std::size_t at) {
    return at < text.size() ? text[at] : '\0';
}

std::string ConstantText(const NamedConstant& constant, int today) {
    if (!constant.text.empty()) {
        return std::string(constant.text);
    }
    return TrimBoth(StrInt(today));
}

// A named constant must stand apart from names: no letter or "@" before it,
// no letter or "(" after it.
bool ReplaceConstants(std::string& text, int today) {
    for (const NamedConstant& constant : kNamedConstants) {
        const std::string replacement = ConstantText(constant, today);
        std::size_t at = text.find(constant.name);
        while (at != std::string::npos) {
            const char before = CharBefore(text, at);
            const char after = CharAt(text, at + constant.name.size());
            if (IsLetter(before) || before == '@' || IsLetter(after) || after == '(') {
                return false;
            }
            text.replace(at, constant.name.size(), replacement);
            at = text.find(constant.name, at + replacement.size());
        }
    }
    return true;
}

void MarkInternalAnd(std::string& text) {
    for (auto at = text.find(kSourceAnd); at != std::string::npos;
         at = text.find(kSourceAnd, at + kSourceAnd.size())) {
        text[at + kSourceAnd.size() - 1] = kInternalAnd.back();
    }
}

bool ValueReferencesHold(std::string_view text) {
    for (auto open = text.find('['); open != std::string_view::npos;
         open = text.find('[', open + 1)) {
        const auto close = text.find(']', open + 1);
        if (close == std::string_view::npos ||
            CheckValueReference(text.substr(open + 1, close - open - 1)) != 'Y') {
            return false;
        }
    }
    return true;
}

bool BracesFollowEnthalpyNames(std::string_view text) {
    for (auto open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        if (open < kEnthalpyEnglish.size()) {
            return false;
        }
        const std::string_view name = text.substr(open - kEnthalpyEnglish.size(), 3);
        if (name != kEnthalpyEnglish && name != kEnthalpySi) {
            return false;
        }
    }
    return true;
}

// Function calls counted in slot order; an occurrence inside a longer name
// does not count. None when a counted name is not followed by "(".
std::optional<int> CountFunctionCalls(std::string_view text) {
    int count = 0;
    for (int slot = 1; slot <= kFunctionCount; ++slot) {
        const std::string_view name = FunctionName(slot);
        for (auto at = text.find(name); at != std::string_view::npos;
             at = text.find(name, at + 1)) {
            const char before = CharBefore(text, at);
            const char after = CharAt(text, at + name.size());
            if (IsLetter(before) || before == '@' || IsLetter(after)) {
                continue;
            }
            if (after != '(') {
                return std::nullopt;
            }
            ++count;
        }
    }
    return count;
}

char Flag(bool set) {
    return set ? 'Y' : 'N';
}

NormalisedEquation Failed(std::string_view text, int status) {
    return {"%" + std::string(text), status};
}

}  // namespace

NormalisedEquation NormaliseEquation(std::string_view source, int today) {
    std::string text = RemoveBlanksOutsideQuotes(source);
    if (IsPlainNumber(text)) {
        return {text + std::string(kPlainNumberTrailer), equation_status::kGood};
    }
    std::string trailer(kTrailerLength, ' ');
    trailer[kTrailerPlainNumber - 1] = 'N';
    if (!ReplaceConstants(text, today)) {
        return Failed(text, equation_status::kConstantOperator);
    }
    text = UCase(text);
    MarkInternalAnd(text);
    if (!text.empty() && text.back() == kFieldEndMark) {
        text.pop_back();
    }
    if (std::ranges::count(text, '(') != std::ranges::count(text, ')')) {
        return Failed(text, equation_status::kParentheses);
    }
    if (!ValueReferencesHold(text)) {
        return Failed(text, equation_status::kValueReference);
    }
    if (!BracesFollowEnthalpyNames(text)) {
        return Failed(text, equation_status::kUnknownFunction);
    }
    if (std::ranges::count(text, '{') != std::ranges::count(text, '}')) {
        return Failed(text, equation_status::kBraces);
    }
    const std::optional<int> calls = CountFunctionCalls(text);
    if (!calls) {
        return Failed(text, equation_status::kFunctionParentheses);
    }
    trailer[kTrailerFunctionCount - 1] = std::to_string(*calls).front();
    trailer[kTrailerMultiplicative - 1] = Flag(text.find_first_of("*/\\") != std::string::npos);
    trailer[kTrailerAdditive - 1] = Flag(text.find_first_of("+-") != std::string::npos);
    trailer[kTrailerComparison - 1] = Flag(text.find_first_of("<>=") != std::string::npos);
    return {text + trailer, equation_status::kGood};
}

}  // namespace vtx

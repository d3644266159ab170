#include "support/strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/number_text.h"

namespace vtx {
namespace {

constexpr char kBlank = ' ';
constexpr char kNul = '\0';
constexpr char kWildcard = '?';
constexpr int kBitCount = 16;

// 0! to 170!, each the double nearest the exact value.
// clang-format off
constexpr std::array<double, 171> kFactorials = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0, 355687428096000.0,
    6402373705728000.0, 1.21645100408832e+17, 2.43290200817664e+18, 5.109094217170944e+19,
    1.1240007277776077e+21, 2.585201673888498e+22, 6.204484017332394e+23, 1.5511210043330986e+25,
    4.0329146112660565e+26, 1.0888869450418352e+28, 3.0488834461171387e+29, 8.841761993739702e+30,
    2.6525285981219107e+32, 8.222838654177922e+33, 2.631308369336935e+35, 8.683317618811886e+36,
    2.9523279903960416e+38, 1.0333147966386145e+40, 3.7199332678990125e+41, 1.3763753091226346e+43,
    5.230226174666011e+44, 2.0397882081197444e+46, 8.159152832478977e+47, 3.345252661316381e+49,
    1.40500611775288e+51, 6.041526306337383e+52, 2.658271574788449e+54, 1.1962222086548019e+56,
    5.502622159812089e+57, 2.5862324151116818e+59, 1.2413915592536073e+61, 6.082818640342675e+62,
    3.0414093201713376e+64, 1.5511187532873822e+66, 8.065817517094388e+67, 4.2748832840600255e+69,
    2.308436973392414e+71, 1.2696403353658276e+73, 7.109985878048635e+74, 4.0526919504877214e+76,
    2.3505613312828785e+78, 1.3868311854568984e+80, 8.32098711274139e+81, 5.075802138772248e+83,
    3.146997326038794e+85, 1.98260831540444e+87, 1.2688693218588417e+89, 8.247650592082472e+90,
    5.443449390774431e+92, 3.647111091818868e+94, 2.4800355424368305e+96, 1.711224524281413e+98,
    1.1978571669969892e+100, 8.504785885678623e+101, 6.1234458376886085e+103,
    4.4701154615126844e+105, 3.307885441519386e+107, 2.48091408113954e+109,
    1.8854947016660504e+111, 1.4518309202828587e+113, 1.1324281178206297e+115,
    8.946182130782976e+116, 7.156945704626381e+118, 5.797126020747368e+120, 4.753643337012842e+122,
    3.945523969720659e+124, 3.314240134565353e+126, 2.81710411438055e+128, 2.4227095383672734e+130,
    2.107757298379528e+132, 1.8548264225739844e+134, 1.650795516090846e+136,
    1.4857159644817615e+138, 1.352001527678403e+140, 1.2438414054641308e+142,
    1.1567725070816416e+144, 1.087366156656743e+146, 1.032997848823906e+148,
    9.916779348709496e+149, 9.619275968248212e+151, 9.426890448883248e+153, 9.332621544394415e+155,
    9.332621544394415e+157, 9.42594775983836e+159, 9.614466715035127e+161, 9.90290071648618e+163,
    1.0299016745145628e+166, 1.081396758240291e+168, 1.1462805637347084e+170,
    1.226520203196138e+172, 1.324641819451829e+174, 1.4438595832024937e+176,
    1.588245541522743e+178, 1.7629525510902446e+180, 1.974506857221074e+182,
    2.2311927486598138e+184, 2.5435597334721877e+186, 2.925093693493016e+188,
    3.393108684451898e+190, 3.969937160808721e+192, 4.684525849754291e+194, 5.574585761207606e+196,
    6.689502913449127e+198, 8.094298525273444e+200, 9.875044200833601e+202, 1.214630436702533e+205,
    1.506141741511141e+207, 1.882677176888926e+209, 2.372173242880047e+211,
    3.0126600184576594e+213, 3.856204823625804e+215, 4.974504222477287e+217,
    6.466855489220474e+219, 8.47158069087882e+221, 1.1182486511960043e+224,
    1.4872707060906857e+226, 1.9929427461615188e+228, 2.6904727073180504e+230,
    3.659042881952549e+232, 5.012888748274992e+234, 6.917786472619489e+236, 9.615723196941089e+238,
    1.3462012475717526e+241, 1.898143759076171e+243, 2.695364137888163e+245,
    3.854370717180073e+247, 5.5502938327393044e+249, 8.047926057471992e+251,
    1.1749972043909107e+254, 1.727245890454639e+256, 2.5563239178728654e+258,
    3.80892263763057e+260, 5.713383956445855e+262, 8.62720977423324e+264, 1.3113358856834524e+267,
    2.0063439050956823e+269, 3.0897696138473508e+271, 4.789142901463394e+273,
    7.471062926282894e+275, 1.1729568794264145e+278, 1.853271869493735e+280,
    2.9467022724950384e+282, 4.7147236359920616e+284, 7.590705053947219e+286,
    1.2296942187394494e+289, 2.0044015765453026e+291, 3.287218585534296e+293,
    5.423910666131589e+295, 9.003691705778438e+297, 1.503616514864999e+300,
    2.5260757449731984e+302, 4.269068009004705e+304, 7.257415615307999e+306
};
// clang-format on

bool IsPadding(char c) {
    return c == kBlank || c == kNul;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char UpperCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesAt(std::string_view text, std::size_t at, std::string_view pattern, bool ignoreCase) {
    if (at + pattern.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const char t = text[at + i];
        const bool same = ignoreCase ? UpperCase(p) == UpperCase(t) : p == t;
        if (p != kWildcard && !same) {
            return false;
        }
    }
    return true;
}

// The substring of 1-based positions [first, first + count) that lies inside the text.
std::string Slice(std::string_view text, long first, long count) {
    const long size = static_cast<long>(text.size());
    const long begin = std::max(first, 1L);
    const long end = std::min(first + std::max(count, 0L), size + 1);
    if (begin >= end) {
        return {};
    }
    return std::string(
        text.substr(static_cast<std::size_t>(begin - 1), static_cast<std::size_t>(end - begin)));
}

std::string WithThousands(const std::string& digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

struct Picture {
    bool plusSign = false;
    bool asteriskFill = false;
    bool dollar = false;
    bool thousands = false;
    bool point = false;
    int leftWidth = 0;  // places before the point: sign, currency and digits
    int decimals = 0;
    std::string_view trailing;
};

Picture ParsePicture(std::string_view text) {
    Picture picture;
    const auto take = [&text](std::string_view prefix) {
        if (!text.starts_with(prefix)) {
            return false;
        }
        text.remove_prefix(prefix.size());
        return true;
    };
    if (take("+")) {
        picture.plusSign = true;
        picture.leftWidth = 1;
    }
    if (take("**$")) {
        picture.asteriskFill = picture.dollar = true;
        picture.leftWidth += 3;
    } else if (take("**")) {
        picture.asteriskFill = true;
        picture.leftWidth += 2;
    } else if (take("$$")) {
        picture.dollar = true;
        picture.leftWidth += 2;
    }
    while (!text.empty() && (text.front() == '#' || text.front() == ',')) {
        picture.thousands = picture.thousands || text.front() == ',';
        ++picture.leftWidth;
        text.remove_prefix(1);
    }
    if (take(".")) {
        picture.point = true;
        while (take("#")) {
            ++picture.decimals;
        }
    }
    picture.trailing = text;
    return picture;
}

std::string FormatDigits(DecimalDigits number, const Picture& picture) {
    number = RoundAtPower(number, -picture.decimals);
    std::string integer;
    for (int power = std::max(number.exponent, 0); power >= 0; --power) {
        integer += number.digitAt(power);
    }
    if (picture.thousands) {
        integer = WithThousands(integer);
    }
    std::string sign;
    if (picture.plusSign) {
        sign = number.negative ? "-" : "+";
    } else if (number.negative) {
        sign = "-";
    }
    const std::string prefix = sign + (picture.dollar ? "$" : "");
    const auto width = static_cast<std::size_t>(picture.leftWidth);
    std::string left = prefix + integer;
    if (left.size() > width && integer == "0") {
        left = prefix;
    }
    std::string right;
    if (picture.point) {
        right = ".";
        for (int power = -1; power >= -picture.decimals; --power) {
            right += number.digitAt(power);
        }
    }
    right += picture.trailing;
    if (left.size() > width) {
        return "%" + left + right;
    }
    return std::string(width - left.size(), picture.asteriskFill ? '*' : kBlank) + left + right;
}

// A value that is no number never fits a picture.
template <typename T>
std::string FormatValue(T value, std::string_view picture) {
    if (!std::isfinite(value)) {
        return "%" + TrimBoth(Str(value));
    }
    return FormatDigits(ShortestDigits(value), ParsePicture(picture));
}

}  // namespace

std::string TrimBoth(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsPadding);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsPadding).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string TrimRight(std::string_view text) {
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsPadding).base();
    return std::string(text.begin(), last);
}

int FirstCode(std::string_view text) {
    return text.empty() ? -1 : static_cast<unsigned char>(text.front());
}

std::string RemoveBlanksOutsideQuotes(std::string_view text) {
    std::string result;
    bool quoted = false;
    for (char c : text) {
        quoted = quoted != (c == '"');
        if (c != kBlank || quoted) {
            result += c;
        }
    }
    return result;
}

int CountMatches(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) {
        return 0;
    }
    int count = 0;
    std::size_t at = 0;
    while (at + pattern.size() <= text.size()) {
        if (MatchesAt(text, at, pattern, false)) {
            ++count;
            at += pattern.size();
        } else {
            ++at;
        }
    }
    return count;
}

int FindNoCase(std::string_view text, std::string_view pattern, int start) {
    if (pattern.empty() || pattern.size() > text.size()) {
        return 0;
    }
    const std::size_t last = text.size() - pattern.size();
    for (std::size_t at = static_cast<std::size_t>(std::max(start, 1) - 1); at <= last; ++at) {
        if (MatchesAt(text, at, pattern, true)) {
            return static_cast<int>(at) + 1;
        }
    }
    return 0;
}

int FindNoCaseBack(std::string_view text, std::string_view pattern, int start) {
    if (pattern.empty() || pattern.size() > text.size() || start == 0) {
        return 0;
    }
    const int lastStart = static_cast<int>(text.size() - pattern.size()) + 1;
    for (int position = start < 0 ? lastStart : std::min(start, lastStart); position >= 1;
         --position) {
        if (MatchesAt(text, static_cast<std::size_t>(position - 1), pattern, true)) {
            return position;
        }
    }
    return 0;
}

int FirstNotInSet(std::string_view text, std::string_view set, int start) {
    for (std::size_t at = static_cast<std::size_t>(std::max(start, 1) - 1); at < text.size();
         ++at) {
        if (set.find(text[at]) == std::string_view::npos) {
            return static_cast<int>(at) + 1;
        }
    }
    return 0;
}

int ClosingParen(std::string_view text) {
    const auto open = text.find('(');
    if (open == std::string_view::npos) {
        return 0;
    }
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '(') {
            ++depth;
        } else if (text[at] == ')' && --depth == 0) {
            return static_cast<int>(at) + 1;
        }
    }
    return 0;
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string result(text);
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

std::string CapitaliseWords(std::string_view text) {
    std::string result(text);
    for (std::size_t at = 0; at < result.size(); ++at) {
        if (at == 0 || result[at - 1] == kBlank) {
            result[at] = UpperCase(result[at]);
        }
    }
    return result;
}

std::string CleanNumber(std::string_view text) {
    std::string result;
    bool minusKept = false;
    bool pointKept = false;
    for (char c : text) {
        if (c == '-' && !minusKept) {
            minusKept = true;
            result += c;
        } else if (c == '.' && !pointKept) {
            pointKept = true;
            result += c;
        } else if (IsDigit(c)) {
            result += c;
        }
    }
    return result;
}

long DigitsToLong(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t magnitude = 0;
    bool negative = false;
    bool signAllowed = true;
    for (char c : text) {
        if (c == kBlank) {
            continue;
        }
        if (signAllowed && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (IsDigit(c)) {
            magnitude = std::min(magnitude * 10 + (c - '0'), kMax + 1);
        } else {
            break;
        }
        signAllowed = false;
    }
    return static_cast<long>(std::clamp(negative ? -magnitude : magnitude, kMin, kMax));
}

std::string FormatNumber(double value, std::string_view picture) {
    return FormatValue(value, picture);
}

std::string FormatNumber(float value, std::string_view picture) {
    return FormatValue(value, picture);
}

int BitsToInt(std::string_view bits) {
    if (bits.size() > kBitCount) {
        return 0;
    }
    std::uint16_t value = 0;
    for (char c : bits) {
        value = static_cast<std::uint16_t>((value << 1) | (c == '1' ? 1 : 0));
    }
    return static_cast<std::int16_t>(value);
}

std::string IntToBits(int value) {
    std::string bits(kBitCount, '0');
    for (int bit = 0; bit < kBitCount; ++bit) {
        if ((static_cast<unsigned>(value) >> bit) & 1U) {
            bits[static_cast<std::size_t>(kBitCount - 1 - bit)] = '1';
        }
    }
    return bits;
}

double Factorial(int n) {
    if (n < 0 || n >= static_cast<int>(kFactorials.size())) {
        return 0.0;
    }
    return kFactorials[static_cast<std::size_t>(n)];
}

int MaxInt(int a, int b) {
    return std::max(a, b);
}

int MinInt(int a, int b) {
    return std::min(a, b);
}

std::string PadRight(std::string_view text, int width) {
    std::string result = Left(text, width);
    result.resize(static_cast<std::size_t>(std::max(width, 0)), kBlank);
    return result;
}

std::string Left(std::string_view text, int count) {
    return Slice(text, 1, count);
}

std::string Right(std::string_view text, int count) {
    const long size = static_cast<long>(text.size());
    const long kept = std::clamp(static_cast<long>(count), 0L, size);
    return Slice(text, size - kept + 1, kept);
}

std::string Mid(std::string_view text, int start, int count) {
    return Slice(text, start, count);
}

std::string Mid(std::string_view text, int start) {
    return Slice(text, start, static_cast<long>(text.size()) - start + 1);
}

std::string UCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperCase);
    return result;
}

std::string LCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), LowerCase);
    return result;
}

}  // namespace vtx

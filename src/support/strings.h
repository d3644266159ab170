#pragma once

#include <string>
#include <string_view>

namespace vtx {

// Texts are CP437 bytes. Positions are 1-based as the operator counts them;
// 0 means "not found". Only the letters a..z and A..Z change case.

// Blanks and NUL bytes are trimmed: fixed-width fields are padded with either.
std::string TrimBoth(std::string_view text);
std::string TrimRight(std::string_view text);

// The code of the first character (0..255), -1 for an empty text.
int FirstCode(std::string_view text);

std::string RemoveBlanksOutsideQuotes(std::string_view text);

// Non-overlapping occurrences; "?" in the pattern matches any character. An
// empty pattern matches nothing.
int CountMatches(std::string_view text, std::string_view pattern);

// Case-insensitive search with "?" matching any character; an empty pattern
// is never found. FindNoCase looks for a match beginning at start or later,
// FindNoCaseBack for the last one beginning at start or earlier (-1 = from the
// end of the text).
int FindNoCase(std::string_view text, std::string_view pattern, int start = 1);
int FindNoCaseBack(std::string_view text, std::string_view pattern, int start = -1);

// The first character from start on that is not one of set; 0 when there is none.
int FirstNotInSet(std::string_view text, std::string_view set, int start = 1);

// The ")" that closes the first "(", 0 when there is no "(" or it stays open.
int ClosingParen(std::string_view text);

std::string ReplaceChar(std::string_view text, char from, char to);

// Upper-cases a letter a..z that stands first or right after a blank.
std::string CapitaliseWords(std::string_view text);

// Keeps the digits, the first "-" and the first ".".
std::string CleanNumber(std::string_view text);

// An optional sign and decimal digits, blanks skipped anywhere, up to the first
// other character. The program's long integers are 32 bits wide, so values
// beyond that range saturate at -2147483648 / 2147483647.
long DigitsToLong(std::string_view text);

// Print-using picture: "#" digit places, "." the decimal point, "," anywhere
// before the point for thousands separators, a leading "+" for a sign place
// that always shows "+" or "-", "$$" a floating "$", "**" asterisk fill
// ("**$" both). Without "+", a negative value needs a digit place for its
// "-". A "0" before the point shows when there is room. Digits beyond the
// picture round half up; text after the field is copied as it stands. A value
// that does not fit is written in full after a "%" ("%123.46"), so a wrong
// figure is never shown.
std::string FormatNumber(double value, std::string_view picture);
std::string FormatNumber(float value, std::string_view picture);

// Up to 16 characters, the last one bit 0; "1" sets a bit, anything else
// clears it. The result is the signed 16-bit value (sixteen ones give -1);
// longer texts give 0.
int BitsToInt(std::string_view bits);
// The low 16 bits, most significant first.
std::string IntToBits(int value);

// n! for 0 <= n <= 170, 0 for any other n (171! exceeds the double range).
double Factorial(int n);

int MaxInt(int a, int b);
int MinInt(int a, int b);

// Fixed-width field text: cut to width or padded with blanks.
std::string PadRight(std::string_view text, int width);

// Substrings never fail: the result is the part of the asked range that lies
// inside the text, possibly empty. Mid(text, start) runs to the end.
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
std::string Mid(std::string_view text, int start, int count);
std::string Mid(std::string_view text, int start);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

}  // namespace vtx

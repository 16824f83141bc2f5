// Number texts and rounding, as the old run-time library behaves. Texts are windows-1250 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Blanks before the number; one optional sign; decimal digits, or hexadecimal after "$", "x",
// "X", "0x" or "0X"; nothing after the number; must fit 32 bits. Otherwise EConvertError
// "'%s' is not a valid integer value" with the whole text.
int32_t StrToInt(std::string_view text);
// Blanks around the number; optional sign; digits with the decimal separator; optional exponent.
// Digits are accumulated in extended precision and scaled by the exact power of ten, the result
// stored as a double. Otherwise EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);
// StrToFloat with "." or "," as the decimal separator, whatever the settings: for fixed columns of
// a data file, where no other reading of either is possible.
double StrToFloatPointOrComma(std::string_view text);
std::string IntToStr(int32_t value);
// General format, at most 15 significant digits, the decimal separator as set.
std::string FloatToStr(double value);
// Rounds to 10^digit: value / F, to the nearest integer with ties to even, times F, where F is the
// double nearest 10^digit; intermediate steps in extended precision, the result stored.
double RoundTo(double value, int digit);

// The decimal separator used for reading and writing numbers.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Reads the separator from the user's regional settings (LC_ALL, LC_NUMERIC, LANG); "." when they
// name none.
void ReadDecimalSeparatorFromLocale();

// To the nearest integer, an exact half to the even neighbour. EInvalidOp when the result does not
// fit 32 bits or the value is not a number.
int32_t Round(long double value);
// Toward zero; EInvalidOp when the result does not fit 32 bits or the value is not a number.
int32_t Trunc(long double value);
// a / b in extended precision: EZeroDivide for x/0, EInvalidOp for 0/0 or a NaN operand.
long double Divide(long double a, long double b);
// Stores an extended value as a double: EOverflow when it is out of the double range.
double StoreDouble(long double value);

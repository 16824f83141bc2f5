// Editing the transmitter file's lines: a line's coordinates rewritten where a transmitter was
// moved, a new line, an edited one, and the values the add and edit dialog shows and takes. All
// texts are windows-1250. A line is written only in the columns the reader cuts (data/vysilace.h):
// 1-12 the name, 13-24 north, 28-39 east, 50-53 the type code, 55 on the description; the other
// characters of an existing line are kept as they stand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "geo/souradnice.h"
#include "platform/rtl/exceptions.h"

// What the add and edit dialog shows and takes.
struct TUdajeVysilace {
  std::string nazev;  // positions 1-12: at most 12 characters, read without the blanks at its end
  TSouradnice sever, vychod;
  std::string typ;    // positions 50-53: 4 characters, the last a digit 1 to 9
  std::string popis;  // position 55 to the end
  bool operator==(const TUdajeVysilace&) const = default;
};

// The dialog's texts in the order over_udaje takes them.
enum class TPoleVysilace : uint8_t {
  nazev,
  sever_stupne,
  sever_minuty,
  sever_vteriny,
  vychod_stupne,
  vychod_minuty,
  vychod_vteriny,
  typ,
  popis,
};

// Values the file cannot take, with the field they are about, so that the dialog can show the
// message and put the cursor there.
class EUdajeVysilace : public Exception {
 public:
  EUdajeVysilace(TPoleVysilace pole, std::string message)
      : Exception(std::move(message)), pole(pole) {}
  TPoleVysilace pole;
};

// Rewrites the two coordinate fields (13-24 and 28-39) of a line as "DD?MM?SS.sss" (see
// text_souradnice): the line's own characters at positions 15, 18, 30 and 33 after the degrees
// and the minutes, and each field's own decimal separator ("." or ",") kept; a field without one
// takes the other field's, and the settings' (DecimalSeparator, "." unless it is ",") when neither
// has one. Every other character stays as it was. A line shorter than 39 characters is padded
// first: the degree sign (0xB0) and the apostrophe where the separators go, blanks elsewhere.
// Raises an Exception when a coordinate does not fit its field (text_souradnice).
std::string prepis_polohu(std::string_view radek, const TSouradnice& sever,
                          const TSouradnice& vychod);

// A new line in the file's format: the name padded to 12 characters, the north field, 3 blanks,
// the east field, 10 blanks, the type code, a blank, the description; the degree sign (0xB0) and
// the apostrophe as separators, `desetinny_oddelovac` before the decimals ("." unless it is ",").
// Raises EUdajeVysilace for values over_udaje would refuse.
std::string novy_radek(const TUdajeVysilace& u, char desetinny_oddelovac);

// An existing line with the dialog's values: the name (1-12, padded), the coordinates (as
// prepis_polohu writes them), the type code (50-53) and the description (55 on) replaced;
// positions 25-27, 40-49 and 54 kept, blanks where the line was shorter. Raises EUdajeVysilace
// for values over_udaje would refuse.
std::string uprav_radek(std::string_view radek, const TUdajeVysilace& u);

// The dialog's values of a line, to fill it in with: the name without the blanks at its end, the
// coordinates as the reader reads them (raising its conversion error for a bad one), the type
// code and the description as they stand (shorter, or empty, on a shorter line).
TUdajeVysilace udaje_radku(std::string_view radek);
// A line's name alone, as udaje_radku reads it: positions 1-12 without the blanks at its end.
std::string nazev_radku(std::string_view radek);

// The dialog's nine texts (in TPoleVysilace's order, windows-1250) checked and converted. Blanks
// around the numbers and at the end of the name and the type code do not count. Raises
// EUdajeVysilace naming the first field that is wrong: a name of more than 12 characters;
// degrees that are not a whole number from 0 to 89 north or from 0 to 99 east (the file has two
// digits for them); minutes not from 0 to 59; seconds not from 0 to below 60 with at most three
// decimals after "." or ","; a type code that is not 4 characters ending in a digit 1 to 9; a
// description that would make the line longer than the reader takes (kMaxLineLength); a control
// character, or a byte windows-1250 leaves undefined, in any text.
TUdajeVysilace over_udaje(const std::array<std::string, 9>& texty);

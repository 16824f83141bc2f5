/*
 * Checks transmitter values and writes them into the fixed columns of a file line. Dialog texts
 * enter through over_udaje, which trims, converts and checks them; novy_radek and uprav_radek
 * check the converted values again before they build anything, so values from elsewhere meet the
 * same limits. uprav_radek relies on prepis_polohu for the coordinates, and udaje_radku goes the
 * other way, cutting a line by the same columns. A refused value leaves as EUdajeVysilace with its
 * field. The functions share no changing state and return new values.
 */
#include "data/uprava_vysilacu.h"

#include <cstddef>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/textfile.h"

namespace {

constexpr size_t kDelkaNazvu = 12;
constexpr size_t kDelkaTypu = 4;
// Counted from 1 as Copy counts, so 54 characters stand before the description; hence the - 1
// wherever this serves as a length.
constexpr size_t kZacatekPopisu = 55;
constexpr char kZaStupni = '\xB0';  // the degree sign in windows-1250
constexpr char kZaMinutami = '\'';

// The reader takes these two before the decimals.
char desetinny(char oddelovac) { return oddelovac == ',' ? ',' : '.'; }

// The separator before the decimals in a coordinate field's seconds (characters 7-12), or 0.
char oddelovac_pole(std::string_view pole) {
  for (const char c : Copy(pole, 7, 6)) {
    if (c == '.' || c == ',') return c;
  }
  return 0;
}

// Blanks at the front stay, since they are part of a fixed column's text.
std::string bez_mezer_na_konci(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The result is a view into the argument, so the argument's characters must outlive it.
std::string_view bez_mezer(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Only lengthens: a text already longer than delka comes back whole, so callers that need an exact
// width must check or cut it themselves.
std::string doplnene(std::string_view text, size_t delka) {
  std::string s(text);
  if (s.size() < delka) s.resize(delka, ' ');
  return s;
}

// The messages are UTF-8 literals and the program's texts windows-1250, hence the conversion here.
[[noreturn]] void chyba(TPoleVysilace pole, const char* zprava_utf8) {
  throw EUdajeVysilace(pole, Utf8ToCp1250(zprava_utf8));
}

// A control character ends or breaks a line, or the file (Ctrl-Z); the five bytes windows-1250
// leaves undefined have no UTF-8 form that reads back, so a file kept in UTF-8 would stop being
// read as UTF-8.
bool zapsatelny(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, a letter above 0x7F is negative and would pass for a control character
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) {
      return false;
    }
  }
  return true;
}

void zkontroluj_znaky(TPoleVysilace pole, std::string_view text, const char* nazev_pole) {
  if (!zapsatelny(text)) {
    throw EUdajeVysilace(
        pole, Utf8ToCp1250(std::string(nazev_pole) +
                           " obsahuje řídicí znak nebo znak, který nelze zapsat."));
  }
}

bool cislice(char c) { return c >= '0' && c <= '9'; }

// One or two digits and nothing else; -1 otherwise.
int32_t cele_cislo(std::string_view text) {
  // Two digits at most keep n within 99. The -1 for anything else falls under the callers' test
  // for a value below 0.
  if (text.empty() || text.size() > 2) return -1;
  int32_t n = 0;
  for (const char c : text) {
    if (!cislice(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// What differs between north and east: the dialog fields to blame, the highest degree and the
// messages. The same checks then serve both axes.
struct TOsa {
  TPoleVysilace stupne, minuty, vteriny;
  int32_t nejvyssi_stupne;
  const char* zprava_stupne;
  const char* zprava_minuty;
  const char* zprava_vteriny;
};

const TOsa kSever{TPoleVysilace::sever_stupne, TPoleVysilace::sever_minuty,
                  TPoleVysilace::sever_vteriny, kNejvyssiStupneSeverne,
                  "Stupně severní šířky musí být celé číslo od 0 do 89.",
                  "Minuty severní šířky musí být celé číslo od 0 do 59.",
                  "Vteřiny severní šířky musí být číslo od 0 do 59,999 s nejvýše třemi "
                  "desetinnými místy."};
const TOsa kVychod{TPoleVysilace::vychod_stupne, TPoleVysilace::vychod_minuty,
                   TPoleVysilace::vychod_vteriny, kNejvyssiStupneVychodne,
                   "Stupně východní délky musí být celé číslo od 0 do 99.",
                   "Minuty východní délky musí být celé číslo od 0 do 59.",
                   "Vteřiny východní délky musí být číslo od 0 do 59,999 s nejvýše třemi "
                   "desetinnými místy."};

// Seconds as typed: one or two digits, then optionally "." or "," and at most three digits; read
// as the reader reads the seconds of a line.
double vteriny(std::string_view text, const TOsa& osa) {
  size_t i = 0;
  while (i < text.size() && cislice(text[i])) ++i;
  // i now counts the leading digits. For "59,999" it is 2, and 3 characters follow the separator.
  bool dobre = i >= 1 && i <= 2;
  if (dobre && i < text.size()) {
    dobre = text[i] == '.' || text[i] == ',';
    const size_t desetinna = text.size() - i - 1;
    for (size_t k = i + 1; k < text.size(); ++k) dobre = dobre && cislice(text[k]);
    dobre = dobre && desetinna <= 3;
  }
  if (!dobre) chyba(osa.vteriny, osa.zprava_vteriny);
  const double v = StrToFloatPointOrComma(text);
  // The shape test lets "60" to "99" through, so the range is checked on the converted value.
  if (!(v < 60)) chyba(osa.vteriny, osa.zprava_vteriny);
  return v;
}

// Degrees, minutes and seconds are converted and checked in this order, so the error names the
// first wrong one.
TSouradnice souradnice(const std::string& stupne, const std::string& minuty,
                       const std::string& vteriny_text, const TOsa& osa) {
  TSouradnice s{};
  s.stupne = cele_cislo(bez_mezer(stupne));
  if (s.stupne < 0 || s.stupne > osa.nejvyssi_stupne) chyba(osa.stupne, osa.zprava_stupne);
  s.minuty = cele_cislo(bez_mezer(minuty));
  if (s.minuty < 0 || s.minuty > 59) chyba(osa.minuty, osa.zprava_minuty);
  s.vteriny = vteriny(bez_mezer(vteriny_text), osa);
  return s;
}

// The seconds of a coordinate given as a value: what text_souradnice writes (thousandths, below
// a minute once rounded).
void zkontroluj_souradnici(const TSouradnice& s, const TOsa& osa) {
  if (s.stupne < 0 || s.stupne > osa.nejvyssi_stupne) chyba(osa.stupne, osa.zprava_stupne);
  if (s.minuty < 0 || s.minuty > 59) chyba(osa.minuty, osa.zprava_minuty);
  // Written as a negation so that NaN is refused too, and tested first so that Round gets only
  // values from 0 to below 60. 59.9996 rounds to 60000 thousandths and is refused, as it would be
  // written as 60.000; 59.9994 gives 59999 and passes.
  if (!(s.vteriny >= 0 && s.vteriny < 60) ||
      Round(static_cast<long double>(s.vteriny) * 1000) >= 60000) {
    chyba(osa.vteriny, osa.zprava_vteriny);
  }
}

void zkontroluj_nazev(std::string_view nazev) {
  zkontroluj_znaky(TPoleVysilace::nazev, nazev, "Název");
  if (nazev.size() > kDelkaNazvu) chyba(TPoleVysilace::nazev, "Název může mít nejvýše 12 znaků.");
}

void zkontroluj_typ(std::string_view typ) {
  zkontroluj_znaky(TPoleVysilace::typ, typ, "Kód typu");
  // The length comes first, because back() must not be called on an empty text. The last character
  // is the digit the reader converts to the profile number.
  if (typ.size() != kDelkaTypu || typ.back() < '1' || typ.back() > '9') {
    chyba(TPoleVysilace::typ, "Kód typu musí mít 4 znaky a končit číslicí 1 až 9.");
  }
}

void zkontroluj_popis(std::string_view popis) {
  zkontroluj_znaky(TPoleVysilace::popis, popis, "Popis");
  // The 54 characters before the description count towards the line's limit as well.
  if (popis.size() > kMaxLineLength - (kZacatekPopisu - 1)) {
    throw EUdajeVysilace(
        TPoleVysilace::popis,
        Utf8ToCp1250("Popis může mít nejvýše " +
                     std::to_string(kMaxLineLength - (kZacatekPopisu - 1)) + " znaků."));
  }
}

// The checks of over_udaje on values already converted, in the same order.
void zkontroluj(const TUdajeVysilace& u) {
  zkontroluj_nazev(u.nazev);
  zkontroluj_souradnici(u.sever, kSever);
  zkontroluj_souradnici(u.vychod, kVychod);
  zkontroluj_typ(u.typ);
  zkontroluj_popis(u.popis);
}

}  // namespace

std::string prepis_polohu(std::string_view radek, const TSouradnice& sever,
                          const TSouradnice& vychod) {
  std::string r(radek);
  // The next free position is the length plus 1. A line of 20 characters is filled from position
  // 21 to 39, gaining the separators at 30 and 33 and keeping its own at 15 and 18.
  for (size_t pozice = r.size() + 1; pozice <= 39; ++pozice) {
    r += pozice == 15 || pozice == 30   ? kZaStupni
         : pozice == 18 || pozice == 33 ? kZaMinutami
                                        : ' ';
  }
  char des_sever = oddelovac_pole(Copy(radek, 13, 12));
  char des_vychod = oddelovac_pole(Copy(radek, 28, 12));
  // After these two steps either both separators are set or neither is, so testing one of them is
  // enough for the settings' fallback.
  if (des_sever == 0) des_sever = des_vychod;
  if (des_vychod == 0) des_vychod = des_sever;
  if (des_sever == 0) des_sever = des_vychod = desetinny(DecimalSeparator());
  // Indexes count from 0: r[14] is position 15, r[17] position 18, r[29] position 30 and r[32]
  // position 33. The padding above guarantees that they exist.
  const std::string pole_sever = text_souradnice(sever, r[14], r[17], des_sever);
  const std::string pole_vychod = text_souradnice(vychod, r[29], r[32], des_vychod);
  // Each field is replaced by one of the same 12 characters' width, so the columns after it do not
  // move.
  r.replace(12, 12, pole_sever);
  r.replace(27, 12, pole_vychod);
  return r;
}

std::string novy_radek(const TUdajeVysilace& u, char desetinny_oddelovac) {
  // Checked before anything is built: a name over 12 characters would push every later column to
  // the right.
  zkontroluj(u);
  const char d = desetinny(desetinny_oddelovac);
  std::string r = doplnene(u.nazev, kDelkaNazvu);
  r += text_souradnice(u.sever, kZaStupni, kZaMinutami, d);
  r += "   ";
  r += text_souradnice(u.vychod, kZaStupni, kZaMinutami, d);
  // 12 + 12 + 3 + 12 + 10 makes 49 characters, so the type code starts at position 50 and, after
  // one blank, the description at 55.
  r += std::string(10, ' ');
  r += u.typ;
  r += ' ';
  r += u.popis;
  return r;
}

std::string uprav_radek(std::string_view radek, const TUdajeVysilace& u) {
  zkontroluj(u);
  // prepis_polohu guarantees only 39 characters; filling up to 54 keeps the replacements below
  // within the line.
  std::string r = doplnene(prepis_polohu(radek, u.sever, u.vychod), kZacatekPopisu - 1);
  r.replace(0, kDelkaNazvu, doplnene(u.nazev, kDelkaNazvu));
  r.replace(49, kDelkaTypu, u.typ);
  // Drops the old description, however long, before the new one is appended.
  r.resize(kZacatekPopisu - 1);
  r += u.popis;
  return r;
}

std::string nazev_radku(std::string_view radek) {
  return bez_mezer_na_konci(Copy(radek, 1, kDelkaNazvu));
}

// Cuts and converts without applying the dialog's limits, so a short line can give a type code
// that over_udaje would refuse.
TUdajeVysilace udaje_radku(std::string_view radek) {
  TUdajeVysilace u;
  u.nazev = nazev_radku(radek);
  u.sever = predelej_na_souradnice(Copy(radek, 13, 12));
  u.vychod = predelej_na_souradnice(Copy(radek, 28, 12));
  u.typ = std::string(Copy(radek, 50, kDelkaTypu));
  u.popis = std::string(Copy(radek, kZacatekPopisu));
  return u;
}

TUdajeVysilace over_udaje(const std::array<std::string, 9>& texty) {
  // The enumerator's value is the index, so the order of TPoleVysilace and of the nine texts must
  // stay the same.
  const auto text = [&](TPoleVysilace pole) -> const std::string& {
    return texty[static_cast<size_t>(pole)];
  };
  TUdajeVysilace u;
  // Trimmed before the check, so blanks typed after a 12-character name do not make it too long.
  u.nazev = bez_mezer_na_konci(text(TPoleVysilace::nazev));
  zkontroluj_nazev(u.nazev);
  // A number's own rule refuses a control character in it.
  u.sever = souradnice(text(TPoleVysilace::sever_stupne), text(TPoleVysilace::sever_minuty),
                       text(TPoleVysilace::sever_vteriny), kSever);
  u.vychod = souradnice(text(TPoleVysilace::vychod_stupne), text(TPoleVysilace::vychod_minuty),
                        text(TPoleVysilace::vychod_vteriny), kVychod);
  u.typ = bez_mezer_na_konci(text(TPoleVysilace::typ));
  zkontroluj_typ(u.typ);
  // The description is not trimmed: blanks at its end are written to the line and count towards
  // its length.
  u.popis = text(TPoleVysilace::popis);
  zkontroluj_popis(u.popis);
  return u;
}

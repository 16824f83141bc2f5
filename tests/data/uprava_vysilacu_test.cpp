/*
 * Checks the code that writes a transmitter into a line of fixed columns, mostly by reading the
 * line back and comparing. Counted from 0, the name takes 0 to 11, north 12 to 23, east 27 to 38,
 * the type code 49 to 52, and the description starts at 54. over_udaje turns the dialog's nine
 * texts into a TUdajeVysilace, novy_radek and uprav_radek put that into a line, and udaje_radku
 * gets it back; prepis_polohu replaces just the two coordinates. Refused values raise an
 * EUdajeVysilace that names the field. The settings' decimal separator is shared state, so tests
 * that depend on it hold a SeparatorGuard.
 */
#include "data/uprava_vysilacu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "tests/support/separator_guard.h"
#include "tests/support/station_files.h"

namespace {

// A line as the sample file has them: Czech letters in the columns nobody reads and in the
// description.
const std::string kRadek = TransmitterLine({"50", "02", "17.944"}, {"15", "46", "43.070"}, "GSM1",
                                           "Pardubice \x96 Pern\x9Aht\xFDnsk\xE9 n\xE1m\xECst\xED",
                                           {"BTS-001", "st\xF8" "echa"});

// The single-digit minutes and seconds are deliberate: 3 and 7.397 must come out as "03" and
// "07.397", so a writer that forgets the leading zeros fails. The name has 9 characters and needs
// 3 blanks to fill its column.
const TUdajeVysilace kUdaje{"Vys\xEDla\xE8 7", {50, 3, 7.397}, {15, 45, 21.969}, "LTE5",
                            "Polabiny \x96 sever"};

// Builds a coordinate as it stands in a line: 2 + 1 + 2 + 1 + 6 = 12 characters. Nothing is padded
// here, so the caller must pass two-digit degrees and minutes and six characters of seconds, such
// as "00.500".
std::string Field(std::string_view stupne, std::string_view minuty, std::string_view vteriny,
                  char za_stupni = '\xB0', char za_minutami = '\'') {
  return std::string(stupne) + za_stupni + std::string(minuty) + za_minutami +
         std::string(vteriny);
}

// The characters of `radek` outside the two coordinate fields, the line padded to 39 first.
std::string OutsideTheFields(std::string radek) {
  // substr throws when its start lies beyond the end, so substr(39) needs at least 39 characters.
  // The filler is '#' and not a blank, so that a missing character can't pass for a blank one.
  if (radek.size() < 39) radek.resize(39, '#');
  // Leaves the name (0 to 11), the gap between the fields (24 to 26) and everything from position
  // 39 on.
  return radek.substr(0, 12) + radek.substr(24, 3) + radek.substr(39);
}

// One line to rewrite, the settings it is rewritten under, and the two 12-character fields that
// must result. The new coordinates are the same for every case, so the fields differ in separators
// alone.
struct PrepisCase {
  const char* co;
  std::string radek;
  char nastaveni;  // the settings' decimal separator
  std::string sever_pole, vychod_pole;  // the fields expected
};

// Each separator is taken from the line where the line has one. A decimal separator missing from
// one field comes from the other field, then from the settings if that is a comma or a full stop,
// and otherwise it is a full stop.
TEST(PrepisPolohu, RewritesTheTwoFieldsAndKeepsEveryOtherCharacter) {
  // 0.5 must gain zeros on both sides to become "00.500", and 59.999 is the largest value with
  // three decimals, which must not round up to 60.
  const TSouradnice sever{49, 59, 0.5};
  const TSouradnice vychod{16, 0, 59.999};
  std::string carka = kRadek;
  std::replace(carka.begin(), carka.end(), '.', ',');
  // North starts at 12 and east at 27, so the signs after the degrees are at 14 and 29 and those
  // after the minutes at 17 and 32. All four are made different to show that neither field borrows
  // a sign from the other.
  std::string jine_oddelovace = kRadek;
  jine_oddelovace[14] = ':';
  jine_oddelovace[17] = ' ';
  jine_oddelovace[29] = 'd';
  jine_oddelovace[32] = '"';
  std::string smisene = kRadek;
  smisene[20] = ',';  // north with a comma, east with a full stop
  // Four blanks stand in for the separator and the decimals, so the fields keep their 12
  // characters and the columns after them don't shift.
  const std::string bez_desetin =
      TransmitterLine({"50", "02", "17    "}, {"15", "46", "43    "}, "GSM1", "x");
  const std::string jen_vychod_s_carkou =
      TransmitterLine({"50", "02", "17    "}, {"15", "46", "43,070"}, "GSM1", "x");
  // The cuts are chosen by position. The first 20 characters end just before the decimal separator
  // at 20, so both north signs survive and the settings decide on the comma. The first 31 include
  // the east sign at 29 but not the one at 32, which becomes the default.
  const std::vector<PrepisCase> cases = {
      {"the sample's line", kRadek, ',', Field("49", "59", "00.500"), Field("16", "00", "59.999")},
      {"commas", carka, '.', Field("49", "59", "00,500"), Field("16", "00", "59,999")},
      {"the line's own separators", jine_oddelovace, '.', Field("49", "59", "00.500", ':', ' '),
       Field("16", "00", "59.999", 'd', '"')},
      {"each field its own decimal separator", smisene, '.', Field("49", "59", "00,500"),
       Field("16", "00", "59.999")},
      {"no decimals: the settings' separator", bez_desetin, ',', Field("49", "59", "00,500"),
       Field("16", "00", "59,999")},
      {"no decimals, settings with another one: a full stop", bez_desetin, ';',
       Field("49", "59", "00.500"), Field("16", "00", "59.999")},
      {"one field without decimals takes the other's", jen_vychod_s_carkou, '.',
       Field("49", "59", "00,500"), Field("16", "00", "59,999")},
      {"a short line: padded, the default separators", "BTS", '.', Field("49", "59", "00.500"),
       Field("16", "00", "59.999")},
      {"an empty line", "", '.', Field("49", "59", "00.500"), Field("16", "00", "59.999")},
      {"a line cut in the north field keeps its separators", kRadek.substr(0, 20), ',',
       Field("49", "59", "00,500"), Field("16", "00", "59,999")},
      {"a line cut in the east field", jine_oddelovace.substr(0, 31), '.',
       Field("49", "59", "00.500", ':', ' '), Field("16", "00", "59.999", 'd', '\'')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    // Lives for one pass of the loop, so each case runs under its own settings.
    SeparatorGuard guard(c.nastaveni);
    const std::string r = prepis_polohu(c.radek, sever, vychod);
    // A line shorter than 39 grows to exactly 39, the end of the east field, and a longer one
    // keeps its length. It is an ASSERT because the substr calls below need those characters.
    ASSERT_EQ(r.size(), std::max<size_t>(c.radek.size(), 39));
    EXPECT_EQ(r.substr(12, 12), c.sever_pole);
    EXPECT_EQ(r.substr(27, 12), c.vychod_pole);
    std::string cekany = c.radek;
    // The size before the append is the index of the character being added, so 14 and 29 get the
    // degree sign, 17 and 32 the minute sign, and the rest blanks. "BTS" thus gets blanks from 3
    // to 13 and a degree sign at 14.
    while (cekany.size() < 39) cekany += cekany.size() == 14 || cekany.size() == 29 ? '\xB0'
                                         : cekany.size() == 17 || cekany.size() == 32 ? '\''
                                                                                      : ' ';
    EXPECT_EQ(OutsideTheFields(r), OutsideTheFields(cekany));
    // Compares the numbers exactly, without a tolerance: what was written with three decimals must
    // be read as the same double.
    const TUdajeVysilace u = udaje_radku(r);
    EXPECT_EQ(u.sever, sever);
    EXPECT_EQ(u.vychod, vychod);
  }
  // A coordinate the field cannot hold changes nothing: it raises.
  EXPECT_THROW(prepis_polohu(kRadek, {100, 0, 0.0}, vychod), Exception);
  EXPECT_THROW(prepis_polohu(kRadek, sever, {16, 60, 0.0}), Exception);
}

TEST(NovyRadek, WritesTheFilesColumns) {
  SeparatorGuard guard(',');  // the separator is the one given, not the settings'
  EXPECT_EQ(novy_radek(kUdaje, '.'),
            "Vys\xEDla\xE8 7   " + Field("50", "03", "07.397") + "   " +
                Field("15", "45", "21.969") + "          LTE5 Polabiny \x96 sever");
  // 27 characters from position 12 take in both fields and the three blanks between them: 12 + 3 +
  // 12.
  EXPECT_EQ(novy_radek(kUdaje, ',').substr(12, 27),
            Field("50", "03", "07,397") + "   " + Field("15", "45", "21,969"));
  // A separator that is neither a full stop nor a comma falls back to a full stop, although the
  // settings have a comma here.
  EXPECT_EQ(novy_radek(kUdaje, ';'), novy_radek(kUdaje, '.'));
  // What the reader makes of it: the values back, the list's entry, the type and its profile.
  const std::string r = novy_radek(kUdaje, ',');
  EXPECT_EQ(udaje_radku(r), kUdaje);
  // The list's entry joins the description directly to the east field, without the columns in
  // between and without a blank.
  EXPECT_EQ(polozka_seznamu(r),
            Field("50", "03", "07,397") + "   " + Field("15", "45", "21,969") +
                "Polabiny \x96 sever");
  EXPECT_EQ(typ_vysilace(r), "LTE5");
  EXPECT_EQ(profil_vysilace(typ_vysilace(r)), 5);
  // A name of the full 12 characters, an empty name, an empty description.
  for (const std::string nazev : {"ABCDEFGHIJKL", ""}) {
    TUdajeVysilace u = kUdaje;
    u.nazev = nazev;
    u.popis.clear();
    const std::string radek = novy_radek(u, '.');
    // With no description the line still runs through the blank at 53: 12 + 12 + 3 + 12 + 10 + 4 +
    // 1 = 54. The 12-character name touches the degrees, so the reader must split by position and
    // not by blanks.
    EXPECT_EQ(radek.size(), 54u);
    EXPECT_EQ(udaje_radku(radek), u);
  }
}

// Unlike novy_radek, this is given no separator: the full stops expected below are those of the
// old line. "střecha" with its three blanks at 39 to 48 is not among the dialog's values and must
// survive.
TEST(UpravRadek, ReplacesTheDialogsColumnsAndKeepsTheOthers) {
  const std::string r = uprav_radek(kRadek, kUdaje);
  EXPECT_EQ(r, "Vys\xEDla\xE8 7   " + Field("50", "03", "07.397") + "   " +
                   Field("15", "45", "21.969") + "st\xF8" "echa   LTE5 Polabiny \x96 sever");
  EXPECT_EQ(r.substr(24, 3), kRadek.substr(24, 3));
  EXPECT_EQ(r.substr(39, 10), kRadek.substr(39, 10));
  // The characters nobody reads stay, position 54 too; a short line gets blanks.
  std::string zvlastni = kRadek;
  zvlastni[24] = 'a';
  zvlastni[53] = '|';
  EXPECT_EQ(uprav_radek(zvlastni, kUdaje).substr(24, 3), "a  ");
  EXPECT_EQ(uprav_radek(zvlastni, kUdaje)[53], '|');
  EXPECT_EQ(uprav_radek("BTS", kUdaje), novy_radek(kUdaje, '.'));
  // Invalid values change nothing: they raise, naming the field.
  TUdajeVysilace spatne = kUdaje;
  // The code has the right length, but its last character must be a digit from 1 to 9.
  spatne.typ = "LTE0";
  try {
    uprav_radek(kRadek, spatne);
    ADD_FAILURE() << "written";
  } catch (const EUdajeVysilace& e) {
    EXPECT_EQ(e.pole, TPoleVysilace::typ);
  }
}

// The dialog's round trip: any line, any valid values, read back as the values.
TEST(UpravRadek, TheValuesReadBackFromAnyLine) {
  std::string carka = kRadek;
  std::replace(carka.begin(), carka.end(), '.', ',');
  // The cuts end in the north field, in the columns kept from 39 to 48, right after the type code
  // (53) and right before the description (54). The line with 300 extra characters shows that a
  // long old description leaves no tail behind a short new one.
  const std::vector<std::string> radky = {kRadek, carka, "", "BTS", kRadek.substr(0, 20),
                                          kRadek.substr(0, 45), kRadek.substr(0, 53),
                                          kRadek.substr(0, 54), kRadek + std::string(300, 'x')};
  std::vector<TUdajeVysilace> udaje = {kUdaje};
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937 nahoda(7);
  // Degrees stop at 89, the limit for north, as the same range serves both coordinates. Seconds
  // are drawn as whole thousandths, 0 to 59999, so none has more decimals than the field can hold.
  std::uniform_int_distribution<int32_t> stupne(0, 89), minuty(0, 59), tisiciny(0, 59999);
  for (int n = 0; n < 500; ++n) {
    TUdajeVysilace u = kUdaje;
    for (TSouradnice* s : {&u.sever, &u.vychod}) {
      // Through the dialog's texts, as the user would give them.
      s->stupne = stupne(nahoda);
      s->minuty = minuty(nahoda);
      const int32_t t = tisiciny(nahoda);
      // Adding 1000 and dropping the first digit keeps the zeros of the decimals: 7042 gives "7",
      // then 1042 and "042", so "7.042". Taking the double from the parsed text, and not from a
      // division, lets the comparison below be exact. The other eight texts are just valid
      // fillers.
      s->vteriny = over_udaje({"x", "1", "1", std::to_string(t / 1000) + "." +
                                                  std::to_string(1000 + t % 1000).substr(1),
                               "1", "1", "1", "GSM1", ""})
                       .sever.vteriny;
    }
    // Lengths run from 0 to the full 12, so the empty name and the one without a trailing blank
    // both occur.
    u.nazev = std::string(static_cast<size_t>(n % 13), static_cast<char>('A' + n % 26));
    u.popis = std::string(static_cast<size_t>(n % 7), '\xE8');
    udaje.push_back(u);
  }
  for (const std::string& r : radky) {
    for (const TUdajeVysilace& u : udaje) {
      // Stops at the first mismatch, so one fault doesn't report thousands of times: 9 lines with
      // 501 sets of values each.
      ASSERT_EQ(udaje_radku(uprav_radek(r, u)), u) << r << " / " << u.nazev;
    }
  }
}

TEST(UdajeRadku, ReadsTheColumnsAsTheReaderDoes) {
  const TUdajeVysilace u = udaje_radku(kRadek);
  EXPECT_EQ(u.nazev, "BTS-001");
  EXPECT_EQ(u.sever, (TSouradnice{50, 2, 17.944}));
  EXPECT_EQ(u.vychod, (TSouradnice{15, 46, 43.07}));
  EXPECT_EQ(u.typ, "GSM1");
  EXPECT_EQ(u.popis, "Pardubice \x96 Pern\x9Aht\xFDnsk\xE9 n\xE1m\xECst\xED");
  // A line ending inside the type code.
  const TUdajeVysilace kratky = udaje_radku(kRadek.substr(0, 51));
  // The type column starts at 49, so a line of 51 characters holds two of its four. Missing
  // columns are read as short or empty text and raise nothing.
  EXPECT_EQ(kratky.typ, "GS");
  EXPECT_EQ(kratky.popis, "");
  // A bad coordinate raises the reader's conversion error.
  try {
    udaje_radku(TransmitterLine({"50", "02", "17.944"}, {"15", "46", "0x.000"}, "GSM1"));
    ADD_FAILURE() << "read";
  } catch (const EConvertError& e) {
    // The message quotes the whole six-character seconds column, not just the part that can't be
    // read.
    EXPECT_EQ(e.Message(), "'0x.000' is not a valid floating point value");
  }
}

struct OverCase {
  // In the order of TPoleVysilace, whose values serve as indices here: name, north degrees,
  // minutes and seconds, the same for east, type, description. Reordering the enumeration without
  // the texts would make the cases test the wrong fields.
  std::array<std::string, 9> texty;
  TPoleVysilace pole;  // the field refused; unused when `zprava` is empty
  std::string zprava;  // UTF-8; empty when accepted
};

TEST(OverUdaje, ChecksAndConvertsTheDialogsTexts) {
  // One field of seconds has a full stop and the other a comma; both are accepted in the same
  // call, whatever the other holds.
  const std::array<std::string, 9> dobre = {"Vys\xEDla\xE8 7", "50", "3", "7.397", "15",
                                            "45",          "21,969", "LTE5", "Polabiny \x96 sever"};
  const TUdajeVysilace u = over_udaje(dobre);
  EXPECT_EQ(u, kUdaje);
  // Blanks around numbers and after the name and the type code do not count.
  EXPECT_EQ(over_udaje({"Vys\xEDla\xE8 7   ", " 50 ", "3", " 7.397", "15", "45 ", "21,969 ",
                        "LTE5  ", "Polabiny \x96 sever"}),
            kUdaje);
  // Replaces a single text in a copy of the valid set, so a refusal can come from that field
  // alone.
  const auto s = [&](TPoleVysilace pole, std::string text) {
    std::array<std::string, 9> t = dobre;
    t[static_cast<size_t>(pole)] = std::move(text);
    return t;
  };
  using P = TPoleVysilace;
  const std::string vteriny_s = "Vteřiny severní šířky musí být číslo od 0 do 59,999 s nejvýše "
                                "třemi desetinnými místy.";
  const std::string kod = "Kód typu musí mít 4 znaky a končit číslicí 1 až 9.";
  // Most cases sit at a limit or one step past it. "050" is refused although its value is in
  // range, and "5." is accepted while ".5" is not. "   1" is a valid type because only blanks at
  // the end are dropped. The description starts at 54, so at kMaxLineLength - 54 characters the
  // line is exactly as long as allowed.
  const std::vector<OverCase> cases = {
      {s(P::nazev, "ABCDEFGHIJKL"), P::nazev, ""},
      {s(P::nazev, ""), P::nazev, ""},
      {s(P::nazev, "ABCDEFGHIJKLM"), P::nazev, "Název může mít nejvýše 12 znaků."},
      {s(P::nazev, "AB\tC"), P::nazev, "Název obsahuje řídicí znak nebo znak, který nelze zapsat."},
      {s(P::nazev, "AB\x81"), P::nazev,
       "Název obsahuje řídicí znak nebo znak, který nelze zapsat."},
      {s(P::sever_stupne, "0"), P::sever_stupne, ""},
      {s(P::sever_stupne, "89"), P::sever_stupne, ""},
      {s(P::sever_stupne, "90"), P::sever_stupne,
       "Stupně severní šířky musí být celé číslo od 0 do 89."},
      {s(P::sever_stupne, "-1"), P::sever_stupne,
       "Stupně severní šířky musí být celé číslo od 0 do 89."},
      {s(P::sever_stupne, ""), P::sever_stupne,
       "Stupně severní šířky musí být celé číslo od 0 do 89."},
      {s(P::sever_stupne, "050"), P::sever_stupne,
       "Stupně severní šířky musí být celé číslo od 0 do 89."},
      {s(P::sever_stupne, "5\n"), P::sever_stupne,
       "Stupně severní šířky musí být celé číslo od 0 do 89."},
      {s(P::vychod_stupne, "99"), P::vychod_stupne, ""},
      {s(P::vychod_stupne, "100"), P::vychod_stupne,
       "Stupně východní délky musí být celé číslo od 0 do 99."},
      {s(P::vychod_stupne, "1e1"), P::vychod_stupne,
       "Stupně východní délky musí být celé číslo od 0 do 99."},
      {s(P::sever_minuty, "59"), P::sever_minuty, ""},
      {s(P::sever_minuty, "60"), P::sever_minuty,
       "Minuty severní šířky musí být celé číslo od 0 do 59."},
      {s(P::sever_minuty, "1.5"), P::sever_minuty,
       "Minuty severní šířky musí být celé číslo od 0 do 59."},
      {s(P::vychod_minuty, "+5"), P::vychod_minuty,
       "Minuty východní délky musí být celé číslo od 0 do 59."},
      {s(P::sever_vteriny, "0"), P::sever_vteriny, ""},
      {s(P::sever_vteriny, "59.999"), P::sever_vteriny, ""},
      {s(P::sever_vteriny, "5."), P::sever_vteriny, ""},
      {s(P::sever_vteriny, "60"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, "59.9999"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, ".5"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, "1,2.3"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, "1e1"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, "-1"), P::sever_vteriny, vteriny_s},
      {s(P::sever_vteriny, ""), P::sever_vteriny, vteriny_s},
      {s(P::vychod_vteriny, "100"), P::vychod_vteriny,
       "Vteřiny východní délky musí být číslo od 0 do 59,999 s nejvýše třemi desetinnými místy."},
      {s(P::typ, "GSM9"), P::typ, ""},
      {s(P::typ, "   1"), P::typ, ""},
      {s(P::typ, "GSM0"), P::typ, kod},
      {s(P::typ, "GSMx"), P::typ, kod},
      {s(P::typ, "GSM"), P::typ, kod},
      {s(P::typ, "GSM11"), P::typ, kod},
      {s(P::typ, ""), P::typ, kod},
      {s(P::typ, "GS\x1A" "1"), P::typ,
       "Kód typu obsahuje řídicí znak nebo znak, který nelze zapsat."},
      {s(P::popis, ""), P::popis, ""},
      {s(P::popis, std::string(kMaxLineLength - 54, 'x')), P::popis, ""},
      {s(P::popis, std::string(kMaxLineLength - 53, 'x')), P::popis,
       "Popis může mít nejvýše " + std::to_string(kMaxLineLength - 54) + " znaků."},
      {s(P::popis, "a\r\nb"), P::popis,
       "Popis obsahuje řídicí znak nebo znak, který nelze zapsat."},
      {s(P::popis, "a\x7F"), P::popis, "Popis obsahuje řídicí znak nebo znak, který nelze zapsat."},
  };
  for (const auto& c : cases) {
    const std::string& text = c.texty[static_cast<size_t>(c.pole)];
    SCOPED_TRACE("field " + std::to_string(static_cast<int>(c.pole)) + ": '" +
                 text.substr(0, 20) + "'");
    if (c.zprava.empty()) {
      const TUdajeVysilace prijate = over_udaje(c.texty);
      // What was accepted is written and read back as accepted.
      EXPECT_EQ(udaje_radku(novy_radek(prijate, '.')), prijate);
      continue;
    }
    try {
      over_udaje(c.texty);
      ADD_FAILURE() << "accepted";
    } catch (const EUdajeVysilace& e) {
      EXPECT_EQ(e.pole, c.pole);
      // The expected texts are UTF-8 as in this source, while the exception carries windows-1250,
      // so they are converted before comparing.
      EXPECT_EQ(e.Message(), Utf8ToCp1250(c.zprava));
    }
  }
  // The first field that is wrong is the one named.
  std::array<std::string, 9> dve = s(P::typ, "x");
  // Minutes come before the type in the order of the fields, so they must be reported although
  // both are wrong.
  dve[static_cast<size_t>(P::sever_minuty)] = "x";
  try {
    over_udaje(dve);
    ADD_FAILURE() << "accepted";
  } catch (const EUdajeVysilace& e) {
    EXPECT_EQ(e.pole, P::sever_minuty);
  }
}

// The values a writer is given are checked as the dialog's are: nothing writes a line the reader
// would read otherwise.
TEST(NovyRadek, RefusesWhatTheDialogRefuses) {
  using P = TPoleVysilace;
  struct Case {
    const char* co;
    TUdajeVysilace u;
    P pole;
  };
  // Applies one change to a copy of the valid values; everything else stays acceptable, so the
  // field named must be the changed one.
  const auto zmen = [](auto f) {
    TUdajeVysilace u = kUdaje;
    f(u);
    return u;
  };
  // 59.9996 is below 60, yet with three decimals it would be written as 60.000, so the check has
  // to consider the rounded value.
  const std::vector<Case> cases = {
      {"long name", zmen([](auto& u) { u.nazev = "ABCDEFGHIJKLM"; }), P::nazev},
      {"line end in the name", zmen([](auto& u) { u.nazev = "A\nB"; }), P::nazev},
      {"north 90", zmen([](auto& u) { u.sever.stupne = 90; }), P::sever_stupne},
      {"east 100", zmen([](auto& u) { u.vychod.stupne = 100; }), P::vychod_stupne},
      {"negative minutes", zmen([](auto& u) { u.vychod.minuty = -1; }), P::vychod_minuty},
      {"seconds that round to 60", zmen([](auto& u) { u.sever.vteriny = 59.9996; }),
       P::sever_vteriny},
      {"type of 3", zmen([](auto& u) { u.typ = "GSM"; }), P::typ},
      {"line end in the description", zmen([](auto& u) { u.popis = "a\rb"; }), P::popis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    // Runs each case through both writers: first a new line, then the edit of an existing one.
    for (int k = 0; k < 2; ++k) {
      try {
        k == 0 ? novy_radek(c.u, '.') : uprav_radek(kRadek, c.u);
        ADD_FAILURE() << "written";
      } catch (const EUdajeVysilace& e) {
        EXPECT_EQ(e.pole, c.pole);
      }
    }
  }
}

// A transmitter moved to any pixel, written into its line and read back by the reader, stands on
// that pixel: at every level, on the map and far off it.
TEST(PrepisPolohu, AMovedTransmitterIsReadBackOnItsPixel) {
  std::mt19937 nahoda(1250);
  // Reaches far beyond the map on all sides. The coordinates must still fit their fields, since
  // prepis_polohu raises on those that don't, so widening these ranges can make the test fail for
  // that reason.
  std::uniform_int_distribution<int32_t> x(-60000, 200000), y(-150000, 200000);
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TKalibrace k = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
    std::vector<TMapovyBod> body;
    // A diagonal that starts half a map's width left of the map and ends as far right of it, in
    // steps of 3 pixels. For a width of 600, x runs from -300 to 900, which is 401 points, and y
    // falls as x grows.
    for (int32_t i = -u.sirka / 2; i <= u.sirka + u.sirka / 2; i += 3) {
      body.push_back({i, u.vyska - i});
    }
    for (int n = 0; n < 3000; ++n) body.push_back({x(nahoda), y(nahoda)});
    for (const TMapovyBod& bod : body) {
      const TPolohaTextem p = souradnice_bodu(k, bod);
      // The line keeps seconds to three decimals, and this rounding must never move the point to a
      // neighbouring pixel.
      ASSERT_EQ(poloha_vysilace(prepis_polohu(kRadek, p.sever, p.vychod), k), bod)
          << bod.x << ", " << bod.y;
      TUdajeVysilace udaje = kUdaje;
      udaje.sever = p.sever;
      udaje.vychod = p.vychod;
      // The same point through the other writer and with a comma, so the position depends neither
      // on how the line was made nor on its separator.
      ASSERT_EQ(poloha_vysilace(novy_radek(udaje, ','), k), bod) << bod.x << ", " << bod.y;
    }
  }
}

}  // namespace

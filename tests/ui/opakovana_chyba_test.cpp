// The repeated-error rule, alone: a command's depth comes back however the command ends.
#include "ui/opakovana_chyba.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// What a repaint that fails with "x" ends in: "x" shown, "abort" (no box) or "none".
std::string prekresli_s_chybou(TOpakovanaChyba& chyby) {
  try {
    chyby.Prekresleni([] { throw Exception("x"); });
  } catch (const EAbort&) {
    return "abort";
  } catch (const Exception& e) {
    return e.Message();
  }
  return "none";
}

TEST(OpakovanaChybaTest, ACommandEndsOutsideWhateverItThrows) {
  struct Pripad {
    const char* co;
    std::function<void()> prikaz;
  };
  const Pripad pripady[] = {
      {"returns", [] {}},
      {"our exception", [] { throw Exception("y"); }},
      {"a standard exception", [] { throw std::runtime_error("y"); }},
      {"no exception class at all", [] { throw 42; }},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.co);
    TOpakovanaChyba chyby;
    try {
      chyby.Prikaz(c.prikaz);
    } catch (...) {
    }
    // Outside a command the first failing repaint shows its box, the same one again does not.
    // Were the command's depth left behind, both would count as part of it and show.
    EXPECT_EQ(prekresli_s_chybou(chyby), "x");
    EXPECT_EQ(prekresli_s_chybou(chyby), "abort");
  }
}

TEST(OpakovanaChybaTest, ARepaintInsideACommandShowsItsError) {
  TOpakovanaChyba chyby;
  std::string vysledek;
  chyby.Prikaz([&] {
    vysledek += prekresli_s_chybou(chyby);
    vysledek += " " + prekresli_s_chybou(chyby);
  });
  EXPECT_EQ(vysledek, "x x");
}

}  // namespace

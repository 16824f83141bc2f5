// The program's start (app/main.cpp): the window made without its start, shown, then started.
// It ends where the start in the constructor ends, with the same boxes: the map, or the box that
// says why there is none over the stored design picture.
#include "platform/graphics/jpeg.h"
#include "tests/ui/fixture.h"
#include "ui/design_picture.h"

namespace {

class OdlozenyStart : public OknoTest {};

bool stejne(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.scanline(y), a.scanline(y) + a.Width(), b.scanline(y))) return false;
  }
  return true;
}

TEST_F(OdlozenyStart, EndsAsTheStartInTheConstructor) {
  struct Pripad {
    const char* jmeno;
    bool mapa;  // the level-1 map is there
  };
  for (const Pripad& p : {Pripad{"with the map", true}, Pripad{"without the map", false}}) {
    SCOPED_TRACE(p.jmeno);
    std::filesystem::remove(dir.File(kMapaUrovne1));
    if (p.mapa) mapy(2000, 1500);
    form = std::make_unique<TForm1>();
    const TStavOkna hned = form->stav();
    const std::vector<std::string> boxy_hned = chyby();
    TBitmap obraz_hned;
    ukazany_obraz(*form, obraz_hned);
    form.reset();

    form = std::make_unique<TForm1>(/*odlozit_start=*/true);
    EXPECT_FALSE(form->stav().mapa_nactena);
    EXPECT_TRUE(chyby().empty()) << "no box before the start";
    form->Show();
    form->spust();
    EXPECT_TRUE(stejny_stav(form->stav(), hned));
    EXPECT_EQ(chyby(), boxy_hned);
    TBitmap obraz;
    ukazany_obraz(*form, obraz);
    EXPECT_TRUE(stejne(obraz, obraz_hned)) << "the viewport shows another picture";
    if (!p.mapa) {
      // Where the map cannot be loaded, the stored design picture is on view.
      TBitmap navrh;
      navrh.Adopt(DecodeJpeg(kDesignPicture, kDesignPictureSize));
      EXPECT_TRUE(stejne(form->Image1.Bitmap(), navrh));
    }
    // Once only: a second call changes nothing and shows no box.
    form->spust();
    EXPECT_TRUE(stejny_stav(form->stav(), hned));
    EXPECT_TRUE(chyby().empty());
    form.reset();
    EXPECT_EQ(boxy_hned.empty(), p.mapa) << "a box says the map is missing, and only then";
  }
}

}  // namespace

#include "tools/import/zdroj.h"

#include <cpl_string.h>
#include <gdal_utils.h>

#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"

TZdroj& TZdroj::operator=(TZdroj&& o) noexcept {
  rozbaleny.reset();
  ds = std::move(o.ds);
  rozbaleny = std::move(o.rozbaleny);
  barevnych = o.barevnych;
  alfa = o.alfa;
  return *this;
}

namespace {

// A one-band palette as RGB, or RGBA when any entry is transparent: a VRT over the source.
void rozbal_paletu(TZdroj& z, const std::string& jmeno, const TZachyceni& zpravy) {
  GDALDatasetH d = z.ds.get();
  GDALColorTableH paleta = GDALGetRasterColorTable(GDALGetRasterBand(d, 1));
  bool pruhledna = false;
  for (int i = 0; i < GDALGetColorEntryCount(paleta); ++i) {
    const GDALColorEntry* e = GDALGetColorEntry(paleta, i);
    if (e != nullptr && e->c4 < 255) pruhledna = true;
  }
  const char* argumenty[] = {"-of", "VRT", "-expand", pruhledna ? "rgba" : "rgb", nullptr};
  const TTranslateVolby o(GDALTranslateOptionsNew(const_cast<char**>(argumenty), nullptr));
  int chyba = 0;
  z.rozbaleny.reset(GDALTranslate("", d, o.get(), &chyba));
  if (!z.rozbaleny || chyba) throw zpravy.chyba(jmeno + ": its palette cannot be expanded");
  z.barevnych = 3;
  z.alfa = pruhledna ? 4 : 0;
}

}  // namespace

TZdroj otevri_zdroj(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                    const TZachyceni& zpravy) {
  TZdroj z;
  CPLStringList volby;
  if (prehled >= 0) volby.SetNameValue("OVERVIEW_LEVEL", std::to_string(prehled).c_str());
  const CPLStringList ovladace = ovladace_zdroje(vrt);
  z.ds.reset(GDALOpenEx(cesta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                        ovladace.List(), volby.List(), nullptr));
  if (!z.ds) {
    throw zpravy.chyba(jmeno +
                       ": not a picture the importer can read (GeoTIFF, JPEG 2000, PNG, JPEG, "
                       "WebP, BMP, GIF or Erdas Imagine)");
  }
  GDALDatasetH d = z.ds.get();
  const int pasem = GDALGetRasterCount(d);
  if (pasem == 0) throw TChyba(jmeno + ": has no picture in it (no raster bands)");
  for (int b = 1; b <= pasem; ++b) {
    const GDALDataType t = GDALGetRasterDataType(GDALGetRasterBand(d, b));
    if (t != GDT_Byte) {
      throw TChyba(jmeno + ": its values are " + GDALGetDataTypeName(t) +
                   ", not 8-bit colours: an elevation model or other measurements, not a picture");
    }
  }
  auto je_alfa = [&](int b) {
    return GDALGetRasterColorInterpretation(GDALGetRasterBand(d, b)) == GCI_AlphaBand;
  };
  if (pasem == 1 && GDALGetRasterColorTable(GDALGetRasterBand(d, 1)) != nullptr) {
    rozbal_paletu(z, jmeno, zpravy);
  } else if (pasem == 1 || (pasem == 2 && je_alfa(2))) {
    z.barevnych = 1;
    z.alfa = pasem == 2 ? 2 : 0;
  } else if (pasem == 3 || (pasem == 4 && je_alfa(4))) {
    z.barevnych = 3;
    z.alfa = pasem == 4 ? 4 : 0;
  } else {
    throw TChyba(jmeno + ": has " + std::to_string(pasem) +
                 " bands, not a grey or colour picture (1 or 3 bands, with or without alpha)");
  }
  return z;
}

TSrs crs_zdroje(const TVolby& v, GDALDatasetH d, const std::string& jmeno) {
  TSrs s(OSRNewSpatialReference(nullptr));
  if (v.ma_srs) {
    // A URL would make the lookup fetch from the network; the other forms are read locally.
    if (v.srs.empty() || v.srs.find("://") != std::string::npos ||
        OSRSetFromUserInput(s.get(), v.srs.c_str()) != OGRERR_NONE) {
      throw TChyba("--srs '" + v.srs +
                   "': not a coordinate reference system (give an EPSG code such as EPSG:5514, "
                   "WKT, a PROJ string or a .prj file)");
    }
  } else {
    OGRSpatialReferenceH vlastni = GDALGetSpatialRef(d);
    if (vlastni == nullptr) vlastni = GDALGetGCPSpatialRef(d);
    if (vlastni == nullptr || OSRIsLocal(vlastni)) {
      throw TChyba(jmeno +
                   ": has no coordinate reference system; name it with --srs (for S-JTSK, "
                   "--srs EPSG:5514)");
    }
    s.reset(OSRClone(vlastni));
  }
  OSRSetAxisMappingStrategy(s.get(), OAMS_TRADITIONAL_GIS_ORDER);
  double gt[6];
  if (GDALGetGeoTransform(d, gt) != CE_None && GDALGetGCPCount(d) == 0) {
    throw TChyba(
        jmeno + ": is not georeferenced (no geotransform in the file and no world file beside it)");
  }
  return s;
}

std::string wkt2(OGRSpatialReferenceH s, const TZachyceni& zpravy) {
  char* w = nullptr;
  const char* volby[] = {"FORMAT=WKT2_2019", nullptr};
  const OGRErr e = OSRExportToWktEx(s, &w, volby);
  const TCplText t(w);
  if (e != OGRERR_NONE || w == nullptr)
    throw zpravy.chyba("the coordinate reference system cannot be written as WKT");
  return std::string(t.get());
}

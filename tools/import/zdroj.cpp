/*
 * Opens the source picture and brings it to a form the warp can take: 8-bit grey or RGB, with an
 * optional alpha band. otevri_soubor opens and probes the file, zmer_prevod decides from the band
 * types whether the values need making 8-bit and measures their ranges, and priprav_zdroj lays a
 * VRT over the dataset where a palette or wider values call for it. In a TZdroj, barevnych counts
 * the colour bands and alfa is the alpha band's number from 1, or 0 for none. crs_zdroje and wkt2
 * deal with the coordinate reference system apart from the pixels.
 */
#include "tools/import/zdroj.h"

#include <cmath>
#include <cstdio>

#include <cpl_string.h>
#include <gdal_utils.h>

#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"

// The old VRT goes before the old source, because it was made over that source and must not
// outlive it; assigning ds first would close the source under it. Afterwards `o` holds no
// datasets, though its band numbers stay as they were.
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
  // The whole palette is looked at, not the pixels, so one entry with alpha below 255 is enough
  // for RGBA, even if no pixel uses it.
  GDALDatasetH d = z.ds.get();
  GDALColorTableH paleta = GDALGetRasterColorTable(GDALGetRasterBand(d, 1));
  bool pruhledna = false;
  for (int i = 0; i < GDALGetColorEntryCount(paleta); ++i) {
    const GDALColorEntry* e = GDALGetColorEntry(paleta, i);
    if (e != nullptr && e->c4 < 255) pruhledna = true;
  }
  // The list has to end in nullptr, as GDAL finds its length by that. With the VRT format and an
  // empty name the result lives in memory, and pixels are expanded only when read.
  const char* argumenty[] = {"-of", "VRT", "-expand", pruhledna ? "rgba" : "rgb", nullptr};
  const TTranslateVolby o(GDALTranslateOptionsNew(const_cast<char**>(argumenty), nullptr));
  int chyba = 0;
  z.rozbaleny.reset(GDALTranslate("", d, o.get(), &chyba));
  if (!z.rozbaleny || chyba) {
    throw zpravy.chyba(TrFormatUtf8("%s: its palette cannot be expanded", {jmeno}));
  }
  z.barevnych = 3;
  z.alfa = pruhledna ? 4 : 0;
}

// The values of `p`'s 1 or 3 bands made 8-bit in a VRT over the source; the source's nodata or
// mask becomes an alpha band after them.
void preved(TZdroj& z, const std::string& jmeno, const TPrevod& p, const TZachyceni& zpravy) {
  // Both datasets are needed afterwards: the VRT holds no pixels, only the recipe for reading them
  // from z.ds.
  GDALDatasetH d = z.ds.get();
  const int pasem = GDALGetRasterCount(d);
  CPLStringList a;
  for (const char* s : {"-of", "VRT", "-ot", "Byte"}) a.AddString(s);
  for (int b = 1; b <= pasem; ++b) {
    a.AddString("-b");
    a.AddString(std::to_string(b).c_str());
    // Without a scale, the conversion to Byte alone applies, which cuts values to 0 to 255: 300
    // becomes 255 and -5 becomes 0.
    if (p.roztazeni == TRoztazeni::kZadne) continue;
    const TPrevod::TRozsah& r = p.rozsahy.at(static_cast<size_t>(b - 1));
    // The number in -scale_N is that of the output band; it equals `b` because the bands are
    // passed on in order from 1. A range of 100 to 610 turns 300 into 100, and what lies outside
    // the range ends at 0 or 255.
    a.AddString(("-scale_" + std::to_string(b)).c_str());
    // 17 significant digits bring a double back exactly, so the range GDAL parses is the one
    // measured.
    for (const double x : {r.od, r.po, 0.0, 255.0}) a.AddString(CPLSPrintf("%.17g", x));
  }
  // Band 1's mask stands for the whole picture. GMF_ALL_VALID means there is nothing to mask, and
  // then no alpha band is added.
  const bool maska = (GDALGetMaskFlags(GDALGetRasterBand(d, 1)) & GMF_ALL_VALID) == 0;
  if (maska) {
    // The mask is added last, hence alfa = pasem + 1: band 2 for grey, band 4 for colour. The
    // nodata value is dropped because it belongs to the old values; a valid pixel could be
    // stretched onto the same number and be lost.
    for (const char* s : {"-b", "mask", "-a_nodata", "none"}) a.AddString(s);
  }
  const TTranslateVolby o(GDALTranslateOptionsNew(a.List(), nullptr));
  int chyba = 0;
  z.rozbaleny.reset(GDALTranslate("", d, o.get(), &chyba));
  if (!z.rozbaleny || chyba) {
    throw zpravy.chyba(TrFormatUtf8("%s: its values cannot be made 8-bit", {jmeno}));
  }
  z.barevnych = pasem;
  z.alfa = maska ? pasem + 1 : 0;
}

// The range band `b`'s values are stretched from: its least and greatest value or its 2nd and
// 98th percentile, nodata left out. Integers of a span below 65536 are counted one by one, so
// that the percentiles are exact; other values in 65536 steps.
TPrevod::TRozsah rozsah_pasma(GDALRasterBandH b, TRoztazeni r, const std::string& jmeno,
                              const TZachyceni& zpravy) {
  double mm[2] = {0, 0};
  // FALSE asks for the exact least and greatest value; an estimate from an overview or a sample
  // could miss the extremes.
  if (GDALComputeRasterMinMax(b, FALSE, mm) != CE_None) {
    throw zpravy.chyba(
        TrFormatUtf8("%s: its values cannot be read, or all of them are nodata", {jmeno}));
  }
  TPrevod::TRozsah v{mm[0], mm[1]};
  if (r == TRoztazeni::kProcenta && mm[1] > mm[0]) {
    // For integers the limits move out by one half, so each value sits in the middle of a bucket
    // of width 1: values 10 to 14 give 5 buckets from 9.5 to 14.5, the first centred on 10.
    const bool cela = GDALDataTypeIsInteger(GDALGetRasterDataType(b)) && mm[1] - mm[0] < 65536;
    const int kosu = cela ? static_cast<int>(mm[1] - mm[0]) + 1 : 65536;
    const double od = cela ? mm[0] - 0.5 : mm[0], po = cela ? mm[1] + 0.5 : mm[1];
    std::vector<GUIntBig> pocty(static_cast<size_t>(kosu));
    // TRUE counts what falls outside the limits in the end buckets. For other values the greatest
    // one lies right on the upper limit, beyond the last bucket, and would otherwise be left out.
    // FALSE again rules out an estimate.
    if (GDALGetRasterHistogramEx(b, od, po, kosu, pocty.data(), TRUE, FALSE, nullptr, nullptr) !=
        CE_None) {
      throw zpravy.chyba(TrFormatUtf8("%s: its values cannot be read", {jmeno}));
    }
    double celkem = 0;
    for (const GUIntBig n : pocty) celkem += static_cast<double>(n);
    const double krok = (po - od) / kosu;
    double soucet = 0, dolni = NAN, horni = NAN;
    for (int i = 0; i < kosu; ++i) {
      soucet += static_cast<double>(pocty[static_cast<size_t>(i)]);
      const double hodnota = od + (i + 0.5) * krok;
      // With 100 pixels, counted 1, 3, 90, 5 and 1 for the values 10 to 14, the running sums are
      // 1, 4, 94, 99 and 100. The sum first passes 2 at 11 and first reaches 98 at 13, so the
      // range is 11 to 13.
      if (std::isnan(dolni) && soucet > 0.02 * celkem) dolni = hodnota;
      if (soucet >= 0.98 * celkem) {
        horni = hodnota;
        break;
      }
    }
    // A picture almost all of one value has no such range; its whole range serves.
    if (dolni < horni) v = {dolni, horni};
  }
  // A band of one value has no span to divide by, so it gets one of 1: a band of only 7s is
  // stretched from 7 to 8 and comes out as 0.
  if (v.po <= v.od) v.po = v.od + 1;
  return v;
}

}  // namespace

// A `prehled` of 0 or more opens that overview as if it were the whole picture; a negative one
// opens full resolution. The driver list limits which formats GDAL tries. Refusals are checked
// before the null result, so that the more telling error wins.
TDataset otevri_soubor(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                       const TZachyceni& zpravy) {
  CPLStringList volby;
  if (prehled >= 0) volby.SetNameValue("OVERVIEW_LEVEL", std::to_string(prehled).c_str());
  const CPLStringList ovladace = ovladace_zdroje(vrt);
  TDataset d(GDALOpenEx(cesta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                        ovladace.List(), volby.List(), nullptr));
  // A file GDAL was refused explains a failure best; and what GDAL opens with the picture on
  // first asking (overviews, mask, georeferencing) is asked for now, so that a refusal among them
  // ends the run before any work.
  over_odmitnuti();
  if (d && GDALGetRasterCount(d.get()) > 0) {
    GDALRasterBandH b = GDALGetRasterBand(d.get(), 1);
    GDALGetOverviewCount(b);
    GDALGetMaskFlags(b);
    double gt[6];
    GDALGetGeoTransform(d.get(), gt);
    GDALGetSpatialRef(d.get());
    // A pixel, for the files a driver opens only to read (an Erdas Imagine spill file). A failure
    // other than a refusal is the warp's to report.
    GByte pixel = 0;
    const CPLErr precteno = GDALRasterIO(b, GF_Read, 0, 0, 1, 1, &pixel, 1, 1, GDT_Byte, 0, 0);
    (void)precteno;
    // Checked a second time, since the calls above can make GDAL open more files.
    over_odmitnuti();
  }
  if (!d) {
    throw zpravy.chyba(TrFormatUtf8("%s: not a picture the importer can read (GeoTIFF, JPEG 2000, "
                                    "PNG, JPEG, WebP, BMP, GIF or Erdas Imagine)",
                                    {jmeno}));
  }
  if (GDALGetRasterCount(d.get()) == 0) {
    throw TChyba(TrFormatUtf8("%s: has no picture in it (no raster bands)", {jmeno}));
  }
  return d;
}

// Decides once how the values become 8-bit. Byte pictures return early with no ranges and take the
// other path in priprav_zdroj. The ranges are read from the pixels of `d` itself, so the whole
// dataset is gone through for them.
TPrevod zmer_prevod(GDALDatasetH d, TRoztazeni r, const std::string& jmeno,
                    const TZachyceni& zpravy) {
  TPrevod p;
  p.roztazeni = r;
  const int pasem = GDALGetRasterCount(d);
  // Stops at the first band that is not Byte, and its type speaks for the picture: one Byte band
  // followed by two UInt16 bands counts as UInt16.
  for (int b = 1; b <= pasem && p.typ == GDT_Byte; ++b) {
    p.typ = GDALGetRasterDataType(GDALGetRasterBand(d, b));
  }
  if (p.typ == GDT_Byte) return p;
  const std::string typ = GDALGetDataTypeName(p.typ);
  if (GDALDataTypeIsComplex(p.typ)) {
    throw TChyba(TrFormatUtf8(
        "%s: its values are %s, complex numbers (radar or other measurements), not a picture",
        {jmeno, typ}));
  }
  if (pasem != 1 && pasem != 3) {
    throw TChyba(TrFormatUtf8("%s: has %s bands of %s values; of such values the importer takes 1 "
                              "or 3 bands, without alpha (keep the colour bands with "
                              "gdal_translate -b 1 -b 2 -b 3)",
                              {jmeno, std::to_string(pasem), typ}));
  }
  // Palette indices are no measure of brightness, so stretching them would give meaningless
  // colours.
  if (GDALGetRasterColorTable(GDALGetRasterBand(d, 1)) != nullptr) {
    throw TChyba(TrFormatUtf8(
        "%s: has a palette of %s indices; expand it first (gdal_translate -expand rgb)",
        {jmeno, typ}));
  }
  if (r == TRoztazeni::kZadne) return p;
  for (int b = 1; b <= pasem; ++b) {
    // Pushed in band order, as preved looks up band b's range at b - 1.
    p.rozsahy.push_back(rozsah_pasma(GDALGetRasterBand(d, b), r, jmeno, zpravy));
  }
  return p;
}

// Tells the user what was done to the values; empty for a Byte picture, where nothing was. The
// ranges are rounded to ten digits for reading, while preved passes them to GDAL in full.
std::string popis_prevodu(const TPrevod& p, const std::string& jmeno) {
  if (p.typ == GDT_Byte) return "";
  const char* typ = GDALGetDataTypeName(p.typ);
  if (p.roztazeni == TRoztazeni::kZadne) {
    return TrFormatUtf8("%s holds %s values, not 8-bit colours: taken as they are, those outside "
                        "0 to 255 cut to it (--stretch percent or minmax stretches them)",
                        {jmeno, typ});
  }
  std::string rozsahy;
  for (size_t i = 0; i < p.rozsahy.size(); ++i) {
    const std::string r = TrFormatUtf8("%s to %s", {cislo("%.10g", p.rozsahy[i].od),
                                                    cislo("%.10g", p.rozsahy[i].po)});
    if (i > 0) rozsahy += ", ";
    // Only three bands can be named as red, green and blue; a single one is given as a bare range.
    if (p.rozsahy.size() != 3) {
      rozsahy += r;
    } else if (i == 0) {
      rozsahy += TrFormatUtf8("red %s", {r});
    } else if (i == 1) {
      rozsahy += TrFormatUtf8("green %s", {r});
    } else {
      rozsahy += TrFormatUtf8("blue %s", {r});
    }
  }
  return p.roztazeni == TRoztazeni::kProcenta
             ? TrFormatUtf8("%s holds %s values, not 8-bit colours: stretched linearly to 0-255 "
                            "from its 2-98 %% range, %s (--stretch minmax or none for another way)",
                            {jmeno, typ, rozsahy})
             : TrFormatUtf8("%s holds %s values, not 8-bit colours: stretched linearly to 0-255 "
                            "from its least to its greatest value, %s (--stretch percent or none "
                            "for another way)",
                            {jmeno, typ, rozsahy});
}

// The ranges come in with `p` and are not measured again, so several overviews opened with the
// same `p` are stretched alike and their colours match.
TZdroj otevri_zdroj(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                    const TPrevod& p, const TZachyceni& zpravy) {
  return priprav_zdroj(otevri_soubor(cesta, jmeno, prehled, vrt, zpravy), jmeno, p, zpravy);
}

// Takes over the dataset and sorts it by band count. Values other than Byte go to preved and skip
// the layout checks, as zmer_prevod has already limited them to 1 or 3 bands.
TZdroj priprav_zdroj(TDataset ds, const std::string& jmeno, const TPrevod& p,
                     const TZachyceni& zpravy) {
  TZdroj z;
  z.ds = std::move(ds);
  GDALDatasetH d = z.ds.get();
  const int pasem = GDALGetRasterCount(d);
  if (p.typ != GDT_Byte) {
    preved(z, jmeno, p, zpravy);
    return z;
  }
  auto je_alfa = [&](int b) {
    return GDALGetRasterColorInterpretation(GDALGetRasterBand(d, b)) == GCI_AlphaBand;
  };
  // The palette is asked about before the plain one-band case, which would otherwise show its
  // indices as greys.
  if (pasem == 1 && GDALGetRasterColorTable(GDALGetRasterBand(d, 1)) != nullptr) {
    rozbal_paletu(z, jmeno, zpravy);
  } else if (pasem == 1 || (pasem == 2 && je_alfa(2))) {
    z.barevnych = 1;
    z.alfa = pasem == 2 ? 2 : 0;
  } else if (pasem == 3 || (pasem == 4 && je_alfa(4))) {
    z.barevnych = 3;
    z.alfa = pasem == 4 ? 4 : 0;
  } else {
    throw TChyba(TrFormatUtf8(
        "%s: has %s bands, not a grey or colour picture (1 or 3 bands, with or without alpha)",
        {jmeno, std::to_string(pasem)}));
  }
  return z;
}

// Gives a CRS the caller owns. One named by --srs wins over the file's, but it does not replace
// georeferencing: without a geotransform or control points the picture is refused all the same.
TSrs crs_zdroje(const TVolby& v, GDALDatasetH d, const std::string& jmeno) {
  TSrs s(OSRNewSpatialReference(nullptr));
  if (v.ma_srs) {
    // A URL would make the lookup fetch from the network; the other forms are read locally.
    if (v.srs.empty() || v.srs.find("://") != std::string::npos ||
        OSRSetFromUserInput(s.get(), v.srs.c_str()) != OGRERR_NONE) {
      throw TChyba(TrFormatUtf8("--srs '%s': not a coordinate reference system (give an EPSG code "
                                "such as EPSG:5514, WKT, a PROJ string or a .prj file)",
                                {v.srs}));
    }
  } else {
    // The handle still belongs to the dataset, so it is cloned below before its axis order is
    // changed. A picture placed by control points keeps its CRS with them, hence the second
    // question.
    OGRSpatialReferenceH vlastni = GDALGetSpatialRef(d);
    if (vlastni == nullptr) vlastni = GDALGetGCPSpatialRef(d);
    if (vlastni == nullptr || OSRIsLocal(vlastni)) {
      throw TChyba(TrFormatUtf8("%s: has no coordinate reference system; name it with --srs (for "
                                "S-JTSK, --srs EPSG:5514)",
                                {jmeno}));
    }
    s.reset(OSRClone(vlastni));
    over_mrizky_crs(s.get(), jmeno);
  }
  // Geotransforms give x before y, while some CRSs, EPSG:4326 among them, put latitude first.
  // Without this the two would be swapped.
  OSRSetAxisMappingStrategy(s.get(), OAMS_TRADITIONAL_GIS_ORDER);
  double gt[6];
  // Either one is enough: the refusal needs both a missing geotransform and no control points.
  if (GDALGetGeoTransform(d, gt) != CE_None && GDALGetGCPCount(d) == 0) {
    throw TChyba(TrFormatUtf8(
        "%s: is not georeferenced (no geotransform in the file and no world file beside it)",
        {jmeno}));
  }
  return s;
}

std::string wkt2(OGRSpatialReferenceH s, const TZachyceni& zpravy) {
  char* w = nullptr;
  const char* volby[] = {"FORMAT=WKT2_2019", nullptr};
  const OGRErr e = OSRExportToWktEx(s, &w, volby);
  // Takes over the text before the check, so it is freed on the throw as well; the return copies
  // it into a string first.
  const TCplText t(w);
  if (e != OGRERR_NONE || w == nullptr)
    throw zpravy.chyba(TrUtf8("the coordinate reference system cannot be written as WKT"));
  return std::string(t.get());
}

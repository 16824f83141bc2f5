#include "tools/import/ochrana.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_minixml.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "tools/import/chyba.h"
#include "tools/import/vlastnik.h"

namespace {

// GDAL's drivers of the formats the importer takes: GeoTIFF (a COG is one), PNG, JPEG, the
// JPEG 2000 drivers GDAL may be built with, WebP, BMP, GIF and Erdas Imagine. A world file is read
// by the drivers of PNG, JPEG, BMP and GIF themselves.
constexpr std::array<const char*, 13> kObrazove = {
    "GTiff", "COG",  "PNG",  "JPEG", "JP2OpenJPEG", "JP2KAK", "JP2ECW",
    "JP2MrSID", "JPEG2000", "WEBP", "BMP",  "GIF",  "BIGGIF"};
constexpr const char* kErdas = "HFA";

// GDAL's virtual file systems that read local files only; every other one is refused.
constexpr std::array<std::string_view, 8> kMistni = {
    "/vsimem/", "/vsizip/", "/vsitar/", "/vsigzip/", "/vsi7z/", "/vsirar/", "/vsisubfile/",
    "/vsisparse/"};

// The most VRTs read one from another; GDAL's own limit is not much deeper.
constexpr size_t kHloubka = 16;

bool obrazovy(const char* ovladac) {
  if (EQUAL(ovladac, kErdas)) return true;
  return std::any_of(kObrazove.begin(), kObrazove.end(),
                     [&](const char* o) { return EQUAL(o, ovladac); });
}

// What GDAL is told when a path or URL is refused, for --verbose to show.
std::string odmitnuti(const char* cesta) {
  return TrFormatUtf8("%s: network access is off in vysilmapa-import", {cesta});
}

// The refused file systems: nothing is there, and GDAL says why.
int odmitni_stat(void*, const char* cesta, VSIStatBufL*, int) {
  CPLError(CE_Failure, CPLE_AppDefined, "%s", odmitnuti(cesta).c_str());
  errno = EACCES;
  return -1;
}

void* odmitni_open(void*, const char* cesta, const char*) {
  CPLError(CE_Failure, CPLE_AppDefined, "%s", odmitnuti(cesta).c_str());
  errno = EACCES;
  return nullptr;
}

CPLHTTPResult* odmitni_http(const char* url, CSLConstList, GDALProgressFunc, void*,
                            CPLHTTPFetchWriteFunc, void*, void*) {
  CPLError(CE_Failure, CPLE_AppDefined, "%s", odmitnuti(url).c_str());
  auto* r = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
  r->nStatus = 1;
  r->pszErrBuf = CPLStrdup(TrUtf8("network access is off").c_str());
  return r;
}

bool mistni_prefix(std::string_view prefix) {
  return std::find(kMistni.begin(), kMistni.end(), prefix) != kMistni.end();
}

// A name that reaches beyond the files on disk: a URL (also one a local file system would wrap,
// "/vsizip//vsicurl/http://..."), or a file system that is not local. A local one that wraps
// another ("/vsizip//vsis3/...", "/vsizip/{/vsis3/...}", "/vsisubfile/0_9,/vsis3/...") is judged
// by what it wraps; a folder of the disk whose name begins with "vsi" is none of these.
bool mimo_disk(const std::string& cesta) {
  if (cesta.find("://") != std::string::npos) return true;
  for (size_t i = cesta.find("/vsi"); i != std::string::npos; i = cesta.find("/vsi", i + 1)) {
    if (i > 0 && std::strchr("/{,", cesta[i - 1]) == nullptr) continue;
    const size_t konec = cesta.find_first_of("/?", i + 1);
    if (konec == std::string::npos) return true;
    if (!mistni_prefix(std::string_view(cesta).substr(i, konec + 1 - i))) return true;
  }
  return false;
}

// GDAL's own test for a VRT: "<VRTDataset" in its first kilobyte.
bool je_vrt(const std::string& cesta) {
  VSILFILE* f = VSIFOpenL(cesta.c_str(), "rb");
  if (f == nullptr) return false;
  char zacatek[1025] = {};
  const size_t n = VSIFReadL(zacatek, 1, sizeof zacatek - 1, f);
  VSIFCloseL(f);
  return std::string_view(zacatek, n).find("<VRTDataset") != std::string_view::npos;
}

// How a file is known in the chain of VRTs being read: its real path, so that two names of one
// file are seen as one.
std::string klic(const std::string& cesta) {
  if (cesta.rfind("/vsi", 0) == 0) return cesta;
  char skutecna[PATH_MAX];
  return ::realpath(cesta.c_str(), skutecna) != nullptr ? std::string(skutecna) : cesta;
}

// The files GDAL opens beside a picture by their names alone, with any driver it has: external
// overviews (.ovr), a mask (.msk) and Erdas overviews (.aux), in either case.
std::vector<std::string> vedlejsi(const std::string& cesta) {
  std::vector<std::string> v;
  for (const char* p : {".ovr", ".OVR", ".msk", ".MSK", ".aux", ".AUX"}) v.push_back(cesta + p);
  for (const char* p : {"aux", "AUX"}) v.emplace_back(CPLResetExtension(cesta.c_str(), p));
  return v;
}

using TXml = TVlastnik<CPLXMLNode*, CPLDestroyXMLNode>;

// The walk through what GDAL will read for one source: the files beside each picture, and each VRT
// with all it reads.
class TProchazka {
 public:
  TProchazka(const std::string& jmeno, bool vrt) : jmeno_(jmeno), vrt_(vrt) {}

  // The file `cesta`, named `nazev` (as a VRT writes it, or its file name beside a picture) and
  // described as `popis` in messages ("" for the source itself: "its source a.vrt",
  // "a.tif.ovr beside it").
  void soubor(const std::string& cesta, const std::string& nazev, const std::string& popis) {
    const std::string k = klic(cesta);
    if (const auto it = std::find(klice_.begin(), klice_.end(), k); it != klice_.end()) {
      std::string kruh;
      for (auto i = it - klice_.begin(); i < static_cast<std::ptrdiff_t>(nazvy_.size()); ++i) {
        kruh += nazvy_[static_cast<size_t>(i)] + " -> ";
      }
      throw TChyba(TrFormatUtf8(
          "%s: its VRTs make a loop, each reading the next (%s), so there is no picture at its end",
          {jmeno_, kruh + nazev}));
    }
    if (nazvy_.size() >= kHloubka) {
      throw TChyba(TrFormatUtf8("%s: its VRTs read one from another more than %s deep (at %s)",
                                {jmeno_, std::to_string(kHloubka), nazev}));
    }
    klice_.push_back(k);
    nazvy_.push_back(nazev);
    popisy_.push_back(popis);
    if (je_vrt(cesta)) {
      vrt(cesta);
    } else {
      obrazek(cesta);
    }
    klice_.pop_back();
    nazvy_.pop_back();
    popisy_.pop_back();
  }

 private:
  // Whether the fault is the source's own, not a file's that it reads (popisy_.back() then
  // describes that file).
  bool u_zdroje() const { return popisy_.back().empty(); }

  void vrt(const std::string& cesta) {
    if (!vrt_) {
      throw TChyba(
          u_zdroje()
              ? TrFormatUtf8("%s: a VRT (GDAL's virtual raster), which can make GDAL read any "
                             "other file, even from the network; give the picture it describes, "
                             "or read it with --allow-vrt",
                             {jmeno_})
              : TrFormatUtf8("%s: %s is a VRT (GDAL's virtual raster), which can make GDAL read "
                             "any other file, even from the network; move it away, or read it "
                             "with --allow-vrt",
                             {jmeno_, popisy_.back()}));
    }
    const TXml xml(CPLParseXMLFile(cesta.c_str()));
    // What GDAL cannot read as XML it refuses itself when it opens the file.
    if (xml) uzly(xml.get(), CPLGetPath(cesta.c_str()));
  }

  // A picture: what lies beside it is opened with it.
  void obrazek(const std::string& cesta) {
    if (cesta.rfind("/vsi", 0) == 0) return;
    const bool vedle_zdroje = popisy_.size() == 1;
    for (const std::string& v : vedlejsi(cesta)) {
      struct stat st {};
      if (::stat(v.c_str(), &st) != 0) continue;
      const std::string nazev = CPLGetFilename(v.c_str());
      const std::string popis = vedle_zdroje
                                    ? TrFormatUtf8("%s beside it", {nazev})
                                    : TrFormatUtf8("%s beside %s", {nazev, nazvy_.back()});
      if (!S_ISREG(st.st_mode)) {
        // GDAL would open it as the picture's overviews or mask, and a pipe would keep it waiting.
        throw TChyba(TrFormatUtf8("%s: %s is not a regular file (a folder, a pipe, a device or a "
                                  "socket); GDAL would open it with the picture, so move it away",
                                  {jmeno_, popis}));
      }
      soubor(v, nazev, popis);
    }
  }

  // Every element under `n` and its siblings; `slozka` is where the VRT being read lies, for the
  // names relative to it.
  void uzly(const CPLXMLNode* n, const std::string& slozka) {
    for (; n != nullptr; n = n->psNext) {
      if (n->eType != CXT_Element) continue;
      const char* trida = CPLGetXMLValue(n, "subClass", "");
      if (EQUAL(trida, "VRTRawRasterBand")) {
        throw TChyba(
            u_zdroje()
                ? TrFormatUtf8("%s: holds a raw band (VRTRawRasterBand), which reads the bytes of "
                               "any file as pixels; the importer does not read one, even with "
                               "--allow-vrt",
                               {jmeno_})
                : TrFormatUtf8("%s: %s holds a raw band (VRTRawRasterBand), which reads the "
                               "bytes of any file as pixels; the importer does not read one, "
                               "even with --allow-vrt",
                               {jmeno_, popisy_.back()}));
      }
      if (EQUAL(n->pszValue, "SourceFilename") || EQUAL(n->pszValue, "SourceDataset")) {
        const std::string text = CPLGetXMLValue(n, "", "");
        const bool relativni = CPLTestBool(CPLGetXMLValue(n, "relativeToVRT", "0"));
        odkaz(relativni && CPLIsFilenameRelative(text.c_str())
                  ? std::string(CPLProjectRelativeFilename(slozka.c_str(), text.c_str()))
                  : text,
              text, slozka);
      }
      uzly(n->psChild, slozka);
    }
  }

  // One name a VRT reads from: `cesta` resolved, `text` as the VRT writes it.
  void odkaz(const std::string& cesta, const std::string& text, const std::string& slozka) {
    const size_t zacatek = cesta.find_first_not_of(" \t\r\n");
    if (zacatek != std::string::npos && cesta.compare(zacatek, 11, "<VRTDataset") == 0) {
      // A VRT written out in the name itself: read where it stands.
      const TXml xml(CPLParseXMLString(cesta.c_str()));
      if (xml) uzly(xml.get(), slozka);
      return;
    }
    if (cesta.rfind("vrt://", 0) == 0) {
      // GDAL's "vrt://file?options": the file is read as a VRT reads its source.
      const size_t otaznik = cesta.find('?');
      odkaz(cesta.substr(6, otaznik == std::string::npos ? otaznik : otaznik - 6), text, slozka);
      return;
    }
    if (mimo_disk(cesta)) {
      throw TChyba(
          u_zdroje()
              ? TrFormatUtf8("%s: reads from %s, which is no file on disk; the importer reads "
                             "nothing from the network, even with --allow-vrt",
                             {jmeno_, text})
              : TrFormatUtf8("%s: %s reads from %s, which is no file on disk; the importer "
                             "reads nothing from the network, even with --allow-vrt",
                             {jmeno_, popisy_.back(), text}));
    }
    struct stat st {};
    const bool mistni = cesta.rfind("/vsi", 0) != 0;
    if (mistni && ::stat(cesta.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      // A pipe, a device or a socket could keep the reader waiting for ever.
      throw TChyba(
          u_zdroje()
              ? TrFormatUtf8("%s: reads from %s, which is not a regular file (a folder, a pipe, "
                             "a device or a socket)",
                             {jmeno_, text})
              : TrFormatUtf8("%s: %s reads from %s, which is not a regular file (a folder, a "
                             "pipe, a device or a socket)",
                             {jmeno_, popisy_.back(), text}));
    }
    // A file that is not there is GDAL's to report.
    if (!mistni || ::stat(cesta.c_str(), &st) == 0) {
      soubor(cesta, text, TrFormatUtf8("its source %s", {text}));
    }
  }

  std::string jmeno_;
  bool vrt_;
  // The files being read, the source first: how each is known, named and described.
  std::vector<std::string> klice_, nazvy_, popisy_;
};

}  // namespace

void omez_gdal() {
  GDALAllRegister();
  for (int i = GDALGetDriverCount(); i-- > 0;) {
    GDALDriverH d = GDALGetDriver(i);
    const char* nazev = GDALGetDriverShortName(d);
    if (obrazovy(nazev) || EQUAL(nazev, "VRT") || EQUAL(nazev, "MEM")) continue;
    GDALDeregisterDriver(d);
    GDALDestroyDriver(d);
  }
  // Kept for the run: GDAL holds on to the callbacks.
  static VSIFilesystemPluginCallbacksStruct* const kOdmitnuti = [] {
    VSIFilesystemPluginCallbacksStruct* c = VSIAllocFilesystemPluginCallbacksStruct();
    c->stat = odmitni_stat;
    c->open = odmitni_open;
    return c;
  }();
  // GDAL 3.6's plugin handler keeps the pointer to its prefix, not a copy: the texts live as long
  // as the process (a deque never moves what it holds).
  static auto* const kPrefixy = new std::deque<std::string>();
  const CPLStringList prefixy(VSIGetFileSystemsPrefixes());
  for (int i = 0; i < prefixy.size(); ++i) {
    if (mistni_prefix(prefixy[i])) continue;
    kPrefixy->emplace_back(prefixy[i]);
    VSIInstallPluginHandler(kPrefixy->back().c_str(), kOdmitnuti);
  }
  CPLHTTPSetFetchCallback(odmitni_http, nullptr);
  OSRSetPROJEnableNetwork(FALSE);
  CPLSetConfigOption("GDAL_VRT_ENABLE_PYTHON", "NO");
}

CPLStringList ovladace_zdroje(bool vrt) {
  CPLStringList o;
  for (const char* d : kObrazove) o.AddString(d);
  o.AddString(kErdas);
  if (vrt) o.AddString("VRT");
  return o;
}

void over_jmeno_zdroje(const std::string& jmeno) {
  if (jmeno.rfind("/vsi", 0) == 0 || jmeno.find("://") != std::string::npos) {
    throw TChyba(TrFormatUtf8("%s: a URL or a path in GDAL's virtual file systems, not a file on "
                              "disk; the importer reads pictures from disk only (download or "
                              "unpack it first)",
                              {jmeno}));
  }
}

void over_zdroj(const std::string& cesta, const std::string& jmeno, bool vrt) {
  TProchazka(jmeno, vrt).soubor(cesta, jmeno, "");
}

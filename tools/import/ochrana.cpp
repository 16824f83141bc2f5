#include "tools/import/ochrana.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_minixml.h>
#include <cpl_vsi.h>
#include <cpl_vsi_virtual.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <proj.h>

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

  // One VRT that GDAL is about to read, its text `xml` from the folder `slozka`, described as
  // `popis`: its elements are checked as the walk checks them, and the files it reads from are
  // not read but listed in `zdroje`, for GDAL to open (each then checked as it opens).
  void jeden_vrt(const std::string& xml, const std::string& slozka, const std::string& popis,
                 std::vector<std::string>& zdroje) {
    zdroje_ = &zdroje;
    klice_.push_back(popis);
    nazvy_.push_back(popis);
    popisy_.push_back(popis);
    const TXml strom(CPLParseXMLString(xml.c_str()));
    if (strom) uzly(strom.get(), slozka);
  }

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
    if (zdroje_ != nullptr) {
      zdroje_->push_back(cesta);
      return;
    }
    // A file that is not there is GDAL's to report.
    if (!mistni || ::stat(cesta.c_str(), &st) == 0) {
      soubor(cesta, text, TrFormatUtf8("its source %s", {text}));
    }
  }

  std::string jmeno_;
  bool vrt_;
  // Where the names a VRT reads from go instead of being walked (jeden_vrt).
  std::vector<std::string>* zdroje_ = nullptr;
  // The files being read, the source first: how each is known, named and described.
  std::vector<std::string> klice_, nazvy_, popisy_;
};


// ---- The guard of the disk ---------------------------------------------------------------------

// A file on disk as GDAL reads it: through the descriptor the guard checked, so that nothing can
// take the checked file's place between the check and the reading.
class TCteni final : public VSIVirtualHandle {
 public:
  explicit TCteni(FILE* f) : f_(f) {}
  ~TCteni() override {
    if (f_ != nullptr) std::fclose(f_);
  }
  int Seek(vsi_l_offset kam, int odkud) override {
    return ::fseeko(f_, static_cast<off_t>(kam), odkud) == 0 ? 0 : -1;
  }
  vsi_l_offset Tell() override { return static_cast<vsi_l_offset>(::ftello(f_)); }
  size_t Read(void* kam, size_t velikost, size_t pocet) override {
    return std::fread(kam, velikost, pocet, f_);
  }
  size_t Write(const void*, size_t, size_t) override {
    errno = EBADF;
    return 0;
  }
  int Eof() override { return std::feof(f_) ? 1 : 0; }
  int Close() override {
    const int r = std::fclose(f_);
    f_ = nullptr;
    return r == 0 ? 0 : -1;
  }
  void* GetNativeFileDescriptor() override {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(::fileno(f_)));
  }

 private:
  FILE* f_;
};

// What GDAL may open on disk for the source, once the guard is armed (hlidej_soubory).
struct TPravidla {
  std::mutex zamek;
  bool ostre = false;
  std::string jmeno;               // the source as the user named it
  bool vrt = false;                // --allow-vrt
  std::set<std::string> soubory;   // real paths GDAL may read wherever they lie
  std::set<std::string> slozky;    // real paths of the folders whose files it may read
  std::string odmitnuti;           // the first refusal, for the user; "" when none
};

TPravidla& pravidla() {
  static TPravidla* const p = new TPravidla();  // for the process: GDAL's threads may ask late
  return *p;
}

std::string skutecna_cesta(const std::string& cesta) {
  char s[PATH_MAX];
  return ::realpath(cesta.c_str(), s) != nullptr ? std::string(s) : std::string();
}

// Where the file open as `fd` (named `nazev`, described by `st`) really is, whatever links its
// name went through: what the descriptor points at, or else the name's real path when that is
// the same file. "" when unknown.
std::string cesta_otevreneho(int fd, const char* nazev, const struct stat& st) {
  char odkaz[64], s[PATH_MAX];
  std::snprintf(odkaz, sizeof odkaz, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(odkaz, s, sizeof s - 1);
  if (n > 0) return std::string(s, static_cast<size_t>(n));
  const std::string cesta = skutecna_cesta(nazev);
  struct stat jmenem {};
  if (cesta.empty() || ::stat(cesta.c_str(), &jmenem) != 0 || jmenem.st_dev != st.st_dev ||
      jmenem.st_ino != st.st_ino) {
    return "";
  }
  return cesta;
}

// The file `cesta` may be read, and so may the files beside it: by its real path and by the
// folder it is named in (a link's own folder).
void povol(TPravidla& p, const std::string& cesta) {
  const std::string s = skutecna_cesta(cesta);
  if (s.empty()) return;
  p.soubory.insert(s);
  p.slozky.insert(CPLGetPath(s.c_str()));
  const std::string slozka = skutecna_cesta(CPLGetPath(cesta.c_str()));
  if (!slozka.empty()) p.slozky.insert(slozka);
}

// The guard of GDAL's disk: every file GDAL opens on disk for any driver, at any depth (a side
// file, a name in metadata or in a VRT, a world file, a spill file), comes here first. Once armed
// it lets GDAL read only regular files, only the source, the files beside it and (with
// --allow-vrt) the files a VRT it read names and the files beside those; a VRT only with
// --allow-vrt, each checked as the walk checks it; and it lets GDAL write nothing. What it refuses
// GDAL sees as a file it may not open; the importer reports the first refusal (over_odmitnuti).
class TStraz final : public VSIFilesystemHandler {
 public:
  explicit TStraz(VSIFilesystemHandler* disk) : disk_(disk) {}
  ~TStraz() override { delete disk_; }

  VSIVirtualHandle* Open(const char* nazev, const char* pristup, bool hlasit,
                         CSLConstList volby) override {
    TPravidla& p = pravidla();
    {
      const std::lock_guard<std::mutex> z(p.zamek);
      if (!p.ostre) return disk_->Open(nazev, pristup, hlasit, volby);
    }
    if (std::strpbrk(pristup, "wa+") != nullptr) {
      return odmitni(TrFormatUtf8("%s: GDAL was to write to %s; the importer writes nothing "
                                  "but its maps",
                                  {p.jmeno, nazev}));
    }
    // Not blocking: a pipe opened for reading would wait for a writer for ever.
    const int fd = ::open(nazev, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      const int chyba = errno;
      if (hlasit) VSIError(VSIE_FileError, "%s: %s", nazev, std::strerror(chyba));
      errno = chyba;
      return nullptr;
    }
    const std::string duvod = posud(fd, nazev);
    if (!duvod.empty()) {
      ::close(fd);
      return odmitni(duvod);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
      ::close(fd);
      return nullptr;
    }
    return new TCteni(f);
  }

  int Stat(const char* nazev, VSIStatBufL* st, int priznaky) override {
    return disk_->Stat(nazev, st, priznaky);
  }
  int Unlink(const char* nazev) override { return zmena() ? disk_->Unlink(nazev) : -1; }
  int Mkdir(const char* nazev, long rezim) override {
    return zmena() ? disk_->Mkdir(nazev, rezim) : -1;
  }
  int Rmdir(const char* nazev) override { return zmena() ? disk_->Rmdir(nazev) : -1; }
  int Rename(const char* z, const char* na) override {
    return zmena() ? disk_->Rename(z, na) : -1;
  }
  char** ReadDirEx(const char* nazev, int nejvyse) override {
    return disk_->ReadDirEx(nazev, nejvyse);
  }
  char** SiblingFiles(const char* nazev) override { return disk_->SiblingFiles(nazev); }
  VSIDIR* OpenDir(const char* nazev, int hloubka, const char* const* volby) override {
    return disk_->OpenDir(nazev, hloubka, volby);
  }
  int IsCaseSensitive(const char* nazev) override { return disk_->IsCaseSensitive(nazev); }
  GIntBig GetDiskFreeSpace(const char* nazev) override { return disk_->GetDiskFreeSpace(nazev); }
  int SupportsSparseFiles(const char* nazev) override {
    return disk_->SupportsSparseFiles(nazev);
  }
  bool IsLocal(const char* nazev) override { return disk_->IsLocal(nazev); }
  bool SupportsSequentialWrite(const char* nazev, bool b) override {
    return disk_->SupportsSequentialWrite(nazev, b);
  }
  bool SupportsRandomWrite(const char* nazev, bool b) override {
    return disk_->SupportsRandomWrite(nazev, b);
  }

 private:
  // Whether a change on disk may go ahead: only while the guard is not armed.
  bool zmena() {
    TPravidla& p = pravidla();
    const std::lock_guard<std::mutex> z(p.zamek);
    if (!p.ostre) return true;
    errno = EACCES;
    return false;
  }

  VSIVirtualHandle* odmitni(const std::string& duvod) {
    TPravidla& p = pravidla();
    {
      const std::lock_guard<std::mutex> z(p.zamek);
      if (p.odmitnuti.empty()) p.odmitnuti = duvod;
    }
    CPLDebug("vysilmapa-import", "%s", duvod.c_str());
    errno = EACCES;
    return nullptr;
  }

  // Why GDAL may not read the file open as `fd` (named `nazev`); "" when it may.
  std::string posud(int fd, const char* nazev) {
    TPravidla& p = pravidla();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      return TrFormatUtf8("%s: GDAL was to open %s, which is not a regular file (a folder, a pipe, "
                          "a device or a socket); move it away",
                          {p.jmeno, nazev});
    }
    const std::string cesta = cesta_otevreneho(fd, nazev, st);
    if (cesta.empty()) {
      return TrFormatUtf8("%s: GDAL was to read %s, whose place is unknown", {p.jmeno, nazev});
    }
    {
      const std::lock_guard<std::mutex> z(p.zamek);
      if (p.soubory.count(cesta) == 0 && p.slozky.count(CPLGetPath(cesta.c_str())) == 0) {
        return TrFormatUtf8("%s: GDAL was to read %s, which lies outside the folder of the "
                            "source and of the files it names; a side file or metadata may not "
                            "name a file elsewhere",
                            {p.jmeno, nazev});
      }
    }
    // GDAL's own test for a VRT, on the bytes it would read.
    char zacatek[1025] = {};
    const ssize_t precteno = ::pread(fd, zacatek, sizeof zacatek - 1, 0);
    if (precteno <= 0 ||
        std::string_view(zacatek, static_cast<size_t>(precteno)).find("<VRTDataset") ==
            std::string_view::npos) {
      return "";
    }
    if (!p.vrt) {
      return TrFormatUtf8("%s: %s is a VRT (GDAL's virtual raster), which can make GDAL read any "
                          "other file, even from the network; move it away, or read it with "
                          "--allow-vrt",
                          {p.jmeno, nazev});
    }
    std::string xml(static_cast<size_t>(st.st_size), '\0');
    if (::pread(fd, xml.data(), xml.size(), 0) != static_cast<ssize_t>(xml.size())) {
      return TrFormatUtf8("%s: GDAL was to read %s, whose place is unknown", {p.jmeno, nazev});
    }
    std::vector<std::string> zdroje;
    try {
      TProchazka(p.jmeno, true).jeden_vrt(xml, CPLGetPath(nazev), nazev, zdroje);
    } catch (const TChyba& e) {
      return e.what();
    }
    const std::lock_guard<std::mutex> z(p.zamek);
    for (const std::string& z : zdroje) povol(p, z);
    return "";
  }

  VSIFilesystemHandler* disk_;
};

// ---- PROJ's files -------------------------------------------------------------------------------

// The real paths of the folders of PROJ's own files (proj.db, its installed grids): its search
// path, learnt once, before any context reads through kSouboryProj (proj_info() would otherwise be
// asked from inside PROJ, on a context that reads through them).
const std::vector<std::string>& data_proj() {
  static const std::vector<std::string>* const slozky = [] {
    auto* v = new std::vector<std::string>();
    const std::string_view cesty = proj_info().searchpath;
    for (size_t i = 0; i <= cesty.size();) {
      const size_t j = std::min(cesty.find(':', i), cesty.size());
      const std::string s = skutecna_cesta(std::string(cesty.substr(i, j - i)));
      if (!s.empty()) v->push_back(s);
      i = j + 1;
    }
    return v;
  }();
  return *slozky;
}

// Whether the real path `cesta` lies in PROJ's folders.
bool v_datech_proj(const std::string& cesta) {
  return std::any_of(data_proj().begin(), data_proj().end(), [&](const std::string& k) {
    return cesta.size() > k.size() && cesta.compare(0, k.size(), k) == 0 && cesta[k.size()] == '/';
  });
}

// A CRS may name a file by any path: a grid ("+nadgrids=/home/x/file", a WKT's PARAMETERFILE),
// an init file ("+init=/x/file:1"), a triangulation ("+proj=tinshift +file=/x/file"). PROJ reads
// through these only regular files among its own, read-only, so that only the grids it has
// installed are used: a name elsewhere is not even opened, and a pipe never keeps it waiting. A
// file refused is one PROJ does not have.
PROJ_FILE_HANDLE* otevri_proj(PJ_CONTEXT*, const char* nazev, PROJ_OPEN_ACCESS pristup, void*) {
  if (pristup != PROJ_OPEN_ACCESS_READ_ONLY) return nullptr;
  if (!v_datech_proj(skutecna_cesta(nazev))) return nullptr;
  // Checked again on what was opened: the name may have changed its file meanwhile.
  const int fd = ::open(nazev, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !v_datech_proj(cesta_otevreneho(fd, nazev, st))) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return reinterpret_cast<PROJ_FILE_HANDLE*>(f);
}
FILE* soubor(PROJ_FILE_HANDLE* h) { return reinterpret_cast<FILE*>(h); }
size_t cti_proj(PJ_CONTEXT*, PROJ_FILE_HANDLE* h, void* kam, size_t kolik, void*) {
  return std::fread(kam, 1, kolik, soubor(h));
}
size_t nepis_proj(PJ_CONTEXT*, PROJ_FILE_HANDLE*, const void*, size_t, void*) { return 0; }
int posun_proj(PJ_CONTEXT*, PROJ_FILE_HANDLE* h, long long kam, int odkud, void*) {
  return ::fseeko(soubor(h), static_cast<off_t>(kam), odkud) == 0;
}
unsigned long long kde_proj(PJ_CONTEXT*, PROJ_FILE_HANDLE* h, void*) {
  return static_cast<unsigned long long>(::ftello(soubor(h)));
}
void zavri_proj(PJ_CONTEXT*, PROJ_FILE_HANDLE* h, void*) { std::fclose(soubor(h)); }
int je_proj(PJ_CONTEXT*, const char* nazev, void*) {
  struct stat st {};
  const std::string s = skutecna_cesta(nazev);
  return v_datech_proj(s) && ::stat(s.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
int nemen_proj(PJ_CONTEXT*, const char*, void*) { return 0; }
int neprejmenuj_proj(PJ_CONTEXT*, const char*, const char*, void*) { return 0; }

const PROJ_FILE_API kSouboryProj = {1,          otevri_proj, cti_proj,  nepis_proj,
                                    posun_proj, kde_proj,    zavri_proj, je_proj,
                                    nemen_proj, nemen_proj,  neprejmenuj_proj};

}  // namespace

void omez_gdal() {
  GDALAllRegister();
  // The files on disk go through the guard: GDAL's own handler of the disk, wrapped once.
  static const bool kStraz = [] {
    VSIFileManager::InstallHandler("", new TStraz(VSIFileManager::GetHandler("")));
    return true;
  }();
  (void)kStraz;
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
  // Were the process's contexts made by PROJ's proj_context_create, not by the one above (the
  // symbol not exported, a static PROJ), GDAL's would read any file a CRS names: refused then.
  if (::dlsym(RTLD_DEFAULT, "proj_context_create") !=
      reinterpret_cast<void*>(&proj_context_create)) {
    throw TChyba(TrUtf8("this build of vysilmapa-import cannot hold PROJ to its own files (PROJ's "
                        "contexts are not made by the importer); rebuild it as CMakeLists.txt "
                        "says"));
  }
  // The context PROJ uses when it is given none.
  chran_proj(nullptr);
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

void hlidej_soubory(const std::string& cesta, const std::string& jmeno, bool vrt) {
  // GDAL's own data files (its schemas, tables) are not the source's: GDAL reads them as always.
  const char* data = CPLFindFile("gdal", "gdalvrt.xsd");
  const std::string gdal_data = data != nullptr ? skutecna_cesta(CPLGetPath(data)) : "";
  TPravidla& p = pravidla();
  const std::lock_guard<std::mutex> z(p.zamek);
  p.jmeno = jmeno;
  p.vrt = vrt;
  p.soubory.clear();
  p.slozky.clear();
  p.odmitnuti.clear();
  povol(p, cesta);
  if (!gdal_data.empty()) p.slozky.insert(gdal_data);
  p.ostre = true;
}

void over_odmitnuti() {
  TPravidla& p = pravidla();
  std::string d;
  {
    const std::lock_guard<std::mutex> z(p.zamek);
    d.swap(p.odmitnuti);
  }
  if (!d.empty()) throw TChyba(d);
}

void chran_proj(PJ_CONTEXT* ctx) {
  data_proj();
  proj_context_set_fileapi(ctx, &kSouboryProj, nullptr);
}

// Every PROJ context of the process is made here, GDAL's own too: GDAL reads a source's CRS on
// contexts of its own (one a thread, made with proj_context_create, which does not pass a file API
// on from any other), and PROJ, asked for the CRS, opens the files it names there. This definition
// takes the place of PROJ's for every library of the process (the importer exports it, see
// CMakeLists.txt), makes the context with PROJ's own and gives it the file API above, so that no
// context reads a file outside PROJ's folders, however deep in GDAL or PROJ it is made.
extern "C" PJ_CONTEXT* proj_context_create(void) {
  using TVyroba = PJ_CONTEXT* (*)();
  static const auto projova =
      reinterpret_cast<TVyroba>(::dlsym(RTLD_NEXT, "proj_context_create"));
  if (projova == nullptr) return nullptr;
  PJ_CONTEXT* ctx = projova();
  if (ctx != nullptr) chran_proj(ctx);
  return ctx;
}

void over_mrizky_crs(OGRSpatialReferenceH s, const std::string& jmeno) {
  char* w = nullptr;
  const char* volby[] = {"FORMAT=WKT2_2019", nullptr};
  if (OSRExportToWktEx(s, &w, volby) != OGRERR_NONE || w == nullptr) {
    CPLFree(w);
    return;
  }
  const std::string wkt(w);
  CPLFree(w);
  // PARAMETERFILE["its name","the file", ...]: the file is the second quoted text ("" is a quote).
  for (size_t i = wkt.find("PARAMETERFILE["); i != std::string::npos;
       i = wkt.find("PARAMETERFILE[", i + 1)) {
    size_t j = i + 14;
    std::string texty[2];
    for (std::string& t : texty) {
      j = wkt.find('"', j);
      if (j == std::string::npos) break;
      for (++j; j < wkt.size(); ++j) {
        if (wkt[j] == '"' && (j + 1 >= wkt.size() || wkt[j + 1] != '"')) break;
        if (wkt[j] == '"') ++j;
        t += wkt[j];
      }
      ++j;
    }
    const std::string& soubor = texty[1];
    if (soubor.find('/') != std::string::npos || soubor.find("..") != std::string::npos) {
      throw TChyba(TrFormatUtf8("%s: its coordinate reference system names the grid file %s by "
                                "a path; the importer uses only the grids PROJ has installed "
                                "(name the CRS with --srs)",
                                {jmeno, soubor}));
    }
  }
}

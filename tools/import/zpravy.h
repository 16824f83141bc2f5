// GDAL's and PROJ's messages. GDAL reports failures through a handler, not through results
// alone; the first failure reported while an operation runs becomes the reason the user sees
// under --verbose. An operation opens a capture for its span; the failure it throws reads the
// capture, and what the capture holds ends with it, so no message outlives the operation it came
// from.
#pragma once

#include <string>

#include <cpl_error.h>
#include <proj.h>

#include "tools/import/chyba.h"

class TZachyceni {
 public:
  // From now until destroyed (captures nest, innermost wins), GDAL's failures from any thread
  // come here.
  TZachyceni();
  ~TZachyceni();
  TZachyceni(const TZachyceni&) = delete;
  TZachyceni& operator=(const TZachyceni&) = delete;

  // PROJ's errors on a context of our own come here as well, while the context lives.
  void sleduj(PJ_CONTEXT* ctx);

  // The first failure reported, "" when none.
  std::string prvni() const;
  // The failure for the user: `text`, with the first failure reported as its reason ("GDAL: ..."
  // or "PROJ: ...").
  TChyba chyba(std::string text) const;

  // The handlers GDAL and PROJ call.
  static void CPL_STDCALL zachyt_gdal(CPLErr trida, CPLErrorNum cislo, const char* zprava);
  static void zachyt_proj(void* zachyceni, int uroven, const char* zprava);

 private:
  void zapis(const char* odkud, const char* zprava);

  std::string prvni_;
  const char* odkud_ = "";
  TZachyceni* vnejsi_;
};

// Sends GDAL's messages to the open capture, from the main thread and from the warp's worker
// threads (which report to the global handler), and never to stderr: what comes while no capture
// is open is dropped. One for the program's run; the global handler stays for GDALDestroy.
class TPresmerovaniGdal {
 public:
  TPresmerovaniGdal();
  ~TPresmerovaniGdal();
  TPresmerovaniGdal(const TPresmerovaniGdal&) = delete;
  TPresmerovaniGdal& operator=(const TPresmerovaniGdal&) = delete;
};

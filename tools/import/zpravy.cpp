/*
 * Open captures form a stack linked through vnejsi_, with g_otevrena on top. GDAL's failures go to
 * the top capture, PROJ's to the one its context was tied to. Each keeps its first message, and
 * one mutex guards both stack and messages.
 */
#include "tools/import/zpravy.h"

#include <mutex>

namespace {

// Which capture is open. Guarded, as the warp's worker threads report while the main thread waits.
std::mutex g_zamek;
TZachyceni* g_otevrena = nullptr;

}  // namespace

void CPL_STDCALL TZachyceni::zachyt_gdal(CPLErr trida, CPLErrorNum, const char* zprava) {
  if (trida < CE_Failure || zprava == nullptr) return;
  std::lock_guard<std::mutex> z(g_zamek);
  if (g_otevrena != nullptr) g_otevrena->zapis("GDAL", zprava);
}

void TZachyceni::zachyt_proj(void* zachyceni, int uroven, const char* zprava) {
  if (uroven != PJ_LOG_ERROR || zprava == nullptr) return;
  std::lock_guard<std::mutex> z(g_zamek);
  static_cast<TZachyceni*>(zachyceni)->zapis("PROJ", zprava);
}

TZachyceni::TZachyceni() {
  std::lock_guard<std::mutex> z(g_zamek);
  vnejsi_ = g_otevrena;
  g_otevrena = this;
}

TZachyceni::~TZachyceni() {
  std::lock_guard<std::mutex> z(g_zamek);
  // Correct only if captures close in the reverse order of opening.
  g_otevrena = vnejsi_;
}

// The context keeps a bare pointer to this capture, so it must not log once the capture is gone.
void TZachyceni::sleduj(PJ_CONTEXT* ctx) { proj_log_func(ctx, this, zachyt_proj); }

// Called with g_zamek held.
void TZachyceni::zapis(const char* odkud, const char* zprava) {
  if (!prvni_.empty()) return;
  prvni_ = zprava;
  odkud_ = odkud;
}

std::string TZachyceni::prvni() const {
  std::lock_guard<std::mutex> z(g_zamek);
  return prvni_;
}

TChyba TZachyceni::chyba(std::string text) const {
  std::lock_guard<std::mutex> z(g_zamek);
  return TChyba(text, prvni_.empty() ? "" : std::string(odkud_) + ": " + prvni_);
}

TPresmerovaniGdal::TPresmerovaniGdal() {
  CPLSetErrorHandler(TZachyceni::zachyt_gdal);
  // The pushed handler covers the calling thread only.
  CPLPushErrorHandler(TZachyceni::zachyt_gdal);
}

TPresmerovaniGdal::~TPresmerovaniGdal() { CPLPopErrorHandler(); }

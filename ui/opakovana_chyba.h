// Keeps one repaint error from flooding the user with boxes. The pointer moves over the map and
// the pans repaint the viewport all the time; when the repaint fails (a radius count that is not a
// number, say), every one of them would show the same box again, and the user could hardly reach
// a button without crossing the map. So the first failure shows its box; while the same message
// comes back, later repaints stop at the same step without one. A different message, a repaint
// that succeeds, or a command shows errors as always.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/rtl/exceptions.h"

class TOpakovanaChyba {
 public:
  // Runs a command (a button, a zoom change, a typed count, start-up). Its errors are shown as
  // always; the message of one that ends it is remembered, so the repaints after it do not show
  // it again.
  template <class F>
  void Prikaz(F&& prikaz) {
    posledni_.clear();
    // The depth comes back however the command ends, whatever it throws.
    THloubka uvnitr(hloubka_);
    try {
      prikaz();
    } catch (const std::exception& e) {
      posledni_ = ExceptionMessage(e);
      throw;
    }
  }

  // Runs the repaint of a pointer move or of a pan. Inside a command (a zoom change moves the pan
  // bars from code) it is part of that command. Otherwise an error whose message was the last one
  // shown becomes EAbort: the handler still ends at that step, but no box appears.
  template <class F>
  void Prekresleni(F&& prekresleni) {
    if (hloubka_ > 0) {
      prekresleni();
      return;
    }
    try {
      prekresleni();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      std::string zprava(ExceptionMessage(e));
      if (zprava == posledni_) throw EAbort();
      posledni_ = std::move(zprava);
      throw;
    }
    posledni_.clear();
  }

 private:
  // One level deeper while it lives.
  class THloubka {
   public:
    explicit THloubka(int32_t& hloubka) : hloubka_(hloubka) { ++hloubka_; }
    ~THloubka() { --hloubka_; }
    THloubka(const THloubka&) = delete;
    THloubka& operator=(const THloubka&) = delete;

   private:
    int32_t& hloubka_;
  };

  std::string posledni_;
  int32_t hloubka_ = 0;
};

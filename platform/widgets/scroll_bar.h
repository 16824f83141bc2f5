// The scroll bar control.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/widgets/control.h"

enum class TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TControl {
 public:
  TScrollBar(QWidget* parent, int left, int top, int width, int height, TScrollBarKind kind,
             int32_t min, int32_t max, int32_t position);
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t Position() const { return position_; }
  // Clamps into Min..Max; when the value changes, runs OnChange at once, before returning.
  void SetPosition(int32_t value);
  // Clamps the position into the new range the same way; a Max below Min raises
  // EInvalidOperation "Scrollbar property out of range".
  void SetMax(int32_t value);
  // Shows a range's maximum and a position that the program keeps in a state of its own, clamped
  // into the range. No handler runs: the state they stand for has already changed.
  void SetRangeAndPosition(int32_t max, int32_t position);
  // The user's moves (arrows, track clicks, Home/End, every step of a drag) run OnChange under
  // Application().Guard.
  std::function<void()> OnChange;
  // What a user's move to `value` does (tests call this).
  void UserMove(int32_t value);

 private:
  void SyncWidget();
  int32_t min_, max_, position_;
};

// What the widget sources share: text and colour conversions and the stacking of windowed and
// graphic controls. For the sources of this folder only; callers include controls.h.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/graphics/color.h"

namespace control_helpers {

inline constexpr char kWindowedProperty[] = "vysilmapa_windowed";

inline QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline QColor ToQColor(TColor c) {
  return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                static_cast<int>((c >> 16) & 0xFFu));
}

inline TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
         (static_cast<TColor>(c.blue()) << 16);
}

// A font height as the old library gives it: negative is the character height in pixels,
// positive a size in points; 0 leaves the font as it is.
inline void SetFontHeight(QFont& font, int fontHeight) {
  if (fontHeight < 0) {
    font.setPixelSize(-fontHeight);
  } else if (fontHeight > 0) {
    font.setPointSize(fontHeight);
  }
}

// Windowed controls (buttons, bars, edits, lists, check boxes) always lie above the graphic ones
// (picture, bevels, labels), whatever the creation order; graphic ones keep their creation order
// among themselves.
template <class W>
W* Windowed(W* widget, int left, int top, int width, int height) {
  widget->setProperty(kWindowedProperty, true);
  widget->setGeometry(left, top, width, height);
  return widget;
}

template <class W>
W* Graphic(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  if (QWidget* parent = widget->parentWidget()) {
    for (QObject* child : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      if (sibling != nullptr && sibling != widget && sibling->property(kWindowedProperty).toBool()) {
        widget->stackUnder(sibling);  // the lowest windowed sibling
        break;
      }
    }
  }
  return widget;
}

}  // namespace control_helpers

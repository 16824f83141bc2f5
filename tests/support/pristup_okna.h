// What tests do to a window that the program itself never does: a shortcut run without its keys.
#pragma once

#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include <string>

#include "platform/widgets/form.h"

// Runs the window's shortcut for `keys` (Qt's portable text, as TForm::AddShortcut takes them)
// as if they were pressed, wherever the focus is; false when the window has none for them.
inline bool TriggerShortcut(TForm& form, const std::string& keys) {
  const QKeySequence sequence =
      QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
  for (QShortcut* shortcut : form.Widget()->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
    if (shortcut->key() == sequence) {
      emit shortcut->activated();
      return true;
    }
  }
  return false;
}

#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "platform/widgets/control_helpers.h"

namespace {

using control_helpers::FromUtf8;
using control_helpers::ToUtf8;

// Modal boxes belong to the window the user is working in.
QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(const std::string& proposedPath) {
  // Qt's own dialog: the platform ones may refuse a name that does not exist in open mode. Its
  // own title ("Open"), which Qt's translations give in the user's language.
  QFileDialog dialog(DialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!proposedPath.empty()) dialog.selectFile(FromUtf8(proposedPath));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ToUtf8(files.first());
}

std::optional<TColor> QtDialogs::ChooseColor(TColor initial) {
  const QColor chosen =
      QColorDialog::getColor(control_helpers::ToQColor(initial), DialogParent());
  if (!chosen.isValid()) return std::nullopt;
  return control_helpers::FromQColor(chosen);
}

bool QtDialogs::ConfirmYesNo(const std::string& text) {
  // No parent: the box is centred on the screen, not on the window.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Esc and the close box both choose the escape button.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogs::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

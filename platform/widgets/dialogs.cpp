#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <utility>

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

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
  const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                     static_cast<int>((initial >> 16) & 0xFFu));
  const QColor chosen = QColorDialog::getColor(start, DialogParent());
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<TColor>(chosen.red()) | (static_cast<TColor>(chosen.green()) << 8) |
         (static_cast<TColor>(chosen.blue()) << 16);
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

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& proposedPath) {
  Box box{"open", "", proposedPath, 0};
  boxes.push_back(box);
  if (open_.empty()) {
    unexpected.push_back(box);
    return std::nullopt;
  }
  auto answer = std::move(open_.front());
  open_.pop_front();
  return answer;
}

std::optional<TColor> ScriptedDialogs::ChooseColor(TColor initial) {
  Box box{"colour", "", "", initial};
  boxes.push_back(box);
  if (colour_.empty()) {
    unexpected.push_back(box);
    return std::nullopt;
  }
  auto answer = colour_.front();
  colour_.pop_front();
  return answer;
}

bool ScriptedDialogs::ConfirmYesNo(const std::string& text) {
  Box box{"confirm", "Confirm", text, 0};
  boxes.push_back(box);
  if (confirm_.empty()) {
    unexpected.push_back(box);
    return false;
  }
  bool answer = confirm_.front();
  confirm_.pop_front();
  return answer;
}

void ScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  // An error box needs no answer: it is never unexpected by itself; tests read it back.
  boxes.push_back(Box{"error", caption, text, 0});
}

std::vector<std::string> ScriptedDialogs::TakeErrors() {
  std::vector<std::string> texts;
  std::vector<Box> rest;
  for (Box& box : boxes) {
    if (box.kind == "error") {
      texts.push_back(std::move(box.text));
    } else {
      rest.push_back(std::move(box));
    }
  }
  boxes = std::move(rest);
  return texts;
}

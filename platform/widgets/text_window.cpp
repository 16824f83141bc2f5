/*
 * Loads a Markdown document into a Qt text browser inside a separate window and reports what it
 * shows. ShowFile tests that the file opens, hands its path to the browser, fits the pictures and
 * then brings the window up. The fitting pass and Pictures walk the loaded document the same way,
 * block by block and fragment by fragment, asking the browser for each image by the name in its
 * format.
 */
#include "platform/widgets/text_window.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QImage>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/control_helpers.h"

using control_helpers::FromUtf8;
using control_helpers::ToUtf8;

TTextWindow::TTextWindow(QWidget* owner)
    : window_(new QWidget(owner, Qt::Window)), browser_(new QTextBrowser(window_)) {
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  window_->resize(780, 680);
}

// The pointer is null once the owner has deleted the window, and deleting null does nothing;
// otherwise the browser goes with the window as its child.
TTextWindow::~TTextWindow() { delete window_.data(); }

void TTextWindow::ShowFile(const std::string& title, const std::string& path) {
  const QString name = FromUtf8(path);
  QFile file(name);
  // Tried before the browser is touched, so a failure leaves the previous document in place.
  if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
    throw Exception(TrFormat("The user's guide cannot be read: %s", {Utf8ToCp1250(path)}));
  }
  file.close();
  // The absolute path gives relative picture names a folder to resolve against; naming the type
  // keeps the file's suffix from deciding how it is parsed.
  browser_->setSource(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()),
                      QTextDocument::MarkdownResource);
  FitPictures();
  window_->setWindowTitle(FromUtf8(title));
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TTextWindow::FitPictures() {
  // Pictures wider than the window are shown at its width, so that no line needs scrolling.
  QTextDocument* document = browser_->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QVariant resource =
          browser_->loadResource(QTextDocument::ImageResource, QUrl(format.name()));
      const QImage image = resource.value<QImage>();
      const QSize size = image.isNull() ? resource.value<QPixmap>().size() : image.size();
      // A picture that did not load has an empty size and is left alone, which also keeps zero out
      // of the division below.
      if (size.isEmpty() || size.width() <= kPictureWidth) continue;
      format.setWidth(kPictureWidth);
      // Keeps the proportions: 1440 by 900 becomes 720 by 450.
      format.setHeight(static_cast<qreal>(size.height()) * kPictureWidth / size.width());
      QTextCursor cursor(document);
      cursor.setPosition(fragment.position());
      // Selects this fragment alone, so the new format does not reach the text around it.
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
}

bool TTextWindow::Visible() const { return window_->isVisible(); }

std::string TTextWindow::Title() const { return ToUtf8(window_->windowTitle()); }

std::string TTextWindow::PlainText() const { return ToUtf8(browser_->toPlainText()); }

std::vector<TTextWindow::TPicture> TTextWindow::Pictures() const {
  std::vector<TPicture> pictures;
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      const QString name = format.toImageFormat().name();
      const QVariant image =
          browser_->loadResource(QTextDocument::ImageResource, QUrl(name));
      pictures.push_back({ToUtf8(name), image.isValid() && !image.isNull()});
    }
  }
  return pictures;
}

QWidget* TTextWindow::Widget() const { return window_; }

// The face standing in for "MS Sans Serif" is installed and used. That every designed caption
// fits its control in it is checked on the real windows (tests/ui/main_window_test.cpp).
#include <QFontInfo>

#include "platform/widgets/controls.h"
#include "tests/widgets/fixture.h"

namespace {

class FontTest : public WidgetTest {};

TEST_F(FontTest, TheDefaultFaceIsInstalledAndUsed) {
  const QFontInfo info(QApplication::font());
  EXPECT_EQ(info.family(), QString::fromLatin1(kDefaultFontFamily))
      << "install the face's package (scripts/install-deps.sh)";
  EXPECT_EQ(info.pixelSize(), 11);
  EXPECT_EQ(QFontInfo(DefaultFont(-16)).pixelSize(), 16);
}

}  // namespace

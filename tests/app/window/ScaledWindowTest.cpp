// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled by two: the normal layout in its own pixels, drawn at twice as many, its
// pictures taken from their renderings at twice the pixels rather than stretched.
#include "WindowHarness.h"

#include "app/window/DialogLayout.h"
#include "app/window/Pictures.h"
#include "app/window/WindowBackground.h"
#include "controls/BitmapCtrl.h"
#include "resources/Resources.h"

using namespace folioquest;

namespace {

// How far apart two pictures of one size are: the sum of their grey levels' differences.
qint64 Apart(const QImage& a, const QImage& b)
{
    qint64 nApart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            nApart += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return nApart;
}

// The picture id as a control shows it over opaque white, at nWidth x nHeight device pixels, from file.
QImage OverWhite(const QString& strFile, const QSize& size)
{
    QImage picture(strFile);
    QImage shown(size, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return shown;
}

class ScaledWindowTest : public ::testing::Test
{
protected:
    WorkingFolder m_folder;
};

} // namespace

TEST_F(ScaledWindowTest, PicturesMeasureTheSameAndDrawWithTwiceThePixels)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    InitResources();
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(kComparePricesPicture, "PNG"));
    EXPECT_EQ(picture.GetWidth(), 114u);
    EXPECT_EQ(picture.GetHeight(), 67u);

    QImage drawn(QSize(114, 67) * 2, QImage::Format_RGB32);
    drawn.setDevicePixelRatio(2);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        picture.Draw(painter, QRect(0, 0, 0, 0));
    }
    drawn.setDevicePixelRatio(1);
    const QImage sharp = OverWhite(
        PngResourcePath(kComparePricesPicture).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")),
        drawn.size());
    const QImage stretched = OverWhite(PngResourcePath(kComparePricesPicture), drawn.size());
    EXPECT_LT(Apart(drawn, sharp) * 4, Apart(drawn, stretched));

    // A holder told it draws at one pixel a pixel takes the picture as it is.
    CPicture plain;
    plain.m_fPixelRatio = 1;
    ASSERT_TRUE(plain.LoadFromResource(kComparePricesPicture, "PNG"));
    EXPECT_EQ(plain.GetWidth(), 114u);
}

TEST_F(ScaledWindowTest, TheWindowIsTheNormalLayoutAtTwiceThePixels)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    EXPECT_EQ(dlg.size(), QSize(953, 601));
    EXPECT_EQ(dlg.GetLayoutScale(), 100);
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(953, 601) * 2);

    // The search button is its picture at twice the pixels, not the small one stretched.
    const QRect rcButton = window.ControlRect(IDC_SEARCH_BUTTON);
    ASSERT_EQ(rcButton.size(), QSize(228, 44));
    QImage button
        = shot.copy(QRect(rcButton.topLeft() * 2, rcButton.size() * 2)).convertToFormat(QImage::Format_RGB32);
    button.setDevicePixelRatio(1);
    // Only the button's middle: its rounded corners show the wood.
    const QRect rcMiddle(40, 16, button.width() - 80, button.height() - 32);
    const QString strFile = PngResourcePath(kSearchButton);
    const QImage sharp = OverWhite(
        QString(strFile).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")), button.size())
                             .copy(rcMiddle);
    const QImage stretched = OverWhite(strFile, button.size()).copy(rcMiddle);
    EXPECT_LT(Apart(button.copy(rcMiddle), sharp) * 4, Apart(button.copy(rcMiddle), stretched));

    // The background too, wood and band, at every device pixel of the window.
    EXPECT_EQ(
        CWindowBackground::Render(QSize(953, 601), QSize(953, 601), 100, 2.0).size(), QSize(1906, 1202));
}

TEST_F(ScaledWindowTest, TheHelpPageIsDrawnFromItsPictureAtTwiceThePixels)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_INFO_TAB);
    CBitmapCtrl& view = dlg.GetInfoView();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.geometry(), QRect(0, 64, 953, 601 - 64));
    QImage surface = view.GetSurface();
    EXPECT_EQ(surface.devicePixelRatio(), 2.0);
    EXPECT_EQ(surface.deviceIndependentSize().toSize(), view.contentsRect().size());
    // The surface's device pixels are the picture's rendering at twice its pixels, one for one.
    surface.setDevicePixelRatio(1);
    const QImage twice
        = QImage(DoubleResourcePath(kInformationPage, u"png")).convertToFormat(QImage::Format_RGB32);
    const QRect rcBlock(0, 0, 600, 400);
    EXPECT_LT(
        Apart(surface.copy(rcBlock), twice.copy(rcBlock)), qint64(rcBlock.width()) * rcBlock.height() / 100);
}

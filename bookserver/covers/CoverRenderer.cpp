// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/covers/CoverRenderer.h"

#include "service/Fnv1a.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextLayout>

#include <cmath>
#include <cstdint>

namespace folioquest {

namespace {

// FNV-1a with its high bits folded down, since the design takes its choices from the low bits.
std::uint64_t Hash(const std::string& text)
{
    const std::uint64_t hash = Fnv1a(text);
    return hash ^ (hash >> 29);
}

struct Lines
{
    int fitting = 0; // lines, from the first, that fit the box whole
    int height = 0; // the height they take
    bool all = false; // every line fits, none wider than the box
};

// Lays the text out in lines as wide as the box, breaking words only when `anywhere` is set.
Lines LayOut(QTextLayout& layout, const QRect& box, bool anywhere)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    Lines lines;
    bool allNarrow = true;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        allNarrow = allNarrow && line.naturalTextWidth() <= box.width();
        if (lines.fitting == layout.lineCount() - 1 && y <= box.height()) {
            ++lines.fitting;
            lines.height = static_cast<int>(std::ceil(y));
        }
    }
    layout.endLayout();
    lines.all = allNarrow && lines.fitting == layout.lineCount();
    return lines;
}

// Wraps the text at word boundaries into the box at the largest pixel size, down to a floor, at which all
// of it fits. Text that does not fit even at the floor breaks inside words too and loses the lines that
// do not fit whole. Returns the height drawn.
int DrawFitted(
    QPainter& painter, QFont& font, const QString& text, const QRect& box, int largest, int smallest)
{
    for (int size = largest;; size -= 2) {
        font.setPixelSize(std::max(size, smallest));
        QTextLayout layout(text, font);
        Lines lines = LayOut(layout, box, false);
        if (lines.all || size <= smallest) {
            if (!lines.all)
                lines = LayOut(layout, box, true);
            painter.setFont(font);
            for (int i = 0; i < lines.fitting; ++i)
                layout.lineAt(i).draw(&painter, box.topLeft());
            return lines.height;
        }
    }
}

// One line in the box at the largest pixel size, down to a floor, at which it fits; cut with an
// ellipsis if it does not fit even then.
void DrawOneLine(
    QPainter& painter, QFont& font, const QString& text, const QRect& box, int largest, int smallest)
{
    for (int size = largest; size > smallest && QFontMetrics(font).horizontalAdvance(text) > box.width();
         size -= 2)
        font.setPixelSize(size - 2);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

void DrawPattern(QPainter& painter, const QSize& size, std::uint64_t h, const QColor& ink)
{
    const int w = size.width();
    const int hgt = size.height();
    painter.setPen(QPen(ink, 3 + static_cast<int>(h >> 8) % 5));
    painter.setBrush(Qt::NoBrush);
    switch ((h >> 4) % 4) {
    case 0: { // concentric circles off one corner
        const QPointF centre((h >> 12) % 2 ? w * 0.85 : w * 0.15, hgt * (0.15 + ((h >> 14) % 50) / 100.0));
        for (int r = 30; r < 420; r += 22 + static_cast<int>((h >> 20) % 14))
            painter.drawEllipse(centre, r, r);
        break;
    }
    case 1: { // diagonal stripes
        const int step = 18 + static_cast<int>((h >> 12) % 22);
        for (int x = -hgt; x < w + hgt; x += step)
            painter.drawLine(x, 0, x + hgt * ((h >> 18) % 2 ? 1 : -1) / 2, hgt);
        break;
    }
    case 2: { // a field of dots
        painter.setBrush(ink);
        painter.setPen(Qt::NoPen);
        const int step = 22 + static_cast<int>((h >> 12) % 16);
        for (int y = step / 2; y < hgt; y += step)
            for (int x = step / 2 + ((y / step) % 2) * step / 2; x < w; x += step)
                painter.drawEllipse(QPointF(x, y), 4 + (h >> 18) % 4, 4 + (h >> 18) % 4);
        break;
    }
    default: { // overlapping squares turned at an angle
        for (int i = 0; i < 7; ++i) {
            const std::uint64_t r = h >> (i * 6);
            painter.save();
            painter.translate(static_cast<double>(r % w), static_cast<double>((r >> 3) % hgt));
            painter.rotate(static_cast<double>((r >> 5) % 90));
            const int side = 60 + static_cast<int>((r >> 2) % 120);
            painter.drawRect(-side / 2, -side / 2, side, side);
            painter.restore();
        }
        break;
    }
    }
}

// The cover at kDrawScale times its served size; type and lines get the room they need to stay
// crisp once the picture is scaled down.
QImage DrawLarge(const Book& book, const std::string& subject)
{
    const int w = CCoverRenderer::kWidth * CCoverRenderer::kDrawScale;
    const int hgt = CCoverRenderer::kHeight * CCoverRenderer::kDrawScale;
    const std::uint64_t h = Hash(book.isbn + book.title);
    const int hue = static_cast<int>(h % 360);
    const QColor base
        = QColor::fromHsv(hue, 140 + static_cast<int>((h >> 9) % 80), 120 + static_cast<int>((h >> 17) % 70));
    const QColor light
        = QColor::fromHsv((hue + 25) % 360, base.hsvSaturation() - 30, std::min(255, base.value() + 60));
    const QColor accent = QColor::fromHsv((hue + 150 + static_cast<int>((h >> 33) % 60)) % 360, 170, 230);

    QImage image(w, hgt, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, (h >> 40) % 2 ? w : 0, hgt);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, base);
    painter.fillRect(image.rect(), gradient);

    QColor patternInk = accent;
    patternInk.setAlpha(90);
    DrawPattern(painter, image.size(), h, patternInk);

    // Spine shadow and the band that carries the subject.
    painter.fillRect(QRect(0, 0, 12, hgt), QColor(0, 0, 0, 70));
    const QRect band(12, 21, w - 12, 48);
    painter.fillRect(band, accent);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(24);
    label.setBold(true);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setPen(QColor(25, 25, 25));
    const QString subjectText = QString::fromStdString(subject.empty() ? "Textbook" : subject).toUpper();
    DrawOneLine(painter, label, subjectText, band.adjusted(18, 0, -12, 0), 24, 16);

    // Title and authors on a dark panel so they stay legible over any pattern.
    const QRect panel(21, 99, w - 42, 300);
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 12, 12);
    painter.fillPath(panelPath, QColor(12, 14, 22, 225));

    const QString title = QString::fromStdString(book.title);
    const QString authors = QString::fromStdString(book.authors);
    QFont titleFont(QStringLiteral("DejaVu Serif"));
    titleFont.setBold(true);
    const QRect titleBox = panel.adjusted(18, 18, -18, -96);
    painter.setPen(Qt::white);
    const int titleHeight = DrawFitted(painter, titleFont, title, titleBox, 54, 22);

    painter.fillRect(QRect(titleBox.left(), titleBox.top() + titleHeight + 12, 66, 6), accent);

    QFont authorFont(QStringLiteral("DejaVu Sans"));
    const QRect authorBox(titleBox.left(), titleBox.top() + titleHeight + 30, titleBox.width(),
        panel.bottom() - 16 - (titleBox.top() + titleHeight + 30));
    painter.setPen(QColor(225, 228, 235));
    DrawFitted(painter, authorFont, authors, authorBox, 30, 18);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(20);
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 220));
    const QRect footer(24, hgt - 54, w - 42, 30);
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(book.published));
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignRight,
        QStringLiteral("ISBN ") + QString::fromStdString(book.isbn));
    painter.end();
    return image;
}

} // namespace

QImage CCoverRenderer::Draw(const Book& book, const std::string& subject)
{
    return DrawLarge(book, subject).scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string CCoverRenderer::RenderJpeg(const Book& book, const std::string& subject)
{
    const QImage image = Draw(book, subject);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85))
        return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace folioquest

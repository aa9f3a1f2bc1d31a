/*
 * Paints a book's cover and encodes it as a JPEG. One hash of the ISBN and title settles colours,
 * gradient direction and pattern, so a book gets the same design each time it is drawn. Draw
 * paints in layers, each over the last: gradient, pattern, spine and subject band, dark panel,
 * then the text. The order matters, because the panel has to cover the pattern before the title
 * goes on. RenderJpeg calls Draw and compresses its image in memory.
 */
#include "CoverRenderer.h"

#include "Fnv1a.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>

namespace folioquest {

namespace {

// FNV-1a with its high bits folded down, since the design takes its choices from the low bits.
std::uint64_t Hash(const std::string& text)
{
    const std::uint64_t hash = Fnv1a(text);
    return hash ^ (hash >> 29);
}

// Largest pixel size (down to a floor) at which text wraps into the box; returns the wrapped height.
int FitText(QFont& font, const QString& text, const QRect& box, int largest, int smallest)
{
    // Tries sizes two pixels apart and leaves the first that fits set in the caller's font, ready
    // for drawing. The metrics are made anew each round because QFontMetrics does not follow later
    // changes to the font. The width test catches a single word too long to wrap.
    for (int size = largest; size >= smallest; size -= 2) {
        font.setPixelSize(size);
        const QRect needed = QFontMetrics(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        if (needed.height() <= box.height() && needed.width() <= box.width())
            return needed.height();
    }
    // Nothing fitted, so the box counts as full and whatever the caller places below the text
    // starts under the whole box.
    font.setPixelSize(smallest);
    return box.height();
}

void DrawPattern(QPainter& painter, std::uint64_t h, const QColor& ink)
{
    const int w = CCoverRenderer::kWidth;
    const int hgt = CCoverRenderer::kHeight;
    painter.setPen(QPen(ink, 2 + static_cast<int>(h >> 8) % 5));
    painter.setBrush(Qt::NoBrush);
    switch ((h >> 4) % 4) {
    case 0: { // concentric circles off one corner
        // The centre sits at x 54 or 306 on the 360-pixel width, and between 15 and 64 percent of
        // the way down.
        const QPointF centre((h >> 12) % 2 ? w * 0.85 : w * 0.15, hgt * (0.15 + ((h >> 14) % 50) / 100.0));
        for (int r = 30; r < 420; r += 22 + static_cast<int>((h >> 20) % 14))
            painter.drawEllipse(centre, r, r);
        break;
    }
    case 1: { // diagonal stripes
        const int step = 18 + static_cast<int>((h >> 12) % 22);
        // Each stripe shifts 270 pixels sideways on its way down, so starting well outside both
        // edges keeps the corners covered whichever way the stripes lean.
        for (int x = -hgt; x < w + hgt; x += step)
            painter.drawLine(x, 0, x + hgt * ((h >> 18) % 2 ? 1 : -1) / 2, hgt);
        break;
    }
    case 2: { // a field of dots
        painter.setBrush(ink);
        painter.setPen(Qt::NoPen);
        const int step = 22 + static_cast<int>((h >> 12) % 16);
        // Odd rows move right by half a step. With a step of 22 the first row (y 11) starts at x
        // 11 and the second (y 33) at x 22.
        for (int y = step / 2; y < hgt; y += step)
            for (int x = step / 2 + ((y / step) % 2) * step / 2; x < w; x += step)
                painter.drawEllipse(QPointF(x, y), 3 + (h >> 18) % 4, 3 + (h >> 18) % 4);
        break;
    }
    default: { // overlapping squares turned at an angle
        for (int i = 0; i < 7; ++i) {
            const std::uint64_t r = h >> (i * 6);
            // Saving and restoring the transform keeps each square's move and turn from adding to
            // the next one's.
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

} // namespace

QImage CCoverRenderer::Draw(const Book& book, const std::string& subject)
{
    const std::uint64_t h = Hash(book.isbn + book.title);
    const int hue = static_cast<int>(h % 360);
    const QColor base
        = QColor::fromHsv(hue, 140 + static_cast<int>((h >> 9) % 80), 120 + static_cast<int>((h >> 17) % 70));
    // The saturation of base is at least 140 and its value at most 189, so these sums stay within
    // 110 to 189 and 180 to 249.
    const QColor light
        = QColor::fromHsv((hue + 25) % 360, base.hsvSaturation() - 30, std::min(255, base.value() + 60));
    // Lies 150 to 209 degrees round the colour wheel from the base hue, for contrast. A hue of 300
    // with an offset of 20 gives 470, which wraps to 110.
    const QColor accent = QColor::fromHsv((hue + 150 + static_cast<int>((h >> 33) % 60)) % 360, 170, 230);

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, (h >> 40) % 2 ? kWidth : 0, kHeight);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, base);
    painter.fillRect(image.rect(), gradient);

    QColor patternInk = accent;
    patternInk.setAlpha(90);
    DrawPattern(painter, h, patternInk);

    // Spine shadow and the band that carries the subject.
    painter.fillRect(QRect(0, 0, 14, kHeight), QColor(0, 0, 0, 70));
    painter.fillRect(QRect(14, 26, kWidth - 14, 34), accent);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(15);
    label.setBold(true);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(label);
    painter.setPen(QColor(25, 25, 25));
    const QString subjectText = QString::fromStdString(subject.empty() ? "Textbook" : subject).toUpper();
    painter.drawText(QRect(32, 26, kWidth - 50, 34), Qt::AlignVCenter | Qt::AlignLeft, subjectText);

    // Title and authors on a dark panel so they stay legible over any pattern.
    const QRect panel(30, 150, kWidth - 60, 300);
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 10, 10);
    painter.fillPath(panelPath, QColor(12, 14, 22, 215));

    const QString title = QString::fromStdString(book.title);
    const QString authors = QString::fromStdString(book.authors);
    QFont titleFont(QStringLiteral("DejaVu Serif"));
    titleFont.setBold(true);
    // Leaves a title area 260 wide and 170 high, keeping the lower part of the panel for the
    // authors.
    const QRect titleBox = panel.adjusted(20, 20, -20, -110);
    const int titleHeight = FitText(titleFont, title, titleBox, 36, 14);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(titleBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, title);

    painter.fillRect(QRect(titleBox.left(), titleBox.top() + titleHeight + 12, 60, 4), accent);

    QFont authorFont(QStringLiteral("DejaVu Sans"));
    // Starts below the accent bar and takes what height the title left, 235 minus titleHeight.
    // Even a title that fills its 170 pixels leaves 65 for the authors.
    const QRect authorBox(titleBox.left(), titleBox.top() + titleHeight + 28, titleBox.width(),
        panel.bottom() - 16 - (titleBox.top() + titleHeight + 28));
    FitText(authorFont, authors, authorBox, 20, 10);
    painter.setFont(authorFont);
    painter.setPen(QColor(225, 228, 235));
    painter.drawText(authorBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, authors);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(QRect(30, kHeight - 50, kWidth - 60, 30), Qt::AlignVCenter | Qt::AlignLeft,
        QString::fromStdString(book.published));
    painter.drawText(QRect(30, kHeight - 50, kWidth - 60, 30), Qt::AlignVCenter | Qt::AlignRight,
        QStringLiteral("ISBN ") + QString::fromStdString(book.isbn));
    painter.end();
    return image;
}

std::string CCoverRenderer::RenderJpeg(const Book& book, const std::string& subject)
{
    const QImage image = Draw(book, subject);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure gives an empty string, which callers must tell apart from a picture.
    if (!image.save(&buffer, "JPG", 85))
        return {};
    // The length is passed explicitly because JPEG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace folioquest

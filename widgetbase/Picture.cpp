// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"

#include "LogFont.h"
#include "NarrowText.h"
#include "ResourcePath.h"

#include <QCache>
#include <QColorSpace>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include <mutex>
#include <optional>

namespace {

// The caption's place and look are fixed: the details panel puts its text right of the cover.
constexpr int kCaptionX = 150;
constexpr int kCaptionY = 30;
constexpr qreal kCaptionPoints = 16.0;

// Decoded pictures of resources, keyed by their encoded bytes (and whether colour management applied):
// the window shows the same panels again and again, and a panel decoded afresh on every view change
// costs milliseconds. Only small pictures are kept (QCache refuses one that costs more than the budget);
// the images share their pixels with the holders that show them.
class CDecodedResources
{
public:
    std::optional<QImage> Find(const QByteArray& key)
    {
        const std::lock_guard lock(m_mutex);
        if (const QImage* pImage = m_images.object(key))
            return *pImage;
        return std::nullopt;
    }
    void Keep(const QByteArray& key, const QImage& image)
    {
        const std::lock_guard lock(m_mutex);
        m_images.insert(key, new QImage(image), image.sizeInBytes() / 1024 + 1);
    }

private:
    static constexpr qsizetype kBudgetKiB = 2048;
    std::mutex m_mutex;
    QCache<QByteArray, QImage> m_images { kBudgetKiB };
};

// The picture stretched to size as a smooth-transforming painter draws it.
QImage Stretched(const QImage& image, const QSize& size)
{
    // An opaque picture stays opaque: painting it onto the window's opaque surface is then a copy.
    QImage stretched(
        size, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    stretched.fill(Qt::transparent);
    QPainter painter(&stretched);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    return stretched;
}

CDecodedResources& DecodedResources()
{
    static CDecodedResources resources;
    return resources;
}

qreal ApplicationPixelRatio()
{
    // The screens are the interface thread's to read.
    const auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (pApp == nullptr || QThread::currentThread() != pApp->thread())
        return 1.0;
    return pApp->devicePixelRatio();
}

// The stored picture for a pixel ratio: the one rendered at twice the pixels above 1, when it exists.
QString ResourceFile(unsigned nId, const QString& strType, qreal fPixelRatio, qreal& fFileRatio)
{
    fFileRatio = 1.0;
    if (fPixelRatio > 1.0) {
        const QString strDouble = folioquest::DoubleResourcePath(nId, strType);
        if (QFile::exists(strDouble)) {
            fFileRatio = 2.0;
            return strDouble;
        }
    }
    return folioquest::ResourcePath(nId, strType);
}

} // namespace

CPicture::CPicture() = default;

CPicture::~CPicture()
{
    Free();
}

void CPicture::Free()
{
    m_pImage.reset();
    m_stretch = Stretch();
    m_hBuffer = QByteArray();
}

bool CPicture::LoadFromResource(unsigned nId, const char* pszType)
{
    // A panel shown again is the same shared picture: its stretched copy stays good.
    Stretch stretch = std::move(m_stretch);
    Free();
    if (pszType == nullptr || *pszType == '\0')
        return false;
    qreal fFileRatio = 1.0;
    QFile file(ResourceFile(nId, QString::fromLatin1(pszType),
        m_fPixelRatio > 0 ? m_fPixelRatio : ApplicationPixelRatio(), fFileRatio));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_hBuffer = file.readAll();
    if (m_hBuffer.isEmpty()) {
        m_hBuffer = QByteArray();
        return false;
    }
    const QByteArray key = m_hBuffer + (m_bUseEmbeddedColorManagement ? "|managed" : "|as-is");
    if (std::optional<QImage> decoded = DecodedResources().Find(key)) {
        m_pImage = std::make_unique<QImage>(std::move(*decoded));
        if (m_pImage->cacheKey() == stretch.nFrom)
            m_stretch = std::move(stretch);
        return true;
    }
    if (!Decode(m_hBuffer, QString()))
        return false;
    m_pImage->setDevicePixelRatio(fFileRatio);
    DecodedResources().Keep(key, *m_pImage);
    return true;
}

bool CPicture::LoadFromFile(const char* pszPath)
{
    Free();
    if (pszPath == nullptr)
        return false;
    return Decode(QByteArray(), QFile::decodeName(pszPath));
}

bool CPicture::Decode(const QByteArray& data, const QString& strPath)
{
    // The format is taken from the bytes, never from a name: a cover saved as ".jpg" may be anything.
    QImage image;
    if (strPath.isEmpty()) {
        image.loadFromData(data);
    } else {
        QImageReader reader(strPath);
        reader.setDecideFormatFromContent(true);
        image = reader.read();
    }
    if (!image.isNull() && m_bUseEmbeddedColorManagement && image.colorSpace().isValid())
        image.convertToColorSpace(QColorSpace::SRgb);
    // Kept in the form painters draw from directly; otherwise every draw converts the whole picture.
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    m_pImage = std::make_unique<QImage>(std::move(image));
    return !m_pImage->isNull();
}

void CPicture::SetCaption(std::string_view text)
{
    const std::size_t nNul = text.find('\0');
    m_strCaption.assign(text.substr(0, nNul));
}

bool CPicture::Draw(QPainter& dc, QRect rect) const
{
    if (!dc.isActive())
        return true;
    if (rect.left() == 0 && rect.top() == 0 && rect.width() == 0 && rect.height() == 0)
        rect = QRect(0, 0, int(GetWidth()), int(GetHeight()));

    if (m_pImage && !m_pImage->isNull() && rect.width() != 0 && rect.height() != 0)
        DrawImage(dc, rect);

    if (!m_strCaption.empty()) {
        QFont font = folioquest::SansSerifFont(QStringLiteral("MS San Serif"));
        font.setPointSizeF(kCaptionPoints);
        font.setWeight(QFont::Normal);
        dc.save();
        dc.setFont(font);
        dc.setPen(QColor(0, 0, 0));
        // A zero-size layout box: every line feed starts a line, nothing wraps and nothing is clipped.
        dc.drawText(QRectF(kCaptionX, kCaptionY, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
            folioquest::DisplayText(m_strCaption));
        dc.restore();
    }
    return true;
}

void CPicture::DrawImage(QPainter& dc, const QRect& rect) const
{
    if (rect.size() == m_pImage->size() && m_pImage->devicePixelRatio() == 1.0) {
        dc.drawImage(rect.topLeft(), *m_pImage);
        return;
    }
    // The stretched copy is made at the second paint at one size, so that a picture drawn once (a
    // background rendered for good) costs no copy.
    const bool bPlainDevice = rect.width() > 0 && rect.height() > 0 && dc.transform().isIdentity()
        && dc.device()->devicePixelRatio() == 1;
    const qint64 nKey = m_pImage->cacheKey();
    if (bPlainDevice && m_stretch.nFrom == nKey && m_stretch.lastSize == rect.size()) {
        if (m_stretch.copy.size() != rect.size())
            m_stretch.copy = Stretched(*m_pImage, rect.size());
        dc.drawImage(rect.topLeft(), m_stretch.copy);
        return;
    }
    if (bPlainDevice)
        m_stretch = Stretch { rect.size(), nKey, QImage() };
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    dc.drawImage(QRectF(rect), *m_pImage);
    dc.restore();
}

unsigned CPicture::GetWidth() const
{
    return m_pImage ? unsigned(qMax(0, qRound(m_pImage->deviceIndependentSize().width()))) : 0u;
}

unsigned CPicture::GetHeight() const
{
    return m_pImage ? unsigned(qMax(0, qRound(m_pImage->deviceIndependentSize().height()))) : 0u;
}

// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <memory>
#include <string>
#include <string_view>

class QPainter;

// Holds one decoded picture, loaded from a program resource by numeric id and type ("PNG" is the Qt
// resource ":/png/<id>.png") or from a file, and draws it stretched into a rectangle with an optional
// caption at a fixed point. No operation reports an error: a picture that failed to load measures
// 0 x 0 and draws nothing.
class CPicture
{
public:
    CPicture();
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Releases the picture and the encoded bytes behind it; the caption stays.
    void Free();
    // Loads resource nId (taken as a 16-bit id) of type pszType. True when the picture was decoded.
    bool LoadFromResource(unsigned nId, const char* pszType);
    // Loads the picture file at pszPath (narrow text). True when the picture was decoded.
    bool LoadFromFile(const char* pszPath);
    // Replaces the caption; "" removes it. Nothing is redrawn: the owner invalidates what it shows.
    void SetCaption(std::string_view text);
    const std::string& GetCaption() const { return m_strCaption; }
    // Draws the picture stretched into rect (its natural size at the origin when rect is all zero), then
    // the caption from the point (150, 30) of the device whatever rect is. Always true.
    bool Draw(QPainter& dc, QRect rect) const;
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // True when nothing was loaded since construction or Free. A picture whose decoding failed is
    // not empty, though it measures 0 x 0.
    bool IsEmpty() const { return m_pImage == nullptr; }

    // When set, loads convert pictures with an embedded colour profile to sRGB.
    bool m_bUseEmbeddedColorManagement = false;
    // The device pixels per pixel the picture is to be drawn at. Above 1, a resource picture is taken
    // at twice its pixels where the program has it, measuring (GetWidth, GetHeight) the same. 0: as the
    // application's screens have it, asked on the interface thread (1 on another).
    qreal m_fPixelRatio = 0;

private:
    bool Decode(const QByteArray& data, const QString& strPath);
    void DrawImage(QPainter& dc, const QRect& rect) const;

    // Null when nothing is loaded; a null QImage after a decode that failed.
    std::unique_ptr<QImage> m_pImage;
    // Panels repaint often (each view change, caption and cover) and stretching them afresh each time
    // costs about half a millisecond: the picture stretched to the size it was last drawn at is kept.
    struct Stretch
    {
        QSize lastSize;
        qint64 nFrom = 0; // the cache key of the picture that lastSize and copy belong to
        QImage copy; // made at the second paint at lastSize
    };
    mutable Stretch m_stretch;
    // The encoded bytes of a resource picture, kept as long as the picture decoded from them.
    QByteArray m_hBuffer;
    std::string m_strCaption;
};

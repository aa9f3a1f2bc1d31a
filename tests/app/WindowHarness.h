// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window in a fresh working folder, driven as a user drives it: clicks and keys through
// the window system, message boxes answered when they appear.
#include "TempDir.h"
#include "app/window/FolioquestDlg.h"
#include "listview/ListCtrlEx.h"
#include "widgetbase/Picture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Runs the event loop until `done` holds, at most nTimeoutMs; whether it came to hold.
inline bool WaitUntil(const std::function<bool()>& done, int nTimeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > nTimeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Whether the list's columns move sideways after a click: a view scrolls a pressed cell into view only
// once the double-click interval has passed, so this waits that long for a change.
inline bool ColumnsMoveAfterAClick(QAbstractScrollArea& list)
{
    const int nBefore = list.horizontalScrollBar()->value();
    return WaitUntil([&] { return list.horizontalScrollBar()->value() != nBefore; },
        QApplication::doubleClickInterval() + 300);
}

// The program works in its current directory: each test gets an empty one of its own.
class WorkingFolder
{
public:
    WorkingFolder()
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_dir.path());
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }

    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }

private:
    TempDir m_dir;
    std::filesystem::path m_previous;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a message box said, and how it was answered.
struct SeenBox
{
    bool bSeen = false;
    QString strText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box that appears (with the given icon, when one is given) with `answer`,
// recording it. `answer` acts as a user would: a key press or a click on one of the box's buttons. A box
// that no answerer expected is closed after a while, so a test fails instead of hanging.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(
        std::function<void(QMessageBox&)> answer, QMessageBox::Icon onlyIcon = QMessageBox::NoIcon)
        : m_answer(std::move(answer))
        , m_onlyIcon(onlyIcon)
    {
        m_elapsed.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }

    const SeenBox& Seen() const { return m_seen; }

private:
    void Poll()
    {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox != nullptr && pBox->isVisible()
            && (m_onlyIcon == QMessageBox::NoIcon || pBox->icon() == m_onlyIcon)) {
            m_timer.stop();
            m_seen.bSeen = true;
            m_seen.strText = pBox->text();
            m_seen.icon = pBox->icon();
            m_seen.buttons = pBox->standardButtons();
            m_answer(*pBox);
        } else if (m_elapsed.elapsed() > 15000) {
            m_timer.stop();
            if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                pModal->reject();
        }
    }

    std::function<void(QMessageBox&)> m_answer;
    QMessageBox::Icon m_onlyIcon;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    SeenBox m_seen;
};

// Answers every message box that comes up while it lives with `key`, counting them. Each box is answered
// once: a key press clicks its button a moment later.
class BoxCounter : public QObject
{
public:
    explicit BoxCounter(Qt::Key key)
        : m_key(key)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox != nullptr && pBox->isVisible() && pBox != m_pAnswered) {
                ++m_nBoxes;
                m_pAnswered = pBox;
                QTest::keyClick(pBox, m_key);
            }
        });
        m_timer.start();
    }
    int Count() const { return m_nBoxes; }

private:
    Qt::Key m_key;
    QTimer m_timer;
    QPointer<QMessageBox> m_pAnswered;
    int m_nBoxes = 0;
};

inline std::function<void(QMessageBox&)> PressKey(Qt::Key key)
{
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

inline std::function<void(QMessageBox&)> ClickButton(QMessageBox::StandardButton button)
{
    return [button](QMessageBox& box) { QTest::mouseClick(box.button(button), Qt::LeftButton); };
}

// A book row as the search results reader builds it.
inline std::string BookRowText(const std::string& title, const std::string& isbn)
{
    return title + "\nBy: An Author\nPublish Date: 2001\nISBN: " + isbn + "\n";
}

// The main window, set up and shown, without its splash screen.
class WindowHarness
{
public:
    explicit WindowHarness(folioquest::ServiceSettings settings = {})
        : m_pDlg(std::make_unique<CFolioquestDlg>(std::move(settings), std::chrono::milliseconds(0)))
    {
        m_pDlg->OnInitDialog();
        m_pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pDlg.get()));
    }
    ~WindowHarness()
    {
        m_pDlg.reset();
        QCoreApplication::processEvents();
    }

    CFolioquestDlg& Dlg() { return *m_pDlg; }
    QWindow* Window() { return m_pDlg->windowHandle(); }
    void Destroy() { m_pDlg.reset(); }

    // A left click at a point of the main window's client area, delivered to whatever lies there.
    void Click(const QPoint& point)
    {
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
    }
    void ClickControl(int nId) { Click(ControlRect(nId).center()); }
    // A double click at a point: press, release, then, a moment later, the second press that the window
    // system reports as a double click. `between` runs in that moment (a quick server answers within it).
    void DoubleClick(const QPoint& point, const std::function<void()>& between = {})
    {
        const QPointF ptGlobal = Window()->mapToGlobal(QPointF(point));
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            qt_handleMouseEvent(Window(), QPointF(point), ptGlobal, buttons, Qt::LeftButton, type,
                Qt::NoModifier, QTest::lastMouseTimestamp);
        };
        // Far from any earlier click, so the first press is a single one.
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        QCoreApplication::processEvents();
        if (between)
            between();
        QTest::lastMouseTimestamp += 40;
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        QCoreApplication::processEvents();
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
    }
    void Key(Qt::Key key) { QTest::keyClick(Window(), key); }

    // Clicks into the keyword box of the home view and replaces its text by typing.
    void TypeKeywords(std::string_view keywords)
    {
        ClickControl(folioquest::IDC_KEYWORDS);
        QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Window(), Qt::Key_Backspace);
        QTest::keyClicks(m_pDlg->GetDlgItem(folioquest::IDC_KEYWORDS),
            QString::fromUtf8(keywords.data(), qsizetype(keywords.size())));
    }
    // Types the keywords and presses Enter, as a search starts from the home view.
    void Search(std::string_view keywords)
    {
        TypeKeywords(keywords);
        Key(Qt::Key_Return);
    }
    // Waits until no download of the window is running (a book's details and its cover included).
    bool WaitForDownloads(int nTimeoutMs = 20000)
    {
        return WaitUntil([this] { return !m_pDlg->IsDownloading(); }, nTimeoutMs);
    }

    QProgressBar& Progress()
    {
        return static_cast<QProgressBar&>(*m_pDlg->GetDlgItem(folioquest::IDC_PROGRESS));
    }
    // Whether the window's progress animation timer is registered.
    bool ProgressTimerRunning() const
    {
        // The window's requests own the timer.
        auto* pRequests = m_pDlg->findChild<CRequestFlow*>();
        return pRequests != nullptr
            && !QAbstractEventDispatcher::instance()->registeredTimers(pRequests).isEmpty();
    }
    // The page caption while it is shown, else empty.
    QString PageCaption()
    {
        auto* pLabel = static_cast<QLabel*>(m_pDlg->GetDlgItem(folioquest::IDC_PAGE_LABEL));
        return pLabel->isVisible() ? pLabel->text() : QString();
    }
    // Column nCol of every row of the list; empty when the list has no window.
    std::vector<std::string> ListTexts(int nCol = 0)
    {
        std::vector<std::string> arrTexts;
        CListCtrlEx& list = m_pDlg->GetList();
        if (list.IsWindow())
            for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
                arrTexts.push_back(list.GetItemText(nRow, nCol));
        return arrTexts;
    }

    QRect ControlRect(int nId)
    {
        QWidget* pControl = m_pDlg->GetDlgItem(nId);
        return QRect(pControl->mapTo(m_pDlg.get(), QPoint(0, 0)), pControl->size());
    }

    // A point of cell (nRow, nCol) of the list, in the main window's client area: 30 pixels into the
    // cell (some cells reach far beyond the list's right edge), halfway down.
    QPoint ListCell(int nRow, int nCol)
    {
        CListCtrlEx& list = m_pDlg->GetList();
        QRect rcCell;
        EXPECT_TRUE(list.GetSubItemRect(nRow, nCol, rcCell));
        const QPoint ptCell(rcCell.left() + 30, rcCell.center().y());
        return list.mapTo(m_pDlg.get(), ptCell + list.contentsRect().topLeft());
    }

    // Runs `action` and answers the message box it brings up, also one that comes later, when a
    // download the action started has ended.
    SeenBox Answering(std::function<void(QMessageBox&)> answer, const std::function<void()>& action)
    {
        BoxAnswerer answerer(std::move(answer));
        action();
        WaitUntil([&] { return answerer.Seen().bSeen; }, 5000);
        return answerer.Seen();
    }

private:
    std::unique_ptr<CFolioquestDlg> m_pDlg;
};

// What picture resource nId looks like drawn into a control of the given size.
inline QImage ExpectedPicture(unsigned nId, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    CPicture picture;
    picture.LoadFromResource(nId, "PNG");
    QPainter painter(&image);
    picture.Draw(painter, QRect(QPoint(0, 0), size));
    return image;
}

// What a control shows now, as drawn over magenta.
inline QImage ControlPicture(QWidget& control)
{
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

#include "controls/PictureControl.h"
#include "HeldOpenFile.h"
#include "HostWindow.h"
#include "TempDir.h"
#include "TestData.h"
#include "WidgetPixels.h"
#include "widgetbase/FocusCues.h"

#include <QAccessible>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <climits>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

const QColor kHostColour = HostWindow::kColour;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

std::string DataFile(const char* pszName)
{
    return TestDataPath("controls", pszName);
}

// A picture control on a window of a known colour, shown on the offscreen screen.
class PictureHost
{
public:
    explicit PictureHost(QSize size)
        : m_host(size)
    {
        m_control.Create(5, m_host.ControlRect(), &m_host.Window());
        m_host.Show();
    }

    CPictureControl& Control() { return m_control; }
    // What the window shows where the control is, after pending repaints are done.
    QImage Grab()
    {
        QCoreApplication::processEvents();
        return m_host.Grab(m_control);
    }

private:
    HostWindow m_host;
    CPictureControl m_control;
};

bool AllPixels(const QImage& image, const QColor& cr)
{
    return InkBounds(image, IsNot(cr)).isEmpty();
}

TEST(PictureControlTest, PictureIsStretchedOverTheWholeClientAreaEachAxisOnItsOwn)
{
    // The two-tone picture is red over its left third and blue over the rest.
    for (const QSize size : { QSize(100, 50), QSize(300, 200) }) {
        SCOPED_TRACE(size.width());
        PictureHost host(size);
        ASSERT_TRUE(host.Control().LoadFromFile(DataFile("two_tone_153x88.png").c_str()));
        EXPECT_EQ(host.Control().GetImageSize(), QSize(153, 88));
        const QImage image = host.Grab();
        const QRect rcRed = InkBounds(image, IsColour(kRed));
        EXPECT_EQ(rcRed.topLeft(), QPoint(0, 0));
        EXPECT_EQ(rcRed.height(), size.height());
        EXPECT_NEAR(rcRed.width(), size.width() / 3, 1);
        const QRect rcBlue = InkBounds(image, IsColour(kBlue));
        // Scaling may blend the columns where the colours meet.
        EXPECT_GE(rcBlue.left(), rcRed.right() + 1);
        EXPECT_LE(rcBlue.left(), rcRed.right() + 3);
        EXPECT_EQ(rcBlue.bottomRight(), QPoint(size.width() - 1, size.height() - 1));
        // Nothing of the window beneath shows: the picture fills the area exactly.
        EXPECT_TRUE(InkBounds(image, IsColour(kHostColour)).isEmpty());
    }
}

TEST(PictureControlTest, NoBackgroundIsEverPainted)
{
    PictureHost host(QSize(40, 40));
    EXPECT_TRUE(AllPixels(host.Grab(), kHostColour));

    // Where the picture is transparent the window beneath shows.
    ASSERT_TRUE(host.Control().LoadFromFile(DataFile("half_transparent_20x20.png").c_str()));
    const QImage image = host.Grab();
    EXPECT_TRUE(AllPixels(image.copy(0, 0, 18, 40), kHostColour));
    EXPECT_TRUE(AllPixels(image.copy(22, 0, 18, 40), kYellow));
}

TEST(PictureControlTest, CaptionIsDrawnFromTheFixedPointLineByLine)
{
    PictureHost host(QSize(400, 120));
    ASSERT_TRUE(host.Control().LoadFromFile(DataFile("blue_64x48.png").c_str()));
    host.Control().SetCaption("Calculus\nBy: Someone");
    const QRect rcInk = InkBounds(host.Grab(), IsNot(kBlue));
    ASSERT_FALSE(rcInk.isEmpty());
    EXPECT_NEAR(rcInk.left(), 150, 3);
    EXPECT_GE(rcInk.top(), 30);
    EXPECT_LT(rcInk.top(), 40);
    // Two lines of 16-point text.
    EXPECT_GT(rcInk.height(), 30);

    host.Control().SetCaption("");
    EXPECT_TRUE(AllPixels(host.Grab(), kBlue));
}

struct LoadCase
{
    const char* pszName;
    const char* pszFile; // nullptr: a resource load of id nResource
    unsigned nResource;
    bool bLoaded;
    QSize size;
};

class PictureControlLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(PictureControlLoadTest, LoadReplacesThePictureWhateverTheOutcome)
{
    const LoadCase& c = GetParam();
    PictureHost host(QSize(50, 50));
    ASSERT_TRUE(host.Control().LoadFromFile(DataFile("blue_64x48.png").c_str()));
    host.Grab();

    const bool bLoaded = c.pszFile ? host.Control().LoadFromFile(DataFile(c.pszFile).c_str())
                                   : host.Control().LoadFromResource(c.nResource, "PNG");
    EXPECT_EQ(bLoaded, c.bLoaded);
    EXPECT_EQ(host.Control().GetImageSize(), c.size);
    // The old picture is gone either way: the new one, or the window beneath.
    const QImage image = host.Grab();
    EXPECT_TRUE(AllPixels(image, c.bLoaded ? kRed : kHostColour));
    if (!c.pszFile) {
        EXPECT_EQ(host.Control().GetResType(), "PNG");
    }
}

const LoadCase kLoadCases[] = {
    { "File", "red_40x30.png", 0, true, QSize(40, 30) },
    { "MissingFile", "no_such_picture.png", 0, false, QSize(0, 0) },
    { "DamagedFile", "damaged.png", 0, false, QSize(0, 0) },
    { "Resource", nullptr, 60001, true, QSize(40, 30) },
    { "MissingResource", nullptr, 60999, false, QSize(0, 0) },
};

INSTANTIATE_TEST_SUITE_P(Loads, PictureControlLoadTest, ::testing::ValuesIn(kLoadCases),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.pszName); });

TEST(PictureControlTest, EmptyControlAndNullPathMeasureNothing)
{
    CPictureControl control;
    EXPECT_EQ(control.GetImageSize(), QSize(0, 0));
    EXPECT_FALSE(control.LoadFromFile(nullptr));
    EXPECT_FALSE(control.LoadFromResource(60001, nullptr));
    EXPECT_EQ(control.GetResType(), "");
    EXPECT_EQ(control.GetImageSize(), QSize(0, 0));
}

TEST(PictureControlTest, NewPictureReplacesASmallerOneEverywhereOnScreen)
{
    // The old picture is smaller than the control; the new one is stretched over all of it, and
    // all of it is repainted.
    PictureHost host(QSize(100, 50));
    CPictureControl& control = host.Control();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control.window()));
    ASSERT_TRUE(control.LoadFromFile(DataFile("red_40x30.png").c_str()));
    EXPECT_TRUE(AllPixels(ScreenPixels(control), kRed));
    ASSERT_TRUE(control.LoadFromFile(DataFile("blue_64x48.png").c_str()));
    EXPECT_TRUE(AllPixels(ScreenPixels(control), kBlue));

    // From a worker thread the repaint is queued to the interface thread.
    std::thread worker([&] { control.LoadFromFile(DataFile("red_40x30.png").c_str()); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllPixels(ScreenPixels(control), kRed); }, 5000));

    // A load that fails leaves the window beneath showing.
    std::thread failing([&] { control.LoadFromFile(DataFile("damaged.png").c_str()); });
    failing.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllPixels(ScreenPixels(control), kHostColour); }, 5000));

    // So does a caption set from a worker.
    control.window()->resize(340, 140);
    control.resize(300, 100);
    ASSERT_TRUE(control.LoadFromFile(DataFile("two_tone_153x88.png").c_str()));
    const QRect rcCaption(150, 30, 150, 40);
    ASSERT_TRUE(InkBounds(ScreenPixels(control), IsColour(QColor(0, 0, 0)), rcCaption).isEmpty());
    std::thread captioning([&] { control.SetCaption("Caption"); });
    captioning.join();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !InkBounds(ScreenPixels(control), IsColour(QColor(0, 0, 0)), rcCaption).isEmpty(); },
        5000));
}

TEST(PictureControlTest, DrawImageIsFalseOnlyWhenThePictureRectangleMissesTheClientArea)
{
    // The picture's rectangle starts at the client origin, so it misses the client area only when one
    // of them is empty: a control of no size, or a picture whose decoding failed (0 x 0).
    const struct
    {
        const char* pszName;
        const char* pszFile; // nullptr: nothing loaded
        QSize size;
        bool bResult;
        bool bPainted;
    } kCases[] = {
        { "NothingLoaded", nullptr, QSize(10, 10), true, false },
        { "Picture", "red_40x30.png", QSize(10, 10), true, true },
        { "PictureInAControlOfNoSize", "red_40x30.png", QSize(0, 0), false, false },
        { "DecodingFailed", "damaged.png", QSize(10, 10), false, false },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CPictureControl control;
        control.resize(c.size);
        if (c.pszFile)
            control.LoadFromFile(DataFile(c.pszFile).c_str());
        control.SetCaption("Caption");
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(kHostColour);
        QPainter painter(&image);
        EXPECT_EQ(control.DrawImage(painter), c.bResult);
        painter.end();
        EXPECT_EQ(AllPixels(image, kRed), c.bPainted);
        EXPECT_EQ(AllPixels(image, kHostColour), !c.bPainted);
    }
}

TEST(PictureControlTest, HugeCaptionRunsFromItsPointToTheControlsEdge)
{
    PictureHost host(QSize(200, 60));
    ASSERT_TRUE(host.Control().LoadFromFile(DataFile("red_40x30.png").c_str()));
    host.Control().SetCaption(std::string(100000, 'x') + "\n" + std::string(5000, '\n'));
    // The picture everywhere but where the one line of text runs from (150, 30) off the right edge.
    const QRect rcInk = InkBounds(host.Grab(), IsNot(kRed));
    ASSERT_FALSE(rcInk.isEmpty());
    EXPECT_NEAR(rcInk.left(), 150, 3);
    EXPECT_GE(rcInk.top(), 30);
    EXPECT_GE(rcInk.right(), 190) << "cut only by the control's edge";
    EXPECT_LT(rcInk.bottom(), 59) << "one line; the line feeds after it draw nothing";
}

TEST(PictureControlTest, AutomaticLoadTakesTheResourceOfTheControlId)
{
    struct Case
    {
        const char* pszName;
        bool bTypeKnown; // an explicit resource load has named "PNG" before
        bool bHoldsPicture;
        int nCtrlId;
        QSize expected;
    };
    const Case kCases[] = {
        { "LoadsByControlId", true, false, 60002, QSize(153, 88) },
        { "NoTypeYetFindsNothing", false, false, 60002, QSize(0, 0) },
        // Both ids have a picture (64 x 48) that a load would find.
        { "ZeroIdMakesNoAttempt", true, false, 0, QSize(0, 0) },
        { "NegativeIdMakesNoAttempt", true, false, -5, QSize(0, 0) },
        { "HeldPictureIsKept", true, true, 60002, QSize(40, 30) },
    };
    for (const unsigned nId : { 0u, static_cast<unsigned>(-5) }) {
        CPictureControl probe;
        ASSERT_TRUE(probe.LoadFromResource(nId, "PNG")) << "a picture for id " << nId;
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CPictureControl control;
        if (c.bTypeKnown)
            control.LoadFromResource(c.bHoldsPicture ? 60001 : 60999, "PNG");
        control.Attach(c.nCtrlId);
        EXPECT_EQ(control.GetImageSize(), c.expected);

        CPictureControl created;
        if (c.bTypeKnown)
            created.LoadFromResource(c.bHoldsPicture ? 60001 : 60999, "PNG");
        QWidget parent;
        created.Create(c.nCtrlId, QRect(0, 0, 20, 20), &parent);
        EXPECT_EQ(created.GetImageSize(), c.expected);
        created.setParent(nullptr);
    }
}

// The bytes of a fixture.
std::string FileBytes(const char* pszName)
{
    std::ifstream in(DataFile(pszName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a thread other than the caller finds the control's lock taken.
bool LockTakenForOthers(CPictureControl& control)
{
    bool bTaken = false;
    std::thread probe([&] {
        bTaken = !control.GetLock().try_lock();
        if (!bTaken)
            control.GetLock().unlock();
    });
    probe.join();
    return bTaken;
}

// A control that calls back as a paint begins, before the paint does anything else.
class PaintWatchingControl : public CPictureControl
{
public:
    bool DrawImage(QPainter& painter) override
    {
        if (m_onPaint)
            m_onPaint();
        return CPictureControl::DrawImage(painter);
    }

    std::function<void()> m_onPaint;
};

TEST(PictureControlTest, PaintDuringALoadWaitsForItAndShowsWhatItLoaded)
{
#ifdef _WIN32
    GTEST_SKIP() << "holding a load open needs a named pipe";
#else
    // Each load is held open while it reads its file, after it has dropped the picture before it, until a
    // paint has begun: the overlap is certain. The paint waits for the load and shows what it loaded.
    const struct
    {
        const char* pszName;
        const char* pszFile;
        QSize size;
        QColor crShown;
    } kCases[] = {
        { "Picture", "blue_64x48.png", QSize(64, 48), kBlue },
        { "AnotherPicture", "red_40x30.png", QSize(40, 30), kRed },
        { "DamagedPicture", "damaged.png", QSize(0, 0), kHostColour },
        { "PictureAfterNone", "blue_64x48.png", QSize(64, 48), kBlue },
    };
    TempDir dir;
    PaintWatchingControl control;
    control.resize(60, 40);
    ASSERT_TRUE(control.LoadFromFile(DataFile("two_tone_153x88.png").c_str()));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        HeldOpenFile file(dir / "bookicon.jpg");
        bool bLoaded = false;
        QSize loaded;
        std::thread worker([&] {
            bLoaded = control.LoadFromFile(file.Path().c_str());
            loaded = control.GetImageSize();
        });
        const bool bReading = file.WaitForReader();
        EXPECT_TRUE(bReading) << "the load opened its file";
        EXPECT_TRUE(LockTakenForOthers(control)) << "a load holds the lock while it reads";

        const std::string bytes = FileBytes(c.pszFile);
        control.m_onPaint = [&] { file.Release(bytes); };
        QImage image(control.size(), QImage::Format_RGB32);
        image.fill(kHostColour);
        {
            QPainter painter(&image);
            control.DrawImage(painter);
        }
        control.m_onPaint = nullptr;
        worker.join();
        EXPECT_TRUE(AllPixels(image, c.crShown));
        EXPECT_EQ(bLoaded, !c.size.isEmpty());
        EXPECT_EQ(loaded, c.size);
    }
#endif
}

// A paint device that calls back while a picture is drawn onto it.
class DrawWatchingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }

    std::function<void()> m_onDraw;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100;
        case PdmWidthMM:
        case PdmHeightMM:
            return 26;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 96; // the resolutions
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(const DrawWatchingDevice& device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { Drawn(); }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            Drawn();
        }
        Type type() const override { return User; }

    private:
        void Drawn() const
        {
            if (m_device.m_onDraw)
                m_device.m_onDraw();
        }
        const DrawWatchingDevice& m_device;
    };

    mutable Engine m_engine { *this };
};

TEST(PictureControlTest, APaintHoldsTheLockWhileItDraws)
{
    CPictureControl control;
    control.resize(60, 40);
    ASSERT_TRUE(control.LoadFromFile(DataFile("red_40x30.png").c_str()));
    DrawWatchingDevice device;
    int nDraws = 0;
    device.m_onDraw = [&] {
        ++nDraws;
        EXPECT_TRUE(LockTakenForOthers(control));
    };
    QPainter painter(&device);
    EXPECT_TRUE(control.DrawImage(painter));
    EXPECT_EQ(nDraws, 1);
}

TEST(PictureControlKeyboard, AControlTakesTheFocusByTabAndSpaceOrEnterPressIt)
{
    PictureHost host(QSize(100, 60));
    CPictureControl& control = host.Control();
    ASSERT_TRUE(control.LoadFromResource(60001, "PNG"));
    int nPressed = 0;
    QObject::connect(&control, &CPictureControl::pressed, [&] { ++nPressed; });

    // A plain picture: no focus, a graphic without actions; keys do nothing.
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);
    QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(pIface, nullptr);
    EXPECT_EQ(pIface->role(), QAccessible::Graphic);
    EXPECT_FALSE(
        pIface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QTest::keyClick(&control, Qt::Key_Space);
    EXPECT_EQ(nPressed, 0);

    control.SetAccessibleControl(QAccessible::PageTab, QStringLiteral("My List"));
    EXPECT_EQ(control.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(pIface->role(), QAccessible::PageTab);
    EXPECT_EQ(pIface->text(QAccessible::Name), QStringLiteral("My List"));
    EXPECT_TRUE(pIface->state().selectable);
    EXPECT_FALSE(pIface->state().selected);
    control.SetSelected(true);
    EXPECT_TRUE(pIface->state().selected);

    const std::pair<Qt::Key, Qt::KeyboardModifiers> arrKeys[]
        = { { Qt::Key_Space, {} }, { Qt::Key_Return, {} }, { Qt::Key_Enter, Qt::KeypadModifier },
              { Qt::Key_Space, Qt::ControlModifier }, { Qt::Key_A, {} } };
    for (const auto& [key, modifiers] : arrKeys)
        QTest::keyClick(&control, key, modifiers);
    EXPECT_EQ(nPressed, 3);
    pIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(nPressed, 4);
    // A hidden control is not pressed.
    control.hide();
    control.Press();
    EXPECT_EQ(nPressed, 4);
}

TEST(PictureControlKeyboard, FocusFrameOnlyWhileTheWindowShowsFocusCues)
{
    PictureHost host(QSize(100, 60));
    CPictureControl& control = host.Control();
    ASSERT_TRUE(control.LoadFromResource(60001, "PNG"));
    control.SetAccessibleControl(QAccessible::Button, QStringLiteral("Search"));
    const QImage plain = host.Grab();
    control.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(control.window()));
    control.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control.hasFocus());
    // A window that never showed cues draws no frame: a mouse user's view stays as it was.
    EXPECT_EQ(host.Grab(), plain);

    folioquest::SetFocusCues(*control.window(), true);
    const QImage framed = host.Grab();
    EXPECT_NE(framed, plain);
    // The frame lies just inside the edge; the middle is the picture as before.
    EXPECT_EQ(framed.pixelColor(50, 30), plain.pixelColor(50, 30));
    EXPECT_NE(framed.copy(0, 2, 100, 1), plain.copy(0, 2, 100, 1));

    folioquest::SetFocusCues(*control.window(), false);
    EXPECT_EQ(host.Grab(), plain);
}

} // namespace

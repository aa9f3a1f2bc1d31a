// CListCtrlEx against plain Qt item views doing the same work, measured in the same run:
// - painting a full viewport of 1,000 six-line rows vs a QTableView with Qt's default delegate painting the
//   same texts (goal: ratio <= 2);
// - inserting 10,000 rows one by one, as the readers do, vs filling the same model in one batch (goal <= 2).
#include "GoalTable.h"
#include "HeadlessQt.h"
#include "listview/ListCtrlEx.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

constexpr int kPaintRows = 1000;
constexpr int kInsertRows = 10000;
const QRect kSearchListRect(19, 105, 911, 395);

std::string RowText(int i)
{
    const std::string strNumber = std::to_string(i);
    return "Calculus: Early Transcendentals, volume " + strNumber
        + "\nBy: James Stewart\nPublish Date: 2015\nISBN: " + std::to_string(9781285740621LL + i)
        + "\nEdition: 8th\nPages: 1368\n";
}

// The list in its search results configuration: six lines per row, Compare Prices in column 1.
void BuildSearchList(CListCtrlEx& list, QWidget& parent)
{
    list.m_nRowLines = 6;
    list.Create(&parent, kSearchListRect, 1003);
    list.SetPictures({ 132 });
    list.InsertColumn(0, "", 700);
    list.InsertColumn(1, "", 200);
    list.MoveWindow(list.geometry().adjusted(-1, -1, 1, 1));
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs both sides alternately on every iteration and reports each side's time and their ratio.
void ReportPair(benchmark::State& state, const std::function<void()>& ours,
    const std::function<void()>& floor, const std::function<void()>& reset = {})
{
    double fOurs = 0;
    double fFloor = 0;
    for (auto _ : state) {
        if (reset)
            reset();
        const double fA = Seconds(ours);
        if (reset)
            reset();
        const double fB = Seconds(floor);
        fOurs += fA;
        fFloor += fB;
        state.SetIterationTime(fA + fB);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = fOurs / n * 1e3;
    state.counters["floor_ms"] = fFloor / n * 1e3;
    state.counters["ratio"] = fFloor > 0 ? fOurs / fFloor : 0;
}

void BM_PaintViewport(benchmark::State& state)
{
    QWidget window;
    window.resize(953, 601);
    CListCtrlEx list;
    BuildSearchList(list, window);
    std::vector<std::string> arrTexts;
    for (int i = 0; i < kPaintRows; ++i)
        arrTexts.push_back(RowText(i));
    list.InsertItems(0, arrTexts);

    QStandardItemModel model(kPaintRows, 2);
    for (int i = 0; i < kPaintRows; ++i)
        model.setItem(i, 0, new QStandardItem(QString::fromStdString(arrTexts[std::size_t(i)])));
    QTableView table(&window);
    table.setModel(&model);
    table.setGeometry(list.geometry());
    table.setColumnWidth(0, 700);
    table.setColumnWidth(1, 200);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(list.GetRowHeight());
    table.verticalHeader()->hide();
    table.setWordWrap(false);
    window.show();
    QApplication::processEvents();

    // Both scrolled to the middle of the rows, so a full viewport of rows is painted.
    list.scrollTo(list.FlushedModel()->index(kPaintRows / 2, 0), QAbstractItemView::PositionAtTop);
    table.scrollTo(model.index(kPaintRows / 2, 0), QAbstractItemView::PositionAtTop);
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list.viewport()->render(&image);
    // The rows really are painted: Compare Prices shows in column 1 of the top row.
    if (image.pixel(700 + 15 + 5, 5) != qRgb(0, 0, 200)) {
        state.SkipWithError("the list painted no rows");
        return;
    }
    ReportPair(
        state, [&] { list.viewport()->render(&image); }, [&] { table.viewport()->render(&image); });
}
BENCHMARK(BM_PaintViewport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_InsertRows(benchmark::State& state)
{
    QWidget window;
    window.resize(953, 601);
    window.show();
    CListCtrlEx list;
    std::vector<std::string> arrTexts;
    for (int i = 0; i < kInsertRows; ++i)
        arrTexts.push_back(RowText(i));
    // Each side ends with the view laid out again, as the next paint would have it.
    auto layoutDone
        = [&] { benchmark::DoNotOptimize(list.visualRect(list.FlushedModel()->index(kInsertRows - 1, 0))); };
    ReportPair(
        state,
        [&] {
            for (int i = 0; i < kInsertRows; ++i)
                list.InsertItem(i, arrTexts[std::size_t(i)]);
            layoutDone();
        },
        [&] {
            list.InsertItems(0, arrTexts);
            layoutDone();
        },
        [&] {
            list.HideAndClear();
            BuildSearchList(list, window);
            QApplication::processEvents();
        });
}
BENCHMARK(BM_InsertRows)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    PrepareHeadlessQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [pszName, pszWhat] :
        { std::pair { "BM_PaintViewport", "List paint: a viewport of six-line rows" },
            std::pair { "BM_InsertRows", "List insert: 10,000 rows one by one" } })
        goaltable::PrintRow(pszWhat, { reporter.Counter(pszName, "ours_ms") },
            { reporter.Counter(pszName, "floor_ms") }, goaltable::Rule::RatioAtMost, 2.0);
    benchmark::Shutdown();
    return 0;
}

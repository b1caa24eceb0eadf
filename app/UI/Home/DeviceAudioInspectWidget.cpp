/*
 * Charts the audio or video segments of the box in a dialog, with a legend and a Y scale that
 * follows the data. RequestSegments starts it: the answer with the segment ids builds the buttons
 * and selects the first. Selecting one clears the chart, asks for that segment's history and moves
 * the live measuring to it. The history fills m_lines, AppendLiveData extends it, and both paths
 * then trim, rescale, refresh the legend and redraw, in that order. The id of the checked button
 * serves as the current segment throughout.
 */
#include "DeviceAudioInspectWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtMath>
#include <QVBoxLayout>

#include "BitrateLabelWidget.h"
#include "CustomLineView.h"
#include "DeviceVideoInfoCell.h"
#include "DynamicUnitWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "RemoteInspectGetItemInfoManager.h"
#include "RemoteInspectOperateManager.h"

namespace {
constexpr int kPageWidth = 450;
constexpr int kPageHeight = 400;
constexpr int kTopHeight = 30;
constexpr int kLegendHeight = 20;
constexpr int kPoints = 30;
constexpr int kYLabelWidth = 30;
// Ours: the box measures a live segment once a second, so a point is a second; the time axis
// names every fifth one, counted back from the newest.
constexpr int kSecondsPerPoint = 1;
constexpr int kTimeTitleEvery = 5;
constexpr int kNowText = 91561;
constexpr int kSecondsText = 1561;
constexpr int kEmptyText = 1567;
constexpr int kFirstLegendText = 1575;
constexpr int kSecondLegendText = 1576;
constexpr int kVideoSegments = 500;
constexpr int kAudioSegments = 600;
constexpr int kStartMeasure = 3;
constexpr int kStopMeasure = 4;
constexpr int kCameraSegment = 510;
constexpr int kFirstAudioLine = 601;
constexpr int kSecondAudioLine = 602;
constexpr double kKilo = 1000;  // the box counts bit rates in kbit/s

bool IsAudioSegment(int id) { return id == kFirstAudioLine || id == kSecondAudioLine; }
// The ids that count as video segments. 511 to 513 and 551 are lines within 510 and 550, so they
// are matched separately in AppendLiveData.
bool IsVideoSegment(int id) { return id == 510 || id == 520 || id == 530 || id == 540 || id == 550; }

// The legend's colour code: "#0078ff" gives "0078FF".
QString ColourCode(const InspectArrIntDataModel& line) { return line.GetLineColorStr().mid(1).toUpper(); }
// A line without values counts as 0, since last() must not be called on an empty list.
qlonglong LastValue(const InspectArrIntDataModel& line) {
    return line.GetValue().isEmpty() ? 0 : line.GetValue().last();
}
// Always in Mbps, the unit of the chart's axis: one decimal at most, none when whole ("0.6 Mbps").
QString BitrateText(const InspectArrIntDataModel& line) {
    // Rounding to tenths first decides the form: 640 kbit/s gives 6 tenths and so "0.6", while
    // 1960 gives 20 tenths, which is whole, and so "2" rather than "2.0".
    const qlonglong tenths = qRound64(double(LastValue(line)) / kKilo * 10);
    const QString number = tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
    return number + QStringLiteral(" Mbps");
}

// Axis maxima in ascending order, which the search in ScaleFor relies on, and at the same index
// the number of divisions for each, so both lists must have the same length. The maxima are in the
// unit of the incoming values; the divisor turns them into the unit of the titles.
struct Candidates {
    QList<qlonglong> maxima;
    QList<int> divisions;
    int divisor;
};
const Candidates kAudioScale{{50, 80, 100}, {5, 8, 10}, 1};
const Candidates kVideoScale{{6000, 10000, 15000, 20000, 30000, 50000, 100000}, {6, 10, 10, 10, 10, 10, 10}, 1000};
// Above the last candidate the scale grows in whole steps of the last candidate, in this many divisions.
constexpr int kGrownDivisions = 10;
}  // namespace

DeviceAudioInspectWidget::DeviceAudioInspectWidget(bool video, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent), m_video(video) {
    setObjectName(QStringLiteral("DeviceAudioInspectWidget"));
    setWidget(Container());
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("device_audio_inspect_widget.qss")));
}

DeviceAudioInspectWidget::~DeviceAudioInspectWidget() {
    // Stop the box's live measuring of the last segment (the type keeps its id).
    if (m_operate && m_operate->GetOperate() == kStartMeasure) {
        m_operate->SetOperate(kStopMeasure);
        m_operate->OnOperateChanged();
        m_operate->LoadData();
    }
    // Both managers are made without a parent and hold this dialog as their callback, so they go
    // when it goes.
    delete m_operate;
    delete m_itemInfo;
}

KRContainer* DeviceAudioInspectWidget::Container() {
    if (!m_container) {
        m_container = new KRContainer(this);
        m_container->AddWidget(ChartPage());
        m_container->AddWidget(EmptyPage());
        // The empty page stands until a list with at least one segment id arrives.
        m_container->ShowWidget(EmptyPage());
    }
    return m_container;
}

QLabel* DeviceAudioInspectWidget::EmptyPage() {
    if (!m_emptyPage) {
        m_emptyPage = new QLabel(kr::Text(kEmptyText), this);
        m_emptyPage->setObjectName(QStringLiteral("empty-label"));
        m_emptyPage->setFixedSize(kPageWidth, kPageHeight);
        m_emptyPage->setAlignment(Qt::AlignCenter);
    }
    return m_emptyPage;
}

QWidget* DeviceAudioInspectWidget::ChartPage() {
    if (!m_chartPage) {
        m_chartPage = new QWidget(this);
        m_chartPage->setFixedSize(kPageWidth, kPageHeight);
        auto* column = new QVBoxLayout(m_chartPage);
        // The dialog's own margin is the page margin: the chart and its labels start on it.
        column->setContentsMargins(0, KRTheme::Gap(), 0, KRTheme::Gap());
        column->addWidget(TopWidget());
        column->addWidget(UnitLabel());
        column->addWidget(LineView(), 1);
        column->addWidget(DbLegend(), 0, Qt::AlignRight);
        column->addWidget(CommonLegend());
        column->addWidget(FirstBitrateLegend());
        column->addWidget(SecondBitrateLegend());
    }
    return m_chartPage;
}

QWidget* DeviceAudioInspectWidget::TopWidget() {
    if (!m_top) {
        m_top = new QWidget(this);
        m_top->setObjectName(QStringLiteral("top-widget"));
        m_top->setFixedHeight(kTopHeight);
        m_segmentRow = new QHBoxLayout(m_top);
        m_segmentRow->setContentsMargins(0, 0, 0, 0);
    }
    return m_top;
}

QLabel* DeviceAudioInspectWidget::UnitLabel() {
    if (!m_unit) {
        m_unit = new QLabel(this);
        m_unit->setObjectName(QStringLiteral("line-unit-label"));
    }
    return m_unit;
}

CustomLineView* DeviceAudioInspectWidget::LineView() {
    if (!m_lineView) {
        m_lineView = new CustomLineView(this);
        m_lineView->setObjectName(QStringLiteral("line-widget"));
        m_lineView->SetMaxCount(kPoints);
        m_lineView->SetYLabelWidth(kYLabelWidth);
        m_lineView->SetBackgroudLineVisiable(true);
        // The axis spans the points themselves: the oldest sits on its left end, which is left
        // unnamed unless it falls on a fifth second.
        QStringList times;
        QList<int> pointsAgo;
        // Names the points 0, 5, 10, 15, 20 and 25 back; the oldest of the 30 points, 29 back,
        // gets no title.
        for (int ago = 0; ago <= kPoints - 1; ago += kTimeTitleEvery) {
            times << (ago == 0 ? kr::Text(kNowText) : QStringLiteral("%1 %2").arg(-ago * kSecondsPerPoint).arg(kr::Text(kSecondsText)));
            pointsAgo << ago;
        }
        m_lineView->SetXTitles(times, pointsAgo);
    }
    return m_lineView;
}

QButtonGroup* DeviceAudioInspectWidget::SegmentGroup() {
    if (!m_segments) {
        m_segments = new QButtonGroup(this);
        // Being exclusive, the group has one checked button at a time, and checkedId() gives the
        // current segment, or -1 while there are no buttons.
        m_segments->setExclusive(true);
        connect(m_segments, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
                &DeviceAudioInspectWidget::OnSegmentClicked);
    }
    return m_segments;
}

DynamicUnitWidget* DeviceAudioInspectWidget::DbLegend() {
    if (!m_dbLegend) {
        m_dbLegend = new DynamicUnitWidget(this);
        m_dbLegend->setObjectName(QStringLiteral("db-label"));
        m_dbLegend->setFixedHeight(kLegendHeight);
    }
    return m_dbLegend;
}

BitrateLabelWidget* DeviceAudioInspectWidget::CommonLegend() {
    if (!m_commonLegend) {
        m_commonLegend = new BitrateLabelWidget(false, this);
        m_commonLegend->setObjectName(QStringLiteral("common-label"));
        m_commonLegend->setFixedHeight(kLegendHeight);
    }
    return m_commonLegend;
}

BitrateLabelWidget* DeviceAudioInspectWidget::FirstBitrateLegend() {
    if (!m_firstLegend) {
        m_firstLegend = new BitrateLabelWidget(true, this);
        m_firstLegend->setObjectName(QStringLiteral("camera-label"));
        m_firstLegend->setFixedHeight(kLegendHeight);
    }
    return m_firstLegend;
}

BitrateLabelWidget* DeviceAudioInspectWidget::SecondBitrateLegend() {
    if (!m_secondLegend) {
        m_secondLegend = new BitrateLabelWidget(true, this);
        m_secondLegend->setObjectName(QStringLiteral("bitrate-label"));
        m_secondLegend->setFixedHeight(kLegendHeight);
    }
    return m_secondLegend;
}

RemoteInspectGetItemInfoManager* DeviceAudioInspectWidget::ItemInfoManager() {
    if (!m_itemInfo) {
        m_itemInfo = new RemoteInspectGetItemInfoManager();
        m_itemInfo->SetCallback(this);
    }
    return m_itemInfo;
}

RemoteInspectOperateManager* DeviceAudioInspectWidget::OperateManager() {
    if (!m_operate) {
        m_operate = new RemoteInspectOperateManager();
        m_operate->SetCallback(this);
    }
    return m_operate;
}

// Asks for the segment ids of one kind. OnCallApiDidSuccess tells this answer from a history by
// its info type, 500 or 600.
void DeviceAudioInspectWidget::RequestSegments() {
    ItemInfoManager()->SetInfoType(m_video ? kVideoSegments : kAudioSegments);
    m_itemInfo->OnInfoTypeChanged();
    m_itemInfo->LoadData();
}

// The list must not be empty, because its first id is selected at the end. This runs once per
// dialog: further lists are ignored as soon as buttons exist.
void DeviceAudioInspectWidget::BuildSegments(const QList<qlonglong>& ids) {
    TopWidget();
    // The buttons spread over the chart's plot, not over the Y titles left of it nor the room for
    // the newest time title right of it; both insets are the same at every width of the view.
    const QRectF plot = LineView()->PlotRect();
    m_top->setContentsMargins(qCeil(plot.left()), 0, qCeil(LineView()->width() - plot.right()), 0);
    // One stretch before the first button and one after each button give equal gaps, at both ends
    // too.
    m_segmentRow->addStretch();
    for (qlonglong id : ids) {
        const int text = DeviceVideoInfoCell::KindTextId(int(id));
        auto* button = new QPushButton(text ? kr::Text(text) : QString(), m_top);
        button->setObjectName(QStringLiteral("segment-btn"));
        button->setCheckable(true);
        SegmentGroup()->addButton(button, int(id));
        m_segmentRow->addWidget(button);
        m_segmentRow->addStretch();
    }
    const int first = int(ids.first());
    SegmentGroup()->button(first)->setChecked(true);
    // setChecked does not emit buttonClicked, so the handler is called directly to load the first
    // segment.
    OnSegmentClicked(first);
}

// Switches the chart to another segment. m_lines is emptied at once, so live values that arrive
// before the new history are dropped instead of being added to the old lines. Clicking the segment
// that is already checked takes the same path and loads it afresh.
void DeviceAudioInspectWidget::OnSegmentClicked(int id) {
    LineView()->ClearAllLines();
    m_lines.clear();
    const bool audio = IsAudioSegment(id);
    // These four put all their lines in one legend row; 510 splits its lines over two rows, and
    // audio uses the dB legend.
    const bool common = id == 520 || id == 530 || id == 540 || id == 550;
    UnitLabel()->setText(audio ? QStringLiteral("dB") : QStringLiteral("Mbps"));
    DbLegend()->setVisible(audio);
    CommonLegend()->setVisible(common);
    FirstBitrateLegend()->setVisible(!audio && !common);
    SecondBitrateLegend()->setVisible(!audio && !common);

    ItemInfoManager()->SetInfoType(id);
    m_itemInfo->OnInfoTypeChanged();
    m_itemInfo->LoadData();

    // The stop has to go out while the manager still holds the old segment's id; after SetType it
    // would name the new one. On the first selection nothing is being measured, so just the start
    // is sent.
    if (OperateManager()->GetOperate() == kStartMeasure) {
        m_operate->SetOperate(kStopMeasure);
        m_operate->OnOperateChanged();
        m_operate->LoadData();
    }
    m_operate->SetType(id);
    m_operate->OnTypeChanged();
    m_operate->SetOperate(kStartMeasure);
    m_operate->OnOperateChanged();
    m_operate->LoadData();
}

void DeviceAudioInspectWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Both managers report here, but the replies to start and stop carry nothing to draw and end
    // at this line.
    if (!manager || manager != m_itemInfo) return;
    auto* answer = qobject_cast<RemoteInspectGetItemInfoResponse*>(response);
    if (!answer) return;
    const int type = answer->GetInfoType();
    if (type == kVideoSegments || type == kAudioSegments) {
        const QList<InspectArrIntDataModel> data = answer->GetData();
        // The segment ids are the values of the first entry. Without any, the empty page is shown
        // as long as there are no buttons; once buttons exist, another list changes nothing.
        if (data.isEmpty() || data.first().GetValue().isEmpty() || !SegmentGroup()->buttons().isEmpty()) {
            if (SegmentGroup()->buttons().isEmpty()) Container()->ShowWidget(EmptyPage());
            return;
        }
        Container()->ShowWidget(ChartPage());
        BuildSegments(data.first().GetValue());
        return;
    }
    if (!IsVideoSegment(type) && !IsAudioSegment(type)) return;
    // A late history of a segment the user has already left would draw under the wrong legend.
    if (type != SegmentGroup()->checkedId()) return;
    m_lines = answer->GetData();
    TrimLines();
    UpdateYTitles();
    // This legend serves four segments, so the buttons of the previous one must go. The other two
    // rows are filled for 510 alone and can reuse theirs.
    CommonLegend()->ClearButtons();
    UpdateLegends();
    DrawLines();
}

// A failed list request leaves the page that was showing. After a failed history request m_lines
// stays empty, and AppendLiveData ignores live values until a history arrives.
void DeviceAudioInspectWidget::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

// Adds one live reading to its line in the current segment and redraws. Segment 510 also takes
// readings of types 511 to 513, and 550 those of 551. Lines come from the history alone, so a
// reading whose type and sub-type match none of them is not stored.
void DeviceAudioInspectWidget::AppendLiveData(const InspectIntDataModel& model) {
    const int selected = SegmentGroup()->checkedId();
    const int type = model.GetItemType();
    const bool counts = type == selected || (selected == kCameraSegment && type >= 511 && type <= 513) ||
                        (selected == 550 && type == 551);
    if (!counts || m_lines.isEmpty()) return;
    for (InspectArrIntDataModel& line : m_lines) {
        if (line.GetItemType() == type && line.GetSubType() == model.GetSubType()) line.AppendData(model.GetValue());
    }
    TrimLines();
    UpdateYTitles();
    UpdateLegends();
    DrawLines();
}

void DeviceAudioInspectWidget::TrimLines() {
    const int limit = LineView()->GetMaxCount();
    for (InspectArrIntDataModel& line : m_lines) {
        const QList<qlonglong> values = line.GetValue();
        // Keeps the newest values: with 32 of them and a limit of 30, mid(2) drops the two oldest.
        // Callers trim before UpdateYTitles, so that a peak that has left the chart no longer
        // holds the scale up.
        if (values.size() > limit) line.SetValue(values.mid(values.size() - limit));
    }
}

// Picks the smallest candidate maximum that holds the largest value. A video peak of 7200 is above
// 6000 and takes 10000 with 10 divisions, while a peak of exactly 6000 still fits the first. Zero
// and negative peaks get the first candidate too.
DeviceAudioInspectWidget::Scale DeviceAudioInspectWidget::ScaleFor(int segment, qlonglong largest) {
    const Candidates& c = IsAudioSegment(segment) ? kAudioScale : kVideoScale;
    Scale scale;
    scale.divisor = c.divisor;
    int k = 0;
    if (largest > c.maxima.first()) {
        // Stays -1 if the search finds no candidate large enough.
        k = -1;
        for (int i = 1; i < c.maxima.size(); ++i) {
            if (c.maxima.at(i) >= largest) {
                k = i;
                break;
            }
        }
    }
    if (k < 0) {
        // Above every candidate: whole steps of the last candidate, so that every value stays on the chart.
        const qlonglong step = c.maxima.last() / c.divisions.last();
        // Rounds up to a multiple of the step: a video peak of 123000 with a step of 10000 gives
        // 130000, which the 10 divisions split into 13000 each.
        scale.maximum = (largest + step - 1) / step * step;
        scale.divisions = kGrownDivisions;
        return scale;
    }
    scale.maximum = c.maxima.at(k);
    scale.divisions = c.divisions.at(k);
    return scale;
}

void DeviceAudioInspectWidget::UpdateYTitles() {
    const int id = SegmentGroup()->checkedId();
    // Without this flag a chart holding only negative values would report 0 as its largest.
    bool any = false;
    qlonglong largest = 0;
    for (const InspectArrIntDataModel& line : m_lines) {
        for (qlonglong v : line.GetValue()) {
            if (!any || v > largest) largest = v;
            any = true;
        }
    }
    const Scale scale = ScaleFor(id, largest);
    const qlonglong step = scale.maximum / scale.divisions;
    QStringList titles;
    QList<qlonglong> values;
    for (int i = 0; i <= scale.divisions; ++i) {
        // The positions stay in the unit of the data, as the lines do, and only the titles are
        // divided: a video maximum of 10000 gives positions 0, 1000 and so on to 10000, titled 0
        // to 10.
        values.append(i * step);
        titles.append(QString::number(i * step / scale.divisor));
    }
    LineView()->SetYTitles(titles, values);
}

// Writes the latest value of each line into the legend of the current segment. For 510, types 511
// and 512 go to the first row and 513 to the second; a line of another type gets no entry there.
// Repeated calls reuse the buttons, which is why a live update needs no clearing first.
void DeviceAudioInspectWidget::UpdateLegends() {
    const int id = SegmentGroup()->checkedId();
    if (id == kCameraSegment) {
        for (const InspectArrIntDataModel& line : m_lines) {
            const int type = line.GetItemType();
            if (type == 511 || type == 512) {
                FirstBitrateLegend()->SetButton(type, line.GetSubType(), BitrateText(line), ColourCode(line));
                FirstBitrateLegend()->SetPreText(kr::Text(kFirstLegendText));
            } else if (type == 513) {
                SecondBitrateLegend()->SetButton(type, line.GetSubType(), BitrateText(line), ColourCode(line));
                SecondBitrateLegend()->SetPreText(kr::Text(kSecondLegendText));
            }
        }
    } else if (IsVideoSegment(id)) {
        for (const InspectArrIntDataModel& line : m_lines)
            CommonLegend()->SetButton(line.GetItemType(), line.GetSubType(), BitrateText(line), ColourCode(line));
    } else if (IsAudioSegment(id) && !m_lines.isEmpty()) {
        // The dB legend has a single value and colour, so it follows the first line.
        const InspectArrIntDataModel& line = m_lines.first();
        DbLegend()->DataLabel()->setText(QStringLiteral("%1 dB").arg(LastValue(line)));
        const QColor colour(line.GetLineColorStr());
        DbLegend()->ColorLabel()->setStyleSheet(
            QStringLiteral("QLabel#color-label{background-color:rgba(%1,%2,%3,1);border-radius:5px}")
                .arg(colour.red())
                .arg(colour.green())
                .arg(colour.blue()));
    }
}

void DeviceAudioInspectWidget::DrawLines() {
    for (int i = 0; i < m_lines.size(); ++i) {
        const InspectArrIntDataModel& line = m_lines.at(i);
        // The name comes from the index, and live updates leave the order of m_lines alone, so a
        // line keeps its name from one redraw to the next.
        LineView()->DrawLine(QStringLiteral("line%1").arg(i), line.GetValue(), QColor(line.GetLineColorStr()));
    }
}

#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "InspectArrIntDataModel.h"
#include "InspectIntDataModel.h"
#include "KRMessageBox.h"

class BitrateLabelWidget;
class CustomLineView;
class DynamicUnitWidget;
class KRContainer;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class RemoteInspectGetItemInfoManager;
class RemoteInspectOperateManager;

// The chart window of the box's stream measures: the video streams' bitrates or the audio lines'
// levels, one segment at a time. It asks for the segments and a segment's history, runs the box's
// live measuring of the selected segment and draws the live values that the inspection dialog hands on.
class DeviceAudioInspectWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    DeviceAudioInspectWidget(bool video, QWidget* parent = nullptr);
    ~DeviceAudioInspectWidget() override;

    // Asks the box for the segment list (500 video, 600 audio).
    void RequestSegments();
    void AppendLiveData(const InspectIntDataModel& model);

    bool IsVideo() const { return m_video; }
    KRContainer* Container();
    QWidget* ChartPage();
    QLabel* EmptyPage();
    QButtonGroup* SegmentGroup();
    CustomLineView* LineView();
    QLabel* UnitLabel();
    DynamicUnitWidget* DbLegend();
    BitrateLabelWidget* CommonLegend();
    BitrateLabelWidget* FirstBitrateLegend();
    BitrateLabelWidget* SecondBitrateLegend();
    QList<InspectArrIntDataModel> Lines() const { return m_lines; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // The Y scale of a segment for its largest value: the maximum and its number of divisions.
    struct Scale {
        qlonglong maximum = 0;
        int divisions = 1;
        int divisor = 1;
    };
    static Scale ScaleFor(int segment, qlonglong largest);

public slots:
    void OnSegmentClicked(int id);

private:
    RemoteInspectGetItemInfoManager* ItemInfoManager();
    RemoteInspectOperateManager* OperateManager();
    QWidget* TopWidget();
    void BuildSegments(const QList<qlonglong>& ids);
    void TrimLines();
    void UpdateYTitles();
    void UpdateLegends();
    void DrawLines();

    const bool m_video;
    KRContainer* m_container = nullptr;
    QWidget* m_chartPage = nullptr;
    QLabel* m_emptyPage = nullptr;
    QWidget* m_top = nullptr;
    QHBoxLayout* m_segmentRow = nullptr;
    QLabel* m_unit = nullptr;
    CustomLineView* m_lineView = nullptr;
    QButtonGroup* m_segments = nullptr;
    DynamicUnitWidget* m_dbLegend = nullptr;
    BitrateLabelWidget* m_commonLegend = nullptr;
    BitrateLabelWidget* m_firstLegend = nullptr;
    BitrateLabelWidget* m_secondLegend = nullptr;
    RemoteInspectGetItemInfoManager* m_itemInfo = nullptr;
    RemoteInspectOperateManager* m_operate = nullptr;
    QList<InspectArrIntDataModel> m_lines;
};

#pragma once

#include "SourceBaseWidgetController.h"

class SourceBaseModel;
class SourceBookMarkWidget;

// The bookmark page: shows the list the box pushes and sends the user's operations on it.
class SourceBookMarkWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    // The operations of RemoteBookMarkOperateManager.
    enum OperaFlag { FlagQuery = 0, FlagAdd = 1, FlagModify = 2, FlagDelete = 3, FlagClear = 4 };
    static constexpr unsigned kToastSeconds = 3;

    explicit SourceBookMarkWidgetController(QObject* parent = nullptr);
    ~SourceBookMarkWidgetController() override;

    QWidget* Widget() override;
    void RefreshList() override;
    void WidgetConnect() override;
    void UpdateShownState();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    QStandardItemModel* Model() override;
    SourceBookMarkWidget* BookMarkWidget() const { return m_bookMarkWidget; }
    QList<BookMarkDataModel> BookMarks() const { return m_bookmarks; }

signals:
    void closeBookMark();

private:
    void AddBookMark(const QString& name, const QString& webSite);
    void ModifyBookMark(const SurfaceItem& item, const QString& name, const QString& webSite);
    void DeleteBookMark(const SurfaceItem& item);
    void ClearBookMark();
    // The row's position in the pushed list while it still holds the row's address, else the
    // first bookmark of that address, else -1.
    int IndexOf(const SurfaceItem& item) const;
    RemoteBookMarkOperateManager* OperateManager();
    void Send(int flag, int index, const BookMarkDataModel& bookmark);
    void Rebuild();

    QList<BookMarkDataModel> m_bookmarks;
    SourceBookMarkWidget* m_bookMarkWidget = nullptr;
    SourceBaseModel* m_model = nullptr;
    RemoteBookMarkNotifyManager* m_notifyManager = nullptr;
    RemoteBookMarkOperateManager* m_operateManager = nullptr;
    // The operation of every request not answered yet, oldest first (answers come in order).
    QList<int> m_sentFlags;
};

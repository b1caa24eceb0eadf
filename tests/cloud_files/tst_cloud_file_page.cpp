/*
 * Drives the cloud file page without any network: a typical test builds a CloudStorageMainWidget,
 * fills its model with the same six rows and hands it a callback that only writes down what it is
 * asked to do. Input reaches the page as emitted signals, button clicks or direct calls of its
 * action methods; results are read from its mask, title, folder path, views and the recorded
 * calls. The callback lists nothing, so a test that needs new rows or a new title brings them
 * about itself. The application style sheet and the data center are shared by the whole process,
 * so tests that change them put them back at their end.
 */
#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>
// The cloud file page with a fake controller: ticks and edit mode, opening, search, styles and
// the bottom bar's actions with the arguments they hand over.
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegExp>
#include <QSignalSpy>
#include <QtTest>

#include "CloudBottomBarWidget.h"
#include "KRContainer.h"
#include "CloudDirSelectWidget.h"
#include "CloudStorageDeleget.h"
#include "CloudStorageMainWidget.h"
#include "KRLocalization.h"
#include "CloudStorageModel.h"
#include "CloudStorageWidgetController.h"
#include "CloudTopBarWidget.h"
#include "CloudWidgetCallBack.h"
#include "DataCenter.h"
#include "EditCloudFileWidget.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "OVManager.h"

namespace {
// Records each call as "<operation>:<arguments joined by |>".
struct FakeController : CloudWidgetCallBack {
    // One entry per call, in call order, so comparing the whole list shows both that a call came
    // and that no other did. Tests clear it after their set-up steps.
    QStringList calls;
    // Items are written by id in the order received, so a wrong order shows up as a different
    // text.
    static QString Ids(const QList<CloudFileItem>& items) {
        QStringList ids;
        for (const CloudFileItem& item : items) ids << item.GetID();
        return ids.join(QLatin1Char(','));
    }
    void LoadFileList() override { calls << QStringLiteral("load"); }
    // Both values go into one arg() call, so a name that itself holds a place marker is not filled
    // in a second time.
    void CreateFolder(const QString& p, const QString& n) override { calls << QStringLiteral("create:%1|%2").arg(p, n); }
    void RenameFile(const QString& id, const QString& n) override { calls << QStringLiteral("rename:%1|%2").arg(id, n); }
    void SearchFile(const QString& key) override { calls << QStringLiteral("search:") + key; }
    void DeleteFiles(const QStringList& ids) override { calls << QStringLiteral("delete:") + ids.join(QLatin1Char(',')); }
    void MoveFiles(const QStringList& ids, const QString& d) override {
        calls << QStringLiteral("move:%1|%2").arg(ids.join(QLatin1Char(',')), d);
    }
    void DownloadFiles(QList<CloudFileItem> items) override { calls << QStringLiteral("download:") + Ids(items); }
    void CastFilesToScreen(QList<CloudFileItem> items) override { calls << QStringLiteral("cast:") + Ids(items); }
    void UploadFiles(QStringList paths, const QString& d) override {
        calls << QStringLiteral("upload:%1|%2").arg(paths.join(QLatin1Char(',')), d);
    }
    void OpenFile(const CloudFileItem& item) override { calls << QStringLiteral("open:") + item.GetID(); }
};

// The castable flag counts for files only: a folder is stored as not castable whatever is passed.
// The extension is what follows the last dot, "png" for "a.png"; a folder, or a name without a
// dot, keeps it unset.
CloudFileItem Item(const QString& id, const QString& name, bool folder, bool castable = true, int fixed = 0) {
    CloudFileItem item;
    item.SetID(id);
    item.SetName(name);
    item.SetIsDir(folder);
    item.SetIsFixed(fixed);
    item.SetSupportCast(!folder && castable);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (!folder && dot >= 0) item.SetExtension(name.mid(dot + 1));
    return item;
}

// Rows: folder f1, fixed folder fx, castable a.png, castable b.mp4, not castable c.zip, fixed file d.pdf.
void Fill(CloudStorageMainWidget& page) {
    // The rows go straight into the model, so nothing is asked of the callback. Their order here
    // is also the order in which ticked items are later reported.
    CloudStorageModel* model = page.GetModel();
    model->AppendRecord(Item("f1", "Unit 3", true));
    model->AppendRecord(Item("fx", "Lesson recordings", true, false, 1));
    model->AppendRecord(Item("a", "a.png", false));
    model->AppendRecord(Item("b", "b.mp4", false));
    model->AppendRecord(Item("c", "c.zip", false, false));
    model->AppendRecord(Item("d", "d.pdf", false, true, 1));
    page.UpdateEmptyView(false);
}

int RowOf(CloudStorageMainWidget& page, const QString& id) {
    for (int row = 0; row < page.GetModel()->rowCount(); ++row)
        if (page.GetModel()->RecordAt(row).GetID() == id) return row;
    // No row holds this id. Tick and Click pass the result straight on to index(), so they make
    // sense only for ids that are in the model.
    return -1;
}

// A tick as the painter reports it, followed by the view's own click on the same item.
void Tick(CloudStorageMainWidget& page, const QString& id) {
    const QModelIndex index = page.GetModel()->index(RowOf(page, id), 0);
    // The tick has to come first: the page must know of it when the click arrives, to swallow that
    // one click instead of opening the row.
    emit page.Delegate()->btnClicked(index);
    emit page.FileView()->clicked(index);
}

// A click with no tick before it, which is what opens a file or enters a folder.
void Click(CloudStorageMainWidget& page, const QString& id) {
    emit page.FileView()->clicked(page.GetModel()->index(RowOf(page, id), 0));
}

// The page shows its title as the text of the back button; in edit mode the same button carries
// another text.
QString Title(CloudStorageMainWidget& page) { return page.TopBar()->BackButton()->text(); }

// The detail view of a file dialog of the toolkit's own kind.
QTreeView* DetailView(QFileDialog* dialog) { return dialog->findChild<QTreeView*>(QStringLiteral("treeView")); }

// Every column after the name at least as wide as its widest shown text and its heading, and
// nothing beyond the view's width.
bool ColumnsWhole(QFileDialog* dialog) {
    // A dialog without this view, or with the view out of sight, counts as not whole rather than
    // as an error, so a caller can poll until the dialog has laid itself out.
    QTreeView* view = DetailView(dialog);
    if (!view || !view->isVisible())
        return false;
    QHeaderView* header = view->header();
    const QAbstractItemView* measured = view;  // the measure is protected in QTreeView
    for (int column = 1; column < header->count(); ++column) {
        const int size = header->sectionSize(column);
        if (header->isSectionHidden(column) || size < measured->sizeHintForColumn(column) ||
            size < header->sectionSizeHint(column))
            return false;
    }
    // A maximum of 0 means there is nothing to scroll to sideways, so the columns fit into the
    // view together.
    return view->horizontalScrollBar()->maximum() == 0;
}
}  // namespace

// Tests that need a page build their own, so ticks, search text and folder path do not carry over.
// The slots run in the order of their declaration, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestCloudFilePage : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
private slots:
    void initTestCase() {
        // The toolkit's file dialogs restore the column widths that any earlier dialog saved in
        // the user's settings: this process keeps its own.
        QVERIFY(m_config.isValid());
        // This has to be set before the first file dialog is made, since the toolkit then looks
        // for its settings under this folder. The folder is removed together with the test object.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    // First: no window of another test has set up the program's looks yet.
    void searchHintIsGreyInEveryMode_data();
    void searchHintIsGreyInEveryMode();
    void tickingSetsTheMask_data();
    void tickingSetsTheMask();
    void offActionsSayWhy_data();
    void offActionsSayWhy();
    void folderClickOpensFileClickKeepsTicks();
    void backAndSearch();
    void styleButton();
    void actionsReachTheCallback_data();
    void actionsReachTheCallback();
    void fixedFolderHasNoNewFolderOrUpload();
    void cancelClearsATickedFixedFile();
    void selectAllSkipsFixedRows();
    void uploadDialogNamesItsFilter();
    void uploadFilterIgnoresLetterCase_data();
    void uploadFilterIgnoresLetterCase();
    void fileDialogsShowWholeColumns_data();
    void fileDialogsShowWholeColumns();
};

void TestCloudFilePage::searchHintIsGreyInEveryMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("rows") << "rows";
    QTest::newRow("cells") << "cells";
    QTest::newRow("edit") << "edit";
}

// The page on its own under the program's theme, as the cloud window shows it: the field's
// style sheet colour must not paint the hint as dark as typed text.
void TestCloudFilePage::searchHintIsGreyInEveryMode() {
    QFETCH(QString, mode);
    // The style sheet belongs to the application and would restyle the widgets of every later
    // test, so the old one is kept and set again at the end.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    {
        // The inner block ends the page's life before the old style sheet comes back.
        CloudStorageMainWidget page(CloudMenu::kAllFiles);
        FakeController fake;
        page.SetCallback(&fake);
        Fill(page);
        page.resize(760, 520);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Rows are the mode the page starts in, so only the other two modes need a step.
        if (mode == "cells") page.SetListMode(false);
        if (mode == "edit") Tick(page, "a");
        QCOMPARE(page.IsEditMode(), mode == "edit");
        QLineEdit* field = page.SearchEdit();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(field->placeholderText(), KRLocalization::ShareInstance()->krString(1621));
        const QColor hint = KRTheme::Color("text-placeholder");
        // If the theme had no valid hint colour, or the same one for typed text, the comparison
        // below would prove nothing.
        QVERIFY(hint.isValid() && hint != KRTheme::Color("text"));
        // A disabled field is painted from the disabled colours, an enabled one from the active or
        // inactive ones, depending on its window. Ticking switches the field off, so each mode
        // compares just the groups that can be painted in it.
        const QList<QPalette::ColorGroup> groups =
            field->isEnabled() ? QList<QPalette::ColorGroup>{QPalette::Active, QPalette::Inactive}
                               : QList<QPalette::ColorGroup>{QPalette::Disabled};
        for (QPalette::ColorGroup group : groups)
            QTRY_COMPARE(field->palette().color(group, QPalette::PlaceholderText), hint);
    }
    qApp->setStyleSheet(before);
}

// A mask starts from 255, all eight buttons on, and loses bits by what is ticked: a folder takes
// bits 0 to 3 (15), a file that cannot be cast bits 0 to 2 (7), and more than one row bit 5 (32).
// A folder with a file gives 255 - 15 - 32 = 208; two files, one of them not castable, give 255 -
// 7 - 32 = 216.
void TestCloudFilePage::tickingSetsTheMask_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("mask");
    QTest::newRow("one folder") << QStringList{"f1"} << 240;
    QTest::newRow("one castable file") << QStringList{"a"} << 255;
    QTest::newRow("one file not castable") << QStringList{"c"} << 248;
    QTest::newRow("two with a folder") << QStringList{"f1", "a"} << 208;
    QTest::newRow("two files not all castable") << QStringList{"a", "c"} << 216;
    QTest::newRow("two castable files") << QStringList{"a", "b"} << 223;
}

void TestCloudFilePage::tickingSetsTheMask() {
    QFETCH(QStringList, ticked);
    QFETCH(int, mask);
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    page.SetTitle(QStringLiteral("All files"));
    Fill(page);
    QSignalSpy edit(&page, &CloudStorageMainWidget::editModeChanged);
    for (const QString& id : ticked) Tick(page, id);
    QVERIFY(page.IsEditMode());
    QCOMPARE(page.BottomMask(), mask);
    QVERIFY(!page.BottomBar()->isHidden());
    QVERIFY(!page.SearchEdit()->isEnabled());
    QCOMPARE(Title(page), QStringLiteral("#1611"));
    QVERIFY(!page.TopBar()->SelectAllButton()->isChecked());  // four rows are selectable
    // The tick's own click opened nothing.
    QVERIFY(fake.calls.isEmpty());
    // Ticking the same rows again takes the ticks off one by one. Edit mode must end with the last
    // of them, which hides the bar and brings the page's own title back.
    for (const QString& id : ticked) Tick(page, id);
    QVERIFY(!page.IsEditMode());
    QVERIFY(page.BottomBar()->isHidden());
    QCOMPARE(Title(page), QStringLiteral("All files"));
    // However often the mode was announced on the way, the last word has to be that it is off.
    QCOMPARE(edit.last().at(0).toBool(), false);
    QVERIFY(page.GetSelectedItems().isEmpty());
}

void TestCloudFilePage::offActionsSayWhy_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("toScreen");
    QTest::addColumn<int>("shareState");
    // The text id of each button's tool tip in bar order (0: no tip), cancel last.
    QTest::addColumn<QList<int>>("tips");
    QTest::newRow("one castable file, all allowed") << QStringList{"a"} << true << 0
                                                    << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
    // Only the first button depends on this support flag; the two after it stay on.
    QTest::newRow("box shows no cloud file") << QStringList{"a"} << false << 0
                                             << QList<int>{92161, 0, 0, 0, 0, 0, 0, 0};
    // A busy share state turns off the second and third buttons and leaves the first alone.
    QTest::newRow("sending busy") << QStringList{"a"} << true << int(CloudBottomBarWidget::kShareStateBusy)
                                  << QList<int>{0, 92163, 92163, 0, 0, 0, 0, 0};
    // The first three buttons need castable files and the fourth needs files at all, so it has a
    // reason of its own. These four are the bits missing from mask 240.
    QTest::newRow("one folder") << QStringList{"f1"} << true << 0
                                << QList<int>{92162, 92162, 92162, 92164, 0, 0, 0, 0};
    // Two rules at once: the missing support explains the first button, the number of ticked rows
    // the sixth.
    QTest::newRow("two castable files") << QStringList{"a", "b"} << false << 0
                                        << QList<int>{92161, 0, 0, 0, 0, 92165, 0, 0};
    QTest::newRow("two files not all castable") << QStringList{"a", "c"} << true << 0
                                                << QList<int>{92162, 92162, 92162, 0, 0, 92165, 0, 0};
}

void TestCloudFilePage::offActionsSayWhy() {
    QFETCH(QStringList, ticked);
    QFETCH(bool, toScreen);
    QFETCH(int, shareState);
    QFETCH(QList<int>, tips);
    // Support and share state are set before the page is built and rows are ticked, so the bar has
    // them when it works out its buttons.
    DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
    FeatureSupport features;
    features.SetCloudFileToScreen(toScreen);
    center->UpdateFeatureSupport(features);
    ShareStatus share;
    share.SetValue(shareState);
    center->UpdateShareStatus(shareState != 0, share);
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    Fill(page);
    for (const QString& id : ticked) Tick(page, id);
    int bit = 0;
    for (int tip : tips) {
        // Buttons are addressed by bit value in the order of the tips: 1 for the first, 2 for the
        // second, up to 128 for cancel.
        QPushButton* button = page.BottomBar()->Button(1 << bit++);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), tip ? KRLocalization::ShareInstance()->krString(tip) : QString());
        QCOMPARE(button->isEnabled(), tip == 0);  // an action that is off always says why
    }
    // Back to default values, or a later test would see this row's support flag and share state.
    center->UpdateFeatureSupport(FeatureSupport());
    center->UpdateShareStatus(false, ShareStatus());
}

void TestCloudFilePage::folderClickOpensFileClickKeepsTicks() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    Fill(page);
    Tick(page, "a");
    Click(page, "b");  // a file in edit mode opens and keeps the ticks
    // The tick on "a" left no call behind, and swallowing its click must not swallow this next
    // one.
    QCOMPARE(fake.calls, QStringList{"open:b"});
    QVERIFY(page.IsEditMode());
    Click(page, "f1");  // a folder leaves edit mode first
    QVERIFY(!page.IsEditMode());
    QVERIFY(page.GetSelectedItems().isEmpty());
    // The load call carries no folder id: which folder is meant is known only from the page's
    // folder path.
    QCOMPARE(fake.calls, (QStringList{"open:b", "load"}));
    QCOMPARE(page.GetFolderPath().size(), 1);
    QCOMPARE(page.GetFolderPath().first().GetID(), QStringLiteral("f1"));
}

void TestCloudFilePage::backAndSearch() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    Fill(page);
    Click(page, "f1");
    page.UpdateFolderBar();  // the controller's listing does this
    QCOMPARE(Title(page), QStringLiteral("Unit 3"));
    QVERIFY(page.TopBar()->IsBackVisible());
    fake.calls.clear();
    // Going back drops the last folder from the path and reloads. From one level down that leaves
    // the path empty, which is the top.
    emit page.TopBar()->backClicked();
    QCOMPARE(fake.calls, QStringList{"load"});
    QVERIFY(page.GetFolderPath().isEmpty());

    fake.calls.clear();
    page.SearchEdit()->setText(QStringLiteral("Fr"));
    QVERIFY(page.IsSearchMode());
    QVERIFY(page.TopBar()->isHidden());
    QVERIFY(fake.calls.isEmpty());  // typing sends nothing
    page.SearchEdit()->setText(QStringLiteral("  Fr  "));
    emit page.SearchEdit()->returnPressed();
    QCOMPARE(fake.calls, QStringList{"search:Fr"});
    // An empty listing has two faces: in search mode the page shows the view for no result,
    // outside it, as at the end of this test, the view for an empty folder.
    page.GetModel()->clear();
    page.UpdateEmptyView(true);
    QCOMPARE(page.Pages()->CurrentWidget(), page.NoResultView());
    fake.calls.clear();
    // With its signals blocked the field changes without the page hearing of it, so the page is
    // still in search mode. The return key alone must then find the key blank, leave search mode
    // and reload instead of searching for spaces.
    page.SearchEdit()->blockSignals(true);
    page.SearchEdit()->setText(QStringLiteral("   "));
    page.SearchEdit()->blockSignals(false);
    emit page.SearchEdit()->returnPressed();
    QCOMPARE(fake.calls, QStringList{"load"});
    QVERIFY(!page.IsSearchMode());
    QVERIFY(!page.TopBar()->isHidden());
    page.UpdateEmptyView(true);
    QCOMPARE(page.Pages()->CurrentWidget(), page.EmptyView());
}

void TestCloudFilePage::styleButton() {
    CloudStorageMainWidget page(CloudMenu::kPictures);
    QSignalSpy list(&page, &CloudStorageMainWidget::listModeChanged);
    // The page starts in list mode, so setting it again changes nothing and must not be announced.
    page.SetListMode(true);
    QCOMPARE(list.count(), 0);
    QVERIFY(!page.StyleButton()->isChecked());
    QCOMPARE(page.FileView()->viewMode(), QListView::ListMode);
    // One click has to move the signal, the view's mode, its spacing and the delegate's mode
    // together. With the delegate left behind, cells would be painted as rows.
    page.StyleButton()->click();
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.last().at(0).toBool(), false);
    QCOMPARE(page.FileView()->viewMode(), QListView::IconMode);
    QCOMPARE(page.FileView()->spacing(), 5);
    QVERIFY(!page.Delegate()->IsListMode());
    page.StyleButton()->click();
    QCOMPARE(list.last().at(0).toBool(), true);
    QCOMPARE(page.FileView()->spacing(), 0);
    QVERIFY(page.Delegate()->IsListMode());
}

void TestCloudFilePage::actionsReachTheCallback_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("move at the top") << "move" << QStringList{"a", "c"} << false << "move:a,c|";
    // After the bar stands the id of the target folder. It is empty for the top level, which is
    // what the picker gives when it is accepted untouched.
    QTest::newRow("rename a file") << "rename" << QStringList{"a"} << false << "rename:a|Board.png";
    // The typed name has no extension, and the file's old one is put back: "Board" for a.png
    // becomes "Board.png", while a folder gets the bare name.
    QTest::newRow("rename a folder") << "rename" << QStringList{"f1"} << false << "rename:f1|Board";
    // Ticked as a, f1 but reported as f1, a: the selection follows the order of the rows, not that
    // of the ticks.
    QTest::newRow("delete") << "delete" << QStringList{"a", "f1"} << false << "delete:f1,a";
    QTest::newRow("new folder at the top") << "newFolder" << QStringList{} << false << "create:|Board";
    QTest::newRow("new folder inside") << "newFolder" << QStringList{} << true << "create:f1|Board";
    QTest::newRow("upload at the top") << "upload" << QStringList{} << false << "upload:/tmp/x.pdf,/tmp/y.PNG|";
    QTest::newRow("cast") << "cast" << QStringList{"a", "b"} << false << "cast:a,b";
    QTest::newRow("download") << "download" << QStringList{"c"} << false << "download:c";
}

void TestCloudFilePage::actionsReachTheCallback() {
    QFETCH(QString, action);
    QFETCH(QStringList, ticked);
    QFETCH(bool, inFolder);
    QFETCH(QString, expected);
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    Fill(page);
    if (inFolder) {
        // Entering the folder makes f1 the place for the new folder. The fake lists nothing, so
        // the rows are put in by hand.
        Click(page, "f1");
        Fill(page);
    }
    // Opening the folder has recorded a load, which would otherwise stand before the expected
    // call.
    fake.calls.clear();
    for (const QString& id : ticked) Tick(page, id);
    if (action == "move") {
        // The handler returns with its dialog still open, so the test can answer it with accept().
        // The same holds for the name editor and the delete question below.
        page.OnBottomBarClicked(CloudBottomBarWidget::kMove);
        QVERIFY(page.FolderPicker());
        page.FolderPicker()->accept();
    } else if (action == "rename" || action == "newFolder") {
        if (action == "rename")
            page.OnBottomBarClicked(CloudBottomBarWidget::kRename);
        else
            page.OnAddFold();
        QVERIFY(page.NameEditor());
        // The spaces around the name must be gone from the recorded call.
        page.NameEditor()->Input()->setText(QStringLiteral("  Board "));
        page.NameEditor()->accept();
    } else if (action == "delete") {
        page.OnBottomBarClicked(CloudBottomBarWidget::kDelete);
        QVERIFY(page.DeleteQuestion());
        QCOMPARE(page.DeleteQuestion()->message(), QStringLiteral("#1623"));
        page.DeleteQuestion()->accept();
    } else if (action == "upload") {
        // The chooser takes the place of running the dialog: true with paths means that files were
        // chosen, and the folder picker comes next. The paths need not exist, as the fake only
        // records them.
        page.SetFileChooser([](QFileDialog*, QStringList* paths) {
            *paths = QStringList{"/tmp/x.pdf", "/tmp/y.PNG"};
            return true;
        });
        page.OnUpload();
        QVERIFY(page.FolderPicker());
        page.FolderPicker()->accept();
    } else if (action == "cast") {
        page.OnBottomBarClicked(CloudBottomBarWidget::kToScreen);
    } else {
        page.OnBottomBarClicked(CloudBottomBarWidget::kDownload);
    }
    // Comparing the whole list makes a second call fail as well. It is polled because the call may
    // come on a later turn of the event loop.
    QTRY_COMPARE(fake.calls, QStringList{expected});
    // Every action ends with the ticks cleared.
    QTRY_VERIFY(!page.IsEditMode());
}

void TestCloudFilePage::fixedFolderHasNoNewFolderOrUpload() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    // isVisible() is false for children of a window that is not shown, so without this the first
    // two checks would fail and the last ones would pass for the wrong reason.
    page.show();
    Fill(page);
    page.UpdateFolderBar();
    QVERIFY(page.TopBar()->AddFoldButton()->isVisible());
    QVERIFY(page.TopBar()->UploadButton()->isVisible());
    Click(page, "fx");
    page.UpdateFolderBar();
    QVERIFY(!page.TopBar()->AddFoldButton()->isVisible());
    QVERIFY(!page.TopBar()->UploadButton()->isVisible());
    // The folder path keeps the clicked item with its fixed flag, and a fixed folder is the kind
    // of row that has no check box.
    QVERIFY(!CloudStorageDeleget::HasCheckBox(page.GetFolderPath().last()));
}

void TestCloudFilePage::cancelClearsATickedFixedFile() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    Fill(page);
    Tick(page, "d");  // a fixed file still has its check box
    QVERIFY(page.IsEditMode());
    // Cancelling must clear this row too, although select-all passes over it.
    page.OnBottomBarClicked(CloudBottomBarWidget::kCancel);
    QVERIFY(!page.IsEditMode());
    QVERIFY(page.GetSelectedItems().isEmpty());
}

void TestCloudFilePage::selectAllSkipsFixedRows() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    Fill(page);
    page.OnSelectAll(true);
    QStringList ids;
    for (const CloudFileItem& item : page.GetSelectedItems()) ids << item.GetID();
    // Neither fixed row is taken, although "d" can be ticked by hand.
    QCOMPARE(ids, (QStringList{"f1", "a", "b", "c"}));
    // Only the fixed folder, the one row without a check box, says why it has none.
    QStringList explained;
    for (int row = 0; row < page.GetModel()->rowCount(); ++row)
        if (!page.GetModel()->index(row, 0).data(Qt::ToolTipRole).toString().isEmpty())
            explained << page.GetModel()->RecordAt(row).GetID();
    QCOMPARE(explained, QStringList{"fx"});
    // Four of six rows are enough here, because the two fixed rows do not count as selectable.
    QVERIFY(page.TopBar()->SelectAllButton()->isChecked());
    // A folder is among them and there is more than one row: 255 - 15 - 32 = 208.
    QCOMPARE(page.BottomMask(), 208);
    page.OnSelectAll(false);
    QVERIFY(!page.IsEditMode());
}

// The upload chooser is titled by its text and names its filter without listing the patterns.
void TestCloudFilePage::uploadDialogNamesItsFilter() {
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    QString title;
    bool detailsHidden = false;
    QStringList filters;
    // The values are copied out while the dialog is at hand. Returning false counts as a cancel,
    // so no folder picker may follow.
    page.SetFileChooser([&](QFileDialog* dialog, QStringList*) {
        title = dialog->windowTitle();
        detailsHidden = dialog->testOption(QFileDialog::HideNameFilterDetails);
        filters = dialog->nameFilters();
        return false;
    });
    page.OnUpload();
    QCOMPARE(title, KRLocalization::ShareInstance()->krString(1627));
    QVERIFY(detailsHidden);
    QCOMPARE(filters, QStringList{CloudStorageMainWidget::UploadNameFilter()});
    QVERIFY(!page.FolderPicker());
}

void TestCloudFilePage::uploadFilterIgnoresLetterCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::newRow("lower") << "notes.pdf" << true;
    QTest::newRow("upper") << "NOTES.PDF" << true;
    QTest::newRow("mixed") << "Clip.Mp4" << true;
    QTest::newRow("last pattern") << "read.TXT" << true;
    QTest::newRow("other") << "setup.exe" << false;
    QTest::newRow("extension inside") << "pdf.zip" << false;
}

void TestCloudFilePage::uploadFilterIgnoresLetterCase() {
    QFETCH(QString, name);
    QFETCH(bool, shown);
    const QString filter = CloudStorageMainWidget::UploadNameFilter();
    const QString label = KRLocalization::ShareInstance()->krString(91652) + QLatin1Char('(');
    QVERIFY2(filter.startsWith(label), qPrintable(filter.left(40)));
    QVERIFY(filter.endsWith(QLatin1Char(')')));
    // Takes what lies between the brackets. For a filter "X(*.a *.b)" of 10 characters the label
    // "X(" takes 2 and the closing bracket 1, which leaves the 7 characters of the two patterns.
    const QStringList patterns =
        filter.mid(label.size(), filter.size() - label.size() - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(patterns.size(), 50);
    bool matched = false;
    // The match itself is case sensitive, so "NOTES.PDF" and "Clip.Mp4" pass only if the patterns
    // accept both forms of a letter. exactMatch() wants the whole name, so "pdf.zip" gains nothing
    // from its beginning.
    for (const QString& pattern : patterns)
        matched = matched || QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(name);
    QCOMPARE(matched, shown);
}

void TestCloudFilePage::fileDialogsShowWholeColumns_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("upload") << false;
    QTest::newRow("save") << true;
}

// The upload and the save dialog show a file's size, kind and date whole, beside its name, with
// no sideways scrolling.
void TestCloudFilePage::fileDialogsShowWholeColumns() {
    QFETCH(bool, save);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        // The file is closed at the end of this block, so its full size is on disk before a dialog
        // reads it.
        QFile file(folder.filePath(QStringLiteral("worksheet.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(193, 'p'));  // "193 bytes", wider than the toolkit's sample size
    }
    CloudStorageMainWidget page(CloudMenu::kAllFiles);
    FakeController fake;
    page.SetCallback(&fake);
    // Follows the dialog without owning it and turns null when the dialog is destroyed, so the
    // checks below notice one that is gone.
    QPointer<QFileDialog> dialog;
    if (save) {
        dialog = CloudStorageWidgetController::SaveDialog(&page, folder.filePath(QStringLiteral("Notes.txt")));
    } else {
        page.SetFileChooser([&](QFileDialog* shown, QStringList*) {
            dialog = shown;
            return false;
        });
        page.OnUpload();
        QVERIFY(dialog);
        // The save dialog gets its folder from the proposed path; the upload dialog has to be
        // pointed at it.
        dialog->setDirectory(folder.path());
    }
    QVERIFY(dialog);
    dialog->show();
    QTreeView* view = DetailView(dialog);
    QVERIFY(view);
    // The file model reads the folder in the background, so the one row comes some time after
    // show(). The widths are worth measuring only once it is there.
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ColumnsWhole(dialog), 10000);
    // The save dialog was made at the test's own request and is deleted here; the upload dialog
    // was made by the page and is left to it.
    if (save) delete dialog.data();
}

QTEST_MAIN(TestCloudFilePage)
#include "tst_cloud_file_page.moc"

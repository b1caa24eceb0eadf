// The cloud file operations against an in-process simulated box and cloud: listings, search,
// changes, uploads through the box, opening and saving, downloads to the box and casting.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "FilledPicture.h"
#include "BaseWidget.h"
#include "BoxCloudFiles.h"
#include "KRContainer.h"
#include "CloudFileTransfers.h"
#include "CloudFilesFixture.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageModel.h"
#include "CloudStorageWidgetController.h"
#include "HttpDownloadFileManager.h"
#include "PhotoDetailsWidgetController.h"
#include "PictureDecoder.h"
#include "UploadCloudFileManager.h"

using namespace cloudfiles;

namespace {
// Names as the page's model holds them, row by row. Listed looks in the controller's own listing
// instead.
QStringList Names(CloudStorageWidgetController& c) {
    QStringList names;
    CloudStorageModel* model = c.Page()->GetModel();
    for (int row = 0; row < model->rowCount(); ++row) names << model->RecordAt(row).GetName();
    return names;
}

// A name that is not listed gives a default item, so callers ask for names that the finished
// listing is known to hold. The item brings the id and the link that later calls need.
CloudFileItem Listed(CloudStorageWidgetController& c, const QString& name) {
    for (const CloudFileItem& item : c.Listing())
        if (item.GetName() == name) return item;
    return CloudFileItem();
}
}  // namespace

// Every test gets a world of its own: init starts the simulated box and cloud and fills the
// account, cleanup takes them down, so refusals, request counts and files do not reach the next
// test. A test usually makes a controller, waits for its first listing and works on from there.
// What was sent is read from the request log, what came of it from the simulated cloud and box,
// and what the teacher was told from the toasts.
class TestCloudFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listingByType_data();
    void listingByType();
    void openedFolderIsListed();
    void searchAll();
    void localSearchFiltersTheListing();
    void changesReloadBeforeTheirToast_data();
    void changesReloadBeforeTheirToast();
    void refusedChangeShowsTheCloudsMessage();
    void refusedListingKeepsTheRows();
    void tooLargeUploadSendsNothing();
    void uploadAtTheLimitIsRegistered();
    void uploadsReachTheCloudWhole_data();
    void uploadsReachTheCloudWhole();
    void otherCategoryKeepsTheUpload();
    void closedUploadLeavesNothing();
    void mediaOpensTheViewer();
    void viewerShowsTheCurrentPictureOnceDecoded();
    void documentSavedWhole();
    void truncatedSaveLeavesNothing();
    void encodedSaveIsRefused();
    void cancelledSaveSendsNothing();
    void saveWithoutLengthLeavesNothing();
    void proposedNameIsPlain_data();
    void proposedNameIsPlain();
    void downloadToTheBox();
    void castFromThePage();

private:
    // The controller is not shown yet, so a caller can still give it shared transfers before the
    // first listing. It is handed over as an owning pointer, which lets a test end it early by
    // resetting it.
    std::unique_ptr<CloudStorageWidgetController> Controller(int type) {
        auto c = std::make_unique<CloudStorageWidgetController>(type);
        c->SetTitle(QStringLiteral("Files"));
        return c;
    }
    // Waits for a listing with at least one row, so it times out for a type without files. It
    // leaves one listing request in the log, which is why later counts of PageQueryChildren start
    // from 1 and reach 2 after one reload.
    bool ShowAndList(CloudStorageWidgetController& c) {
        c.Show();
        return QTest::qWaitFor([&] { return !c.Listing().isEmpty(); }, kWaitMs);
    }
    std::unique_ptr<CloudFilesWorld> m_world;
    // The id of the folder "Unit 3.1", set anew by init. The next field is a folder in the world's
    // temporary directory that plays the teacher's computer.
    QString m_unit;
    QString m_local;
};

void TestCloudFiles::init() {
    m_world = std::make_unique<CloudFilesWorld>();
    QString error;
    // QtTest does not run the test itself when init fails, so the tests can count on a running
    // world.
    QVERIFY2(m_world->Start(7, &error), qPrintable(error));
    CloudSimulator* cloud = m_world->cloud.get();
    cloud->AddFolder(kAccount, {}, QStringLiteral("Lesson recordings"), true);
    m_unit = cloud->AddFolder(kAccount, {}, QStringLiteral("Unit 3.1"));
    cloud->AddFolder(kAccount, m_unit, QStringLiteral("Worksheets"));
    // Added out of alphabetical order, ABC.txt after Data.txt, so the expected lists show sorting
    // and not the order of creation.
    cloud->AddFile(kAccount, {}, QStringLiteral("Board.png"), "png one");
    cloud->AddFile(kAccount, {}, QStringLiteral("Data.txt"), "plain data");
    cloud->AddFile(kAccount, {}, QStringLiteral("ABC.txt"), "abc");
    cloud->AddFile(kAccount, {}, QStringLiteral("Field.jpg"), "jpg two");
    cloud->AddFile(kAccount, {}, QStringLiteral("Map.png"), "png three");
    cloud->AddFile(kAccount, {}, QStringLiteral("Clip.mp4"), "mp4");
    cloud->AddFile(kAccount, {}, QStringLiteral("Song.mp3"), "mp3");
    // The one document below the top level: the listing of the top misses it, a listing by kind
    // finds it.
    cloud->AddFile(kAccount, m_unit, QStringLiteral("Fractions.pdf"), "pdf");
    m_local = m_world->tmp.filePath(QStringLiteral("local"));
    QDir().mkpath(m_local);
}

void TestCloudFiles::cleanup() {
    m_world->Stop();
    m_world.reset();
}

void TestCloudFiles::listingByType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("names");
    // Folders come first, then files by name. Fractions.pdf is not expected, because it lies
    // inside Unit 3.1.
    QTest::newRow("all files") << 0 << "PageQueryChildren" << ""
                               << QStringList{"Lesson recordings", "Unit 3.1", "ABC.txt", "Board.png", "Clip.mp4",
                                              "Data.txt", "Field.jpg", "Map.png", "Song.mp3"};
    QTest::newRow("pictures") << 1 << "PageQueryFile" << "OnlyImage" << QStringList{"Board.png", "Field.jpg", "Map.png"};
    QTest::newRow("videos") << 2 << "PageQueryFile" << "OnlyVideo" << QStringList{"Clip.mp4"};
    QTest::newRow("audio") << 3 << "PageQueryFile" << "OnlyAudio" << QStringList{"Song.mp3"};
    // A kind is collected across the folders, so Fractions.pdf appears although it is not at the
    // top.
    QTest::newRow("documents") << 4 << "PageQueryFile" << "OnlyDoc"
                               << QStringList{"ABC.txt", "Data.txt", "Fractions.pdf"};
}

void TestCloudFiles::listingByType() {
    QFETCH(int, type);
    QFETCH(QString, api);
    QFETCH(QString, flag);
    QFETCH(QStringList, names);
    auto c = Controller(type);
    QVERIFY(ShowAndList(*c));
    QCOMPARE(Names(*c), names);
    const QList<QJsonObject> sent = m_world->Requests(api);
    // One request brings the whole listing: it asks for page 1 with room for 10000 entries.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("Size").toInt(), 10000);
    QCOMPARE(sent.first().value("Current").toInt(), 1);
    if (type == 0) {
        // toString() gives an empty text for a missing key too, so the key's presence is checked
        // by itself: the top level is asked for with an empty ParentId, not by leaving it out.
        QVERIFY(sent.first().contains("ParentId"));
        QCOMPARE(sent.first().value("ParentId").toString(), QString());
    } else {
        // Exactly the one flag of the type is set.
        for (const char* f : {"OnlyImage", "OnlyVideo", "OnlyAudio", "OnlyDoc"})
            QCOMPARE(sent.first().value(f).toBool(), flag == QLatin1String(f));
    }
    // With rows to show, the file view has to be in front and not one of the empty views.
    QCOMPARE(c->Page()->Pages()->CurrentWidget(), c->Page()->FileView());
}

void TestCloudFiles::openedFolderIsListed() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    const int row = Names(*c).indexOf("Unit 3.1");
    // Emitting the view's signal takes the same path as a real click: the page enters the folder,
    // and the controller sends a second listing with that folder's id.
    emit c->Page()->FileView()->clicked(c->Page()->GetModel()->index(row, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Names(*c), (QStringList{"Worksheets", "Fractions.pdf"}), kWaitMs);
    const QList<QJsonObject> sent = m_world->Requests("PageQueryChildren");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).value("ParentId").toString(), m_unit);
}

void TestCloudFiles::searchAll() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    // Called on the controller directly, without the page's search field. The hit lies inside Unit
    // 3.1, so the search is not bound to the open folder.
    c->SearchFile(QStringLiteral("Fr"));
    QTRY_COMPARE_WITH_TIMEOUT(Names(*c), QStringList{"Fractions.pdf"}, kWaitMs);
    // value(0) gives an empty object when no such request went out, so the comparison fails
    // instead of reading past the list.
    QCOMPARE(m_world->Requests("PageSearchAll").value(0).value("Key").toString(), QStringLiteral("Fr"));
}

void TestCloudFiles::localSearchFiltersTheListing() {
    auto c = Controller(4);
    QVERIFY(ShowAndList(*c));
    // The same count at the end shows that neither search sent anything to the box.
    const int before = m_world->box->RequestLog().size();
    c->SearchFile(QStringLiteral("a"));
    // The match is case sensitive: Data.txt and Fractions.pdf hold a small "a", ABC.txt only a
    // capital one. The filtering is done when the call returns, so nothing is waited for.
    QCOMPARE(Names(*c), (QStringList{"Data.txt", "Fractions.pdf"}));
    c->SearchFile(QStringLiteral("D"));  // filters the filtered list
    // Fractions.pdf drops out, as its "d" is a small one.
    QCOMPARE(Names(*c), QStringList{"Data.txt"});
    QCOMPARE(m_world->box->RequestLog().size(), before);
}

void TestCloudFiles::changesReloadBeforeTheirToast_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("toast");
    QTest::newRow("create") << "create" << "#1620";
    QTest::newRow("rename") << "rename" << "#1618";
    QTest::newRow("move") << "move" << "#1619";
    QTest::newRow("delete") << "delete" << "#1617";
}

void TestCloudFiles::changesReloadBeforeTheirToast() {
    QFETCH(QString, change);
    QFETCH(QString, toast);
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    // The recorder runs this at each toast and keeps the result at the same index as the text: 1
    // if a listing was under way at that moment.
    ToastRecorder toasts([&c] { return c->IsListing() ? 1 : 0; });
    const QString data = Listed(*c, "Data.txt").GetID();
    CloudSimulator* cloud = m_world->cloud.get();
    if (change == "create")
        c->CreateFolder(QString(), QStringLiteral("Homework"));
    else if (change == "rename")
        c->RenameFile(data, QStringLiteral("Facts.txt"));
    else if (change == "move")
        c->MoveFiles({data}, m_unit);
    else
        c->DeleteFiles({data});
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(toast), kWaitMs);
    // The reload went out before the toast.
    QCOMPARE(toasts.snapshots.at(toasts.texts.indexOf(toast)), 1);
    // The first request is that of ShowAndList, the second is the reload.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("PageQueryChildren").size(), 2, kWaitMs);
    // Read from the simulated cloud itself, so the change is shown where it is stored and not only
    // on the page.
    const QStringList top = cloud->ChildNames(kAccount, {});
    if (change == "create") QVERIFY(top.contains("Homework"));
    if (change == "rename") QVERIFY(top.contains("Facts.txt") && !top.contains("Data.txt"));
    if (change == "move") QVERIFY(cloud->ChildNames(kAccount, m_unit).contains("Data.txt"));
    // Deleting has to remove the record as well, not just take the file out of its folder.
    if (change == "delete") QVERIFY(!top.contains("Data.txt") && cloud->Record(kAccount, data).isEmpty());
    // The reloaded listing shows the change.
    QTRY_COMPARE_WITH_TIMEOUT(Names(*c).contains("Data.txt"), change == "create", kWaitMs);
}

void TestCloudFiles::refusedChangeShowsTheCloudsMessage() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    ToastRecorder toasts;
    c->RenameFile(Listed(*c, "Data.txt").GetID(), QStringLiteral("ABC.txt"));  // the name is taken
    QTRY_VERIFY_WITH_TIMEOUT(!toasts.texts.isEmpty(), kWaitMs);
    // A refusal is told in the cloud's own words, while a successful change is told in a text of
    // the program.
    QCOMPARE(toasts.texts.first(), QStringLiteral("name taken"));
    QCOMPARE(m_world->Requests("PageQueryChildren").size(), 1);  // no reload
}

void TestCloudFiles::refusedListingKeepsTheRows() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    const QStringList before = Names(*c);
    ToastRecorder toasts;
    // The refusal is set only after the first listing has come through, so there are rows that
    // could be lost.
    m_world->box->RefuseRequest("PageQueryChildren", 21, QStringLiteral("cloud away"));
    c->LoadFileList();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"cloud away"}, kWaitMs);
    QCOMPARE(Names(*c), before);
    // The controller's listing has to survive together with the rows, or the two would disagree
    // about what is on the page.
    QCOMPARE(c->Listing().size(), before.size());
}

void TestCloudFiles::tooLargeUploadSendsNothing() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    QVERIFY(WriteFile(m_local + "/a.pdf", 1000, 'a'));
    // 600000000 bytes are more than the 524288000 of the next test, and a sparse file has that
    // size without its bytes being written. It stands between two small files, so the batch must
    // be checked as a whole before its first file goes out.
    QVERIFY(SparseFile(m_local + "/big.mp4", 600LL * 1000 * 1000));
    QVERIFY(WriteFile(m_local + "/c.pdf", 1000, 'c'));
    ToastRecorder toasts;
    c->UploadFiles({m_local + "/a.pdf", m_local + "/big.mp4", m_local + "/c.pdf"}, QString());
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1647"}, kWaitMs);
    // A marker request proves that nothing went out before it.
    c->LoadFileList();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("PageQueryChildren").size(), 2, kWaitMs);
    QVERIFY(m_world->Requests("CloudUploadOpt").isEmpty());
    QCOMPARE(toasts.texts, QStringList{"#1647"});
}

void TestCloudFiles::uploadAtTheLimitIsRegistered() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    // Exactly 500 * 1024 * 1024 bytes: a file of the limit itself is still taken.
    QVERIFY(SparseFile(m_local + "/limit.mp4", 524288000));
    CloudFileTransfers transfers;
    // The upload manager has to know the simulated box's address before the upload starts.
    transfers.Upload()->SetHost(m_world->address);
    c->SetTransfers(&transfers);
    c->UploadFiles({m_local + "/limit.mp4"}, QString());
    // The registration already carries the file's digest, so all 500 MiB are read before it goes
    // out. Hence the wait of up to a minute.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("CloudUploadOpt").size(), 1, 60000);
    const QJsonObject file = m_world->Requests("CloudUploadOpt").first().value("Files").toArray().first().toObject();
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, so no byte of
    // the size is lost in the conversion.
    QCOMPARE(qint64(file.value("Size").toDouble()), qint64(524288000));
    // The digest of 500 MiB of zeros, sent once as both Md5 and MarkId.
    // One digest, sent as both Md5 and MarkId.
    QCOMPARE(file.value("Md5").toString().size(), 32);
    QCOMPARE(file.value("MarkId").toString(), file.value("Md5").toString());
    // Registering is all that is tested, so the transfer of the 500 MiB is stopped here.
    transfers.CancelAll();
}

void TestCloudFiles::uploadsReachTheCloudWhole_data() {
    QTest::addColumn<bool>("otherFirst");
    QTest::newRow("the box's order") << false;
    // The box's list now holds a file that is not this computer's, and it comes newest first. The
    // controller must find its uploads by what they are, not by their place in the list.
    QTest::newRow("another upload listed first, newest first") << true;
}

void TestCloudFiles::uploadsReachTheCloudWhole() {
    QFETCH(bool, otherFirst);
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(m_world->box.get());
    QVERIFY(boxFiles);
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    c->UploadHttpManager()->SetHost(m_world->address);
    if (otherFirst) {
        // An upload of another computer that the box is still waiting for.
        CloudUploadOptManager other;
        // This file is registered but its bytes are not sent, so the box goes on waiting for it
        // until the end of the test.
        CloudUploadModel file;
        file.SetName(QStringLiteral("elsewhere.pdf"));
        file.SetSize(10);
        file.SetMd5(QStringLiteral("0123456789abcdef0123456789abcdef"));
        file.SetMarkId(file.GetMd5());
        other.SetFiles({file});
        other.SetAction(1);
        other.LoadData();
        // The other upload has to be on the list before ours are registered, or the test would not
        // meet the mixed list it is about.
        QTRY_COMPARE_WITH_TIMEOUT(boxFiles->WaitingUploads().size(), 1, kWaitMs);
        boxFiles->SetListNewestFirst(true);
    }
    // A small file, one of 5 * 1024 * 1024 + 7 = 5242887 bytes, which is no whole number of
    // mebibytes, and one of a single byte.
    const QList<QPair<QString, qint64>> files{{"one.pdf", 3000}, {"two.png", 5 * 1024 * 1024 + 7}, {"three.txt", 1}};
    QStringList paths;
    char seed = 'a';
    for (const auto& f : files) {
        // Each file gets a letter of its own, a, b and c, so contents swapped between two files
        // would be noticed.
        QVERIFY(WriteFile(m_local + "/" + f.first, f.second, seed++));
        paths << m_local + "/" + f.first;
    }
    ToastRecorder toasts;
    c->UploadFiles(paths, m_unit);
    QTRY_COMPARE_WITH_TIMEOUT(boxFiles->CloudUploadsDone(), 3, 60000);
    // The batch of three gets one toast, not one for each file.
    QCOMPARE(toasts.texts, QStringList{"#1628"});
    for (int i = 0; i < files.size(); ++i) {
        const QString id = m_world->cloud->FindChild(kAccount, m_unit, files.at(i).first);
        QVERIFY2(!id.isEmpty(), qPrintable(files.at(i).first));
        // Compared byte for byte, which catches lost or mixed pieces that the name alone would not
        // show.
        QCOMPARE(m_world->cloud->Contents(kAccount, id), ReadAll(paths.at(i)));
    }
    // Our three are off the list, while the other computer's upload must still be on it.
    QCOMPARE(boxFiles->WaitingUploads().size(), otherFirst ? 1 : 0);
    // No upload session may stay open at the cloud once the files are whole.
    QCOMPARE(m_world->cloud->UploadSessionCount(), 0);
}

void TestCloudFiles::otherCategoryKeepsTheUpload() {
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(m_world->box.get());
    // Declared before the controllers, so it outlives them both.
    CloudFileTransfers transfers;  // the window's
    transfers.Upload()->SetHost(m_world->address);
    auto c = Controller(0);
    c->SetTransfers(&transfers);
    QVERIFY(ShowAndList(*c));
    const QString path = m_local + "/lesson.mp4";
    // 48 MiB give the upload enough to do that it can be caught while it is running.
    QVERIFY(WriteFile(path, 48 * 1024 * 1024, 'l'));
    c->UploadFiles({path}, QString());
    // The controller may go only once bytes are on their way; earlier there would be no running
    // transfer to keep.
    QTRY_VERIFY_WITH_TIMEOUT(transfers.Upload()->IsUploading(), 60000);
    c.reset();  // another category chosen
    auto pictures = Controller(1);
    // The new controller is given the same transfers, and taking them over must not cancel what is
    // running.
    pictures->SetTransfers(&transfers);
    QTRY_COMPARE_WITH_TIMEOUT(boxFiles->CloudUploadsDone(), 1, 60000);
    const QString id = m_world->cloud->FindChild(kAccount, {}, "lesson.mp4");
    // The record has to show all 50331648 bytes, so the change of category cut nothing off.
    QCOMPARE(m_world->cloud->Record(kAccount, id).value("Size").toDouble(), double(48 * 1024 * 1024));
}

void TestCloudFiles::closedUploadLeavesNothing() {
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(m_world->box.get());
    // The box closes the connection after 65536 of the 4194304 bytes, so the upload breaks off in
    // the middle.
    boxFiles->CloseUploadsAfter(64 * 1024);
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    c->UploadHttpManager()->SetHost(m_world->address);
    const QString path = m_local + "/cut.pdf";
    QVERIFY(WriteFile(path, 4 * 1024 * 1024, 'x'));
    ToastRecorder toasts;
    c->UploadFiles({path}, QString());
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("#1648"), kWaitMs);
    // Neither side may keep a piece: the box's upload folder is empty, the cloud has no such file
    // and no upload counts as done.
    QCOMPARE(QDir(boxFiles->UploadFolder()).entryList(QDir::Files), QStringList());
    QVERIFY(m_world->cloud->FindChild(kAccount, {}, "cut.pdf").isEmpty());
    QCOMPARE(boxFiles->CloudUploadsDone(), 0);
}

namespace {
// The test pictures are of one colour, so the middle pixel tells which one is shown, whatever size
// it has been scaled to. Without a picture the result is an invalid colour, which equals neither
// red nor blue.
QColor MiddleOf(const QLabel* label) {
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (shown.isNull()) return QColor();
    const QImage image = shown.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}
}  // namespace

// The viewer decodes each picture off the GUI thread: the file's icon stands until then, and a
// picture that comes after the teacher moved on is not shown over the current file.
void TestCloudFiles::viewerShowsTheCurrentPictureOnceDecoded() {
    CloudSimulator* cloud = m_world->cloud.get();
    const QString folder = cloud->AddFolder(kAccount, {}, QStringLiteral("Colours"));
    cloud->AddFile(kAccount, folder, QStringLiteral("blue.png"), test_pictures::Filled(QSize(64, 48), Qt::blue));
    cloud->AddFile(kAccount, folder, QStringLiteral("clip.mp4"), "v");
    cloud->AddFile(kAccount, folder, QStringLiteral("red.png"), test_pictures::Filled(QSize(64, 48), Qt::red));
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    emit c->Page()->FileView()->clicked(c->Page()->GetModel()->index(Names(*c).indexOf("Colours"), 0));
    QTRY_COMPARE_WITH_TIMEOUT(Names(*c), (QStringList{"blue.png", "clip.mp4", "red.png"}), kWaitMs);
    // Row 2 is red.png in the order just compared.
    emit c->Page()->FileView()->clicked(c->Page()->GetModel()->index(2, 0));
    // The viewer is there as soon as the click has been handled, while its picture is still to
    // come.
    QVERIFY(c->Viewer());
    QCOMPARE(c->Viewer()->Current().GetName(), QStringLiteral("red.png"));
    c->Viewer()->Widget()->show();
    QLabel* label = c->Viewer()->PictureLabel();
    QTRY_COMPARE_WITH_TIMEOUT(MiddleOf(label), QColor(Qt::red), kWaitMs);
    // The viewer holds the video as well, so it takes two steps back from red, over the clip, to
    // reach blue.
    c->Viewer()->ShowPrevious();
    c->Viewer()->ShowPrevious();
    QCOMPARE(c->Viewer()->Current().GetName(), QStringLiteral("blue.png"));
    // Blue cannot be there right after the step: the decoded picture is handed over by the event
    // loop, which has not run since.
    QVERIFY(MiddleOf(label) != QColor(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(MiddleOf(label), QColor(Qt::blue), kWaitMs);
    // Red asked for again and left at once for the video: its picture comes late and stays away.
    c->Viewer()->ShowNext();
    // The step before reached the video, this one reaches red and the next one the video again,
    // with no turn of the event loop between them.
    c->Viewer()->ShowNext();
    c->Viewer()->ShowPrevious();
    QCOMPARE(c->Viewer()->Current().GetName(), QStringLiteral("clip.mp4"));
    auto* decoder = c->Viewer()->findChild<PictureDecoder*>();
    QVERIFY(decoder);
    // A late picture could still come while the decoder works, so the test waits until it is idle
    // and then lets the events already posted run. Checked any earlier, the colour would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!decoder->IsBusy(), kWaitMs);
    QCoreApplication::processEvents();
    const QColor shown = MiddleOf(label);
    QVERIFY2(shown != QColor(Qt::red) && shown != QColor(Qt::blue), qPrintable(shown.name()));
}

void TestCloudFiles::mediaOpensTheViewer() {
    CloudSimulator* cloud = m_world->cloud.get();
    const QString folder = cloud->AddFolder(kAccount, {}, QStringLiteral("Mixed"));
    // These bytes are no real pictures, which does not matter here: nothing in this test waits for
    // one to be decoded.
    cloud->AddFile(kAccount, folder, QStringLiteral("1.png"), "p");
    // A document among the pictures is listed on the page but not taken into the viewer, so rows
    // and viewer positions differ.
    cloud->AddFile(kAccount, folder, QStringLiteral("2.pdf"), "d");
    cloud->AddFile(kAccount, folder, QStringLiteral("3.png"), "p");
    cloud->AddFile(kAccount, folder, QStringLiteral("4.png"), "p");
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    emit c->Page()->FileView()->clicked(c->Page()->GetModel()->index(Names(*c).indexOf("Mixed"), 0));
    QTRY_COMPARE_WITH_TIMEOUT(Names(*c), (QStringList{"1.png", "2.pdf", "3.png", "4.png"}), kWaitMs);
    emit c->Page()->FileView()->clicked(c->Page()->GetModel()->index(2, 0));
    QVERIFY(c->Viewer());
    // Row 2 of the page, 3.png, is position 1 in the viewer, because 2.pdf before it is left out.
    QCOMPARE(c->Viewer()->CurrentIndex(), 1);
    QStringList shown;
    for (const CloudFileItem& item : c->Viewer()->CloudData()) shown << item.GetName();
    QCOMPARE(shown, (QStringList{"1.png", "3.png", "4.png"}));
    // A window of ours with the file's name for its title, whatever the desktop draws.
    auto* window = qobject_cast<BaseWidget*>(c->Viewer()->Widget());
    QVERIFY(window);
    // A window of the cloud page's own window, which is modal in the program: one of its own
    // would take no click.
    QVERIFY(window->isWindow());
    QVERIFY(window->parentWidget());
    QCOMPARE(window->parentWidget()->window(), c->Page()->window());
    QCOMPARE(window->HeadView()->findChild<QLabel*>(QStringLiteral("head-title"))->text(), QStringLiteral("3.png"));
    // One step on and one back: the window title must follow the file, and the viewer stands on
    // 3.png again for the cast and the sending below.
    c->Viewer()->ShowNext();
    QCOMPARE(window->windowTitle(), QStringLiteral("4.png"));
    c->Viewer()->ShowPrevious();
    // The actions take the theme's roles: deleting is the one in red, none is the page's primary.
    const QList<QPair<QString, QString>> roles{{"download-btn", "secondary"},
                                               {"cast-btn", "secondary"},
                                               {"send-btn", "secondary"},
                                               {"delete-btn", "destructive"},
                                               {"previous-btn", "icon"},
                                               {"next-btn", "icon"}};
    for (const auto& role : roles) {
        // Checked before it is used, so a missing button fails under its name.
        QVERIFY2(c->Viewer()->Button(role.first), qPrintable(role.first));
        QCOMPARE(c->Viewer()->Button(role.first)->property("role").toString(), role.second);
    }
    // The viewer's buttons reach the box through the controller.
    QSignalSpy send(c->Page(), &CloudStorageMainWidget::sendGroupFile);
    c->Viewer()->Button("cast-btn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("DiskFileCast").size(), 1, kWaitMs);
    const QJsonObject cast = m_world->Requests("DiskFileCast").first();
    QCOMPARE(cast.value("Name").toString(), QStringLiteral("3.png"));
    QCOMPARE(cast.value("Location").toInt(), 2);
    // The box is given a link into the cloud instead of the file's bytes.
    QVERIFY(cast.value("Path").toString().startsWith(cloud->BaseUrl() + "/files/link?"));
    c->Viewer()->Button("send-btn")->click();
    // Sending comes out as a signal of the page, carrying the picture that the viewer shows.
    QCOMPARE(send.count(), 1);
    QCOMPARE(send.first().at(0).value<QList<PhotoModel>>().first().GetFileName(), QStringLiteral("3.png"));
    // Its title bar's close button closes it.
    window->HeadView()->findChild<QPushButton*>(QStringLiteral("head-close-btn"))->click();
    // Viewer() has to give null once the window is closed, and not a pointer to the old one. It is
    // polled because the viewer may go on a later turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!c->Viewer(), kWaitMs);
}

void TestCloudFiles::documentSavedWhole() {
    // 11 characters repeated 40000 times make 440000 bytes, long enough for a lost piece to show.
    const QByteArray contents = QByteArray("a document ").repeated(40000);
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Notes.docx"), contents);
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    const QString target = m_local + "/saved.docx";
    QString proposed;
    // The chooser takes the place of the save dialog: it is given the proposed path, and the path
    // it returns is the one written to.
    c->SetSaveChooser([&](QWidget*, const QString& p) {
        proposed = p;
        return target;
    });
    ToastRecorder toasts;
    // The viewer does not take documents, so opening one means saving it.
    c->OpenFile(Listed(*c, "Notes.docx"));
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1645"}, kWaitMs);
    QVERIFY(proposed.endsWith("/Notes.docx"));
    QCOMPARE(ReadAll(target), contents);
    // Only the finished file may lie in the folder; a working file left behind would show up here.
    QCOMPARE(QDir(m_local).entryList(QDir::Files), QStringList{"saved.docx"});
}

void TestCloudFiles::truncatedSaveLeavesNothing() {
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Notes.docx"), QByteArray(200000, 'n'));
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    const QString target = m_local + "/saved.docx";
    c->SetSaveChooser([&](QWidget*, const QString&) { return target; });
    ToastRecorder toasts;
    // Set after the listing has arrived, so that it is the document's body that gets cut short.
    m_world->cloud->TruncateBodies(1);
    c->OpenFile(Listed(*c, "Notes.docx"));
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1646"}, kWaitMs);
    // Hidden files are listed as well, so a partial file left under a dotted name would be found.
    QCOMPARE(QDir(m_local).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCloudFiles::cancelledSaveSendsNothing() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    // Cleared so that the traffic of the first listing does not count.
    m_world->cloud->ClearRequestLog();
    // An empty path is how the chooser says that the teacher cancelled.
    c->SetSaveChooser([](QWidget*, const QString&) { return QString(); });
    c->OpenFile(Listed(*c, "Data.txt"));
    QVERIFY(!c->DownloadHttpManager()->IsLoading());
    QTest::qWait(200);  // nothing is owed: a request would have been on its way by now
    QVERIFY(m_world->cloud->RequestLog().isEmpty());
}

void TestCloudFiles::encodedSaveIsRefused() {
    // A cloud that deflates the file although the save asked for it as it is: nothing is inflated
    // and nothing is written.
    const QByteArray contents = QByteArray("a document ").repeated(40000);
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Notes.docx"), contents);
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    const QString target = m_local + "/saved.docx";
    c->SetSaveChooser([&](QWidget*, const QString&) { return target; });
    ToastRecorder toasts;
    m_world->cloud->EncodeBodies(1);
    c->OpenFile(Listed(*c, "Notes.docx"));
    // The same text as for a body cut short: to the teacher both are a save that failed.
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1646"}, kWaitMs);
    QCOMPARE(QDir(m_local).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCloudFiles::saveWithoutLengthLeavesNothing() {
    // A body that only the closed connection ends might be cut short: it is never taken as whole.
    BoxSimulator::FileAnswer answer;
    answer.body = QByteArray(5000, 'z');
    // HTTP lets a server leave out the length and end the body by closing the connection. The
    // receiver then cannot tell a whole body from a broken one, so even these complete 5000 bytes
    // have to be refused.
    answer.declaredLength = -2;
    m_world->box->SetFileAnswer(QStringLiteral("/cut.bin"), answer);
    HttpDownloadFileManager download;
    HttpDownloadPair pair;
    const QString target = m_local + "/cut.bin";
    // The target path also serves as the download's id.
    pair.SetDownloadId(target);
    pair.SetDownloadUrl(QStringLiteral("http://%1:9072/file?path=/cut.bin").arg(m_world->address));
    download.AddDownloadPair(pair);
    // Both spies are in place before LoadData, so no signal can slip past them.
    QSignalSpy failed(&download, &HttpDownloadFileManager::error);
    QSignalSpy saved(&download, &HttpDownloadFileManager::finishedOne);
    download.LoadData();
    QVERIFY(failed.wait(kWaitMs));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(QDir(m_local).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCloudFiles::proposedNameIsPlain_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plain");
    QTest::newRow("up") << "../x" << "x";
    // Only the part after the last separator is kept, however many levels stand before it.
    QTest::newRow("deep") << "../../etc/passwd" << "passwd";
    // Backslashes separate as well, on whatever system the test runs.
    QTest::newRow("backslash") << "..\\..\\y.txt" << "y.txt";
    // A name of dots alone leaves nothing to propose, so a caller must be ready for an empty
    // result.
    QTest::newRow("dots") << ".." << "";
    QTest::newRow("plain") << "Notes.docx" << "Notes.docx";
}

void TestCloudFiles::proposedNameIsPlain() {
    QFETCH(QString, name);
    QFETCH(QString, plain);
    QCOMPARE(CloudStorageWidgetController::SafeFileName(name), plain);
}

void TestCloudFiles::downloadToTheBox() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    ToastRecorder toasts;
    // This download ends at the box and not on this computer: the controller sends an order, and
    // the file lands in the box's own folder.
    c->DownloadFiles({Listed(*c, "Data.txt")});
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(m_world->box.get());
    const QString landed = boxFiles->DownloadFolder() + "/Data.txt";
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(landed), kWaitMs);
    QCOMPARE(ReadAll(landed), QByteArray("plain data"));
    QCOMPARE(toasts.texts, QStringList{"#1624"});
    const QJsonObject sent = m_world->Requests("CloudDownloadOpt").first();
    QCOMPARE(sent.value("Action").toInt(), 1);
    // The order lists its files in an array, even when there is only one.
    const QJsonObject file = sent.value("Files").toArray().first().toObject();
    QCOMPARE(file.value("Priority").toInt(), 3);
    QCOMPARE(file.value("Type").toInt(), 4);
}

void TestCloudFiles::castFromThePage() {
    auto c = Controller(0);
    QVERIFY(ShowAndList(*c));
    c->CastFilesToScreen({Listed(*c, "Board.png"), Listed(*c, "Clip.mp4")});
    // Both files go out in a single request, unlike the viewer's cast of one picture, which is
    // sent as DiskFileCast.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("UpScreenFileApi").size(), 1, kWaitMs);
    const QJsonObject sent = m_world->Requests("UpScreenFileApi").first();
    QCOMPARE(sent.value("Count").toInt(), 2);
    QCOMPARE(sent.value("Location").toInt(), 2);
    // Names and links travel as two lists, so the names have to keep the order of the files handed
    // in.
    QCOMPARE(sent.value("NameList").toArray(), (QJsonArray{"Board.png", "Clip.mp4"}));
    const QJsonArray urls = sent.value("UploadPathList").toArray();
    QCOMPARE(urls.size(), 2);
    for (const QJsonValue& url : urls) {
        QVERIFY(url.toString().startsWith(m_world->cloud->BaseUrl() + "/files/link?"));
        // The box opens the link as it stands, and no token may travel in it.
        QVERIFY(!url.toString().contains("token", Qt::CaseInsensitive));
        // The box's log keeps the link without its signature.
        QVERIFY(url.toString().contains("signature=<redacted>"));
    }
    // The link itself works with no header at all.
    QNetworkAccessManager network;
    // The address is taken from the listing, because the copy in the log no longer has its
    // signature.
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(Listed(*c, "Board.png").GetUrl())));
    // The reply can finish only when the event loop runs, so a spy made right after get() still
    // sees the signal.
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(reply->readAll(), QByteArray("png one"));
    reply->deleteLater();
}

QTEST_MAIN(TestCloudFiles)
#include "tst_cloud_files.moc"

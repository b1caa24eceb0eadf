#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

// A simulated cloud on a loopback address: accounts (salted PBKDF2 digests), bearer tokens that
// expire (only their digests kept), a file store per account inside a sandbox folder, a request
// log with secrets redacted and a fault API. HTTP runs on a thread of its own; every public
// member may be called from any thread.
//
// Answers are {"code","message","data"}; code 0 is success. Under the base "/api":
//   POST /api/auth/login       {"account","password"}            -> {"token","expiresIn"}
//   GET  /api/files/children   ?parentId=&current=&size=         -> {"records":[...],"total"}
//   GET  /api/files/kind       ?type=&current=&size=             (1 picture, 2 video, 3 audio, 4 document)
//   GET  /api/files/search     ?key=&current=&size=
//   POST /api/files/dir        {"parentId","name"}               -> the new record
//   POST /api/files/rename     {"id","name"}                     -> the record
//   POST /api/files/move       {"ids":[...],"parentId"}
//   POST /api/files/delete     {"ids":[...]}                     (folders with all they hold)
//   GET  /api/files/usage                                        -> {"used","total"}
//   GET  /api/files/content    ?id=                              the file's bytes (ranges allowed)
//   GET  /api/files/info       ?id=                              the record of one file or folder
//   GET  /api/files/link       ?id=&account=&expires=&signature=   a signed link (no token): one file,
//                              read only, until expires (ms); HMAC-SHA256 signature; ranges, the MD5
//                              as ETag; 403 when wrong or expired. Listings carry it as "GetUrl".
// Resumable uploads:
//   POST   /api/files/uploads             {"parentId","name","size","md5"} -> {"uploadId"}
//   PUT    /api/files/uploads/<id>?offset=N   the bytes from N (at most kMaxRangeBytes)
//   GET    /api/files/uploads/<id>        -> {"offset"}
//   POST   /api/files/uploads/<id>/complete   the MD5 checked -> the new record
//   DELETE /api/files/uploads/<id>        the session and its bytes go
// QR shares (a share holds files of its account, each once):
//   POST /api/shares                      -> {"shareId","link"} (the link is the share's page)
//   POST /api/shares/<id>/check {"md5s":[...]}   -> {"files":[{"md5","url"}]} the ones it holds
//   POST /api/shares/<id>/files {"fileId"} or {"md5"}   adds a file of the account -> its record
//   GET  /api/shares/<id>                 -> {"files":[records with signed links]}
//   DELETE /api/shares/<id>               the share goes (its files stay in the store)
//   GET  /pages/share/<id>                the share's page, as the QR code shows it
//   POST /api/messenger/visitor/token {"LoginToken","UserId"}    -> {"Token","LoginToken":{"Token","ExpireTime"}}
//                                                                  (code 4042 for an unknown login token)
// The program's own account login and the requests made with its token (a bearer token):
//   POST /api/edu/login {"ChildId","LoginName","Credential",...}  -> {"Token","Children","NeedModifyPwd","LoginType"}
//                       (code 0x22010109 with the children when an account has some and none was chosen;
//                       kCodeWrongLogin for a wrong name or password)
//   POST /api/edu/user/info                     -> {"User":{"Id","Name","UserName","Org","Avatar"},"Enable"}
//   POST /api/edu/user/password {"AccountType","Password","NewPassword"}   (the old password checked)
//   POST /api/edu/lessons/open {"UserId"}       -> {"Lessons":[{"LessonId","LessonName","StartTime"}]}
//   POST /api/edu/lessons/shut {"LessonId"}
// and the web pages the program shows, outside "/api": GET /pages/statistics (with a link to
// /pages/statistics-detail), GET /pages/personal, GET /pages/front (the web front: forgot password),
// and the users' pictures GET /pictures/<user id>.png.
class CloudSimulator {
public:
    static constexpr int kMaxPageSize = 10000;
    static constexpr int kMaxNameLength = 255;        // characters of a file or folder name
    static constexpr int kMaxBodyBytes = 64 * 1024;   // a JSON request body
    static constexpr int kMaxRangeBytes = 8 * 1024 * 1024;  // one PUT of an upload session
    static constexpr int kLinkLifetimeMs = 3600 * 1000;      // a signed link in a listing
    static constexpr int kMaxSessionsPerAccount = 64;
    static constexpr int kMaxDelayMs = 10000;         // longest answer delay a test may set
    static constexpr qint64 kMaxEncodedFileBytes = 64 * 1024 * 1024;
    static constexpr int kPbkdf2Iterations = 10000;
    static constexpr int kTokenLifetimeMs = 3600 * 1000;
    static constexpr int kMaxLogLines = 10000;
    static constexpr int kMaxNodesPerAccount = 100000;
    static constexpr qint64 kDefaultQuotaBytes = 10LL * 1024 * 1024 * 1024;
    // The sizes of the demo tree's three lesson recordings.
    static constexpr qint64 kDemoRecordingBytes[3] = {271LL << 20, 248LL << 20, 286LL << 20};
    // The sizes of its two short clips filmed in a lesson: "Evaporation animation.mp4" (about two
    // minutes) and "Cloud in a jar.mp4" (about five).
    static constexpr qint64 kDemoClipBytes[2] = {(12LL << 20) + (620LL << 10), (38LL << 20) + (410LL << 10)};
    // Its two sound files, at the top of the tree beside the pictures; the program's pictures show
    // them downloaded to the box.
    struct DemoFile {
        const char* name;
        int kib;
    };
    static constexpr DemoFile kDemoAudio[2] = {{"Anthem.mp3", 3100}, {"Reading.wav", 1250}};
    // The files of that tree that the box has downloaded and still lists as finished (until the
    // records are cleared), newest first: the two sounds a minute or two before the box's clock,
    // pictures on earlier days. The box's cloud-downloads folder holds the same files, so that its
    // page and the transfer list agree.
    struct DemoDownload {
        const char* name;
        int kib;
        int fileType;  // 1 picture, 3 audio
        int daysAgo;
        int hour;
        int minute;
    };
    static constexpr DemoDownload kDemoDownloads[5] = {
        {kDemoAudio[0].name, kDemoAudio[0].kib, 3, 0, 10, 24}, {kDemoAudio[1].name, kDemoAudio[1].kib, 3, 0, 10, 23},
        {"Field trip.jpg", 180, 1, 1, 15, 20}, {"Blackboard.png", 96, 1, 1, 15, 10}, {"Sunset.png", 640, 1, 6, 9, 40}};
    // When it was downloaded, in ms since the epoch.
    static qint64 DemoDownloadMs(const DemoDownload& download);
    // Its bytes as the tree holds them (a photo is drawn and padded to its size).
    static QByteArray DemoDownloadBytes(const DemoDownload& download);

    static constexpr int kCodeChooseChild = 0x22010109;
    static constexpr int kCodeWrongLogin = 1003;
    static constexpr int kMaxLessonsPerAccount = 100;

    // What the account login tells about an account besides its password.
    struct Child {
        QString id;
        QString userName;
        QString school;
    };
    struct Profile {
        QString id;                        // the user id; default: derived from the account
        QString name;                      // the teacher's name; default: the account
        QString school;
        QList<Child> children;             // school or child accounts to choose from
        bool mustChangePassword = false;
        int loginType = 1;
        bool enabled = true;
        QString avatarUrl;                 // default: this cloud's /pictures/<id>.png
    };

    enum Kind { KindFolder = 0, KindPicture = 1, KindVideo = 2, KindAudio = 3, KindDocument = 4, KindOther = 5 };
    // The kind of a file by its name's extension, as the cloud (and the box) files it.
    static int KindOfName(const QString& name);

    struct Options {
        QString address = QStringLiteral("127.0.0.1");
        quint16 port = 0;                  // 0: any free port (Port() tells which)
        QString sandbox;                   // required: the file contents live below it
        QString requestLogPath;            // also append the log there, one JSON line each
        int tokenLifetimeMs = kTokenLifetimeMs;
        qint64 quotaBytes = kDefaultQuotaBytes;
        int linkLifetimeMs = kLinkLifetimeMs;
    };

    explicit CloudSimulator(const Options& options);
    ~CloudSimulator();
    CloudSimulator(const CloudSimulator&) = delete;
    CloudSimulator& operator=(const CloudSimulator&) = delete;

    // Binds (loopback only) and serves from its own thread.
    bool Start(QString* error = nullptr);
    void Stop();
    quint16 Port() const { return m_port; }
    QString Address() const { return m_options.address; }
    QString BaseUrl() const;

    // Accounts and their stores.
    bool AddAccount(const QString& account, const QString& password);
    // The account's profile for the program's login (the account must exist).
    bool SetProfile(const QString& account, const Profile& profile);
    Profile GetProfile(const QString& account) const;
    // The account's open lessons (ids), each with a name.
    void SetOpenLessons(const QString& account, const QStringList& lessonIds);
    QStringList OpenLessons(const QString& account) const;
    // Whether password is the account's password now.
    bool CheckPassword(const QString& account, const QString& password) const;
    // Every token of every account expires now.
    void ExpireTokens();
    // Adds a folder or a file with generated contents under parentId ("" the root), changed last at
    // mtimeMs (0: now); returns its id.
    QString AddFolder(const QString& account, const QString& parentId, const QString& name,
                      bool fixed = false, qint64 mtimeMs = 0);
    QString AddFile(const QString& account, const QString& parentId, const QString& name, const QByteArray& contents,
                    qint64 mtimeMs = 0);
    // Adds a file with the contents of a local file (copied, never read whole); returns its id.
    QString AddFileFromPath(const QString& account, const QString& parentId, const QString& name,
                            const QString& localPath);
    // A file of size bytes: head, then zeros, kept sparse on disk (a recording's size without its
    // bytes); returns its id.
    QString AddLargeFile(const QString& account, const QString& parentId, const QString& name, const QByteArray& head,
                         qint64 size, qint64 mtimeMs = 0);
    // A few generated files of each kind, and the teacher's lesson recordings in a fixed folder.
    void SeedDemoTree(const QString& account);
    // The record of id as the cloud answers it (empty when there is none).
    QJsonObject Record(const QString& account, const QString& id) const;
    QStringList ChildNames(const QString& account, const QString& parentId) const;
    // The stored bytes of a file (tests; small files only).
    QByteArray Contents(const QString& account, const QString& id) const;
    // The id of the first file or folder of that name under parentId ("" when there is none).
    QString FindChild(const QString& account, const QString& parentId, const QString& name) const;
    // A signed link to a file, valid for lifetimeMs (negative: already expired).
    QString SignedLink(const QString& account, const QString& id, qint64 lifetimeMs) const;
    int UploadSessionCount() const;

    // QR shares: how many there are, and the names of a share's files (tests).
    int ShareCount() const;
    QStringList ShareFileNames(const QString& shareId) const;

    // Whether a visitor token was handed out and is still valid.
    bool IsVisitorToken(const QString& token) const;

    // Request log: {"method","path","query","fields","account","status","bytes"} per request, and
    // "range" when the request asked for one.
    QList<QJsonObject> RequestLog() const;
    void ClearRequestLog();

    // Faults (each applies to every path unless one is named).
    void DropAnswers(int count);                          // close without an answer; -1 every one
    void DelayAnswers(int ms);                            // at most kMaxDelayMs
    void FailPath(const QString& path, int httpStatus, int code, const QString& message, bool once = true);
    void ClearFaults();
    void TruncateBodies(int count);                       // promise the whole body, send half, close
    void CloseMidBody(int count);                         // send part of a streamed body, then close
    // The next count files go out deflated ("Content-Encoding: deflate"), whatever was asked for;
    // one larger than kMaxEncodedFileBytes goes out as it is.
    void EncodeBodies(int count);
    void SetRateLimit(qint64 bytesPerSecond);             // 0: none
    // The next count requests whose path begins with pathPrefix are carried out, but their answers
    // are dropped (the connection closes): a transfer that broke after the cloud took it.
    void DropAnswersTo(const QString& pathPrefix, int count);

private:
    struct Node {
        QString id;
        QString parentId;
        QString name;
        bool folder = false;
        bool fixed = false;
        int kind = KindOther;
        qint64 size = 0;
        qint64 mtimeMs = 0;
        QString account{};
        QByteArray md5{};                  // hex
    };
    struct Session {
        QString account;
        QString parentId;
        QString name;
        qint64 size = 0;
        QByteArray md5;                    // hex, as announced
        qint64 offset = 0;
        QString path;                      // the bytes so far
    };
    struct Account {
        QByteArray salt;
        QByteArray digest;
        QString folder;                    // sandbox sub-folder named by a digest of the account
        QHash<QString, Node> nodes;
        Profile profile;
        QStringList lessons;
    };
    struct Failure {
        int httpStatus = 500;
        int code = 1;
        QString message;
        bool once = true;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QString filePath;                  // a file's bytes in place of body
        qint64 fileSize = 0;
        QByteArray etag;
    };

    void Serve(const httplib::Request& req, httplib::Response& res);
    Answer Route(const httplib::Request& req, const QString& path, QString* account);
    Answer Login(const QJsonObject& body, QString* account);
    Answer VisitorToken(const QJsonObject& body, QString* account);
    Answer EduLogin(const QJsonObject& body, QString* account);
    Answer Edu(const QString& account, const QString& userId, const QString& path, const QJsonObject& body);
    Answer Picture(const QString& path);
    QString UserIdOf(const QString& account) const;
    QJsonObject UserRecord(const QString& account, const QString& userId) const;
    Answer WebPage(const QString& path);
    Answer Files(const QString& account, const QString& path, const httplib::Request& req, const QJsonObject& body);
    Answer Uploads(const QString& account, const QString& path, const httplib::Request& req, const QJsonObject& body);
    Answer Link(const httplib::Request& req);
    Answer Shares(const QString& account, const QString& path, const httplib::Request& req, const QJsonObject& body);
    static Answer Refusal(int status, int code, const QString& message);
    static Answer Success(const QJsonValue& data);
    QByteArray Signature(const QString& account, const QString& id, qint64 expires) const;
    void Deliver(Answer answer, const httplib::Request& req, httplib::Response& res);
    void DeliverFile(const Answer& answer, qint64 sendUpTo, qint64 rate, httplib::Response& res);
    QString AccountOfToken(const QByteArray& header, QString* userId = nullptr);
    QString AddNode(const QString& account, Node node, const QByteArray& contents);
    QJsonObject RecordOf(const Node& node) const;
    QJsonArray Page(QList<Node> nodes, const httplib::Request& req, int* total) const;
    bool InsideOrSelf(const Account& store, const QString& id, const QString& ancestor) const;
    QString ContentPath(const Account& store, const QString& id) const;
    void WriteLog(const QJsonObject& line);
    bool Sleep(int ms);
    static QString NameError(const QString& name);
    static QString NewId();

    Options m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepWake;

    mutable std::mutex m_mutex;             // guards everything below
    QHash<QString, Account> m_accounts;
    struct Token {
        QString account;
        qint64 expiresMs = 0;
        QString userId{};                  // the user (or chosen child) the login was for
    };
    QHash<QByteArray, Token> m_tokens;      // by digest of the token
    QHash<QString, Session> m_sessions;     // upload sessions by id
    QByteArray m_linkKey;                   // signs links; new for every run
    QHash<QByteArray, Token> m_visitorTokens;
    QList<QJsonObject> m_log;
    int m_drop = 0;
    int m_delayMs = 0;
    int m_truncate = 0;
    int m_closeMid = 0;
    int m_encode = 0;
    qint64 m_rate = 0;
    QHash<QString, Failure> m_failures;
    QString m_dropPrefix;
    int m_dropPrefixCount = 0;
    struct Share {
        QString account;
        QStringList fileIds;               // node ids, each once, in the order added
    };
    QHash<QString, Share> m_shares;
};

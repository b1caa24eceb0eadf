// A 1 GiB file through the program's upload (program -> box) and save (cloud -> program), each
// beside a bare QNetworkAccessManager copy over the same loopback server; the MD5 beside md5sum.
// Counters: MiB/s, peak resident growth (MiB) while the transfer runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <unistd.h>

#include "../../tests/cloud_files/CloudFilesFixture.h"
#include "BoxCloudFiles.h"
#include "CommonTool.h"
#include "HttpDownloadFileManager.h"
#include "UploadCloudFileManager.h"
#include "api_cloudspace.h"

using namespace cloudfiles;

namespace {
// Serves as the expected size in the save checks, the numerator of every rate and, doubled, the
// limits given to the box and the downloader.
constexpr qint64 kFileBytes = 1024LL * 1024 * 1024;
constexpr int kLimitMs = 600000;
constexpr double kMiB = 1024.0 * 1024.0;

// Points at a local of main(), set once the world has started, so it is valid only while main()
// runs the benchmarks.
CloudFilesWorld* g_world = nullptr;
QString g_file;       // the 1 GiB local file
// Computed by CommonTool::GetFileMD5, the very function BM_Md5Program times. That benchmark
// therefore checks that the digest repeats, while BM_Md5Sum compares it with an independent tool.
QString g_md5;
QString g_cloudId;

// The second field of statm counts resident pages, so it is scaled by the page size: 25600 pages
// of 4096 bytes are 100 MiB. A missing field yields 0.
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Samples the resident size while the event loop runs until done() or the limit.
struct Run {
    // Read when the Run is constructed, so memory taken earlier is not counted as growth. It must
    // stay declared before peak, which is initialized from it.
    qint64 base = ResidentBytes();
    qint64 peak = base;
    double seconds = 0;
    bool ok = false;
    void Until(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        QTimer sampler;
        // The timer fires only inside processEvents() below, so a peak that falls between two
        // samples, or within one long blocking handler, goes unseen.
        QObject::connect(&sampler, &QTimer::timeout, [this] { peak = qMax(peak, ResidentBytes()); });
        sampler.start(20);
        // processEvents() returns as soon as nothing is pending, so this loop polls rather than
        // sleeps; the 5 ms cap makes it come back to done() and the clock under steady traffic.
        while (!done() && clock.elapsed() < kLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked once more, so a transfer that completes in the last slice counts even if the limit
        // passed meanwhile.
        ok = done();
        seconds = clock.elapsed() / 1000.0;
    }
    void Report(benchmark::State& state) {
        // An incomplete transfer reports an error and no counters, because the rate assumes that
        // the whole file was moved.
        if (!ok) {
            state.SkipWithError("transfer did not finish");
            return;
        }
        // The size is 1024 MiB, so a run of 4 seconds gives 256.
        state.counters["MiB_per_s"] = kFileBytes / kMiB / seconds;
        state.counters["peak_growth_MiB"] = (peak - base) / kMiB;
    }
};

// Registers one upload of the file with the box and returns its id.
QString Register() {
    // Both outcomes set done, so a refused request ends the wait at once; id then stays empty.
    struct Answer : ApiManagerCallback {
        QString id;
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
            // A response of another type casts to null and leaves id empty. One file is
            // registered, so the loop is expected to see one entry; with several, the last id
            // would win.
            if (auto* a = qobject_cast<CloudUploadOptResponse*>(r))
                for (const CloudUploadModel& m : a->GetUploadingList()) id = m.GetID();
            done = true;
        }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } answer;
    CloudUploadOptManager request;
    request.SetCallback(&answer);
    CloudUploadModel file;
    file.SetName(QStringLiteral("big.bin"));
    file.SetSize(kFileBytes);
    file.SetMd5(g_md5);
    file.SetMarkId(g_md5);
    request.SetFiles({file});
    request.SetAction(1);
    request.LoadData();
    // The callback and the request are locals, so the event loop has to run here, before they go
    // out of scope.
    RunUntil([&] { return answer.done; }, kLimitMs);
    return answer.id;
}

void BM_UploadProgram(benchmark::State& state) {
    for (auto _ : state) {
        // Registration comes before the Run, so MiB_per_s leaves it out, although the time printed
        // by the benchmark library includes it.
        const QString id = Register();
        UploadCloudFileManager upload;
        upload.SetHost(g_world->address);
        upload.SetFileModuleId(1);
        upload.SetFileList({g_file});
        upload.SetIDList({id});
        bool finished = false;
        bool failed = false;
        // Connected before LoadData(), so an early signal is not missed. A failure only sets a
        // flag here; it is finished that ends the wait.
        QObject::connect(&upload, &UploadCloudFileManager::callApiFailed, [&] { failed = true; });
        QObject::connect(&upload, &UploadCloudFileManager::finished, [&] { finished = true; });
        Run run;
        upload.LoadData();
        run.Until([&] { return finished; });
        run.ok = run.ok && !failed;
        run.Report(state);
    }
}

void BM_UploadBareQNAM(benchmark::State& state) {
    for (auto _ : state) {
        const QString id = Register();
        QNetworkAccessManager network;
        QFile file(g_file);
        file.open(QIODevice::ReadOnly);
        // The id and module=1 are the same values that BM_UploadProgram hands to its manager, so
        // both send the same kind of upload.
        QNetworkRequest request(QUrl(QStringLiteral("http://%1:9072/upload?id=%2&module=1").arg(g_world->address, id)));
        request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
        Run run;
        // put() reads from the file while the event loop runs, so the file has to stay open until
        // the reply is finished.
        QNetworkReply* reply = network.put(request, &file);
        run.Until([&] { return reply->isFinished(); });
        // isFinished() is also true for a failed reply, so the status decides. Without any HTTP
        // answer the attribute is empty and converts to 0.
        run.ok = run.ok && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        delete reply;
        run.Report(state);
    }
}

void BM_SaveProgram(benchmark::State& state) {
    const QString target = g_world->tmp.filePath(QStringLiteral("saved.bin"));
    for (auto _ : state) {
        // A file left by an earlier pass would already have the right size and could satisfy the
        // check below.
        QFile::remove(target);
        HttpDownloadFileManager download;
        download.SetMaxSize(2 * kFileBytes);
        download.SetTotalTimeout(kLimitMs);
        HttpDownloadPair pair;
        // The download id is the target path, and the size check after the wait looks for the file
        // there.
        pair.SetDownloadId(target);
        pair.SetDownloadUrl(g_world->cloud->SignedLink(kAccount, g_cloudId, kLimitMs));
        bool finished = false;
        bool failed = false;
        QObject::connect(&download, &HttpDownloadFileManager::finished, [&] { finished = true; });
        QObject::connect(&download, &HttpDownloadFileManager::error, [&] { failed = true; });
        download.AddDownloadPair(pair);
        Run run;
        download.LoadData();
        // Unlike the upload, an error ends this wait too, so finished has to be tested again
        // afterwards.
        run.Until([&] { return finished || failed; });
        run.ok = run.ok && finished && QFileInfo(target).size() == kFileBytes;
        run.Report(state);
    }
}

void BM_SaveBareQNAM(benchmark::State& state) {
    const QString target = g_world->tmp.filePath(QStringLiteral("bare.bin"));
    for (auto _ : state) {
        QFile out(target);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(g_world->cloud->SignedLink(kAccount, g_cloudId, kLimitMs))));
        // Writing each chunk as it arrives keeps the reply from buffering the whole file, which
        // would push the peak growth towards 1 GiB.
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
        Run run;
        run.Until([&] { return reply->isFinished(); });
        // Picks up bytes still buffered in the reply. close() then flushes them, so that the size
        // read from disk below is complete.
        out.write(reply->readAll());
        out.close();
        run.ok = run.ok && QFileInfo(target).size() == kFileBytes;
        delete reply;
        run.Report(state);
    }
}

void BM_Md5Program(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QString md5 = CommonTool::GetFileMD5(g_file);
        state.counters["MiB_per_s"] = kFileBytes / kMiB / (clock.elapsed() / 1000.0);
        if (md5 != g_md5) state.SkipWithError("digest differs");
    }
}

void BM_Md5Sum(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess md5sum;
        // The clock is already running, so the rate includes starting the process.
        md5sum.start(QStringLiteral("md5sum"), {g_file});
        md5sum.waitForFinished(kLimitMs);
        state.counters["MiB_per_s"] = kFileBytes / kMiB / (clock.elapsed() / 1000.0);
        // md5sum prints the digest followed by the file name, so only the start of its output is
        // compared.
        if (!md5sum.readAllStandardOutput().startsWith(g_md5.toLatin1())) state.SkipWithError("digest differs");
    }
}

// One pass already moves the whole file, so the iteration count is fixed at 1. Real time is used
// because much of the work is waiting or happens outside the measuring thread.
BENCHMARK(BM_UploadProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UploadBareQNAM)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveBareQNAM)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Md5Program)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Md5Sum)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CloudFilesWorld world;
    QString error;
    // Real bytes (not a sparse file), so that the disk and the digest see a real file; written
    // before the login, since it keeps the event loop busy for longer than the control link waits.
    g_file = world.tmp.filePath(QStringLiteral("big.bin"));
    if (!WriteFile(g_file, kFileBytes, 'b'))
        return 1;
    g_md5 = CommonTool::GetFileMD5(g_file);
    // The callback puts the same file into the cloud account and keeps its id, which both save
    // benchmarks need for their signed links.
    const bool started = world.Start(9, &error, [&world] {
        g_cloudId = world.cloud->AddFileFromPath(kAccount, {}, QStringLiteral("big.bin"), g_file);
    });
    if (!started) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    g_world = &world;
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(world.box.get());
    // 2 GiB leaves room for the 1 GiB file.
    boxFiles->SetMaxUploadBytes(2 * kFileBytes);
    boxFiles->SetPushToCloud(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Comes after the benchmarks, since they use the box and the cloud through g_world.
    world.Stop();
    return 0;
}

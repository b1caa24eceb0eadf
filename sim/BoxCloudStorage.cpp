/*
 * Translates the box's cloud-storage requests into calls on a CloudLink and the cloud's answers
 * back into the box's own field names. One link, made at installation, is shared by all the
 * handlers registered here. A request passes the check for a usable link, becomes a GET query or a
 * POST body, and its result goes through FromCloud, which picks the box's result code. Records are
 * reshaped by BoxCloudFileItem on the way, singly or as a page through PageOf. Nothing is cached
 * between requests.
 */
#include "BoxCloudStorage.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>
#include <memory>

#include "BoxSimulator.h"
#include "CloudLink.h"

namespace {

// Cloud kinds (CloudSimulator::Kind): 0 folder, 1 picture, 2 video, 3 audio, 4 document, 5 other.
constexpr int kKindFolder = 0;
constexpr int kKindPicture = 1;
constexpr int kKindVideo = 2;
constexpr int kKindAudio = 3;
constexpr int kKindDocument = 4;
// Limits both the page size asked of the cloud and the records copied from its answer, so a cloud
// that sends more than was asked cannot lengthen the box's list.
constexpr int kMaxPageSize = 10000;

using Reply = BoxSimulator::Reply;

// Callers build the data before this runs, even from a failed result. That works because a missing
// or non-object answer reads as an empty object, and the data is dropped here unless the call
// succeeded.
Reply FromCloud(const CloudLink::Result& result, const QJsonObject& data) {
    if (result.httpStatus == 0 || result.code < 0)
        return {kResultCloudUnreachable, QStringLiteral("the cloud gave no answer"), {}};
    // A failed call can still carry code 0, for example when only the HTTP status tells of the
    // failure. Passing that 0 on would read as success, so it becomes kResultCloudUnreachable; a
    // non-zero code such as 7 goes out as it is, with the cloud's message.
    if (!result.Ok())
        return {result.code != 0 ? result.code : kResultCloudUnreachable, result.message, {}};
    return {0, QString(), data};
}

// Total is the cloud's own count, not the length of List: with 250 matches and a page of 100, List
// holds 100 items and Total says 250. Both lists keep the cloud's order.
QJsonObject PageOf(const CloudLink::Result& result) {
    QJsonArray all;
    QJsonArray supported;
    const QJsonObject data = result.data.toObject();
    const QJsonArray records = data.value(QStringLiteral("records")).toArray();
    for (int i = 0; i < records.size() && i < kMaxPageSize; ++i) {
        const QJsonObject item = BoxCloudFileItem(records.at(i).toObject());
        all.append(item);
        // Folders have SupportCast false but still belong in BoxSupportList, hence the separate
        // IsDir test. A folder, a picture and a file of kind 5 give three items in List and two in
        // BoxSupportList.
        if (item.value(QStringLiteral("IsDir")).toBool() || item.value(QStringLiteral("SupportCast")).toBool())
            supported.append(item);
    }
    return QJsonObject{{"Data", QJsonObject{{"List", all},
                                            {"BoxSupportList", supported},
                                            {"Total", data.value(QStringLiteral("total")).toInt()}}}};
}

// A missing or non-numeric field reads as 0, so Current falls back to page 1 and Size to the full
// kMaxPageSize. Size 50 stays 50, while 20000 is cut to 10000.
QUrlQuery PageQuery(const QJsonObject& request) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("current"), QString::number(qMax(1, request.value(QStringLiteral("Current")).toInt())));
    const int size = request.value(QStringLiteral("Size")).toInt();
    query.addQueryItem(QStringLiteral("size"), QString::number(size <= 0 ? kMaxPageSize : qMin(size, kMaxPageSize)));
    return query;
}

// Ids wins when it has entries; the single ID is used only when Ids is missing or empty. With
// neither, the result is an empty array, which the move and delete handlers still send to the
// cloud.
QJsonArray IdsOf(const QJsonObject& request) {
    QJsonArray ids = request.value(QStringLiteral("Ids")).toArray();
    const QString one = request.value(QStringLiteral("ID")).toString();
    if (ids.isEmpty() && !one.isEmpty())
        ids.append(one);
    return ids;
}

}  // namespace

QJsonObject BoxCloudFileItem(const QJsonObject& record) {
    const bool folder = record.value(QStringLiteral("IsDir")).toBool();
    const QString name = record.value(QStringLiteral("Name")).toString();
    // The folder flag outranks the Type field, so a folder is reported as kind 0 whatever Type
    // says, and none of the media flags below can be set for it.
    const int kind = folder ? kKindFolder : record.value(QStringLiteral("Type")).toInt();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Takes what follows the last dot, without the dot and in its original case: "a.tar.GZ" gives
    // "GZ", and a name with no dot gives an empty string. A folder called "v1.2" has no extension.
    const QString extension = folder || dot < 0 ? QString() : name.mid(dot + 1);
    const bool media = kind == kKindPicture || kind == kKindVideo || kind == kKindAudio;
    // Size is read as a double because toInt would give 0 for a number beyond the int range, such
    // as a 3 GiB file. ModifyTime is divided as a whole number, dropping the remainder: 1999
    // becomes 1.
    return QJsonObject{
        {"ID", record.value(QStringLiteral("Id")).toString()},
        {"Name", name},
        {"Extension", extension},
        {"FileType", kind},
        {"ParentId", record.value(QStringLiteral("ParentId")).toString()},
        {"Size", record.value(QStringLiteral("Size")).toDouble()},
        // The cloud's signed link: the box's player and the viewer open it with no header to add.
        {"Url", record.value(QStringLiteral("GetUrl")).toString()},
        {"IsDir", folder},
        {"IsFixed", record.value(QStringLiteral("IsFixed")).toBool() ? 1 : 0},
        {"ModifyTime", double(qint64(record.value(QStringLiteral("ModifyTime")).toDouble()) / 1000)},
        {"IsPicture", kind == kKindPicture},
        {"IsVideo", kind == kKindVideo},
        {"IsAudio", kind == kKindAudio},
        // The box shows pictures, videos, audio and documents; other files only download.
        {"SupportCast", !folder && (media || kind == kKindDocument)},
    };
}

void InstallCloudStorageBehaviour(BoxSimulator* box) {
    const BoxSimulator::Options& options = box->GetOptions();
    // Stays null when no cloud URL is configured; the handlers are registered all the same and
    // test for it on each request.
    std::shared_ptr<CloudLink> link;
    if (!options.cloudUrl.isEmpty())
        link = std::make_shared<CloudLink>(CloudLink::Options{options.cloudUrl, options.cloudAccount,
                                                              options.cloudPassword, CloudLink::kTimeoutMs});
    // Wraps each call with the link check, so the lambdas below can take the CloudLink by
    // reference without testing it. The registered handler copies link and call, since both must
    // outlive this function; those copies keep the shared link alive.
    auto handle = [box, link](const QString& api, std::function<Reply(CloudLink&, const QJsonObject&)> call) {
        box->SetHandler(api, [link, call](const QJsonObject& request) -> Reply {
            if (!link || !link->IsValid())
                return {kResultNoCloud, QStringLiteral("no cloud"), {}};
            return call(*link, request);
        });
    };
    handle(QStringLiteral("PageQueryChildren"), [](CloudLink& cloud, const QJsonObject& request) {
        QUrlQuery query = PageQuery(request);
        query.addQueryItem(QStringLiteral("parentId"), request.value(QStringLiteral("ParentId")).toString());
        const CloudLink::Result r = cloud.Call("GET", QStringLiteral("/files/children"), query);
        return FromCloud(r, PageOf(r));
    });
    handle(QStringLiteral("PageQueryFile"), [](CloudLink& cloud, const QJsonObject& request) {
        // The first flag that is set decides, in the order image, video, audio, document, so
        // OnlyImage together with OnlyDoc asks for pictures. With no flag set the query carries
        // type=0.
        int kind = 0;
        if (request.value(QStringLiteral("OnlyImage")).toBool()) kind = kKindPicture;
        else if (request.value(QStringLiteral("OnlyVideo")).toBool()) kind = kKindVideo;
        else if (request.value(QStringLiteral("OnlyAudio")).toBool()) kind = kKindAudio;
        else if (request.value(QStringLiteral("OnlyDoc")).toBool()) kind = kKindDocument;
        QUrlQuery query = PageQuery(request);
        query.addQueryItem(QStringLiteral("type"), QString::number(kind));
        const CloudLink::Result r = cloud.Call("GET", QStringLiteral("/files/kind"), query);
        return FromCloud(r, PageOf(r));
    });
    handle(QStringLiteral("PageSearchAll"), [](CloudLink& cloud, const QJsonObject& request) {
        QUrlQuery query = PageQuery(request);
        query.addQueryItem(QStringLiteral("key"), request.value(QStringLiteral("Key")).toString());
        const CloudLink::Result r = cloud.Call("GET", QStringLiteral("/files/search"), query);
        return FromCloud(r, PageOf(r));
    });
    // The values are forwarded as they came, without conversion. A field missing from the request
    // is undefined, and QJsonObject does not store undefined values, so its key is absent from the
    // body sent to the cloud.
    handle(QStringLiteral("CloudCreateDir"), [](CloudLink& cloud, const QJsonObject& request) {
        const CloudLink::Result r = cloud.Call("POST", QStringLiteral("/files/dir"), {},
                                               QJsonObject{{"parentId", request.value(QStringLiteral("ParentId"))},
                                                           {"name", request.value(QStringLiteral("Name"))}});
        return FromCloud(r, QJsonObject{{"Data", BoxCloudFileItem(r.data.toObject())}});
    });
    handle(QStringLiteral("CloudRename"), [](CloudLink& cloud, const QJsonObject& request) {
        const CloudLink::Result r = cloud.Call("POST", QStringLiteral("/files/rename"), {},
                                               QJsonObject{{"id", request.value(QStringLiteral("ID"))},
                                                           {"name", request.value(QStringLiteral("Name"))}});
        return FromCloud(r, QJsonObject{{"Data", BoxCloudFileItem(r.data.toObject())}});
    });
    // Only the outcome is answered, with no Data: a caller that needs the moved records has to
    // list the folder again.
    handle(QStringLiteral("CloudMove"), [](CloudLink& cloud, const QJsonObject& request) {
        const CloudLink::Result r = cloud.Call("POST", QStringLiteral("/files/move"), {},
                                               QJsonObject{{"ids", IdsOf(request)},
                                                           {"parentId", request.value(QStringLiteral("DestDirId"))}});
        return FromCloud(r, {});
    });
    handle(QStringLiteral("CloudDelete"), [](CloudLink& cloud, const QJsonObject& request) {
        const CloudLink::Result r =
            cloud.Call("POST", QStringLiteral("/files/delete"), {}, QJsonObject{{"ids", IdsOf(request)}});
        return FromCloud(r, {});
    });
    handle(QStringLiteral("CloudGetDiskUsage"), [](CloudLink& cloud, const QJsonObject&) {
        const CloudLink::Result r = cloud.Call("GET", QStringLiteral("/files/usage"));
        const QJsonObject usage = r.data.toObject();
        return FromCloud(r, QJsonObject{{"Data", QJsonObject{{"TotalSize", usage.value(QStringLiteral("total"))},
                                                             {"UsedSize", usage.value(QStringLiteral("used"))}}}});
    });
}

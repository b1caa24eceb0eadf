/*
 * Answers the box's personal-settings requests from one JSON object kept in the simulator's state.
 * The constructor fills that object, registers the preset pictures as file answers and sets a
 * handler per request. A change handler checks its request first, then writes through a shared
 * helper that swaps one field of the object. Name labels are kept both there and in the box's
 * status, so the two must be written together.
 */
#include "BoxPersonal.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include "BoxPictures.h"
#include "BoxSimulator.h"
#include "BoxSnapshots.h"
#include "ImageLoaderManager.h"

namespace {
const QString kState = QStringLiteral("personal");
// This id is stored as the wallpaper after an upload but is not in WallpaperList, so
// ChangeWallpaper tests for it before looking among the presets.
const QString kCustom = QStringLiteral("Custom");
// Ours: four presets (each a scene of its own), their pictures small on the wire.
constexpr int kPresetCount = box_pictures::kWallpaperPresets;
constexpr int kPresetWidth = 640;
constexpr int kPresetHeight = 360;

QJsonObject Label(int type, bool on) { return {{"ShowSourceNameLabel", on}, {"ShowSourceNameLabelType", type}}; }

// The live picture follows the name labels through the box's status.
void LabelToStatus(BoxSimulator* box, int type, bool on) {
    // Types 1 and 2 take a boolean, the last field a number. Whatever is not 1 or 2 lands there,
    // so callers pass only 1 to 3.
    if (type == 1) box->SetStatusField("ShowDeviceName", on);
    else if (type == 2) box->SetStatusField("ShowFileName", on);
    else box->SetStatusField("WQLBShowName", on ? 1 : 0);
}

// Only the JSON number 1 counts: a missing flag, true or "1" all read as 0.
bool On(const QJsonObject& request, const char* flag) { return request.value(QLatin1String(flag)).toInt() == 1; }

// The parts of the personal state that a GetPersonalInfo asks for.
QJsonObject Info(const QJsonObject& state, const QJsonObject& request) {
    // The flag spellings are matched literally against the request's keys. The last row brings two
    // fields, because the layout number is a snapshot's id or a plain layout depending on
    // IsLayoutSnapshotId.
    const struct { const char* flag; QStringList fields; } parts[] = {
        {"NameFlag", {"Name"}},
        {"LanguangeFlag", {"Language"}},
        {"WallpaperFlag", {"Wallpaper"}},
        {"LanguangeListFlag", {"Languages"}},
        {"WallpaperListFlag", {"WallpaperList"}},
        {"ShowIpOnStatusBarFlag", {"ShowIpOnStatusBar"}},
        {"ShowSourceNameLabelFlag", {"ShowLabelList"}},
        {"HelpControlStatusFlag", {"HelpControlStatus"}},
        {"ShowQRCodeFlag", {"ShowQRCode"}},
        {"HomeDefaultLayoutFlag", {"HomeDefaultLayout", "IsLayoutSnapshotId"}},
    };
    // Stays empty when no flag is set. A field missing from the state is left out, since inserting
    // an undefined value adds no key.
    QJsonObject answer;
    for (const auto& part : parts) {
        if (!On(request, part.flag)) continue;
        for (const QString& field : part.fields) answer.insert(field, state.value(field));
    }
    return answer;
}

// Reads the snapshot list afresh on each call, so the answer follows snapshots added or removed
// since.
bool SnapshotExists(BoxSimulator* box, int id) {
    for (const QJsonValue& v : box->State(QStringLiteral("snapshots")).value("List").toArray())
        if (v.toObject().value("SnapshotId").toInt() == id) return true;
    return false;
}

// A PNG within the box's bounds, decoded; a null image otherwise.
QImage UploadedPicture(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size comes from the picture's header, so an oversized one is refused before its pixels
    // are decoded. A side of 4096 passes, 4097 does not.
    const QSize size = reader.size();
    if (reader.format() != "png" || !size.isValid() || size.width() > BoxPersonal::kMaxWallpaperSide ||
        size.height() > BoxPersonal::kMaxWallpaperSide)
        return QImage();
    // Data damaged after a good header can still give a null image here, which the caller treats
    // as a refusal.
    return reader.read();
}
}  // namespace

QByteArray WallpaperPicture(int number, int width, int height) {
    return box_pictures::ScenePicture(box_pictures::WallpaperScene(number), width, height);
}

BoxPersonal::BoxPersonal(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of() finds the object by this name among the box's direct children, so the two must stay the
    // same.
    setObjectName(QStringLiteral("BoxPersonal"));
    QStringList presets;
    // Counts from 1, so that wallpaper_1 shows scene 1. The pictures are drawn once, here.
    for (int i = 1; i <= kPresetCount; ++i) {
        const QString id = QStringLiteral("wallpaper_%1").arg(i);
        presets << id;
        BoxSimulator::FileAnswer picture;
        picture.body = WallpaperPicture(i, kPresetWidth, kPresetHeight);
        picture.contentType = "image/png";
        box->SetFileAnswer(WallpaperImageLoaderTask::PresetPath(id), picture);
    }
    QJsonObject state = DefaultPersonal(box->GetOptions().name);
    const QJsonObject rest{
        {"Wallpaper", presets.first()},
        {"WallpaperList", QJsonArray::fromStringList(presets)},
        // As the live picture shows the room: sources and files named, no address or QR code on it.
        {"ShowIpOnStatusBar", false},
        {"ShowLabelList", QJsonArray{Label(1, true), Label(2, true), Label(3, true)}},
        {"HelpControlStatus", false},
        {"ShowQRCode", false},
        {"HomeDefaultLayout", 1},
        {"IsLayoutSnapshotId", false},
    };
    for (auto it = rest.begin(); it != rest.end(); ++it) state.insert(it.key(), it.value());
    box->SetState(kState, state, false);
    // The status says from the start what the labels say, not only after their first change.
    for (const QJsonValue& v : state.value("ShowLabelList").toArray())
        LabelToStatus(box, v.toObject().value("ShowSourceNameLabelType").toInt(), v.toObject().value("ShowSourceNameLabel").toBool());

    // Fetches the whole object on each call, so two changes in a row build on each other instead
    // of undoing one another.
    auto change = [this](const QString& field, const QJsonValue& value) {
        QJsonObject s = m_box->State(kState);
        s.insert(field, value);
        m_box->SetState(kState, s, true);
    };
    box->SetHandler("GetPersonalInfo", [box](const QJsonObject& r) -> BoxSimulator::Reply {
        return {0, QString(), Info(box->State(kState), r)};
    });
    box->SetHandler("ChangeName", [box, change](const QJsonObject& r) -> BoxSimulator::Reply {
        // Trimmed before the checks: a name of blanks is refused as empty, and blanks around 30
        // characters do not make it too long.
        const QString name = r.value("Name").toString().trimmed();
        if (name.isEmpty() || name.size() > kMaxNameLength) return {kResultBadName, QStringLiteral("invalid name"), {}};
        change("Name", name);
        box->SetFriendName(name);
        return {kTaken, QString(), {{"Name", name}}};
    });
    box->SetHandler("ChangeHomeDefaultLayout", [box, change](const QJsonObject& r) -> BoxSimulator::Reply {
        const bool snapshot = r.value("IsLayoutSnapshotId").toBool();
        // Type holds a snapshot's id or a layout from 1 to 3. With the flag true, 7 needs a
        // snapshot 7; with it false, 4 is refused, as is a missing Type, which reads as 0.
        const int type = r.value("Type").toInt();
        if (snapshot ? !SnapshotExists(box, type) : (type < 1 || type > 3))
            return {kResultNoSnapshot, QStringLiteral("no such layout"), {}};
        change("HomeDefaultLayout", type);
        change("IsLayoutSnapshotId", snapshot);
        return {kTaken, QString(), {{"IsLayoutSnapshotId", snapshot}, {"Type", type}}};
    });
    box->SetHandler("ChangeShowNameLabel", [box, change](const QJsonObject& r) -> BoxSimulator::Reply {
        const QJsonObject label = r.value("ShowNameLabel").toObject();
        const int type = label.value("ShowSourceNameLabelType").toInt();
        const bool on = label.value("ShowSourceNameLabel").toBool();
        // A request without its label object reads as type 0 and is refused here, before the list
        // or the status is touched.
        if (type < 1 || type > 3) return {kResultBadName, QStringLiteral("unknown label"), {}};
        QJsonArray list = box->State(kState).value("ShowLabelList").toArray();
        // Replaces the entry in place, so the labels keep their order.
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).toObject().value("ShowSourceNameLabelType").toInt() == type) list.replace(i, Label(type, on));
        change("ShowLabelList", list);
        LabelToStatus(box, type, on);
        return {kTaken, QString(), {{"ShowNameLabel", Label(type, on)}}};
    });
    // Each row becomes one handler. The request's field and the state's may differ, as ShowIp and
    // ShowIpOnStatusBar do.
    const struct { const char* api; const char* field; const char* stateField; } switches[] = {
        {"ChangeShowIp", "ShowIp", "ShowIpOnStatusBar"},
        {"HelpControlSet", "HelpControlStatus", "HelpControlStatus"},
        {"ShowQRCodeSet", "ShowQRCode", "ShowQRCode"},
    };
    for (const auto& s : switches) {
        // Copied into the handler, which outlives this local table.
        const QString field = QLatin1String(s.field);
        const QString stateField = QLatin1String(s.stateField);
        box->SetHandler(QLatin1String(s.api), [change, field, stateField](const QJsonObject& r) -> BoxSimulator::Reply {
            // A missing or non-boolean value switches off; these requests have no refusal.
            const bool on = r.value(field).toBool();
            change(stateField, on);
            return {kTaken, QString(), {{field, on}}};
        });
    }
    box->SetHandler("ChangeWallpaper", [this, change](const QJsonObject& r) -> BoxSimulator::Reply {
        const QString id = r.value("Id").toString();
        if (id == kCustom) {
            const QImage picture = UploadedPicture(QByteArray::fromBase64(r.value("Data").toString().toLatin1()));
            if (picture.isNull()) return {kResultBadPicture, QStringLiteral("the picture cannot be used"), {}};
            // Without a sandbox the picture goes to a temporary folder that is removed together
            // with this object.
            const QString folder =
                m_box->GetOptions().sandbox.isEmpty() ? m_ownFolder.path() : m_box->GetOptions().sandbox;
            const QString file = QDir(folder).filePath(QStringLiteral("wallpaper-custom.png"));
            // QSaveFile replaces the old file only on commit, so a failed write leaves the earlier
            // upload as it was.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit())
                return {kResultBadPicture, QStringLiteral("the picture cannot be kept"), {}};
            // Set only after the commit. Choosing a preset later leaves it, so it still names the
            // last upload.
            m_customFile = file;
        } else if (!Presets().contains(id)) {
            return {kResultNoWallpaper, QStringLiteral("no such wallpaper"), {}};
        }
        change("Wallpaper", id);
        return {kTaken, QString(), {{"Id", id}}};
    });
}

// Null when no BoxPersonal was installed on this box.
BoxPersonal* BoxPersonal::Of(BoxSimulator* box) {
    return box->findChild<BoxPersonal*>(QStringLiteral("BoxPersonal"), Qt::FindDirectChildrenOnly);
}

QStringList BoxPersonal::Presets() const {
    QStringList presets;
    for (const QJsonValue& v : m_box->State(kState).value("WallpaperList").toArray()) presets << v.toString();
    return presets;
}

// The box is the parent and deletes the object, so no pointer is kept here.
void InstallPersonalBehaviour(BoxSimulator* box) { new BoxPersonal(box); }

QJsonObject DefaultPersonal(const QString& name) {
    return {{"Name", name},
            {"Language", QStringLiteral("English")},
            {"Languages", QJsonArray{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français"),
                                     QStringLiteral("Español")}}};
}

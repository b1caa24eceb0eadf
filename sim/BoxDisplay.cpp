/*
 * Answers the box's display queries and changes from a single state record, "display", which both
 * handlers read and the change handler writes back. Two tables do the mapping: one from query
 * flags to state fields, the other from change flags to the request's value field, the result
 * field and the state field. A second record, "displayrefuse", lets a test have one value field
 * refused. Values are stored as they come, without a check against the lists of resolutions or
 * policies.
 */
#include "BoxDisplay.h"

#include <QJsonArray>

#include "BoxSimulator.h"

namespace {
// Both constants are 1 but go to different places: kTaken is a setting's own result, kErrorRefused
// the ErrorCode of the whole answer.
constexpr int kTaken = 1;
constexpr int kErrorRefused = 1;

// The current values are picked from their own lists, so the start state is consistent: output 1
// runs at 1920x1080 at 60, the second entry, and the policy 1800 is in the policy list.
QJsonObject DefaultDisplay() {
    const QJsonArray outputs{DisplayResolution(3840, 2160, 30), DisplayResolution(1920, 1080, 60),
                             DisplayResolution(1280, 720, 60)};
    const QJsonArray outputs2{DisplayResolution(1920, 1080, 60), DisplayResolution(1280, 720, 60)};
    return {{"Resolution", outputs.at(1)},
            {"ResolutionList", outputs},
            {"Resolution2", outputs2.at(0)},
            {"Resolution2List", outputs2},
            {"PowerPolicy", 1800},
            {"PowerPolicies", QJsonArray{-1, 0, 900, 1800, 3600}},
            // Input 1 carries the laptop whose picture the capture preview shows; input 2 has none.
            {"Input1Status", 1},
            {"Input2Status", 2},
            {"HDMI2OutputEnable", 1},
            {"HDMI2OutputType", 0}};
}

// A request flag is on when it is 1.
bool On(const QJsonObject& request, const char* flag) { return request.value(QLatin1String(flag)).toInt() == 1; }

// The parts of the display state that a display-info request asks for.
QJsonObject Info(const QJsonObject& state, const QJsonObject& request) {
    // The flag names must match the request's keys letter for letter, PowerPloicyFlag included.
    // One flag can bring several fields, as the input status flag does.
    const struct { const char* flag; QStringList fields; } parts[] = {
        {"ResolutionFlag", {"Resolution"}},
        {"ResolutionListFlag", {"ResolutionList"}},
        {"PowerPloicyFlag", {"PowerPolicy"}},
        {"PowerPolicyListFlag", {"PowerPolicies"}},
        {"HDMIInputStatusFlag", {"Input1Status", "Input2Status"}},
        {"HDMI2OutputEnableFlag", {"HDMI2OutputEnable"}},
        {"HDMI2OutputTypeFlag", {"HDMI2OutputType"}},
        {"Resolution2Flag", {"Resolution2"}},
        {"Resolution2ListFlag", {"Resolution2List"}},
    };
    QJsonObject answer;
    for (const auto& part : parts) {
        if (!On(request, part.flag)) continue;
        // A field missing from the state stays out of the answer, because inserting an undefined
        // value into a QJsonObject adds no key.
        for (const QString& field : part.fields) answer.insert(field, state.value(field));
    }
    return answer;
}
}  // namespace

QJsonObject DisplayResolution(int width, int height, int rate) {
    return {{"Width", width}, {"Height", height}, {"RefreshRate", rate}};
}

void InstallDisplayBehaviour(BoxSimulator* box) {
    // A display state set before the installation is kept.
    if (box->State("display").isEmpty()) box->SetState("display", DefaultDisplay(), false);

    box->SetHandler("GetDisplayInfo", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        return {0, QString(), Info(box->State("display"), request)};
    });

    box->SetHandler("DisplaySet", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        // Each flagged setting: the request's flag, its value field, the result field and where
        // the state keeps it.
        const struct { const char* flag; const char* value; const char* result; const char* stateField; } settings[] = {
            {"Resolution1Flag", "Resolution", "Resolution1Result", "Resolution"},
            {"Resolution2Flag", "Resolution", "Resolution2Result", "Resolution2"},
            {"PowerPolicyFlag", "PowerPolicy", "PowerPolicyResult", "PowerPolicy"},
            {"Input1StatusFlag", "InputStatus", "Input1StatusResult", "Input1Status"},
            {"Input2StatusFlag", "InputStatus", "Input2StatusResult", "Input2Status"},
            {"Output2EnableFlag", "Output2Enable", "Output2EnableResult", "HDMI2OutputEnable"},
            {"Output2TypeFlag", "Output2Type", "Output2TypeResult", "HDMI2OutputType"},
        };
        // Refusal goes by value field, not by flag. Both resolution flags share the field
        // "Resolution", so refusing it refuses either output; the two inputs share "InputStatus"
        // in the same way.
        const QJsonObject refuse = box->State("displayrefuse");
        QJsonObject state = box->State("display");
        QJsonObject answer;
        QString reason;
        int error = 0;
        for (const auto& s : settings) {
            // Written first, so untouched and refused settings still report 0.
            answer.insert(QLatin1String(s.result), 0);
            if (!On(request, s.flag)) continue;
            const QString valueField = QLatin1String(s.value);
            // With no refusal set, Field reads as an empty string and matches none of the value
            // fields.
            if (refuse.value("Field").toString() == valueField) {
                error = kErrorRefused;
                reason = refuse.value("Reason").toString();
                // The other settings still go through. With PowerPolicy refused and the flags for
                // it and for resolution 1 on, the answer has Resolution1Result 1,
                // PowerPolicyResult 0 and ErrorCode 1.
                continue;
            }
            QJsonValue value = request.value(valueField);
            // The box keeps the second output's switch as 0 or 1.
            if (valueField == QLatin1String("Output2Enable")) value = value.toBool() ? 1 : 0;
            state.insert(QLatin1String(s.stateField), value);
            answer.insert(QLatin1String(s.result), kTaken);
            // The request's own value is echoed, not the stored one: an Output2Enable of true is
            // kept as 1 and answered as true.
            answer.insert(valueField, request.value(valueField));
        }
        answer.insert("ErrorCode", error);
        // Written once after the loop, so all taken settings reach the state together. The reply's
        // own code stays 0 even after a refusal; the caller has to read ErrorCode.
        box->SetState("display", state, false);
        return {0, reason, answer};
    });
}
